// picturetool <output folder>: draws the test pictures and writes them as BMP files.
#include "pictures.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: picturetool <carpeta de salida>\n");
        return 2;
    }
    QString error;
    const int n = picturetool::writeAll(args.at(1), &error);
    if (n < 0) {
        std::fprintf(stderr, "picturetool: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("picturetool: %d imagenes en %s\n", n, qPrintable(args.at(1)));
    return 0;
}

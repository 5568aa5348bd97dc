// caminosgen <generated .cpp> <picture folder> [<strip folder>]
//
// Builds the eight road tables from their descriptions, writes them as constant arrays for the
// station's fill routines, and draws the eight road pictures from the same tables. With a third
// folder it also writes a scaled strip of each road (for the documentation).
#include "caminos.h"
#include "roads/pinturacamino.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <cstdio>

using namespace caminosgen;

namespace {

struct Salida {
    const char *nombre;   // array name in the generated source
    const char *imagen;   // picture file in "recursos/"
    const char *tira;     // strip file for the documentation
    Tabla (*hacer)();
    int filasDatos;       // rows written as constants
};

const Salida kSalidas[] = {
    {"FINO_IZQ1", "img_izq1.bmp", "fino_izq1.png", finoIzq1, kFilasFinasLlenas},
    {"FINO_IZQ2", "img_izq2.bmp", "fino_izq2.png", finoIzq2, kFilasFinasLlenas},
    {"FINO_DER1", "img_der1.bmp", "fino_der1.png", finoDer1, kFilasFinasLlenas},
    {"FINO_DER2", "img_der2.bmp", "fino_der2.png", finoDer2, kFilasFinasLlenas},
    {"GRUESO_IZQ1", "img_armas_izq1.bmp", "grueso_izq1.png", gruesoIzq1, kFilasGruesas},
    {"GRUESO_IZQ2", "img_armas_izq2.bmp", "grueso_izq2.png", gruesoIzq2, kFilasGruesas},
    {"GRUESO_DER1", "img_armas_der1.bmp", "grueso_der1.png", gruesoDer1, kFilasGruesas},
    {"GRUESO_DER2", "img_armas_der2.bmp", "grueso_der2.png", gruesoDer2, kFilasGruesas},
};

// The picture of a table: one pixel row per table row, flat colours (see pinturacamino.h).
QImage dibujar(const Tabla &t)
{
    QImage img(klov::pinturacamino::ANCHO, static_cast<int>(t.size()), QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y) {
        const qint32 c[4] = {t[y].c[0], t[y].c[1], t[y].c[2], t[y].c[3]};
        const bool vacia = c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0;
        uchar *linea = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            const QRgb col = klov::pinturacamino::color(vacia ? 0u : klov::pinturacamino::marcas(c, x));
            linea[3 * x] = static_cast<uchar>(qRed(col));
            linea[3 * x + 1] = static_cast<uchar>(qGreen(col));
            linea[3 * x + 2] = static_cast<uchar>(qBlue(col));
        }
    }
    return img;
}

bool escribirFuente(const QString &ruta, const std::vector<Tabla> &tablas, QString *error)
{
    QByteArray s;
    s += "// Written by caminosgen from the road descriptions in tools/caminosgen; not to be edited.\n";
    s += "#include \"roads/caminosdatos.h\"\n\nnamespace klov::caminosdatos {\n";
    for (size_t i = 0; i < tablas.size(); ++i) {
        const Salida &o = kSalidas[i];
        s += "\nconst qint32 " + QByteArray(o.nombre) + "[" + QByteArray::number(o.filasDatos) + "][4] = {\n";
        for (int r = 0; r < o.filasDatos; ++r) {
            const Fila &f = tablas[i][r];
            s += "{" + QByteArray::number(f.c[0]) + "," + QByteArray::number(f.c[1]) + "," + QByteArray::number(f.c[2]) +
                 "," + QByteArray::number(f.c[3]) + "},\n";
        }
        s += "};\n";
    }
    s += "\n} // namespace klov::caminosdatos\n";
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("no se puede escribir ") + ruta;
        return false;
    }
    f.write(s);
    if (!f.commit()) {
        *error = QStringLiteral("no se puede escribir ") + ruta;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: caminosgen <fuente generada> <carpeta de imagenes> [<carpeta de tiras>]\n");
        return 2;
    }
    const QString fuente = QString::fromLocal8Bit(argv[1]);
    const QString carpeta = QString::fromLocal8Bit(argv[2]);
    const QString tiras = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    std::vector<Tabla> tablas;
    for (const Salida &o : kSalidas) {
        tablas.push_back(o.hacer());
        // Rows beyond the written ones (fine rows 4224 to 4241) stay 0.
        tablas.back().resize(o.hacer == finoIzq1 || o.hacer == finoIzq2 || o.hacer == finoDer1 || o.hacer == finoDer2
                                 ? kFilasFinas
                                 : kFilasGruesas);
        for (size_t r = o.filasDatos; r < tablas.back().size(); ++r)
            tablas.back()[r] = Fila{};
    }
    QString error;
    QDir().mkpath(QFileInfo(fuente).absolutePath());
    if (!escribirFuente(fuente, tablas, &error)) {
        std::fprintf(stderr, "caminosgen: %s\n", qPrintable(error));
        return 1;
    }
    QDir().mkpath(carpeta);
    for (size_t i = 0; i < tablas.size(); ++i) {
        const QImage img = dibujar(tablas[i]);
        const QString ruta = QDir(carpeta).filePath(QString::fromLatin1(kSalidas[i].imagen));
        if (!img.save(ruta, "BMP")) {
            std::fprintf(stderr, "caminosgen: no se puede escribir %s\n", qPrintable(ruta));
            return 1;
        }
        if (!tiras.isEmpty()) {
            QDir().mkpath(tiras);
            // A strip a quarter of the size, the visible columns 100 to 478 only.
            const QImage tira = img.copy(100, 0, 379, img.height())
                                    .scaled(379 / 4, img.height() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            tira.save(QDir(tiras).filePath(QString::fromLatin1(kSalidas[i].tira)), "PNG");
        }
    }
    std::printf("caminosgen: 8 tablas en %s, 8 imagenes en %s\n", qPrintable(fuente), qPrintable(carpeta));
    return 0;
}

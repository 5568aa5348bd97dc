// caminoscsv OUTDIR: fills the eight road tables with the station's own routines and writes
// them as F.IZQ1.csv, F.IZQ2.csv, F.DER1.csv, F.DER2.csv (fine set) and C.IZQ1.csv, C.IZQ2.csv,
// C.DER1.csv, C.DER2.csv (coarse set), one line "row,c0,c1,c2,c3,c4" per declared row.
#include "roads/arregloscaminos.h"

#include <QDir>
#include <QSaveFile>
#include <cstdio>

using namespace klov;

namespace {

bool escribir(const QString &ruta, const FILACAMINO *tabla, int filas)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray s;
    s.reserve(filas * 24);
    for (int r = 0; r < filas; ++r) {
        s += QByteArray::number(r);
        for (int c = 0; c < 5; ++c)
            s += ',' + QByteArray::number(tabla[r].c[c]);
        s += '\n';
    }
    f.write(s);
    return f.commit();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: caminoscsv <carpeta de salida>\n");
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(carpeta)) {
        std::fprintf(stderr, "caminoscsv: no se puede crear %s\n", argv[1]);
        return 1;
    }
    ARREGLOSCAMINOS::LLENARARREGLOSCAMINOS1();
    ARREGLOSCAMINOS::LLENARARREGLOSCAMINOS2();
    ARREGLOSCAMINOS::LLENARARREGLOSCAMINOS3();
    ARREGLOSCAMINOS::LLENARARREGLOSCAMINOS4();
    ARREGLOSCAMINOSARMAS::LLENARARREGLOSCAMINOS1();
    ARREGLOSCAMINOSARMAS::LLENARARREGLOSCAMINOS1B();
    ARREGLOSCAMINOSARMAS::LLENARARREGLOSCAMINOS2();
    ARREGLOSCAMINOSARMAS::LLENARARREGLOSCAMINOS2B();
    ARREGLOSCAMINOSARMAS::LLENARARREGLOSCAMINOS3();
    ARREGLOSCAMINOSARMAS::LLENARARREGLOSCAMINOS3B();
    ARREGLOSCAMINOSARMAS::LLENARARREGLOSCAMINOS4();
    ARREGLOSCAMINOSARMAS::LLENARARREGLOSCAMINOS4B();
    struct {
        const char *nombre;
        const FILACAMINO *tabla;
        int filas;
    } const salidas[] = {
        {"F.IZQ1.csv", ARREGLOSCAMINOS::CAMINOIZQ1, ARREGLOSCAMINOS::FILAS},
        {"F.IZQ2.csv", ARREGLOSCAMINOS::CAMINOIZQ2, ARREGLOSCAMINOS::FILAS},
        {"F.DER1.csv", ARREGLOSCAMINOS::CAMINODER1, ARREGLOSCAMINOS::FILAS},
        {"F.DER2.csv", ARREGLOSCAMINOS::CAMINODER2, ARREGLOSCAMINOS::FILAS},
        {"C.IZQ1.csv", ARREGLOSCAMINOSARMAS::CAMINOIZQ1, ARREGLOSCAMINOSARMAS::FILAS},
        {"C.IZQ2.csv", ARREGLOSCAMINOSARMAS::CAMINOIZQ2, ARREGLOSCAMINOSARMAS::FILAS},
        {"C.DER1.csv", ARREGLOSCAMINOSARMAS::CAMINODER1, ARREGLOSCAMINOSARMAS::FILAS},
        {"C.DER2.csv", ARREGLOSCAMINOSARMAS::CAMINODER2, ARREGLOSCAMINOSARMAS::FILAS},
    };
    for (const auto &s : salidas) {
        if (!escribir(QDir(carpeta).filePath(QString::fromLatin1(s.nombre)), s.tabla, s.filas)) {
            std::fprintf(stderr, "caminoscsv: no se puede escribir %s\n", s.nombre);
            return 1;
        }
    }
    return 0;
}

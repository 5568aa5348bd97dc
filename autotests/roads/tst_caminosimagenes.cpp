// The eight road pictures drawn at build time and the CSV tool: reading back each picture row's
// painted spans gives the filled table row exactly, every picture is as tall as its table and
// wide enough for the save area under the disc, and caminoscsv writes the station's own tables.
#include "roads/arregloscaminos.h"
#include "testsupport.h"
#include "roads/pinturacamino.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace klov;
namespace F = klov::ARREGLOSCAMINOS;
namespace G = klov::ARREGLOSCAMINOSARMAS;

namespace {

void llenarTodo()
{
    F::LLENARARREGLOSCAMINOS1();
    F::LLENARARREGLOSCAMINOS2();
    F::LLENARARREGLOSCAMINOS3();
    F::LLENARARREGLOSCAMINOS4();
    G::LLENARARREGLOSCAMINOS1();
    G::LLENARARREGLOSCAMINOS1B();
    G::LLENARARREGLOSCAMINOS2();
    G::LLENARARREGLOSCAMINOS2B();
    G::LLENARARREGLOSCAMINOS3();
    G::LLENARARREGLOSCAMINOS3B();
    G::LLENARARREGLOSCAMINOS4();
    G::LLENARARREGLOSCAMINOS4B();
}

struct Caso {
    const char *imagen;
    const char *csv;
    const FILACAMINO *tabla;
    int filas;
};

const Caso kCasos[] = {
    {"img_izq1.bmp", "F.IZQ1.csv", F::CAMINOIZQ1, F::FILAS},
    {"img_izq2.bmp", "F.IZQ2.csv", F::CAMINOIZQ2, F::FILAS},
    {"img_der1.bmp", "F.DER1.csv", F::CAMINODER1, F::FILAS},
    {"img_der2.bmp", "F.DER2.csv", F::CAMINODER2, F::FILAS},
    {"img_armas_izq1.bmp", "C.IZQ1.csv", G::CAMINOIZQ1, G::FILAS},
    {"img_armas_izq2.bmp", "C.IZQ2.csv", G::CAMINOIZQ2, G::FILAS},
    {"img_armas_der1.bmp", "C.DER1.csv", G::CAMINODER1, G::FILAS},
    {"img_armas_der2.bmp", "C.DER2.csv", G::CAMINODER2, G::FILAS},
};

// The four values a picture row paints: ends of the outer and inner spans, crossed where marked.
bool leerFila(const QImage &img, int y, qint32 c[4], QString *error)
{
    int a0 = -1, a1 = -1, b0 = -1, b1 = -1;
    bool cruzadoA = false, cruzadoB = false;
    for (int x = 0; x < img.width(); ++x) {
        const int m = pinturacamino::marcasDeColor(img.pixel(x, y));
        if (m < 0) {
            *error = QStringLiteral("color desconocido en (%1, %2)").arg(x).arg(y);
            return false;
        }
        if (m & pinturacamino::EXTERIOR) {
            a0 = a0 < 0 ? x : a0;
            a1 = x;
            cruzadoA = m & pinturacamino::EXTERIORCRUZADO;
        }
        if (m & pinturacamino::INTERIOR) {
            b0 = b0 < 0 ? x : b0;
            b1 = x;
            cruzadoB = m & pinturacamino::INTERIORCRUZADO;
        }
    }
    c[0] = a0 < 0 ? 0 : (cruzadoA ? a1 : a0);
    c[1] = a0 < 0 ? 0 : (cruzadoA ? a0 : a1);
    c[2] = b0 < 0 ? 0 : (cruzadoB ? b1 : b0);
    c[3] = b0 < 0 ? 0 : (cruzadoB ? b0 : b1);
    return true;
}

} // namespace

class TstCaminosImagenes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { llenarTodo(); }

    void lecturaDeLasImagenes_data()
    {
        QTest::addColumn<int>("caso");
        for (int i = 0; i < 8; ++i)
            QTest::newRow(kCasos[i].imagen) << i;
    }
    void lecturaDeLasImagenes()
    {
        QFETCH(int, caso);
        const Caso &k = kCasos[caso];
        const QString ruta = QStringLiteral(KLOV_BINARY_DIR "/resources/recursos/") + QString::fromLatin1(k.imagen);
        QImage img(ruta);
        QVERIFY2(!img.isNull(), qPrintable(ruta));
        QCOMPARE(img.width(), pinturacamino::ANCHO);
        QCOMPARE(img.height(), k.filas);
        img = img.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < k.filas; ++y) {
            qint32 c[4];
            QString error;
            QVERIFY2(leerFila(img, y, c, &error), qPrintable(error));
            for (int col = 0; col < 4; ++col)
                if (c[col] != k.tabla[y].c[col])
                    QFAIL(qPrintable(QStringLiteral("fila %1 columna %2: la imagen da %3, la tabla %4").arg(y).arg(col).arg(c[col]).arg(k.tabla[y].c[col])));
        }
    }

    // caminoscsv writes every declared row of the eight tables, "row,c0,c1,c2,c3,c4".
    void tablasEnCsv()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess p;
        klov::testing::iniciarPrograma(p, QStringLiteral(KLOV_BINARY_DIR "/tools/caminoscsv/caminoscsv"), {dir.path()});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        for (const Caso &k : kCasos) {
            QFile f(dir.filePath(QString::fromLatin1(k.csv)));
            QVERIFY2(f.open(QIODevice::ReadOnly), k.csv);
            const QList<QByteArray> lineas = f.readAll().split('\n');
            QCOMPARE(lineas.size(), k.filas + 1); // the last line break leaves an empty last entry
            QVERIFY(lineas.last().isEmpty());
            for (int r = 0; r < k.filas; ++r) {
                const QByteArray esperada = QByteArray::number(r) + ',' + QByteArray::number(k.tabla[r].c[0]) + ',' +
                                            QByteArray::number(k.tabla[r].c[1]) + ',' + QByteArray::number(k.tabla[r].c[2]) +
                                            ',' + QByteArray::number(k.tabla[r].c[3]) + ",0";
                if (lineas[r] != esperada)
                    QFAIL(qPrintable(QStringLiteral("%1 línea %2: %3").arg(QString::fromLatin1(k.csv)).arg(r).arg(QString::fromLatin1(lineas[r]))));
            }
        }
        // No folder argument: usage and a failure status.
        klov::testing::iniciarPrograma(p, QStringLiteral(KLOV_BINARY_DIR "/tools/caminoscsv/caminoscsv"), {});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(TstCaminosImagenes)
#include "tst_caminosimagenes.moc"

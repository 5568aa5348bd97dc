// Legacy dBase import of 1 000, 10 000 and 100 000 records (a general table and an attention
// summary each, Windows-1252): the time from the start of the import to its end, and per record.
// The cost per record must stay flat as the tables grow.
//   bench_importardbase [largest table, default 100000]
#include "examenfixture.h"
#include "results/almacen/basedatos.h"
#include "results/importacion/importardbase.h"
#include "core/baremos.h"
#include "tablasdbf.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace klov;
using namespace klov::testing;

namespace {

// Columns that open both legacy tables. cabeza() returns its values in this same order, and each
// table appends its own columns and values after them, so a change here must be matched there.
const QList<CampoDbf> kCabeza = {{"ITEM", 'N'}, {"NEXAMEN", 'N'}, {"TIPODOC", 'C'}, {"NDOCUMENTO", 'C'},
                                 {"NOMBRE", 'C'}, {"APELLIDO", 'C'}, {"FECHA", 'C'}};

// Exam numbers repeat every 977 items while documents stay distinct: items 1 and 978 both get
// NEXAMEN 1, but documents 10000001 and 10000978.
QStringList cabeza(int item)
{
    return {QString::number(item), QString::number(item % 977), QStringLiteral("CC"), QString::number(10000000 + item),
            QStringLiteral("JOSÉ"), QStringLiteral("MUÑOZ"), QStringLiteral("2015-03-02 10:11:12")};
}

void tablas(const TempProgramDir &dir, int registros)
{
    const PaginaDbf pagina{0x57, "windows-1252"};
    QList<RegistroDbf> g, a;
    // Record i of both tables gets the same head, so every general row has its attention summary
    // under the same exam and document.
    for (int i = 1; i <= registros; ++i) {
        g << RegistroDbf{cabeza(i) + QStringList{"OLD01", "MUV-ZUQ", "1.9", "O", "N"}};
        a << RegistroDbf{cabeza(i) + QStringList{"40", "2", "1", "0", "612", "598"}};
    }
    const bool ok = escribirDbf(dir.file(QStringLiteral("BD_PRINCIPAL/general_resumen.dbf")),
                                kCabeza + QList<CampoDbf>{{"NSERIE_EQ", 'C'}, {"MODEL_EQ", 'C'}, {"VER_SOFT", 'C'},
                                                          {"MODOOPERAC", 'C'}, {"ENVIADOWEB", 'C'}},
                                g, pagina)
        && escribirDbf(dir.file(QStringLiteral("BD_PRINCIPAL/atencion_resumen.dbf")),
                       kCabeza + QList<CampoDbf>{{"TACIERTOS", 'N'}, {"TERRORES", 'N'}, {"TANTICIPOS", 'N'},
                                                 {"TSINRESP", 'N'}, {"PTIEMPOS", 'N'}, {"PTIEMPACIE", 'N'}},
                       a, pagina);
    if (!ok)
        qFatal("could not write the legacy tables");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0, and then no size is run and only the heading is printed.
    const int maximo = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    std::printf("%10s %12s %16s\n", "records", "import ms", "us per record");
    for (int n = 1000; n <= maximo; n *= 10) {
        // Each size needs its own folder and database, made in this order, because the check after
        // the import expects exactly n rows.
        TempProgramDir dir;
        VERIFICARCREAR_DB();
        tablas(dir, n);
        QElapsedTimer t;
        // Started once the tables are written, so generating them is not counted.
        t.start();
        VERIFICARCOPIARDB();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (contarFilas(QStringLiteral("pr_general_resumen")) != n || contarFilas(QStringLiteral("pr_atencion_resumen")) != n)
            qFatal("not every record was imported");
        // Milliseconds become microseconds per record: 250 ms over 1000 records prints 250.00.
        std::printf("%10d %12.1f %16.2f\n", n, ms, ms * 1000.0 / n);
        std::fflush(stdout);
        BAREMOS.reset();
    }
    return 0;
}

// Writing a test's item rows: one transaction per statement against one transaction for all.
// Usage: bench_basedatos [rows]   (default 500; prints milliseconds for each way)
#include "platform/paths.h"
#include "results/almacen/basedatos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace klov;

namespace {

// Empties the table, inserts the given number of rows through a fresh connection and returns the
// elapsed milliseconds. main points the program folder at a temporary one, creates the schema
// there and calls this twice, so both ways start from an empty table.
qint64 insertRows(int rows, bool oneTransaction)
{
    {
        // The inner scope closes this connection before timing starts, keeping the delete out of
        // the figure; opening the next one is included.
        DbConnection db;
        db.exec(QStringLiteral("Delete from bd_atencion"));
    }
    QElapsedTimer timer;
    timer.start();
    DbConnection db;
    std::unique_ptr<DbTransaction> tx;
    if (oneTransaction)
        tx = std::make_unique<DbTransaction>(db);
    for (int i = 0; i < rows; ++i)
        db.exec(QStringLiteral("insert into bd_atencion (ITEM, NEXAMEN, NREFERENCIA, TIPODOC, "
                               "NDOCUMENTO, RESULT, ESTPED, ESTCONTE, TIEMPO) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {i, 154, 42, QStringLiteral("CC"), QStringLiteral("12345678"),
                 QStringLiteral("ACIERTO"), QStringLiteral("PEDAL IZQ"),
                 QStringLiteral("PEDAL IZQ"), QString::number(400 + i % 300)});
    // Committed before the time is read, so the cost of the commit counts.
    if (tx)
        tx->commit();
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    QTemporaryDir dir;
    // Must come before the schema is created, so the database lands in the temporary folder.
    setProgramDir(dir.path());
    crearEsquemaBaseDatos();
    std::printf("%d item rows, commit after each: %lld ms\n", rows,
                static_cast<long long>(insertRows(rows, false)));
    std::printf("%d item rows, one transaction:   %lld ms\n", rows,
                static_cast<long long>(insertRows(rows, true)));
    return 0;
}

// Next internal exam number from the history, and the reset of the work tables.
#include "results/almacen/basedatos.h"
#include "results/almacen/numeroexamen.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QtTest>
#include <limits>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

// Checks the next internal exam number and the reset of the work tables against a database created
// anew for each test. Setup code runs in an inner block so that its connection object is gone
// before the function under test is called. Results are then read from the return value, from a
// thrown DbError or by counting rows. Names starting with bd_ are work tables, and those starting
// with pr_ hold the history.
int rowCount(DbConnection &db, const QString &table)
{
    // A table name cannot be bound as a query parameter, so it is joined into the text.
    QSqlQuery q = db.select("select count(*) from " + table);
    // -1 keeps "no result row" distinct from an empty table, so a check for 0 cannot pass by
    // accident.
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestNumeroExamen : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<TempProgramDir> m_dir;

private slots:
    void init()
    {
        m_runner = std::make_unique<RecordingRunner>();
        m_dir = std::make_unique<TempProgramDir>();
        VERIFICARCREAR_DB();
    }
    void cleanup()
    {
        // A connection still registered here would carry over into the next test, so each test
        // must have destroyed its DbConnection objects by now. This runs before the directory is
        // released.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        m_dir.reset();
        m_runner.reset();
    }

    // The expected values fit the larger of two figures: the highest number plus one, and the row
    // count. For {5, 7} that is max(8, 2) = 8; for {-3, -2, -1} it is max(0, 3) = 3.
    void nextNumber_data()
    {
        QTest::addColumn<QList<qint64>>("history");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty history") << QList<qint64>{} << 0;
        QTest::newRow("0 to 9") << QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 10;
        QTest::newRow("5 and 7 only") << QList<qint64>{5, 7} << 8;
        QTest::newRow("negatives: row count wins") << QList<qint64>{-3, -2, -1} << 3;
        QTest::newRow("single 0") << QList<qint64>{0} << 1;
        QTest::newRow("order does not matter") << QList<qint64>{9, 2, 5} << 10;
        QTest::newRow("descending") << QList<qint64>{30, 20, 10} << 31;
        // The highest stored number whose successor still fits the 32-bit result.
        QTest::newRow("largest number") << QList<qint64>{std::numeric_limits<qint32>::max() - 1}
                                        << std::numeric_limits<qint32>::max();
    }
    void nextNumber()
    {
        QFETCH(QList<qint64>, history);
        QFETCH(int, expected);
        {
            DbConnection db;
            for (qint64 n : history)
                db.exec("insert into pr_general_resumen (NEXAMEN) values (?)", {n});
            // Work rows do not count.
            db.exec("insert into bd_general (NEXAMEN) values (?)", {1000});
        }
        QCOMPARE(OBTENERNUMINTERNOMAXBD(), expected);
    }

    // With 2147483647 stored, the successor 2147483648 does not fit a 32-bit int, so the call must
    // throw instead of wrapping to a negative number.
    void nextNumberPastTheRangeIsAnError()
    {
        {
            DbConnection db;
            db.exec("insert into pr_general_resumen (NEXAMEN) values (?)",
                    {std::numeric_limits<qint32>::max()});
        }
        QVERIFY_THROWS_EXCEPTION(DbError, OBTENERNUMINTERNOMAXBD());
    }

    // A missing table must not look like an empty history, which would yield 0 as a valid number.
    void nextNumberWithoutHistoryTableFails()
    {
        {
            DbConnection db;
            db.exec("drop table pr_general_resumen");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, OBTENERNUMINTERNOMAXBD());
    }

    void resetEmptiesEveryWorkTableAndNoHistoryTable()
    {
        {
            DbConnection db;
            for (const DbTable &t : schemaTables()) {
                // The first column is enough to insert a row into any table of the schema, so new
                // tables are covered without changing this loop.
                const QString key = t.columns.first().name; // ITEM or NEXAMEN
                db.exec(QStringLiteral("insert into %1 (%2) values (?)").arg(t.name, key), {1});
                db.exec(QStringLiteral("insert into %1 (%2) values (?)").arg(t.name, key), {2});
            }
        }
        BORRARPRUEBA_BD();
        DbConnection db;
        const QStringList emptied = {
            "bd_general", "bd_atencion", "bd_reaccion", "bd_frenado", "bd_bimanual",
            "bd_bimanualgruesa", "bd_percepcion", "bd_atencion_resumen", "bd_reaccion_resumen",
            "bd_frenado_resumen", "bd_bimanual_resumen", "bd_bimanual_zuq_resumen",
            "bd_bimanualgruesa_resumen", "bd_bimanualgruesa_zuq_resumen", "bd_percepcion_resumen"};
        // The comparison includes the order, so adding, removing or moving a work table means
        // updating this list too.
        QCOMPARE(workTables(), emptied);
        for (const QString &t : emptied)
            QVERIFY2(rowCount(db, t) == 0, qPrintable(t));
        // Both inserted rows must survive in each history table.
        for (const DbTable &t : schemaTables())
            if (t.name.startsWith("pr_"))
                QVERIFY2(rowCount(db, t.name) == 2, qPrintable(t.name));
    }

    void resetOfEmptyTablesSucceeds()
    {
        BORRARPRUEBA_BD();
        // The second call runs on tables that the first has just processed, so repeating a reset
        // must be harmless.
        BORRARPRUEBA_BD();
        DbConnection db;
        for (const QString &t : workTables())
            QCOMPARE(rowCount(db, t), 0);
    }

    // A reset that cannot finish leaves every work table as it was (never half an exam).
    void failedResetKeepsAllWorkRows()
    {
        {
            DbConnection db;
            db.exec("insert into bd_general (NEXAMEN) values (?)", {5});
            db.exec("insert into bd_atencion (ITEM) values (?)", {0});
            // This table is last in the work table list, so a reset going in list order fails only
            // after emptying the others. The two rows survive only if those deletions are undone.
            db.exec("drop table bd_percepcion_resumen");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, BORRARPRUEBA_BD());
        DbConnection db;
        QCOMPARE(rowCount(db, "bd_general"), 1);
        QCOMPARE(rowCount(db, "bd_atencion"), 1);
    }
};

QTEST_GUILESS_MAIN(TestNumeroExamen)
#include "tst_numeroexamen.moc"

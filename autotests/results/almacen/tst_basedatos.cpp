// Result database: the 24 tables as declared, the upgrade of an older file, reading texts back
// at their declared width, defaults, bound values, transactions and waiting for a lock.
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

// Expected declarations, written out table by table: "NAME TYPE[ PK][ =default]".
const QString kGeneral =
    "NEXAMEN INTEGER PK|NREFERENCIA INTEGER|TIPODOC varchar(4)|NDOCUMENTO varchar(20)|"
    "NOMBRE varchar(50)|APELLIDO varchar(50)|FECHA_INICIO varchar(20)|FECHA_FINAL varchar(20)|"
    "CIUDAD varchar(6)|PAIS varchar(2)|SEXO varchar(1)|CATLICENCIA varchar(5)|"
    "ESCOLARIDAD varchar(2)|FECHA_NACIM varchar(10)|RESULTADO varchar(2)|"
    "OBSERVACIONES varchar(255)|NSERIE_EQ varchar(10)|MODEL_EQ varchar(10)|"
    "VER_SOFT varchar(10)|VER_BAREMO varchar(5)|MODOOPERAC varchar(1)|ENVIADOWEB varchar(1)|"
    "MODODESCONEC varchar(1) =\"0\"|ENVIADORED varchar(1) =\"N\"";
// The shared heads end in a bar so that a table's own columns can be appended directly. They must
// stay above the constants built from them, since these are initialized in order of appearance.
const QString kItemHead =
    "ITEM INTEGER PK|NEXAMEN INTEGER|NREFERENCIA INTEGER|TIPODOC varchar(4)|NDOCUMENTO varchar(20)|";
// Here NEXAMEN is the key, so a summary table holds one row per exam, while the item tables are
// keyed by ITEM and carry NEXAMEN as an ordinary column.
const QString kSummaryHead =
    "NEXAMEN INTEGER PK|NREFERENCIA INTEGER|TIPODOC varchar(4)|NDOCUMENTO varchar(20)|"
    "NOMBRE varchar(50)|APELLIDO varchar(50)|FECHA varchar(20)|";
// Used for both bd_atencion and bd_reaccion; a change here changes what is expected of the two.
const QString kAttentionItems =
    kItemHead + "RESULT varchar(20)|ESTPED varchar(20)|ESTCONTE varchar(20)|TIEMPO varchar(9)";
const QString kBrakingItems =
    kItemHead + "RESULT varchar(20)|TIEMPOPARC varchar(9)|TIEMPOTOTA varchar(9)";
const QString kTwoHandItems =
    kItemHead + "IZQINICIO INTEGER|IZQLAPSO INTEGER|DERINICIO INTEGER|DERLAPSO INTEGER|"
                "CONJINICIO INTEGER|CONJLAPSO INTEGER";
const QString kPerceptionItems =
    kItemHead + "RESULT varchar(20)|SENTIDO varchar(20)|VELOCIDAD varchar(20)|OCULTO INTEGER|"
                "VISIBLE varchar(20)|RESPUESMS INTEGER|DELTAMS INTEGER|DELTAC varchar(9)";

// T-score columns carry "%T" where the history tables declare DEFAULT "-".
const QString kAttentionSummary =
    kSummaryHead + "TACIERTOS INTEGER|TERRORES INTEGER|TANTICIPOS INTEGER|TSINRESP INTEGER|"
                   "PTIEMPOS INTEGER|PTIEMPACIE INTEGER|VER_BAREMO varchar(5)|"
                   "RANGO_APRO varchar(100)|TMRR_RANGO varchar(30)|TMRA_RANGO varchar(30)|"
                   "ERR_RANGO varchar(30)|VALORT_TMRR varchar(5)%T|VALORT_TMRA varchar(5)%T|"
                   "VALORT_ERR varchar(5)%T";
const QString kBrakingSummary =
    kSummaryHead + "TDETENCION INTEGER|TANTICIPOS INTEGER|TSINRESP INTEGER|PTIEMPOPAR INTEGER|"
                   "PTIEMPTOTA INTEGER|VER_BAREMO varchar(5)|RANGO_APRO varchar(100)|"
                   "TPR_RANGO varchar(30)|VALORT_TPR varchar(5)%T";
// All eight two-hand summaries, work and history, are expected from this one text. Both of its
// T-score columns carry the mark.
const QString kTwoHandSummary =
    kSummaryHead + "SIZQ INTEGER|SDER INTEGER|SCONJUNT INTEGER|STOTAL INTEGER|TIZQ INTEGER|"
                   "TDER INTEGER|TCONJUNT INTEGER|TTOTAL INTEGER|PIZQ varchar(5)|PDER varchar(5)|"
                   "PCONJUNT varchar(5)|VER_BAREMO varchar(5)|RANGO_APRO varchar(100)|"
                   "TTE_RANGO varchar(30)|ERR_RANGO varchar(30)|VALORT_TTE varchar(5)%T|"
                   "VALORT_ERR varchar(5)%T";
const QString kPerceptionSummary =
    kSummaryHead + "TACIERTOS INTEGER|TANTICIPOS INTEGER|TSINRESP INTEGER|TDESVPROM INTEGER|"
                   "DISTPROMDE varchar(6)|PORCENPROM varchar(6)|VER_BAREMO varchar(5)|"
                   "RANGO_APRO varchar(100)|TMD_RANGO varchar(30)|VALORT_TMD varchar(5)%T";

// The argument is a copy because replace() changes the string in place. "VALORT_TPR varchar(5)%T"
// becomes "VALORT_TPR varchar(5)", a column without default.
QString work(QString s) { return s.replace("%T", ""); }
// The quotes belong to the expected text: SQLite reports a default as it was written in the
// declaration, so the column reads VALORT_TPR varchar(5) ="-".
QString history(QString s) { return s.replace("%T", " =\"-\""); }

// The table name is a plain pointer because it also serves as the name of a test row; the string
// literals it points to last as long as the program.
struct Expected {
    const char *table;
    QString columns;
};

// The order of this list is itself checked: firstStartCreatesFoldersFileAndTables() compares it
// with the creation order in the file. Both general tables use kGeneral unchanged, so work and
// history share the same defaults there.
QList<Expected> expectedTables()
{
    return {
        {"bd_general", kGeneral},
        {"bd_atencion", kAttentionItems},
        {"bd_reaccion", kAttentionItems},
        {"bd_frenado", kBrakingItems},
        {"bd_bimanual", kTwoHandItems},
        {"bd_bimanualgruesa", kTwoHandItems},
        {"bd_percepcion", kPerceptionItems},
        {"bd_atencion_resumen", work(kAttentionSummary)},
        {"bd_reaccion_resumen", work(kAttentionSummary)},
        {"bd_frenado_resumen", work(kBrakingSummary)},
        {"bd_bimanual_resumen", work(kTwoHandSummary)},
        {"bd_bimanual_zuq_resumen", work(kTwoHandSummary)},
        {"bd_bimanualgruesa_resumen", work(kTwoHandSummary)},
        {"bd_bimanualgruesa_zuq_resumen", work(kTwoHandSummary)},
        {"bd_percepcion_resumen", work(kPerceptionSummary)},
        {"pr_general_resumen", kGeneral},
        {"pr_atencion_resumen", history(kAttentionSummary)},
        {"pr_reaccion_resumen", history(kAttentionSummary)},
        {"pr_frenado_resumen", history(kBrakingSummary)},
        {"pr_bimanual_resumen", history(kTwoHandSummary)},
        {"pr_bimanual_zuq_resumen", history(kTwoHandSummary)},
        {"pr_bimanualgruesa_resumen", history(kTwoHandSummary)},
        {"pr_bimanualgruesa_zuq_resumen", history(kTwoHandSummary)},
        {"pr_percepcion_resumen", history(kPerceptionSummary)},
    };
}

// The columns of a table in the file, in the notation above.
QString actualColumns(DbConnection &db, const QString &table)
{
    QStringList parts;
    QSqlQuery q = db.select(QStringLiteral("pragma table_info(\"%1\")").arg(table));
    while (q.next()) {
        QString part = q.value("name").toString() + ' ' + q.value("type").toString();
        // The pk field is the column's position within the key, counted from 1, and 0 for a column
        // outside it.
        if (q.value("pk").toInt() == 1)
            part += " PK";
        // A null means that no default was declared, which differs from a default of empty text.
        if (!q.value("dflt_value").isNull())
            part += " =" + q.value("dflt_value").toString();
        parts << part;
    }
    return parts.join('|');
}

QStringList tablesInFile(DbConnection &db)
{
    QStringList names;
    // Ordering by rowid gives the order in which the tables were created, as long as none has been
    // dropped.
    QSqlQuery q = db.select("select name from sqlite_master where type = 'table' order by rowid");
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// One "type|name|sql" line for each object in the file. Sorting by name makes two dumps comparable
// whatever the order of creation, and the SQL text reveals an altered declaration that a list of
// names would miss.
QStringList schemaDump(DbConnection &db)
{
    QStringList dump;
    QSqlQuery q = db.select("select type, name, sql from sqlite_master order by name");
    while (q.next())
        dump << q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString();
    return dump;
}

} // namespace

// Each test starts without a database, in a program folder of its own, and calls the start-up
// itself when it needs the tables. Connections are opened in inner blocks where a test has to
// close one before the next step.
class TestBaseDatos : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<RecordingRunner> m_runner;

private slots:
    // Qt Test calls this before each test function, and before each row of a data-driven one, so
    // rows cannot see each other's records.
    void init()
    {
        m_runner = std::make_unique<RecordingRunner>();
        m_dir = std::make_unique<TempProgramDir>();
    }
    void cleanup()
    {
        // Checked while the folder still exists, because an open connection would keep using the
        // database file inside it. A query or connection that outlives its test shows up here, not
        // in the test that leaked it.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList()); // every connection released
        m_dir.reset();
        m_runner.reset();
    }

    void firstStartCreatesFoldersFileAndTables()
    {
        // Guards the test's premise: with a file already present, the checks below would prove
        // nothing about creation.
        QVERIFY(!QFileInfo::exists(databaseFile()));
        VERIFICARCREAR_DB();
        QVERIFY(QFileInfo(m_dir->file("BD")).isDir());
        QVERIFY(QFileInfo(m_dir->file("BD_PRINCIPAL")).isDir());
        QCOMPARE(databaseFile(), m_dir->file("BD_PRINCIPAL/basedatoszuq.sqlite"));
        QVERIFY(QFileInfo(databaseFile()).isFile());
        // The database goes into BD_PRINCIPAL; BD is only created and must stay empty.
        QVERIFY(QDir(m_dir->file("BD")).isEmpty());

        QStringList expectedNames;
        for (const Expected &e : expectedTables())
            expectedNames << e.table;
        DbConnection db;
        // Comparing the lists whole catches a missing table, an extra one and a changed order
        // alike.
        QCOMPARE(tablesInFile(db), expectedNames); // all 24, in creation order
    }

    void tableHasDeclaredColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // Naming the row after the table lets a failure tell which declaration differs.
        for (const Expected &e : expectedTables())
            QTest::newRow(e.table) << QString(e.table) << e.columns;
    }
    void tableHasDeclaredColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        VERIFICARCREAR_DB();
        DbConnection db;
        // The comparison is on one joined string, so column order counts as much as names, types,
        // keys and defaults.
        QCOMPARE(actualColumns(db, table), columns);
        // The schema the other modules read widths from agrees with the file.
        const DbTable *t = schemaTable(table);
        QVERIFY(t);
        // Bars separate the columns, hence the plus one: the two-hand item tables have ten bars
        // and eleven columns.
        QCOMPARE(t->columns.size(), columns.count('|') + 1);
    }

    void linksSqliteLibraryWhenMissing()
    {
        const QFileInfo library("/usr/lib/libsqlite3.so");
        // Both tests are needed: exists() follows a link and is false for one whose target is
        // gone, while isSymLink() still sees the link, and the name is taken in either case.
        if (library.exists() || library.isSymLink())
            QSKIP("the library name exists on this machine");
        VERIFICARCREAR_DB();
        const QStringList lines = m_runner->lines();
        // Only the presence of the command is required, so other commands at start-up do not fail
        // the test; the message prints them all if it is absent.
        QVERIFY2(!lines.filter("ln -s /usr/lib/arm-linux-gnueabihf/libsqlite3.so.0.8.6 "
                               "/usr/lib/libsqlite3.so").isEmpty(),
                 qPrintable(lines.join('\n')));
    }

    // Creating the schema directly must not touch the system. It also has to create the database
    // folder, since a connection cannot open without it.
    void schemaWithoutLibraryLinkRunsNoCommand()
    {
        crearEsquemaBaseDatos();
        QCOMPARE(m_runner->lines(), QStringList());
        DbConnection db;
        QCOMPARE(tablesInFile(db).size(), 24);
    }

    void upgradeAddsDeliveryColumnsToOlderFile()
    {
        // Opening a connection does not create the folder, so it has to be there before the old
        // file is built.
        QDir().mkpath(m_dir->file("BD_PRINCIPAL"));
        QStringList before;
        {
            DbConnection db;
            // The general tables as they were before the two delivery columns.
            QString oldGeneral = columnDeclarations(*schemaTable("bd_general"));
            // Removing a text that is not found changes nothing and gives no error. The next check
            // catches that case, for instance after a reordering of the declarations; otherwise
            // the "old" table would already have the new columns.
            oldGeneral.remove(", MODODESCONEC varchar(1) DEFAULT \"0\", ENVIADORED varchar(1) DEFAULT \"N\"");
            QVERIFY(!oldGeneral.contains("MODODESCONEC"));
            db.exec("Create table bd_general (" + oldGeneral + ")");
            db.exec("Create table pr_general_resumen (" + oldGeneral + ")");
            // Another table with a column set of its own stays as it is.
            db.exec("Create table pr_atencion_resumen (NEXAMEN INTEGER PRIMARY KEY, VIEJA varchar(3))");
            db.exec("insert into bd_general (NEXAMEN, NOMBRE) values (?, ?)", {7, "Ana"});
            // One row in the work table and three in the history table: the different counts are
            // checked again after the upgrade, so a lost or doubled row is noticed.
            for (int i = 0; i < 3; ++i)
                db.exec("insert into pr_general_resumen (NEXAMEN, NOMBRE) values (?, ?)", {i, "X"});
            db.exec("insert into pr_atencion_resumen (NEXAMEN, VIEJA) values (?, ?)", {1, "abc"});
            before = schemaDump(db);
        }
        VERIFICARCREAR_DB();

        DbConnection db;
        for (const char *table : {"bd_general", "pr_general_resumen"}) {
            QSqlQuery probe = db.newQuery();
            QVERIFY(EXISTECOLUMNA(probe, table, "MODODESCONEC"));
            QVERIFY(EXISTECOLUMNA(probe, table, "ENVIADORED"));
            QSqlQuery q = db.select(QStringLiteral("select MODODESCONEC, ENVIADORED from %1").arg(table));
            int rows = 0;
            while (q.next()) {
                // These rows were written before the columns existed, so the upgrade must supply
                // the defaults for old records as well as for new ones.
                QCOMPARE(textField(q, table, "MODODESCONEC"), QString("0"));
                QCOMPARE(textField(q, table, "ENVIADORED"), QString("N"));
                ++rows;
            }
            QCOMPARE(rows, QString(table) == "bd_general" ? 1 : 3);
        }
        const QStringList after = schemaDump(db);
        // Only this table's line is compared, because the two general tables are expected to
        // change.
        for (const QString &line : before) {
            if (line.contains("|pr_atencion_resumen|"))
                QVERIFY(after.contains(line)); // untouched
        }
        QCOMPARE(actualColumns(db, "pr_atencion_resumen"), QString("NEXAMEN INTEGER PK|VIEJA varchar(3)"));
        QSqlQuery q = db.select("select VIEJA from pr_atencion_resumen");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("abc"));
        // The missing tables were created with their declarations.
        QCOMPARE(tablesInFile(db).size(), 24);
    }

    void secondStartChangesNothing()
    {
        VERIFICARCREAR_DB();
        QStringList first;
        {
            DbConnection db;
            // The "1" differs from the column's default, so a second start that reset the column
            // or rebuilt the table would be seen.
            db.exec("insert into pr_general_resumen (NEXAMEN, NOMBRE, MODODESCONEC) values (?, ?, ?)",
                    {3, "Luis", "1"});
            first = schemaDump(db);
        }
        VERIFICARCREAR_DB();
        DbConnection db;
        QCOMPARE(schemaDump(db), first);
        QSqlQuery q = db.select("select NOMBRE, MODODESCONEC from pr_general_resumen");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("Luis"));
        QCOMPARE(q.value(1).toString(), QString("1"));
        QVERIFY(!q.next());
    }

    // A column name must match in case, a table name need not, and an unknown table gives false
    // instead of an exception.
    void existeColumnaIsExactAndLeavesQueryClosed()
    {
        VERIFICARCREAR_DB();
        DbConnection db;
        QSqlQuery q = db.newQuery();
        QVERIFY(EXISTECOLUMNA(q, "bd_general", "NEXAMEN"));
        // The caller passes in its own query, and an active one would leave a read open on the
        // file, so it must come back finished.
        QVERIFY(!q.isActive());
        QVERIFY(!EXISTECOLUMNA(q, "bd_general", "nexamen"));
        QVERIFY(!EXISTECOLUMNA(q, "bd_general", "NEXAMENX"));
        QVERIFY(!EXISTECOLUMNA(q, "no_existe", "NEXAMEN"));
        QVERIFY(EXISTECOLUMNA(q, "bd_BIMANUAL_ZUQ_resumen", "STOTAL"));
    }

    // Widths count UTF-8 bytes, not characters, and a character that does not fit whole is left
    // out.
    void cutToUtf8Bytes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("shorter") << "abc" << 5 << "abc";
        QTest::newRow("exact") << "abcde" << 5 << "abcde";
        QTest::newRow("ascii cut") << "abcdef" << 5 << "abcde";
        QTest::newRow("two-byte fits") << QString::fromUtf8("abcñ") << 5 << QString::fromUtf8("abcñ");
        // Four letters and a two-byte "ñ" make six bytes. Cutting at five would leave half of it,
        // so the result is only four bytes long.
        QTest::newRow("two-byte crosses") << QString::fromUtf8("abcdñ") << 5 << "abcd";
        QTest::newRow("three-byte crosses") << QString::fromUtf8("ab€") << 4 << "ab";
        // One byte plus four makes five, one too many. In a QString this character is two code
        // units, which have to be dropped together.
        QTest::newRow("four-byte crosses") << QString::fromUtf8("a\xF0\x9F\x98\x80") << 4 << "a";
        QTest::newRow("four-byte fits") << QString::fromUtf8("a\xF0\x9F\x98\x80") << 5
                                        << QString::fromUtf8("a\xF0\x9F\x98\x80");
        QTest::newRow("zero width") << "abc" << 0 << "";
        QTest::newRow("empty") << "" << 3 << "";
    }
    void cutToUtf8Bytes()
    {
        QFETCH(QString, value);
        QFETCH(int, width);
        QFETCH(QString, expected);
        // The namespace is spelled out because the test method of the same name hides the function
        // inside this class.
        const QString cut = klov::cutToUtf8Bytes(value, width);
        QCOMPARE(cut, expected);
        // Checks the limit independently of the expected text; qMax makes the bound 0 for a
        // negative width.
        QVERIFY(cut.toUtf8().size() <= qMax(width, 0));
    }

    void longTextStoredWholeReadAtDeclaredWidth()
    {
        VERIFICARCREAR_DB();
        // 254 letters, the two bytes of "ñ" and 50 letters: 306 bytes but 305 characters.
        const QString observation = QString(254, 'a') + QString::fromUtf8("ñ") + QString(50, 'b');
        DbConnection db;
        db.exec("insert into bd_general (NEXAMEN, OBSERVACIONES, TIPODOC) values (?, ?, ?)",
                {1, observation, "CCXYZ"});
        // SQLite's length() counts characters in a text; the cast to a blob makes it count bytes.
        QSqlQuery q = db.select("select OBSERVACIONES, TIPODOC, length(CAST(OBSERVACIONES AS BLOB)) as LEN "
                                "from bd_general");
        QVERIFY(q.next());
        QCOMPARE(q.value("LEN").toInt(), 306); // stored whole
        // 255 bytes would split the "ñ" at bytes 255-256: the reader gets the 254 letters.
        QCOMPARE(textField(q, "bd_general", "OBSERVACIONES"), QString(254, 'a'));
        QCOMPARE(textField(q, "BD_GENERAL", "TIPODOC"), QString("CCXY"));
        QCOMPARE(textField(q, "bd_general", "tipodoc"), QString("CCXY"));
        // With an explicit width the declared one plays no part. 300 bytes hold the 254 letters,
        // the two bytes of "ñ" and 44 of the "b", which is 299 characters, the length given to
        // left().
        QCOMPARE(textField(q, "OBSERVACIONES", 300), observation.left(254 + 1 + 45 - 1));
    }

    // Rows are inserted with few columns, so what the others hold comes from the declarations. A
    // T-score left out reads "-" in the history tables and stays null in the work tables.
    void defaultsOfHistoryAndWorkSummaries()
    {
        VERIFICARCREAR_DB();
        DbConnection db;
        db.exec("insert into pr_atencion_resumen (NEXAMEN, TACIERTOS) values (?, ?)", {1, 10});
        db.exec("insert into bd_atencion_resumen (NEXAMEN, TACIERTOS) values (?, ?)", {1, 10});
        db.exec("insert into pr_frenado_resumen (NEXAMEN) values (?)", {1});
        db.exec("insert into pr_general_resumen (NEXAMEN) values (?)", {1});
        QSqlQuery h = db.select("select * from pr_atencion_resumen");
        QVERIFY(h.next());
        for (const char *c : {"VALORT_TMRR", "VALORT_TMRA", "VALORT_ERR"})
            QCOMPARE(textField(h, "pr_atencion_resumen", c), QString("-"));
        // A column without a declared default stays null even in a history table.
        QVERIFY(isNullField(h, "VER_BAREMO"));
        QSqlQuery w = db.select("select * from bd_atencion_resumen");
        QVERIFY(w.next());
        for (const char *c : {"VALORT_TMRR", "VALORT_TMRA", "VALORT_ERR"}) {
            QVERIFY(isNullField(w, c));
            // textField() turns a null into an empty text, so code that must tell the two apart
            // has to ask isNullField() first.
            QCOMPARE(textField(w, "bd_atencion_resumen", c), QString(""));
        }
        QSqlQuery f = db.select("select VALORT_TPR from pr_frenado_resumen");
        QVERIFY(f.next());
        QCOMPARE(f.value(0).toString(), QString("-"));
        QSqlQuery g = db.select("select MODODESCONEC, ENVIADORED, ENVIADOWEB from pr_general_resumen");
        QVERIFY(g.next());
        QCOMPARE(g.value(0).toString(), QString("0"));
        QCOMPARE(g.value(1).toString(), QString("N"));
        // ENVIADOWEB has no default, unlike the two delivery columns beside it.
        QVERIFY(g.value(2).isNull());
    }

    void modelPartInCapitalsNamesSameTable()
    {
        VERIFICARCREAR_DB();
        DbConnection db;
        db.exec("insert into bd_bimanual_ZUQ_resumen (NEXAMEN, STOTAL) values (?, ?)", {4, 12});
        // A different value from the one above, so a mix-up between the work and the history table
        // would show.
        db.exec("insert into pr_bimanual_ZUQ_resumen (NEXAMEN, STOTAL) values (?, ?)", {4, 13});
        QSqlQuery q = db.select("select STOTAL from bd_bimanual_zuq_resumen");
        QVERIFY(q.next());
        QCOMPARE(intField(q, "STOTAL"), 12);
        QSqlQuery p = db.select("select STOTAL from pr_bimanual_zuq_resumen");
        QVERIFY(p.next());
        QCOMPARE(intField(p, "STOTAL"), 13);
        QVERIFY(schemaTable("pr_bimanual_ZUQ_resumen"));
        // The lookup ignores case but returns the name as declared, in lower case.
        QCOMPARE(schemaTable("pr_bimanual_ZUQ_resumen")->name, QString("pr_bimanual_zuq_resumen"));
    }

    void valuesAreBoundNeverPasted()
    {
        VERIFICARCREAR_DB();
        // Holds both kinds of quote, so it would end a literal of either kind if it were pasted
        // into the statement.
        const QString hostile = "O'Brien\"); Delete FROM bd_general; --";
        DbConnection db;
        db.exec("insert into bd_general (NEXAMEN, NOMBRE, APELLIDO) values (?, ?, ?)",
                {1, hostile, QString()});
        // The lower-case name is here for the comparison with "B" at the end of the test.
        db.exec("insert into bd_general (NEXAMEN, NOMBRE) values (?, ?)", {2, "b"});
        QSqlQuery q = db.select("select NOMBRE, APELLIDO from bd_general where NOMBRE = ?", {hostile});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), hostile);
        QVERIFY(!q.value(1).isNull()); // an empty text is stored as text, not NULL
        QCOMPARE(q.value(1).toString(), QString(""));
        // Exact, case-sensitive comparison.
        QSqlQuery c = db.select("select count(*) from bd_general where NOMBRE = ?", {"B"});
        QVERIFY(c.next());
        QCOMPARE(c.value(0).toInt(), 0);
    }

    // Values outside 32 bits are held at the nearest limit: 5000000000 must read as 2147483647,
    // where plain truncation would give 705032704.
    void intFieldReadsSigned32Bits_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QVariant(qint64(-154)) << -154;
        QTest::newRow("null") << QVariant() << 0;
        QTest::newRow("above range") << QVariant(qint64(5000000000LL)) << std::numeric_limits<qint32>::max();
        QTest::newRow("below range") << QVariant(qint64(-5000000000LL)) << std::numeric_limits<qint32>::min();
        // An INTEGER column stores the digits as a number, while letters remain text and read as
        // 0.
        QTest::newRow("text digits") << QVariant(QString("42")) << 42;
        QTest::newRow("text letters") << QVariant(QString("abc")) << 0;
    }
    void intFieldReadsSigned32Bits()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, expected);
        VERIFICARCREAR_DB();
        DbConnection db;
        db.exec("insert into bd_bimanual (ITEM, IZQLAPSO) values (?, ?)", {0, stored});
        QSqlQuery q = db.select("select IZQLAPSO from bd_bimanual");
        QVERIFY(q.next());
        QCOMPARE(intField(q, "IZQLAPSO"), expected);
    }

    void failingStatementThrowsAndEarlierCommitsStay()
    {
        VERIFICARCREAR_DB();
        DbConnection db;
        db.exec("insert into bd_general (NEXAMEN) values (?)", {1});
        // The key value is already present. The error must reach the caller as DbError and leave
        // the first row, committed on its own, in place.
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec("insert into bd_general (NEXAMEN) values (?)", {1}));
        QVERIFY_THROWS_EXCEPTION(DbError, db.exec("insert into no_existe (A) values (?)", {1}));
        QSqlQuery q = db.select("select count(*) from bd_general");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    void transactionCommitsTogetherOrNotAtAll()
    {
        VERIFICARCREAR_DB();
        {
            DbConnection db;
            try {
                // Declared inside the try block so that the exception destroys it before the
                // handler runs; leaving without commit() is what undoes the two accepted inserts.
                DbTransaction tx(db);
                db.exec("insert into bd_atencion (ITEM) values (?)", {0});
                db.exec("insert into bd_atencion (ITEM) values (?)", {1});
                db.exec("insert into bd_atencion (ITEM) values (?)", {1}); // duplicate key
                tx.commit();
                QFAIL("the duplicate item was accepted");
            } catch (const DbError &) {
            }
            // The connection must be out of the failed transaction before another can begin on it.
            QVERIFY(!db.inTransaction());
            DbTransaction tx(db);
            for (int i = 0; i < 50; ++i)
                db.exec("insert into bd_reaccion (ITEM, RESULT) values (?, ?)", {i, "ACIERTO"});
            tx.commit();
        }
        DbConnection other; // another connection sees only committed rows
        QSqlQuery a = other.select("select count(*) from bd_atencion");
        QVERIFY(a.next());
        // Items 0 and 1 were accepted before the duplicate failed, so a count of 2 would mean that
        // the work was only partly undone.
        QCOMPARE(a.value(0).toInt(), 0);
        QSqlQuery r = other.select("select count(*) from bd_reaccion");
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toInt(), 50);
    }

    void openingMissingFolderFails()
    {
        // The temporary program folder has no BD_PRINCIPAL yet. SQLite can create a file but not
        // the folder around it, so the constructor has to throw.
        QVERIFY_THROWS_EXCEPTION(DbError, DbConnection());
    }

    // A worker thread holds the write lock; the GUI thread's write waits for it instead of
    // failing with "database is locked".
    void writerWaitsForAnotherThreadsLock()
    {
        // The tables are made before the worker starts, so the two threads compete only over the
        // inserts.
        VERIFICARCREAR_DB();
        // "locked" tells the GUI thread that the worker has written and holds the lock; "release"
        // lets the worker go on to its commit.
        QSemaphore locked, release;
        QString workerError;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            // An exception that left the thread's function would end the program, so the error is
            // carried over as text.
            try {
                // Opened inside the worker because a Qt SQL connection may be used only by the
                // thread that created it.
                DbConnection db;
                DbTransaction tx(db);
                db.exec("insert into pr_general_resumen (NEXAMEN, ENVIADOWEB) values (?, ?)", {1, "S"});
                locked.release();
                release.acquire();
                QThread::msleep(300); // still holding the lock while the other writer starts
                tx.commit();
            } catch (const DbError &e) {
                workerError = e.message();
                // Without this the GUI thread would wait forever at its acquire(). The text is set
                // first, so it is complete when that thread reads it.
                locked.release();
            }
        }));
        worker->start();
        locked.acquire();
        QVERIFY2(workerError.isEmpty(), qPrintable(workerError));
        {
            DbConnection db;
            // Must come before the insert: the worker commits only after this signal, and the
            // insert cannot finish until it has committed.
            release.release();
            db.exec("insert into pr_general_resumen (NEXAMEN, ENVIADOWEB) values (?, ?)", {2, "N"});
        }
        // The worker has to be finished before the count, and before the objects its function
        // refers to go out of scope.
        worker->wait();
        DbConnection db;
        QSqlQuery q = db.select("select count(*) from pr_general_resumen");
        QVERIFY(q.next());
        // Both rows are needed: one from the worker's commit, one from the write that waited for
        // it.
        QCOMPARE(q.value(0).toInt(), 2);
    }
};

// No window is used, so the tests run without a display.
QTEST_GUILESS_MAIN(TestBaseDatos)
#include "tst_basedatos.moc"

// Legacy dBase import from fixtures made with shapelib's writer: nothing without the general
// file, the rows and their fixed values, deleted records, repeated and -1 ITEMs, an empty file,
// the renaming, a second start that changes nothing, and a failure part-way that leaves the
// history and the files as they were so that the next start imports everything.
#include "examenfixture.h"
#include "results/almacen/basedatos.h"
#include "results/importacion/importardbase.h"
#include "core/baremos.h"
#include "platform/daylog.h"
#include "tablasdbf.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QtTest>
#include <shapefil.h>

using namespace klov;
using namespace klov::testing;

namespace {

using Campo = CampoDbf;
using Registro = RegistroDbf;

// The leading fields of the tables built here. Their order is a contract with cabeza(), and
// everyLetterByCodePage() addresses APELLIDO by position 5.
const QList<Campo> kCabeza = {{"ITEM", 'N'}, {"NEXAMEN", 'N'}, {"TIPODOC", 'C'}, {"NDOCUMENTO", 'C'},
                              {"NOMBRE", 'C'}, {"APELLIDO", 'C'}, {"FECHA", 'C'}};

// Values in the order of kCabeza. ITEM becomes the exam number in the history, while the legacy
// NEXAMEN, fixed at 7, ends up as NREFERENCIA. The accented surname makes every imported row a
// small check of the text decoding.
QStringList cabeza(int item, const QString &nombre)
{
    return {QString::number(item), QStringLiteral("7"), QStringLiteral("CC"), QStringLiteral("123"), nombre,
            QStringLiteral("RÍOS"), QStringLiteral("2015-03-02 10:11:12")};
}

// The exam numbers of a table in rowid order, so that the lists compare in a fixed order. The
// table name is joined into the text because SQL cannot bind one as a parameter.
QList<int> examenes(const QString &tabla)
{
    DbConnection db;
    // Declared after the connection and therefore destroyed before it, so no open query holds the
    // connection when it closes.
    QSqlQuery q = db.select(QStringLiteral("select NEXAMEN from ") + tabla + QStringLiteral(" order by rowid"));
    QList<int> l;
    while (q.next())
        l << q.value(0).toInt();
    return l;
}

} // namespace

// Each test writes legacy tables into a new program directory, runs VERIFICARCOPIARDB() as a
// program start would, and checks three things: the rows in the history, the names of the files
// and the error text. general_resumen.dbf is the trigger: without it nothing is imported, and its
// renaming keeps the import from running again.
class TestImportarDbase : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;

    QString dbf(const char *nombre) const { return dir->file(QStringLiteral("BD_PRINCIPAL/") + QLatin1String(nombre)); }

    // Writes the trigger table. Records need twelve values, the seven common ones and the five
    // fields added here, as filaGeneral() supplies them.
    void general(const QList<Registro> &registros, PaginaDbf pagina = {})
    {
        QVERIFY(escribirDbf(dbf("general_resumen.dbf"),
                            kCabeza + QList<Campo>{{"NSERIE_EQ", 'C'}, {"MODEL_EQ", 'C'}, {"VER_SOFT", 'C'}, {"MODOOPERAC", 'C'}, {"ENVIADOWEB", 'C'}},
                            registros, pagina));
    }
    // With "borrado" the record is written with dBase's deletion mark: it is still in the file,
    // but the import must pass over it.
    Registro filaGeneral(int item, const QString &nombre, bool borrado = false)
    {
        return Registro{cabeza(item, nombre) + QStringList{"OLD01", "MUV-ZUQ", "1.9", "O", "N"}, borrado};
    }
    // Writes the attention summary; records need thirteen values, the seven common ones and the
    // six numeric results.
    void atencion(const QList<Registro> &registros, PaginaDbf pagina = {})
    {
        QVERIFY(escribirDbf(dbf("atencion_resumen.dbf"),
                            kCabeza + QList<Campo>{{"TACIERTOS", 'N'}, {"TERRORES", 'N'}, {"TANTICIPOS", 'N'}, {"TSINRESP", 'N'},
                                                   {"PTIEMPOS", 'N'}, {"PTIEMPACIE", 'N'}},
                            registros, pagina));
    }
    // The import's failure text (it must fail).
    QString fallo()
    {
        // Gives the exception's text as UTF-8, since the messages have accents. If the import does
        // not fail the result is empty, and the callers' checks for the file name then fail.
        try {
            VERIFICARCOPIARDB();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
    // Nothing of the import stays and the trigger file is still there for the next start.
    void nadaImportado()
    {
        QCOMPARE(contarFilas("pr_general_resumen"), 0);
        QCOMPARE(contarFilas("pr_atencion_resumen"), 0);
        // Both source files must keep their names, otherwise the next start would skip the import
        // or lose a table.
        QVERIFY(QFile::exists(dbf("general_resumen.dbf")));
        QVERIFY(QFile::exists(dbf("atencion_resumen.dbf")));
        QVERIFY(!QFile::exists(dbf("general_resumen_back.dbf")));
    }

private slots:
    void init()
    {
        // The import loads the scales into this global object, and nothingWithoutTheGeneralFile()
        // expects it empty.
        BAREMOS.reset();
        dir = std::make_unique<TempProgramDir>();
        // Creates the empty history inside the new directory, so the directory has to exist first.
        VERIFICARCREAR_DB();
    }
    void cleanup()
    {
        // Holds for the failing imports too: an exception must not leave a database connection
        // open.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        dir.reset();
        BAREMOS.reset();
    }

    void nothingWithoutTheGeneralFile()
    {
        // A summary table alone is not enough to start an import: the call returns false, the file
        // keeps its name and the scales are not loaded.
        atencion({Registro{cabeza(1, "ANA") + QStringList{"40", "2", "1", "0", "612", "598"}}});
        QVERIFY(!VERIFICARCOPIARDB());
        QVERIFY(QFile::exists(dbf("atencion_resumen.dbf")));
        QCOMPARE(contarFilas("pr_atencion_resumen"), 0);
        QVERIFY(BAREMOS.VERSION_BAREMO_ACTUAL.isEmpty());
    }

    void importsOnce()
    {
        // Five records, two rows: the deleted 4, the second 3 and the -1 are left out. The first
        // record of a repeated ITEM is the one kept, as the name "ANA" shows further down.
        general({filaGeneral(3, "ANA"), filaGeneral(4, "BORRADO", true), filaGeneral(3, "REPETIDO"), filaGeneral(-1, "MENOS"),
                 filaGeneral(5, "LUIS")});
        // The fourth result of exam 3 is blank on purpose, to follow an empty numeric field
        // through the import.
        atencion({Registro{cabeza(3, "ANA") + QStringList{"40", "2", "1", "", "612", "598"}},
                  Registro{cabeza(5, "LUIS") + QStringList{"38", "4", "0", "1", "650", "640"}}});
        QVERIFY(escribirDbf(dbf("bimanual_zuq_resumen.dbf"), kCabeza, {Registro{cabeza(3, "ANA")}}));
        QVERIFY(escribirDbf(dbf("percepcion_resumen.dbf"), kCabeza + QList<Campo>{{"PORCENPROM", 'C'}, {"DISTPROMDE", 'C'}},
                            {Registro{cabeza(3, "ANA") + QStringList{"77", "1.5"}}}));
        // A table without records adds no rows, but it counts as processed and is renamed like the
        // others.
        QVERIFY(escribirDbf(dbf("frenado_resumen.dbf"), kCabeza, {})); // no records

        QVERIFY(VERIFICARCOPIARDB());
        QCOMPARE(examenes("pr_general_resumen"), (QList<int>{3, 5}));
        QCOMPARE(examenes("pr_atencion_resumen"), (QList<int>{3, 5}));
        QCOMPARE(contarFilas("pr_frenado_resumen"), 0);

        const QVariantMap g = primeraFila("select * from pr_general_resumen where NEXAMEN = 3");
        // The legacy NEXAMEN, not the ITEM by which the row was found.
        QCOMPARE(g.value("NREFERENCIA").toInt(), 7);
        QCOMPARE(g.value("NOMBRE").toString(), QStringLiteral("ANA"));
        QCOMPARE(g.value("APELLIDO").toString(), QStringLiteral("RÍOS"));
        // The old table has a single date, which fills both the start and the end of the exam.
        QCOMPARE(g.value("FECHA_INICIO").toString(), QStringLiteral("2015-03-02 10:11:12"));
        QCOMPARE(g.value("FECHA_FINAL").toString(), QStringLiteral("2015-03-02 10:11:12"));
        QCOMPARE(g.value("NSERIE_EQ").toString(), QStringLiteral("OLD01"));
        // There is no such field in the written tables; the import sets version 1 itself, as it
        // does with MODODESCONEC and ENVIADORED below.
        QCOMPARE(g.value("VER_BAREMO").toString(), QStringLiteral("1"));
        QCOMPARE(g.value("MODOOPERAC").toString(), QStringLiteral("O"));
        QCOMPARE(g.value("MODODESCONEC").toString(), QStringLiteral("0"));
        QCOMPARE(g.value("ENVIADORED").toString(), QStringLiteral("N"));
        // A column without a legacy field stays NULL, unlike a legacy field that is present but
        // blank.
        QVERIFY(g.value("CIUDAD").isNull());

        const QVariantMap a = primeraFila("select * from pr_atencion_resumen where NEXAMEN = 3");
        QCOMPARE(a.value("TACIERTOS").toInt(), 40);
        QCOMPARE(a.value("TSINRESP").toString(), QString()); // blank legacy field: empty text
        // toString() gives an empty text for NULL too, so this second check is what tells the two
        // apart.
        QVERIFY(!a.value("TSINRESP").isNull());
        QCOMPARE(a.value("VER_BAREMO").toString(), QStringLiteral("1"));
        // The pass ranges are not in the legacy file; they come from the scale of version 1, and
        // TMRR_RANGO repeats the 690 limit of this text.
        QCOMPARE(a.value("RANGO_APRO").toString(),
                 QStringLiteral("(No.Total de Errores <= 5),(T.M.R.R <= 690 ms.),(T.M.R.A <= 690 ms.)"));
        QCOMPARE(a.value("TMRR_RANGO").toString(), QStringLiteral("<= 690"));
        // No verdict is worked out for old exams: these columns get empty text.
        QCOMPARE(a.value("VALORT_TMRR").toString(), QString());
        QCOMPARE(a.value("VALORT_ERR").toString(), QString());

        const QVariantMap z = primeraFila("select * from pr_bimanual_zuq_resumen");
        // For this test the range is a single space and not empty text, while its separate range
        // columns are empty.
        QCOMPARE(z.value("RANGO_APRO").toString(), QStringLiteral(" "));
        QCOMPARE(z.value("TTE_RANGO").toString(), QString());
        QCOMPARE(z.value("ERR_RANGO").toString(), QString());
        const QVariantMap p = primeraFila("select * from pr_percepcion_resumen");
        // The file holds "77" here and the import still leaves the column NULL; its neighbour
        // DISTPROMDE is carried over.
        QVERIFY(p.value("PORCENPROM").isNull());
        QCOMPARE(p.value("DISTPROMDE").toString(), QStringLiteral("1.5"));
        QCOMPARE(p.value("RANGO_APRO").toString(), QStringLiteral("(T.M.D <= 830 ms.)"));
        QCOMPARE(BAREMOS.VERSION_BAREMO_ACTUAL, QStringLiteral("1"));

        // Five files were written and five must be renamed, including the empty one.
        for (const char *f : {"general_resumen", "atencion_resumen", "bimanual_zuq_resumen", "percepcion_resumen", "frenado_resumen"}) {
            QVERIFY(!QFile::exists(dbf((QByteArray(f) + ".dbf").constData())));
            QVERIFY(QFile::exists(dbf((QByteArray(f) + "_back.dbf").constData())));
        }

        // The next start finds no general file and changes nothing.
        QVERIFY(!VERIFICARCOPIARDB());
        QCOMPARE(examenes("pr_general_resumen"), (QList<int>{3, 5}));
    }

    // A failing insert part-way (the history already holds one of the exam numbers): nothing of
    // the import stays, no file is renamed; with the conflict gone the next start imports all.
    void failurePartWay()
    {
        general({filaGeneral(3, "ANA"), filaGeneral(5, "LUIS")});
        atencion({Registro{cabeza(3, "ANA") + QStringList{"40", "2", "1", "0", "612", "598"}},
                  Registro{cabeza(5, "LUIS") + QStringList{"38", "4", "0", "1", "650", "640"}}});
        {
            DbConnection db;
            // Exam 5 already exists in the summary table but not in the general one, so the
            // general rows go in first and the import breaks at the second attention record.
            insertarFila(db, QStringLiteral("pr_atencion_resumen"),
                         {{QStringLiteral("NEXAMEN"), 5}, {QStringLiteral("NDOCUMENTO"), QStringLiteral("999")}});
        }
        const QString texto = fallo();
        // The operator gets the item, the file and the reason in plain words; the next check makes
        // sure that no SQL or constraint text comes with it.
        QVERIFY2(texto.contains(QStringLiteral("ITEM \"5\"")) && texto.contains(dbf("atencion_resumen.dbf"))
                     && texto.contains(QStringLiteral("ya está en el historial")),
                 qPrintable(texto));
        QVERIFY2(!texto.contains(QStringLiteral("insert"), Qt::CaseInsensitive) && !texto.contains(QStringLiteral("UNIQUE")),
                 qPrintable(texto));
        // The general rows inserted before the failure are gone again, so the tables are imported
        // as one unit. In the summary only the row put there by the test is left.
        QCOMPARE(contarFilas("pr_general_resumen"), 0);
        QCOMPARE(examenes("pr_atencion_resumen"), QList<int>{5});
        QVERIFY(QFile::exists(dbf("general_resumen.dbf")));
        QVERIFY(QFile::exists(dbf("atencion_resumen.dbf")));

        {
            DbConnection db;
            // Removing the conflicting row is enough: the files kept their names, so the same
            // import can simply run again.
            db.exec(QStringLiteral("delete from pr_atencion_resumen"));
        }
        QVERIFY(VERIFICARCOPIARDB());
        QCOMPARE(examenes("pr_general_resumen"), (QList<int>{3, 5}));
        QCOMPARE(examenes("pr_atencion_resumen"), (QList<int>{3, 5}));
        QVERIFY(!QFile::exists(dbf("general_resumen.dbf")));
    }

    // Names beginning and ending in every accented letter, in the code page the header's byte
    // names, or with none given in UTF-8 or Windows-1252 as the whole table shows: each name
    // arrives whole, in the general table and in a summary.
    void everyLetterByCodePage_data()
    {
        QTest::addColumn<int>("ldid");
        QTest::addColumn<QString>("codificacion");
        QTest::addColumn<QString>("letras");
        const QString todas = QStringLiteral("áéíóúüñÁÉÍÓÚÜÑ");
        QTest::newRow("437") << 0x01 << "IBM437" << QStringLiteral("áéíóúüñÉÜÑ"); // 437 has no Á Í Ó Ú
        QTest::newRow("850") << 0x02 << "IBM850" << todas;
        // Windows-1252 also has the curly quotes, which the two DOS code pages above lack, so they
        // are tried only from here on.
        QTest::newRow("1252 (0x03)") << 0x03 << "windows-1252" << todas + QStringLiteral("“”‘’");
        QTest::newRow("1252 (0x57)") << 0x57 << "windows-1252" << todas + QStringLiteral("“”‘’");
        // This row and the next have the same header byte and differ only in the bytes of the
        // names. "é" is C3 A9 in UTF-8 but the single byte E9 in 1252, which is not valid UTF-8 at
        // the end of a name.
        QTest::newRow("none given, UTF-8") << 0x00 << "UTF-8" << todas + QStringLiteral("“”");
        QTest::newRow("none given, 1252") << 0x00 << "windows-1252" << todas + QStringLiteral("“”");
    }
    void everyLetterByCodePage()
    {
        QFETCH(int, ldid);
        QFETCH(QString, codificacion);
        QFETCH(QString, letras);
        // The page structure is given a pointer into this array, so the array has to live until
        // both tables are written.
        const QByteArray cod = codificacion.toLatin1();
        const PaginaDbf pagina{ldid, cod.constData()};
        QList<Registro> g, a;
        QStringList nombres;
        // One record per letter, with ITEM i + 1. The first gives "Josá" and "álvarez", so the
        // letter is tried at the end of one field and at the start of another, where a cut or
        // trimmed character would show.
        for (int i = 0; i < letras.size(); ++i) {
            const QString nombre = QStringLiteral("Jos") + letras[i];
            nombres << nombre;
            Registro r = filaGeneral(i + 1, nombre);
            r.valores[5] = letras[i] + QStringLiteral("lvarez"); // APELLIDO
            g << r;
            // Reuses the seven common values, so both tables carry the same names and the check
            // below can run over the two with one expectation.
            a << Registro{QStringList(r.valores.mid(0, 7)) + QStringList{"40", "2", "1", "0", "612", "598"}};
        }
        general(g, pagina);
        atencion(a, pagina);
        QVERIFY(VERIFICARCOPIARDB());
        for (int i = 0; i < letras.size(); ++i) {
            for (const char *t : {"pr_general_resumen", "pr_atencion_resumen"}) {
                const QVariantMap f = primeraFila(QStringLiteral("select NOMBRE, APELLIDO from %1 where NEXAMEN = ?").arg(QLatin1String(t)),
                                                  {i + 1});
                QCOMPARE(f.value("NOMBRE").toString(), nombres[i]);
                QCOMPARE(f.value("APELLIDO").toString(), letras[i] + QStringLiteral("lvarez"));
            }
        }
    }

    // The ITEMs of the whole table are remembered: a repeat after the 20,000th record is left
    // out like any other and the import goes through.
    void repeatsOverTheWholeTable()
    {
        // 20,008 records in all: 20,005 different ones, a repeat of a recent ITEM (20003), a
        // repeat of a very early one (7), and 20006, which is new and shows that the import goes
        // on after the repeats.
        QList<Registro> g;
        for (int i = 1; i <= 20005; ++i)
            g << filaGeneral(i, QStringLiteral("ANA"));
        g << filaGeneral(20003, QStringLiteral("REPETIDO")) << filaGeneral(7, QStringLiteral("REPETIDO"))
          << filaGeneral(20006, QStringLiteral("LUIS"));
        general(g);
        QVERIFY(VERIFICARCOPIARDB());
        QCOMPARE(contarFilas("pr_general_resumen"), 20006);
        // The first record of an ITEM wins, so no row may carry the name of the repeats.
        QCOMPARE(contarFilas("pr_general_resumen", "NOMBRE = ?", {QStringLiteral("REPETIDO")}), 0);
        QVERIFY(QFile::exists(dbf("general_resumen_back.dbf")));
    }

    // A table that is damaged as a whole: the import stops with one message naming the file
    // before a record is read; nothing is inserted, nothing renamed, no line per record.
    void damagedTable_data()
    {
        // Either a word for a kind of damage or a decimal number to be written as the record
        // count.
        QTest::addColumn<QString>("dano");
        QTest::newRow("cut inside a record") << "corte";
        QTest::newRow("count 1,000,000") << "1000000";
        QTest::newRow("count 2^31-1") << "2147483647";
        QTest::newRow("count 2^32-1") << "4294967295";
        QTest::newRow("shorter than its header") << "cabecera";
        QTest::newRow("not a table") << "texto";
    }
    void damagedTable()
    {
        QFETCH(QString, dano);
        // The general table stays intact: the damage is in the second file, and the general rows
        // must not be kept either.
        general({filaGeneral(3, "ANA"), filaGeneral(5, "LUIS")});
        QList<Registro> a;
        for (int i = 1; i <= 5; ++i)
            a << Registro{cabeza(i, "ANA") + QStringList{"40", "2", "1", "0", "612", "598"}};
        atencion(a);
        const QString relativo = QStringLiteral("BD_PRINCIPAL/atencion_resumen.dbf");
        QByteArray b = dir->read(relativo);
        // In a dBase header bytes 8 and 9 hold the header length and bytes 10 and 11 the record
        // length, low byte first. Going through quint8 keeps a byte above 127 from turning
        // negative.
        const int cabecera = quint8(b[8]) | quint8(b[9]) << 8;
        const int largo = quint8(b[10]) | quint8(b[11]) << 8;
        // Confirms the layout that the cuts below rely on: header, five records of equal length
        // and one closing byte.
        QCOMPARE(b.size(), cabecera + 5 * largo + 1); // the end-of-file mark
        if (dano == QLatin1String("corte")) {
            // Two whole records and half of the third remain, while the header still announces
            // five.
            b.truncate(cabecera + 2 * largo + largo / 2);
        } else if (dano == QLatin1String("cabecera")) {
            // Past the 32 fixed bytes of the header but inside the first field description, so the
            // field list is incomplete.
            b.truncate(40);
        } else if (dano == QLatin1String("texto")) {
            b = "esto no es dBase";
        } else {
            // The count sits in bytes 4 to 7, low byte first: 1,000,000 is 0x000F4240 and is
            // written as 40 42 0F 00. The file still holds five records. 2^32-1 reads as -1 in a
            // signed 32-bit integer, so both ends of the range are tried.
            const quint32 n = dano.toUInt();
            for (int i = 0; i < 4; ++i)
                b[4 + i] = char(n >> (8 * i) & 0xff);
        }
        dir->write(relativo, b);

        const QString texto = fallo();
        QVERIFY2(texto.contains(dbf("atencion_resumen.dbf")), qPrintable(texto));
        nadaImportado();
        QFile log(DayLog::pathForToday());
        // A limit on size instead of content: one message fits in 1000 bytes, a line for each
        // announced record would not. No log at all is accepted too.
        QVERIFY(!log.exists() || log.size() < 1000);
    }

    // A record that cannot be imported (its ITEM is no integer) stops the import with a message
    // naming its item number; it is never taken as exam 0.
    void nonNumericItem()
    {
        // ITEM is a text field here, because a numeric one could not hold "x8".
        const QList<Campo> campos = {{"ITEM", 'C'}, {"NEXAMEN", 'N'}, {"NOMBRE", 'C'}};
        // The bad record stands between two good ones: exam 3, read before it, must not stay in
        // the history either.
        QVERIFY(escribirDbf(dbf("general_resumen.dbf"), campos,
                            {Registro{{"3", "7", "ANA"}}, Registro{{"x8", "7", "LUIS"}}, Registro{{"9", "7", "EVA"}}}));
        // Needed although the general table is the one that fails, since nadaImportado() expects
        // this file to be still in place.
        atencion({Registro{cabeza(3, "ANA") + QStringList{"40", "2", "1", "0", "612", "598"}}});
        const QString texto = fallo();
        QVERIFY2(texto.contains(QStringLiteral("ITEM \"x8\"")) && texto.contains(dbf("general_resumen.dbf")), qPrintable(texto));
        nadaImportado();
    }
};

QTEST_MAIN(TestImportarDbase)
#include "tst_importardbase.moc"

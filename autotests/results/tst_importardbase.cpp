// Legacy dBase import from fixtures made with shapelib's writer: nothing without the general
// file, the rows and their fixed values, deleted records, repeated and -1 ITEMs, an empty file,
// the renaming, a second start that changes nothing, and a failure part-way that leaves the
// history and the files as they were so that the next start imports everything.
#include "examenfixture.h"
#include "results/basedatos.h"
#include "results/importardbase.h"
#include "core/baremos.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QtTest>
#include <shapefil.h>

using namespace klov;
using namespace klov::testing;

namespace {

// Describes one column of a fixture file. escribirDbf() makes 'N' columns integers of width 10 and
// treats any other type as text of width 40.
struct Campo {
    const char *nombre;
    char tipo; // 'C' text, 'N' number
};
// A record: one text per field (empty: null); deleted marks it deleted.
struct Registro {
    // Matched to the columns by position. A list shorter than the columns leaves the remaining
    // fields null.
    QStringList valores;
    bool borrado = false;
};

// Writes a complete dBase file. A failed QVERIFY returns from this function only, so the calling
// test goes on with a missing or incomplete file and fails at its own checks.
void escribirDbf(const QString &ruta, const QList<Campo> &campos, const QList<Registro> &registros)
{
    DBFHandle h = DBFCreate(QFile::encodeName(ruta).constData());
    QVERIFY(h);
    for (const Campo &c : campos)
        QVERIFY(DBFAddField(h, c.nombre, c.tipo == 'N' ? FTInteger : FTString, c.tipo == 'N' ? 10 : 40, 0) >= 0);
    for (int r = 0; r < registros.size(); ++r) {
        for (int i = 0; i < campos.size(); ++i) {
            // value(i) gives an empty text past the end of the list, where operator[] would assert
            // or read out of range.
            const QString v = registros[r].valores.value(i);
            if (v.isEmpty())
                DBFWriteNULLAttribute(h, r, i);
            else if (campos[i].tipo == 'N')
                DBFWriteIntegerAttribute(h, r, i, v.toInt());
            else
                DBFWriteStringAttribute(h, r, i, v.toUtf8().constData());
        }
        // dBase deletion is just a mark: the record and its values stay in the file, so the
        // importer has to look at the mark to skip it.
        if (registros[r].borrado)
            DBFMarkRecordDeleted(h, r, 1);
    }
    // Closing writes out the pending record and the header; the importer could not rely on the
    // file before this.
    DBFClose(h);
}

// The leading columns shared by all the legacy files. cabeza() supplies their values in this same
// order, and each file appends its own columns and values after them.
const QList<Campo> kCabeza = {{"ITEM", 'N'}, {"NEXAMEN", 'N'}, {"TIPODOC", 'C'}, {"NDOCUMENTO", 'C'},
                              {"NOMBRE", 'C'}, {"APELLIDO", 'C'}, {"FECHA", 'C'}};

// The legacy names do not mean what the new tables mean by them: ITEM ends up as NEXAMEN, and the
// legacy NEXAMEN, 7 here, as NREFERENCIA. Item 3 is therefore exam 3 with reference 7.
QStringList cabeza(int item, const QString &nombre)
{
    return {QString::number(item), QStringLiteral("7"), QStringLiteral("CC"), QStringLiteral("123"), nombre,
            QStringLiteral("RÍOS"), QStringLiteral("2015-03-02 10:11:12")};
}

QList<int> examenes(const QString &tabla)
{
    DbConnection db;
    // Declared after the connection and so destroyed before it; a query that is still alive would
    // keep the connection in use.
    QSqlQuery q = db.select(QStringLiteral("select NEXAMEN from ") + tabla + QStringLiteral(" order by rowid"));
    QList<int> l;
    while (q.next())
        l << q.value(0).toInt();
    return l;
}

} // namespace

// init() supplies an empty history and a program directory without legacy files; each test then
// writes the dBase files it needs next to the database and runs VERIFICARCOPIARDB().
class TestImportarDbase : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;

    QString dbf(const char *nombre) const { return dir->file(QStringLiteral("BD_PRINCIPAL/") + QLatin1String(nombre)); }

    void general(const QList<Registro> &registros)
    {
        escribirDbf(dbf("general_resumen.dbf"),
                    kCabeza + QList<Campo>{{"NSERIE_EQ", 'C'}, {"MODEL_EQ", 'C'}, {"VER_SOFT", 'C'}, {"MODOOPERAC", 'C'}, {"ENVIADOWEB", 'C'}},
                    registros);
    }
    // The five values after the header follow the column order in general(): "OLD01" is NSERIE_EQ,
    // "1.9" is VER_SOFT, "O" is MODOOPERAC. A column added there needs a value here.
    Registro filaGeneral(int item, const QString &nombre, bool borrado = false)
    {
        return Registro{cabeza(item, nombre) + QStringList{"OLD01", "MUV-ZUQ", "1.9", "O", "N"}, borrado};
    }
    void atencion(const QList<Registro> &registros)
    {
        escribirDbf(dbf("atencion_resumen.dbf"),
                    kCabeza + QList<Campo>{{"TACIERTOS", 'N'}, {"TERRORES", 'N'}, {"TANTICIPOS", 'N'}, {"TSINRESP", 'N'},
                                           {"PTIEMPOS", 'N'}, {"PTIEMPACIE", 'N'}},
                    registros);
    }

private slots:
    void init()
    {
        // A successful import leaves its own threshold version in this global, so it is cleared
        // before and after each test.
        BAREMOS.reset();
        dir = std::make_unique<TempProgramDir>();
        VERIFICARCREAR_DB();
    }
    void cleanup()
    {
        // Comes before the directory is removed, as an open connection would still hold the
        // database file in it. This also covers the tests in which the import throws.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        dir.reset();
        BAREMOS.reset();
    }

    void nothingWithoutTheGeneralFile()
    {
        // A valid file with a valid record, so the missing general file is the only reason not to
        // import it.
        atencion({Registro{cabeza(1, "ANA") + QStringList{"40", "2", "1", "0", "612", "598"}}});
        QVERIFY(!VERIFICARCOPIARDB());
        QVERIFY(QFile::exists(dbf("atencion_resumen.dbf")));
        QCOMPARE(contarFilas("pr_atencion_resumen"), 0);
        // The old thresholds must not be loaded either when there is nothing to import.
        QVERIFY(BAREMOS.VERSION_BAREMO_ACTUAL.isEmpty());
    }

    void importsOnce()
    {
        // Five records of which two survive: 4 is marked deleted, the second 3 is a repeat and -1
        // is no exam number. That leaves 3 and 5.
        general({filaGeneral(3, "ANA"), filaGeneral(4, "BORRADO", true), filaGeneral(3, "REPETIDO"), filaGeneral(-1, "MENOS"),
                 filaGeneral(5, "LUIS")});
        atencion({Registro{cabeza(3, "ANA") + QStringList{"40", "2", "1", "", "612", "598"}},
                  Registro{cabeza(5, "LUIS") + QStringList{"38", "4", "0", "1", "650", "640"}}});
        escribirDbf(dbf("bimanual_zuq_resumen.dbf"), kCabeza, {Registro{cabeza(3, "ANA")}});
        // PORCENPROM has a value here but must be null after the import, while DISTPROMDE is
        // carried over.
        escribirDbf(dbf("percepcion_resumen.dbf"), kCabeza + QList<Campo>{{"PORCENPROM", 'C'}, {"DISTPROMDE", 'C'}},
                    {Registro{cabeza(3, "ANA") + QStringList{"77", "1.5"}}});
        escribirDbf(dbf("frenado_resumen.dbf"), kCabeza, {}); // no records

        QVERIFY(VERIFICARCOPIARDB());
        QCOMPARE(examenes("pr_general_resumen"), (QList<int>{3, 5}));
        QCOMPARE(examenes("pr_atencion_resumen"), (QList<int>{3, 5}));
        QCOMPARE(contarFilas("pr_frenado_resumen"), 0);

        const QVariantMap g = primeraFila("select * from pr_general_resumen where NEXAMEN = 3");
        QCOMPARE(g.value("NREFERENCIA").toInt(), 7);
        // The first record with item 3 wins; "REPETIDO" here would mean that the repeat had
        // replaced it.
        QCOMPARE(g.value("NOMBRE").toString(), QStringLiteral("ANA"));
        QCOMPARE(g.value("APELLIDO").toString(), QStringLiteral("RÍOS"));
        // The legacy file has a single date, which fills both the start and the end of the exam.
        QCOMPARE(g.value("FECHA_INICIO").toString(), QStringLiteral("2015-03-02 10:11:12"));
        QCOMPARE(g.value("FECHA_FINAL").toString(), QStringLiteral("2015-03-02 10:11:12"));
        QCOMPARE(g.value("NSERIE_EQ").toString(), QStringLiteral("OLD01"));
        // The legacy columns hold no threshold version, so imported exams get the fixed value 1.
        QCOMPARE(g.value("VER_BAREMO").toString(), QStringLiteral("1"));
        QCOMPARE(g.value("MODOOPERAC").toString(), QStringLiteral("O"));
        QCOMPARE(g.value("MODODESCONEC").toString(), QStringLiteral("0"));
        QCOMPARE(g.value("ENVIADORED").toString(), QStringLiteral("N"));
        // A column without a legacy counterpart stays null, unlike a legacy field that exists but
        // is blank, which becomes an empty text.
        QVERIFY(g.value("CIUDAD").isNull());

        const QVariantMap a = primeraFila("select * from pr_atencion_resumen where NEXAMEN = 3");
        QCOMPARE(a.value("TACIERTOS").toInt(), 40);
        QCOMPARE(a.value("TSINRESP").toString(), QString()); // blank legacy field: empty text
        QVERIFY(!a.value("TSINRESP").isNull());
        QCOMPARE(a.value("VER_BAREMO").toString(), QStringLiteral("1"));
        // The range texts also follow from version 1 of the thresholds: 5 errors and 690 ms.
        QCOMPARE(a.value("RANGO_APRO").toString(),
                 QStringLiteral("(No.Total de Errores <= 5),(T.M.R.R <= 690 ms.),(T.M.R.A <= 690 ms.)"));
        QCOMPARE(a.value("TMRR_RANGO").toString(), QStringLiteral("<= 690"));
        QCOMPARE(a.value("VALORT_TMRR").toString(), QString());
        QCOMPARE(a.value("VALORT_ERR").toString(), QString());

        const QVariantMap z = primeraFila("select * from pr_bimanual_zuq_resumen");
        // This test has no thresholds: its range is a single space, and the separate limits are
        // empty texts.
        QCOMPARE(z.value("RANGO_APRO").toString(), QStringLiteral(" "));
        QCOMPARE(z.value("TTE_RANGO").toString(), QString());
        QCOMPARE(z.value("ERR_RANGO").toString(), QString());
        const QVariantMap p = primeraFila("select * from pr_percepcion_resumen");
        QVERIFY(p.value("PORCENPROM").isNull());
        QCOMPARE(p.value("DISTPROMDE").toString(), QStringLiteral("1.5"));
        QCOMPARE(p.value("RANGO_APRO").toString(), QStringLiteral("(T.M.D <= 830 ms.)"));
        // The import leaves version 1 in the global, so the current thresholds have to be loaded
        // after it and not before.
        QCOMPARE(BAREMOS.VERSION_BAREMO_ACTUAL, QStringLiteral("1"));

        // A file without records, such as frenado_resumen, is renamed like the others.
        // "general_resumen.dbf" becomes "general_resumen_back.dbf", and that keeps the next start
        // from importing again.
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
            // Clashes with the second record of the attention file, so exam 3 comes before the one
            // that fails. Document 999 differs from the fixture's 123.
            insertarFila(db, QStringLiteral("pr_atencion_resumen"),
                         {{QStringLiteral("NEXAMEN"), 5}, {QStringLiteral("NDOCUMENTO"), QStringLiteral("999")}});
        }
        QVERIFY_THROWS_EXCEPTION(std::exception, VERIFICARCOPIARDB());
        QCOMPARE(contarFilas("pr_general_resumen"), 0);
        // Only the row put in by the test is left: exam 3 of the same file must have been undone
        // along with the general rows.
        QCOMPARE(examenes("pr_atencion_resumen"), QList<int>{5});
        // Renaming may come only after the whole import has succeeded, as a renamed general file
        // would keep the next start from trying again.
        QVERIFY(QFile::exists(dbf("general_resumen.dbf")));
        QVERIFY(QFile::exists(dbf("atencion_resumen.dbf")));

        {
            DbConnection db;
            // Removes the clash and nothing else; the legacy files are the same ones that failed
            // before.
            db.exec(QStringLiteral("delete from pr_atencion_resumen"));
        }
        QVERIFY(VERIFICARCOPIARDB());
        QCOMPARE(examenes("pr_general_resumen"), (QList<int>{3, 5}));
        QCOMPARE(examenes("pr_atencion_resumen"), (QList<int>{3, 5}));
        QVERIFY(!QFile::exists(dbf("general_resumen.dbf")));
    }

    void unreadableFile()
    {
        general({filaGeneral(3, "ANA")});
        // The general file next to it is sound, but one unreadable file is enough to give up the
        // whole import, the general rows included.
        dir->write("BD_PRINCIPAL/atencion_resumen.dbf", "esto no es dBase");
        QVERIFY_THROWS_EXCEPTION(std::exception, VERIFICARCOPIARDB());
        QCOMPARE(contarFilas("pr_general_resumen"), 0);
        QVERIFY(QFile::exists(dbf("general_resumen.dbf")));
    }
};

QTEST_MAIN(TestImportarDbase)
#include "tst_importardbase.moc"

// The exam record: 37 strings from the work or history tables.
#include "examenfixture.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/registroexamen.h"
#include "core/configuracion.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

QStringList elementos(const QString &registro)
{
    QJsonParseError error{};
    const QJsonDocument d = QJsonDocument::fromJson(registro.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !d.isArray())
        return {QStringLiteral("<no es JSON: %1>").arg(error.errorString())};
    QStringList l;
    for (const QJsonValue &v : d.array())
        l << (v.isString() ? v.toString() : QStringLiteral("<no es texto>"));
    return l;
}

const QString kGolden = QStringLiteral(
    R"(["ZUQ-04","612","598","3","701","688","6","655","1500","7","1650","9","2100","11","230","12.5",)"
    R"("7","CC","123","2026-01-15 09:00:00","OLD0001","MUV-ZUQ","2.0.0.5","ANA MARIA","RIOS","154",)"
    R"("11001","CO","F","B1","4","1990-05-02","","","1.0","2026-01-15 09:00:00",""])");

} // namespace

class TestRegistroExamen : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<TempProgramDir> m_dir;
    ExamenFixture fx;

private slots:
    void init()
    {
        m_runner = std::make_unique<RecordingRunner>();
        m_dir = std::make_unique<TempProgramDir>();
        VERIFICARCREAR_DB();
        ESTACION.reset();
        ESTACION.SETSERIALPANEL = QStringLiteral("0042");
    }
    void cleanup()
    {
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        m_dir.reset();
        m_runner.reset();
    }

    // The exam just taken, all tests: the exact line, row form (the stored serial and version).
    void goldenLineFromWorkTables()
    {
        {
            DbConnection db;
            fx.completo(db);
        }
        const QString r = OBTENERDATOSPRUEBA();
        QCOMPARE(r, kGolden);
        QCOMPARE(elementos(r).size(), REGISTROEXAMEN_ELEMENTOS);
        QVERIFY(r.endsWith(QStringLiteral(",\"\"]")));
        // The same exam saved: the history builder in the row form gives the same line.
        {
            DbConnection db;
            fx.completo(db, QStringLiteral("pr_"));
        }
        QCOMPARE(OBTENERDATOSDB_PRINC("123", "CC", "154", "", "", "", ""), kGolden);
    }

    // The result numbers stored in the station's locale ("0,9915" on a Spanish station) reach the
    // record as they stand, one element each, whatever the locale the record is built under.
    void numbersInTheStationsLocaleAsStored_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("es_CO") << "es_CO";
        QTest::newRow("C") << "C";
    }
    void numbersInTheStationsLocaleAsStored()
    {
        QFETCH(QString, locale);
        const LocaleEstacion estacion(locale);
        {
            DbConnection db;
            fx.completo(db);
            db.exec(QStringLiteral("update bd_percepcion_resumen set DISTPROMDE = ?"), {QStringLiteral("0,9915")});
        }
        const QStringList e = elementos(OBTENERDATOSPRUEBA());
        QCOMPARE(e.size(), REGISTROEXAMEN_ELEMENTOS);
        QCOMPARE(e.mid(14, 3), (QStringList{"230", "0,9915", "7"}));
    }

    // Only attention: its error total, every other test empty; filtered builders ignore other exams.
    void onlyAttention()
    {
        {
            DbConnection db;
            fx.general(db);
            fx.atencion(db);
        }
        const QStringList e = elementos(OBTENERDATOSDB("123", "CC", "7", "154", "2026-01-15 09:00:00", "Ana", "Ríos"));
        QCOMPARE(e.size(), 37);
        QCOMPARE(e.mid(1, 3), (QStringList{"612", "598", "3"})); // TSINRESP NULL counts 0
        QCOMPARE(e.mid(4, 12), QStringList(12, QString()));
        // Argument form: caller's values and the station's serial, model and version.
        QCOMPARE(e.mid(16, 10), (QStringList{"7", "CC", "123", "2026-01-15 09:00:00", "0042", "MUV-ZUQ", "2.0.0.6", "Ana",
                                             "Ríos", "154"}));
        QCOMPARE(e.mid(26, 10), (QStringList{"11001", "CO", "F", "B1", "4", "1990-05-02", "", "", "1.0",
                                             "2026-01-15 09:00:00"}));
        // Another exam number: no rows, empty elements, same length.
        const QStringList otro = elementos(OBTENERDATOSDB("123", "CC", "7", "155", "f", "n", "a"));
        QCOMPARE(otro.size(), 37);
        QCOMPARE(otro.mid(1, 15), QStringList(15, QString()));
        QCOMPARE(otro.mid(26, 10), QStringList(10, QString()));
    }

    // Quotation marks, backslashes, line breaks and control characters keep one valid line.
    void escapingKeepsOneValidLine()
    {
        {
            DbConnection db;
            fx.general(db, {{QStringLiteral("NOMBRE"), QStringLiteral("ANA \"LA\" \\ MARIA")},
                            {QStringLiteral("NREFERENCIA"), 0},
                            {QStringLiteral("OBSERVACIONES"), QStringLiteral("usa lentes\r\nrevisar\t\x01")}},
                       QStringLiteral("pr_general_resumen"));
            fx.atencion(db, QStringLiteral("pr_"));
        }
        const QString r = OBTENERDATOSDB_PRINC("123", "CC", "154", "0", "", "", "");
        QVERIFY(!r.contains(u'\n') && !r.contains(u'\r'));
        QVERIFY(r.contains(QStringLiteral(R"("ANA \"LA\" \\ MARIA")")));
        QVERIFY(r.contains(QStringLiteral(R"("usa lentes\r\nrevisar\t\u0001")")));
        const QStringList e = elementos(r);
        QCOMPARE(e.size(), 37);
        QCOMPARE(e.at(16), QStringLiteral("0"));
        QCOMPARE(e.at(23), QStringLiteral("ANA \"LA\" \\ MARIA"));
        QCOMPARE(e.at(33), QStringLiteral("usa lentes\r\nrevisar\t\x01"));
    }

    // History builder: an empty name switches to the row form (stored serial, model, version).
    void historyFormByArguments_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("apellido");
        QTest::addColumn<QStringList>("esperado");
        const QStringList fila{"7", "CC", "123", "2026-01-15 09:00:00", "OLD0001", "MUV-ZUQ", "2.0.0.5", "ANA MARIA", "RIOS", "154"};
        QTest::newRow("all three given: arguments")
            << "2026-02-01 08:00:00" << "Ana" << "Ríos"
            << QStringList{"70", "CC", "123", "2026-02-01 08:00:00", "0042", "MUV-ZUQ", "2.0.0.6", "Ana", "Ríos", "154"};
        QTest::newRow("empty first name: row") << "2026-02-01 08:00:00" << "" << "Ríos" << fila;
        QTest::newRow("empty date: row") << "" << "Ana" << "Ríos" << fila;
    }
    void historyFormByArguments()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, nombre);
        QFETCH(QString, apellido);
        QFETCH(QStringList, esperado);
        {
            DbConnection db;
            fx.general(db, {}, QStringLiteral("pr_general_resumen"));
        }
        const QStringList e = elementos(OBTENERDATOSDB_PRINC("123", "CC", "154", "70", fecha, nombre, apellido));
        QCOMPARE(e.mid(16, 10), esperado);
        QCOMPARE(e.at(36), QString());
    }

    void separateCoarseRecordIsEmpty()
    {
        QCOMPARE(OBTENERDATOSBG(), QString());
        QCOMPARE(OBTENERDATOSBG_DB("1", "CC", "0", "1", "f", "n", "a"), QString());
    }
};

QTEST_MAIN(TestRegistroExamen)
#include "tst_registroexamen.moc"

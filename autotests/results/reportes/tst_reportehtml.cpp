// HTML report of a saved exam: placeholders filled from the history, organisation and serial.
#include "examenfixture.h"
#include "results/almacen/basedatos.h"
#include "results/reportes/reportehtml.h"
#include "core/configuracion.h"
#include "testsupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

// Gives an empty array when the file cannot be opened, so a missing data file shows up in the
// caller's check and not here.
QByteArray leerDato(const char *nombre)
{
    QFile f(QStringLiteral(KLOV_SOURCE_DIR "/autotests/results/data/") + QString::fromLatin1(nombre));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test gets its own command recorder, program directory, database and configuration from
// init(). The report functions are free functions that read global state (CONFIGURACION,
// ESTACION), so a value left by one test would otherwise leak into the next.
class TestReporteHtml : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<TempProgramDir> m_dir;
    ExamenFixture fx;

    // Saved exam without the braking and fine two-hand tests.
    void historial()
    {
        // The connection must end with this function: the report code runs afterwards, and
        // cleanup() demands that no connection name is left.
        DbConnection db;
        // OBSERVACIONES carries markup, both kinds of quotes and the text "[nombres]", which looks
        // like a placeholder, so the golden file also fixes how such a value comes out.
        fx.general(db,
                   {{QStringLiteral("FECHA_FINAL"), QStringLiteral("2026-01-15 10:30:05")},
                    {QStringLiteral("RESULTADO"), QStringLiteral("R")},
                    {QStringLiteral("OBSERVACIONES"), QStringLiteral("<b>ojo</b> & 'x' \"y\" [nombres]")}},
                   QStringLiteral("pr_general_resumen"));
        fx.atencion(db, QStringLiteral("pr_"));
        fx.reaccion(db, QStringLiteral("pr_"));
        fx.bimanual(db, QStringLiteral("pr_bimanualgruesa_resumen"), 2100, 11);
        fx.percepcion(db, QStringLiteral("pr_"));
    }

private slots:
    void init()
    {
        m_runner = std::make_unique<RecordingRunner>();
        m_dir = std::make_unique<TempProgramDir>();
        // The temporary program directory has to be in place before the database is created.
        VERIFICARCREAR_DB();
        CONFIGURACION.reset();
        // The organisation values hold ampersands, angle brackets, quotes and, in ORG_CODIGOS, a
        // bracketed name, so a change in how values enter the HTML breaks the golden comparison.
        CONFIGURACION.ORG_URLLOGO = QStringLiteral("http://centro.example/logo.png?a=1&b=2");
        CONFIGURACION.ORG_NOMBRE = QStringLiteral("Salud & Vía");
        CONFIGURACION.ORG_CENTROMEDICO = QStringLiteral("Centro <Norte>");
        CONFIGURACION.ORG_NIT = QStringLiteral("900.1-2");
        CONFIGURACION.ORG_DIR = QStringLiteral("Cra '5' # 10");
        CONFIGURACION.ORG_TEL = QStringLiteral("\"601\" 555");
        CONFIGURACION.ORG_CODIGOS = QStringLiteral("[nit] 77");
        ESTACION.reset();
        ESTACION.SETSERIALPANEL = QStringLiteral("0042");
    }
    void cleanup()
    {
        // Checked while the directory still exists: a connection left open here would still point
        // to a database file in it.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        m_dir.reset();
        m_runner.reset();
    }

    // Every placeholder, twice-used ones, unknown names, CR LF lines: the golden file.
    void goldenFile()
    {
        historial();
        const QByteArray plantilla = leerDato("reporte_plantilla.html");
        // Guards the test data itself. If the template were stored with plain LF, the CR LF case
        // would no longer be exercised; an unreadable template, read as empty, stops here too.
        QVERIFY(plantilla.contains("\r\n"));
        m_dir->write("BD_PRINCIPAL/reporte.html", plantilla);
        const QString html = OBTENERDATOSHTML("123", "CC", "154");
        QCOMPARE(html, QString::fromUtf8(leerDato("reporte_esperado.html")));
    }

    // No rows at all: every block hidden, units alone, error totals 0.
    void examWithoutRows()
    {
        // The expected text goes piece by piece: "none" for each of the two blocks, then " ms."
        // for a time without a value. The first two error totals read "0 Errores." but BF_ERR_resp
        // gives " Errores." without the zero. [resultado] is empty, [nombres] leaves the single
        // space between two empty names, and [reportetodo] is "block".
        const QString t = QStringLiteral("[visibleAC][visibleRF][AC_TMRR_resp]|[AC_ERR_resp]|[RM_ERR_resp]|[BF_ERR_resp]|"
                                         "[resultado]|[nombres]|[reportetodo]");
        QCOMPARE(llenarReporteHtml(t, "123", "CC", "154"),
                 QStringLiteral("nonenone ms.|0 Errores.|0 Errores.| Errores.|| |block\n"));
    }

    void resultWords_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("palabra");
        QTest::newRow("A") << "A" << "APROBADO";
        QTest::newRow("N") << "N" << "NO APROBADO";
        QTest::newRow("R") << "R" << "CON RESTRICCION";
        QTest::newRow("P") << "P" << "APLAZADO";
        QTest::newRow("C") << "C" << "CANCELADO";
        // An empty, lower-case or unknown code gives no word at all, not an error.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("lower case") << "a" << "";
        QTest::newRow("other") << "X" << "";
    }
    void resultWords()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, palabra);
        {
            // The inner block closes this connection before the report reads the row.
            DbConnection db;
            fx.general(db, {{QStringLiteral("RESULTADO"), codigo}}, QStringLiteral("pr_general_resumen"));
        }
        // The result ends in a line feed even though the template has none: "A" gives "APROBADO"
        // plus LF.
        QCOMPARE(llenarReporteHtml("[resultado]", "123", "CC", "154"), palabra + u'\n');
    }

    void missingTemplateIsAnError()
    {
        // init() writes no template, so nothing has to be removed first.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, OBTENERDATOSHTML("123", "CC", "154"));
    }

    // Print: "Output/imprimir.html" replaced, the browser started with its full path only.
    void printRunsTheBrowser()
    {
        historial();
        m_dir->write("BD_PRINCIPAL/reporte.html", "<p>[doc] [nombres]</p>");
        // Old content that must be gone afterwards, which shows the file is overwritten and not
        // appended to.
        m_dir->write("Output/imprimir.html", "viejo");
        // Drops anything recorded during the set-up, so that the count of 1 below covers the print
        // alone.
        m_runner->commands.clear();
        imprimirReporteHtml("123", "CC", "154");
        QCOMPARE(m_dir->read("Output/imprimir.html"), QByteArray("<p>CC123 ANA MARIA RIOS</p>\n"));
        QCOMPARE(m_runner->commands.size(), 1);
        QCOMPARE(m_runner->commands.at(0).program, QStringLiteral("/usr/bin/firefox"));
        QCOMPARE(m_runner->commands.at(0).arguments, QStringList{m_dir->file("Output/imprimir.html")});
        // A browser that cannot be started is reported.
        DialogRecorder dialogs;
        // From here on the recorder answers that the program did not start. The failure must end
        // in one dialog, not in an exception that leaves imprimirReporteHtml.
        m_runner->answer = [](const Command &) { return CommandResult{false, -1, {}, {}}; };
        imprimirReporteHtml("123", "CC", "154");
        QCOMPARE(dialogs.texts(), QStringList{"No se pudo abrir el navegador para imprimir el reporte (/usr/bin/firefox)."});
    }
};

QTEST_MAIN(TestReporteHtml)
#include "tst_reportehtml.moc"

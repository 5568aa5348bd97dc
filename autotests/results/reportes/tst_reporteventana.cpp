// The report layer (templates, data sets, HTML, pages) and the current-exam report window.
#include "examenfixture.h"
#include "platform/informe.h"
#include "results/almacen/basedatos.h"
#include "results/reportes/formreporte.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTextDocument>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

// Reads a shipped template from the source tree. An unreadable file gives a null string, which the
// loader then rejects as an empty template, so the failure still surfaces in the test that uses
// it.
QString recurso(const QString &nombre)
{
    QFile f(QStringLiteral(KLOV_SOURCE_DIR "/resources/BD_PRINCIPAL/") + nombre);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The window takes its data from two places, the global session MDIPRINCIPAL and the work tables
// in the database. init() renews both, and each test fills only the one it is about.
class TestReporteVentana : public QObject {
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
        // An empty session is the starting point labelsFromWorkTables() relies on; exam data left
        // by another test would keep the window from reading the work tables.
        MDIPRINCIPAL.reset();
        // Only the two templates behind the window's buttons are copied. The results query
        // template is read straight from the resources by the schema test.
        for (const char *t : {"reporte1.lrf", "reporte_resumen_resultados.lrf"})
            m_dir->write(QStringLiteral("BD_PRINCIPAL/") + t, recurso(QString::fromLatin1(t)).toUtf8());
    }
    void cleanup()
    {
        // The hook is static and detailReportTwice() installs one that refers to a local list, so
        // it must not outlive that test.
        informe::Report::setPreviewHook(nullptr);
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        m_dir.reset();
        m_runner.reset();
    }

    void templateErrors_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("empty") << "" << "plantilla vacía";
        QTest::newRow("no signature") << "header: x" << "línea 1";
        QTest::newRow("unknown directive") << "KLOVREPORT 1\nimagen: a.png" << "línea 2";
        QTest::newRow("column outside band") << "KLOVREPORT 1\ncolumn: A | a" << "fuera de una banda";
        QTest::newRow("band not closed") << "KLOVREPORT 1\nband: ds | T\ncolumn: A | a" << "falta \"end\"";
        QTest::newRow("header inside band") << "KLOVREPORT 1\nband: ds\nheader: x\nend" << "línea 3";
        QTest::newRow("band without data set") << "KLOVREPORT 1\nband: | T\nend" << "sin conjunto";
    }
    void templateErrors()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        // Declared outside the try block because the same report is used again below for the file
        // that does not exist.
        informe::Report r;
        try {
            r.loadFromText(texto, QStringLiteral("x.lrf"));
            // Reached only when the loader accepts the text; without it a template wrongly taken
            // as good would pass unnoticed.
            QFAIL("accepted a bad template");
        } catch (const informe::ReportError &e) {
            // Only a fragment is compared, so the rest of the wording may change; on failure the
            // whole message is printed.
            QVERIFY2(QString::fromUtf8(e.what()).contains(mensaje), e.what());
        }
        QVERIFY_THROWS_EXCEPTION(informe::ReportError, r.loadFromFile(m_dir->file("no-existe.lrf")));
    }

    // Bands become tables of the bound rows; values and fixed texts are escaped.
    void rendersBoundDataSets()
    {
        informe::Report r;
        // Covers CR LF line ends, a comment line, a column without a title (B, whose heading
        // becomes its own name) and a band whose data set is never bound, which must print its
        // "empty" text.
        r.loadFromText(QStringLiteral("KLOVREPORT 1\r\n# comment\r\nheader: [TITLE]\r\nband: uno | Uno & dos\r\n"
                                      "column: A | Col A\r\ncolumn: B\r\nend\r\nband: vacio | Nada\r\ncolumn: A\r\n"
                                      "empty: Prueba no realizada.\r\nend\r\nfooter: fin\r\n"));
        r.setTitle(QStringLiteral("Detalle <1>"));
        informe::DataSet d;
        // The columns are in the opposite order to the band, which lists A and then B. Cells must
        // be matched by name: the row {1, "<script>"} comes out as the escaped "<script>" first
        // and 1 second.
        d.columns = QStringList{"B", "A"};
        // The null value in the second row must give an empty cell, so that the columns after it
        // do not shift.
        d.rows = {{QVariant(1), QVariant("<script>")}, {QVariant(), QVariant("x\"y")}};
        r.setDataSet(QStringLiteral("uno"), d);
        const QString h = r.renderHtml();
        QVERIFY(h.contains(QStringLiteral("<h1>Detalle &lt;1&gt;</h1>")));
        QVERIFY(h.contains(QStringLiteral("<h2>Uno &amp; dos</h2>")));
        QVERIFY(h.contains(QStringLiteral("<tr><th>Col A</th><th>B</th></tr>")));
        QVERIFY(h.contains(QStringLiteral("<tr><td>&lt;script&gt;</td><td>1</td></tr>")));
        QVERIFY(h.contains(QStringLiteral("<tr><td>x&quot;y</td><td></td></tr>")));
        QVERIFY(h.contains(QStringLiteral("<p class=\"vacio\">Prueba no realizada.</p>")));
        QVERIFY(h.contains(QStringLiteral("<p class=\"pie\">fin</p>")));
        const QImage page = r.renderPage(0, 400);
        QVERIFY(!page.isNull());
        QCOMPARE(page.pixelColor(0, 0), QColor(Qt::white));
        // The white corner only proves a background. One pixel of another colour shows that
        // something was drawn on the page, and the loops stop at the first one found.
        bool tinta = false;
        for (int y = 0; y < page.height() && !tinta; ++y)
            for (int x = 0; x < page.width() && !tinta; ++x)
                tinta = page.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(tinta);
    }

    // The shipped templates only name data sets of the work tables ("frDBDataSet_" + table) and
    // columns those tables have.
    void shippedTemplatesMatchTheSchema_data()
    {
        QTest::addColumn<QString>("plantilla");
        QTest::newRow("detail") << "reporte1.lrf";
        QTest::newRow("summary") << "reporte_resumen_resultados.lrf";
        QTest::newRow("results query") << "reporte_consultaresumen_resultados.lrf";
    }
    void shippedTemplatesMatchTheSchema()
    {
        QFETCH(QString, plantilla);
        informe::Report r;
        r.loadFromText(recurso(plantilla), plantilla);
        int bandas = 0;
        for (const informe::Element &e : r.elements()) {
            if (e.kind != informe::Element::Band)
                continue;
            ++bandas;
            QVERIFY2(e.dataSet.startsWith(QStringLiteral("frDBDataSet_")), qPrintable(e.dataSet));
            // Turns a data set name into its table name. mid(12) drops the 12 characters of
            // "frDBDataSet_"; "frDBDataSet_atencionresumen" becomes "bd_atencion_resumen", and
            // "frDBDataSet_frenado" becomes "bd_frenado".
            const QString tabla = QStringLiteral("bd_") + e.dataSet.mid(12).replace(QStringLiteral("resumen"), QStringLiteral("_resumen"));
            const DbTable *t = schemaTable(tabla);
            // Has to come before the column loop, which uses the pointer: an unknown table ends
            // the test here with its name.
            QVERIFY2(t, qPrintable(tabla));
            for (const informe::Column &c : e.columns)
                QVERIFY2(t->column(c.name), qPrintable(tabla + u'.' + c.name));
        }
        // Without a lower limit, a template that yields no bands would pass, since the loop would
        // check nothing.
        QVERIFY(bandas >= 6);
    }

    // Opened with no exam in the session: the first work row fills the session and the labels.
    void labelsFromWorkTables()
    {
        {
            // The block ends the fixture's connection before the window is built and reads the row
            // through its own.
            DbConnection db;
            fx.general(db);
        }
        TFormReporte w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Reporte Resultados"));
        QCOMPARE(w.Label_NomEval->text(), QStringLiteral("ANA MARIA RIOS"));
        QCOMPARE(w.Label_Numdoc->text(), QStringLiteral("CC 123"));
        QCOMPARE(w.Label_NumExa->text(), QStringLiteral("154"));
        QCOMPARE(w.Label_NReferencia->text(), QStringLiteral("7"));
        // Building the window also writes to the session: the exam number and names read from the
        // work row are stored there, not just shown.
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 154);
        QCOMPARE(MDIPRINCIPAL.NOMBREEVALUADO, QStringLiteral("ANA MARIA"));
        // isHidden() and not !isVisible(): the window is never shown, so its buttons are not
        // visible in any case, and only an explicit hide makes this true.
        QVERIFY(w.Button_ReenvioResult->isHidden());
    }

    // With an exam in the session the work tables are not read for the labels.
    void labelsFromSession()
    {
        {
            DbConnection db;
            fx.general(db);
        }
        // These values differ from the fixture's CC 123 ANA MARIA RIOS, so the labels tell which
        // source was used.
        MDIPRINCIPAL.TIPODOC = QStringLiteral("TI");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("55");
        MDIPRINCIPAL.NOMBREEVALUADO = QStringLiteral("Luis");
        MDIPRINCIPAL.APELLIDOEVALUADO = QStringLiteral("Paz");
        TFormReporte w;
        QCOMPARE(w.Label_NomEval->text(), QStringLiteral("Luis Paz"));
        QCOMPARE(w.Label_Numdoc->text(), QStringLiteral("TI 55"));
        // The work row holds exam 154. A number still at 0 shows that the row was not copied into
        // the session.
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 0);
    }

    // The detail report reads the whole work tables, items included; twice gives the same report.
    void detailReportTwice()
    {
        {
            DbConnection db;
            fx.completo(db);
            // Three items with total times 601, 602 and 603. The check further down looks for 601
            // and 603, so a report that stops after the first row fails.
            for (int i = 1; i <= 3; ++i)
                insertarFila(db, "bd_frenado", {{"ITEM", i}, {"NEXAMEN", 154}, {"NREFERENCIA", 7}, {"TIPODOC", "CC"},
                                                {"NDOCUMENTO", "123"}, {"RESULT", "ACIERTO"}, {"TIEMPOPARC", "401"},
                                                {"TIEMPOTOTA", QString::number(600 + i)}});
        }
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("123");
        QStringList vistos;
        // The hook takes the place of the preview dialog, which is modal and would block the test.
        // Each click adds one entry, the title on the first line and the HTML after it.
        informe::Report::setPreviewHook([&vistos](const informe::Report &r) { vistos << r.title() + u'\n' + r.renderHtml(); });
        TFormReporte w;
        w.Button_ReporteDetalles->click();
        w.Button_ReporteDetalles->click();
        QCOMPARE(vistos.size(), 2);
        // Equal texts show that the second click starts afresh and does not add its bands or rows
        // to those of the first.
        QCOMPARE(vistos.at(0), vistos.at(1));
        QVERIFY(vistos.at(0).startsWith(QStringLiteral("Detalle Resultados 123\n")));
        for (const char *t : {"<td>601</td>", "<td>603</td>", "<td>ACIERTO</td>", "<td>655</td>", "<td>57</td>"})
            QVERIFY2(vistos.at(0).contains(QString::fromLatin1(t)), t);
        // Tests without rows read "Prueba no realizada." in the summary of a fresh database.
        {
            DbConnection db;
            // The rows go while the window is open and after two reports, so the summary is made
            // with the tables changed under a living window.
            db.exec("delete from bd_percepcion_resumen");
        }
        w.Button_ReportesResumen->click();
        QVERIFY(vistos.at(2).startsWith(QStringLiteral("Resumen Resultados 123\n")));
        QVERIFY(vistos.at(2).contains(QStringLiteral("Prueba no realizada.")));
        // ACIERTO comes from the single braking items; finding it here would mean that the summary
        // had taken in detail rows.
        QVERIFY(!vistos.at(2).contains(QStringLiteral("<td>ACIERTO</td>")));
        // Tested while the window still exists: it must not keep a connection between reports.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
    }

    // The real preview: Qt's print preview with the station's find and save actions.
    void previewDialog()
    {
        informe::Report r;
        r.loadFromText(QStringLiteral("KLOVREPORT 1\nheader: [TITLE]\ntext: Atención\n"));
        r.setTitle(QStringLiteral("Resumen Resultados 1"));
        QStringList acciones;
        QString titulo;
        // showPreview() does not return until the dialog is closed, so the inspection is queued
        // beforehand and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget *d = QApplication::activeModalWidget();
            // A failure here leaves the lambda only; the test function goes on and then fails on
            // the empty title.
            QVERIFY(d);
            titulo = d->windowTitle();
            for (QAction *a : d->findChildren<QAction *>())
                acciones << a->text();
            // Ends the modal loop. The title and action texts were copied out before, because they
            // are compared once the dialog is gone.
            d->close();
        });
        r.showPreview();
        QCOMPARE(titulo, QStringLiteral("Resumen Resultados 1"));
        QVERIFY(acciones.contains(QStringLiteral("Buscar")));
        QVERIFY(acciones.contains(QStringLiteral("Guardar HTML")));
    }

    void missingTemplateIsReported()
    {
        // init() put this template in place; removing it breaks the detail report alone.
        QFile::remove(m_dir->file("BD_PRINCIPAL/reporte1.lrf"));
        informe::Report r;
        QVERIFY_THROWS_EXCEPTION(informe::ReportError, TFormReporte::prepararDetalle(r));
        // The connection must also be closed when the preparation leaves by an exception.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        DialogRecorder dialogs;
        TFormReporte w;
        // Needed for the last check, since isVisible() stays false for a window that was never
        // shown.
        w.show();
        // The same error that prepararDetalle() throws must be caught behind the button and become
        // a single message, with the window left open.
        w.Button_ReporteDetalles->click();
        QCOMPARE(dialogs.texts().size(), 1);
        QVERIFY(dialogs.texts().at(0).startsWith(QStringLiteral("No se encontró la plantilla de reporte: ")));
        QVERIFY(w.isVisible());
    }
};

// The tests build widgets, so they need the application object with widget support that this macro
// creates.
QTEST_MAIN(TestReporteVentana)
#include "tst_reporteventana.moc"

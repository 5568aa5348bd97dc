// Results query over a history of saved exams: types and exams of a document, the buttons by
// selection, the summary report of all exams or one, print, PDF export (share, SFTP, none, no
// converter, start-date names), the pending results with their web answers and the resend. Two
// exams of one document share an end date: each action uses the exam of the chosen entry.
#include "examenfixture.h"
#include "core/servicios.h"
#include "fakeservicios.h"
#include "platform/informe.h"
#include "results/almacen/basedatos.h"
#include "results/consultas/consultas.h"
#include "results/consultas/frreporteconsultaresul.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "testsupport.h"
#include "platform/ventanas.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QtTest>
#include <deque>

using namespace klov;
using namespace klov::testing;

namespace {
// Exams 150 and 152 share this end date on purpose, so a lookup by document and date alone would
// be ambiguous; the tests on these two entries depend on it.
const QString FECHA = QStringLiteral("2026-01-10 08:00:00"); // 1768032000 as wall-clock UTC

// Web answers in order (then 0).
class ServiciosEnvio : public FakeServicios {
public:
    // Scripted answers, consumed from the front, one per call. A test loads them before the click,
    // and the order has to follow the order in which the exams are sent.
    std::deque<int> estados;
    int ENVIODATOSQUVOWEBGUARDADO(const QString &r, const QString &d, const QString &t, const QString &n) override
    {
        // The base class sees the call before an answer is chosen, so count() in pendingResults()
        // includes it whatever the script returns.
        FakeServicios::ENVIODATOSQUVOWEBGUARDADO(r, d, t, n);
        registros << r;
        // A script that has run out answers 0 instead of popping an empty deque, which would be
        // undefined behaviour.
        if (estados.empty())
            return 0;
        const int e = estados.front();
        estados.pop_front();
        return e;
    }
    QStringList registros;
};

// Stores one exam as two rows with the same number, type, document and name: the general row that
// the lists read and the attention summary row that the report prints. Start and end date are
// equal unless "mas" says otherwise.
void examen(DbConnection &db, int n, const QString &tipo, const QString &fecha, const QString &modo, const QString &nombre,
            const QVariantMap &mas = {})
{
    ExamenFixture fx;
    QVariantMap g{{QStringLiteral("NEXAMEN"), n},           {QStringLiteral("TIPODOC"), tipo},
                  {QStringLiteral("NOMBRE"), nombre},       {QStringLiteral("FECHA_FINAL"), fecha},
                  {QStringLiteral("FECHA_INICIO"), fecha},  {QStringLiteral("MODOOPERAC"), modo},
                  {QStringLiteral("MODODESCONEC"), QStringLiteral("0")}};
    // QVariantMap::insert replaces the value of a key that is already there, so "mas" wins over
    // the defaults: pendingResults() passes MODODESCONEC "1" and it takes the place of the "0"
    // above.
    for (auto it = mas.begin(); it != mas.end(); ++it)
        g.insert(it.key(), it.value());
    fx.general(db, g, QStringLiteral("pr_general_resumen"));
    // FECHA holds a marker such as "MARCA150" instead of a date. The marker reaches the rendered
    // report, where counting it shows which exams were printed and how many times.
    insertarFila(db, QStringLiteral("pr_atencion_resumen"),
                 {{QStringLiteral("NEXAMEN"), n}, {QStringLiteral("TIPODOC"), tipo}, {QStringLiteral("NDOCUMENTO"), fx.documento},
                  {QStringLiteral("NOMBRE"), nombre}, {QStringLiteral("FECHA"), QStringLiteral("MARCA%1").arg(n)}});
}
} // namespace

// Each test gets a new program directory and database with three exams of document 123, and fakes
// for dialogs, external commands and services. The tests drive the real window through its widgets
// and then look at what the fakes recorded, the files left on disk and the stored marks.
class TestConsultaResultados : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<RecordingRunner> runner;
    std::unique_ptr<ServiciosEnvio> servicios;
    std::unique_ptr<QTemporaryDir> share;
    QList<QPair<QString, QMap<QString, int>>> previas; // title, rows per data set
    // While true, the faked SFTP download hands back the uploaded file; when false the command
    // still answers as before but no file appears.
    bool servidorTiene = true;

    // The entries in display order, so that one comparison checks content, order and the absence
    // of extra entries.
    QStringList textos(QComboBox *c) const
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }

private slots:
    void init()
    {
        // The global objects outlive a test function, so document, settings and connection flags
        // left by the test before are dropped before anything is built.
        MDIPRINCIPAL.reset();
        CONFIGURACION.reset();
        INTERCAMBIO.reset();
        dir = std::make_unique<TempProgramDir>();
        dialogs = std::make_unique<DialogRecorder>();
        runner = std::make_unique<RecordingRunner>();
        servicios = std::make_unique<ServiciosEnvio>();
        share = std::make_unique<QTemporaryDir>();
        servidorTiene = true;
        previas.clear();
        // Makes the converter count as installed whatever the test machine has;
        // exportWithoutConverter() sets the opposite answer.
        setExisteConvertidorPdf([] { return true; });
        // With this hook a preview is captured instead of opening a dialog that would wait for the
        // user. The report is rendered to HTML and the markers are counted, with a zero entry for
        // an absent exam so that whole maps can be compared.
        informe::Report::setPreviewHook([this](const informe::Report &r) {
            QMap<QString, int> filas;
            const QString html = r.renderHtml();
            for (const char *m : {"MARCA150", "MARCA151", "MARCA152"})
                filas.insert(QLatin1String(m), html.count(QLatin1String(m)));
            previas << qMakePair(r.title(), filas);
        });
        // Answers external commands without running them, but leaves the files that the export
        // looks for afterwards.
        runner->answer = [this](const Command &c) {
            // The second argument is the file to be written. A tiny PDF is put there, so the later
            // copies have a real file to work on.
            if (c.program == u"/usr/bin/wkhtmltopdf") {
                QFile f(c.arguments.at(1));
                if (f.open(QIODevice::WriteOnly))
                    f.write("%PDF-1.4 prueba\n%%EOF\n");
            } else if (c.program == u"./sftp_command" && c.arguments.value(0) == u"copytolocal" && servidorTiene) {
                // The server holds what was uploaded from "Output/".
                QFile::copy(dir->file("Output/" + c.arguments.value(5).section(u'/', -1)), c.arguments.value(6));
            }
            // The same successful result goes back for any command; a copy that did not happen
            // shows only through the missing file.
            return CommandResult{true, 0, {}, {}};
        };
        // Needs the program directory made above, because the database is created inside it, and
        // has to run before the exams are inserted.
        VERIFICARCREAR_DB();
        // The report runs on the real layout from the source tree, so the markers show that this
        // layout prints the rows.
        QFile::copy(QStringLiteral(KLOV_SOURCE_DIR "/resources/BD_PRINCIPAL/reporte_consultaresumen_resultados.lrf"),
                    dir->file("BD_PRINCIPAL/reporte_consultaresumen_resultados.lrf"));
        // A minimal print template with two placeholders; print() expects them filled as "CC123"
        // and "PRIMERO RIOS".
        dir->write("BD_PRINCIPAL/reporte.html", "<html>[doc] [nombres]</html>");
        {
            // The inner block closes the connection before a window opens its own; cleanup() fails
            // if a connection name is still registered.
            DbConnection db;
            // Two CC exams with the same end date, one local ("O") and one web ("W"), and between
            // them a TI exam that must stay out of the CC lists and reports.
            examen(db, 150, QStringLiteral("CC"), FECHA, QStringLiteral("O"), QStringLiteral("PRIMERO"));
            examen(db, 151, QStringLiteral("TI"), QStringLiteral("2026-01-12 10:00:00"), QStringLiteral("W"), QStringLiteral("OTRO"));
            examen(db, 152, QStringLiteral("CC"), FECHA, QStringLiteral("W"), QStringLiteral("SEGUNDO"));
        }
        // Forgets commands issued during the set-up, since tests compare the complete list or
        // positions in it.
        runner->commands.clear();
        // The window takes its first document from here when it is constructed, so this must be
        // set before a test creates one.
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("123");
    }
    void cleanup()
    {
        // A connection still registered here means that a query or connection outlived its action
        // in the test just run.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        // The hook holds a pointer to this object and fills its list, so it is removed before the
        // rest is torn down.
        informe::Report::setPreviewHook(nullptr);
        setExisteConvertidorPdf(nullptr);
        // Released in the reverse of the order in init(); the program directory goes last because
        // the others may still refer to files in it.
        share.reset();
        servicios.reset();
        runner.reset();
        dialogs.reset();
        dir.reset();
        INTERCAMBIO.reset();
    }

    void typesAndExams()
    {
        // Three exams but two types: CC appears once although 150 and 152 both have it.
        QCOMPARE(CONSULTATIPOSDOCEXISTENTES("123"), (QStringList{"CC", "TI"}));
        TFrreporteconsultaresul w;
        QCOMPARE(w.size(), QSize(683, 486));
        QCOMPARE(w.windowTitle(), QStringLiteral("Consulta de Resultados"));
        QCOMPARE(w.Edit_NumeroDocumento->text(), QStringLiteral("123"));
        QCOMPARE(textos(w.ComboBox_TipoDoc), (QStringList{"CC", "TI"}));
        QCOMPARE(textos(w.ComboBox_SelExamen), (QStringList{"Todos", FECHA + " [W]", FECHA + " [O]"}));
        QCOMPARE(w.ComboBox_SelExamen->currentIndex(), 0);
        // The entries are whole at the list's design width; the number field says it takes Enter.
        w.show();
        QCOMPARE(w.ComboBox_SelExamen->width(), 246);
        for (const QString &t : textos(w.ComboBox_SelExamen))
            QVERIFY2(cabeEnLista(w.ComboBox_SelExamen, t), qPrintable(t));
        const auto *enter = w.findChild<QLabel *>(QStringLiteral("Label_PresioneEnter"));
        QVERIFY(enter && enter->isVisible() && enter->text().contains(QStringLiteral("Enter")));
        QVERIFY(!enter->geometry().intersects(w.Edit_NumeroDocumento->geometry()));
        QVERIFY(w.rect().contains(enter->geometry()));
        QVERIFY(w.Edit_NumeroDocumento->toolTip().contains(QStringLiteral("Enter")));
        QVERIFY(w.Button_ReportesResumen->isEnabled());
        QVERIFY(!w.Button_Imprimir->isEnabled() && !w.Button_ExportarPDF->isEnabled() && !w.Button_ReenvioResult->isEnabled());
        // The pending results are not tied to the document on screen, so this button does not
        // depend on the selection.
        QVERIFY(w.Button_EnvioResultPendientes->isEnabled());

        w.ComboBox_SelExamen->setCurrentIndex(2);
        QVERIFY(w.Button_Imprimir->isEnabled() && w.Button_ExportarPDF->isEnabled() && w.Button_ReenvioResult->isEnabled());
        ExamenHistorial e;
        // The number is checked, not the date: a lookup by the entry's date could just as well
        // return 152.
        QVERIFY(w.examenSeleccionado(&e));
        QCOMPARE(e.numeroExamen, QStringLiteral("150"));

        w.ComboBox_TipoDoc->setCurrentIndex(1);
        QCOMPARE(textos(w.ComboBox_SelExamen), (QStringList{"Todos", "2026-01-12 10:00:00 [W]"}));
        QCOMPARE(w.ComboBox_SelExamen->currentIndex(), 0);

        // A number with no exams disables the exam buttons; an emptied number empties both lists.
        w.Edit_NumeroDocumento->setText(QStringLiteral("999"));
        // setText() alone does not run the query, Enter does. Return and the keypad's Enter are
        // different key codes, so both are tried.
        QTest::keyClick(w.Edit_NumeroDocumento, Qt::Key_Return);
        QCOMPARE(w.ComboBox_TipoDoc->count(), 0);
        QCOMPARE(w.ComboBox_SelExamen->count(), 0);
        QVERIFY(!w.Button_ReportesResumen->isEnabled());
        w.Edit_NumeroDocumento->setText(QStringLiteral("123"));
        QTest::keyClick(w.Edit_NumeroDocumento, Qt::Key_Enter);
        QCOMPARE(w.ComboBox_TipoDoc->currentText(), QStringLiteral("CC"));
        QCOMPARE(w.ComboBox_SelExamen->count(), 3);
        // No key press follows here: emptying the field is enough to clear the lists.
        w.Edit_NumeroDocumento->clear();
        QCOMPARE(w.ComboBox_TipoDoc->count() + w.ComboBox_SelExamen->count(), 0);
    }

    void numberFromTheProgressFile()
    {
        // Undoes the document set in init(), so that the window has to get it from the progress
        // file.
        MDIPRINCIPAL.reset();
        // Only two of the 21 lines carry a value. The fourth, "TI123", holds type and number in
        // one text and must come back as "TI" and "123".
        QStringList l(21, QString());
        l[0] = QStringLiteral("1");
        l[3] = QStringLiteral("TI123");
        dir->write("settpru", (l.join(u'\n') + u'\n').toUtf8());
        TFrreporteconsultaresul w;
        QCOMPARE(MDIPRINCIPAL.TIPODOC, QStringLiteral("TI"));
        QCOMPARE(MDIPRINCIPAL.NUMERODOCUMENTO, QStringLiteral("123"));
        QCOMPARE(w.ComboBox_TipoDoc->currentText(), QStringLiteral("TI"));
        QCOMPARE(w.ComboBox_SelExamen->count(), 2);
    }

    void summaryReport()
    {
        TFrreporteconsultaresul w;
        w.Button_ReportesResumen->click();
        w.ComboBox_SelExamen->setCurrentIndex(2); // exam 150, same end date as 152
        w.Button_ReportesResumen->click();
        // Checked before the captures are indexed: a click that gave no preview ends the test here
        // instead of reading past the list.
        QCOMPARE(previas.size(), 2);
        QCOMPARE(previas[0].first, QStringLiteral("Resumen Resultados 123"));
        // All exams of the number and type; then only the chosen exam.
        QCOMPARE(previas[0].second, (QMap<QString, int>{{"MARCA150", 1}, {"MARCA151", 0}, {"MARCA152", 1}}));
        // 152 has the same type, number and end date as 150, so its zero shows that the report is
        // limited by exam number.
        QCOMPARE(previas[1].second, (QMap<QString, int>{{"MARCA150", 1}, {"MARCA151", 0}, {"MARCA152", 0}}));
    }

    void print()
    {
        TFrreporteconsultaresul w;
        w.ComboBox_SelExamen->setCurrentIndex(2);
        w.Button_Imprimir->click();
        QCOMPARE(dir->read("Output/imprimir.html"), QByteArray("<html>CC123 PRIMERO RIOS</html>\n"));
        // The whole command list is compared: one browser call on the file just written and
        // nothing else.
        QCOMPARE(runner->lines(), QStringList{"/usr/bin/firefox " + dir->file("Output/imprimir.html")});
        QVERIFY(w.Button_Imprimir->isEnabled());
    }

    void exportPdf_data()
    {
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("ftp");
        QTest::addColumn<QStringList>("mensajes");
        // Where the PDF must be at the end: "enCompartida" is the Output folder of the share,
        // "local" the one in the program directory.
        QTest::addColumn<bool>("enCompartida");
        QTest::addColumn<bool>("local");
        const QString ok = QStringLiteral("El PDF fue exportado con Exito.");
        // Delivery to the share takes the PDF out of the local Output folder, whereas an upload by
        // SFTP leaves it there.
        QTest::newRow("share") << true << false << QStringList{ok} << true << false;
        QTest::newRow("sftp") << false << true << QStringList{ok} << false << true;
        // With both ways open each delivery reports its own success, and the PDF ends up on the
        // share and no longer in the local folder.
        QTest::newRow("sftp, then share") << true << true << QStringList{ok, ok} << true << false;
        // Without a connection the PDF is still produced and stays in the local Output folder;
        // only the delivery is refused.
        QTest::newRow("no connection") << false << false
                                       << QStringList{"La carpeta de Red No esta Conectada!!. El PDF no puede ser exportado."}
                                       << false << true;
    }
    void exportPdf()
    {
        QFETCH(bool, red);
        QFETCH(bool, ftp);
        QFETCH(QStringList, mensajes);
        QFETCH(bool, enCompartida);
        QFETCH(bool, local);
        // The SFTP commands expected below take this apart: host "srv" and remote folder "/exams".
        CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//srv/exams");
        CONFIGURACION.FTPPUERTO = QStringLiteral("22");
        CONFIGURACION.ID_CONFIG = QStringLiteral("operador");
        // A temporary directory plays the mounted share. It starts empty, so the Output folder
        // below it has to be made by the export.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share->path() + u'/';
        INTERCAMBIO.CARPETAREDCONECTADA = red;
        INTERCAMBIO.FTPCONEXIONOK = ftp;
        TFrreporteconsultaresul w;
        w.ComboBox_SelExamen->setCurrentIndex(2);
        w.Button_ExportarPDF->click();
        // Type and number, an underscore and the end date in seconds: "2026-01-10 08:00:00" gives
        // 1768032000.
        const QString nombre = QStringLiteral("CC123_1768032000.pdf");
        QCOMPARE(dialogs->texts(), mensajes);
        QCOMPARE(QFileInfo::exists(share->filePath("Output/" + nombre)), enCompartida);
        QCOMPARE(QFileInfo::exists(dir->file("Output/" + nombre)), local);
        // The HTML that the PDF is made from must be gone in every case, also when the delivery is
        // refused.
        QVERIFY(!QFileInfo::exists(dir->file("Output/CC123_1768032000.html")));
        // The converter runs first, so the check starts at position 1: the upload, then a download
        // of the same file into Temp, which reads it back from the server.
        if (ftp)
            QCOMPARE(runner->lines().mid(1, 2),
                     (QStringList{"./sftp_command copytoserver - 22 operador srv /exams/Output/ " + dir->file("Output/" + nombre),
                                  "./sftp_command copytolocal - 22 operador srv /exams/Output/" + nombre + " " + dir->file("Temp/" + nombre)}));
        QVERIFY(w.Button_ExportarPDF->isEnabled());
        // ENVIADORED is not changed by the export.
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen where NEXAMEN = 150").value("ENVIADORED").toString(),
                 QStringLiteral("N"));
    }

    void exportPdfNames_data()
    {
        QTest::addColumn<QString>("final");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<qint64>("sello");
        // When both dates are filled the end date decides; the start date, 25 hours earlier, is
        // ignored.
        QTest::newRow("end date") << FECHA << "2026-01-09 07:00:00" << qint64(1768032000);
        QTest::newRow("empty end date: start date") << "" << "2026-01-09 07:00:00" << qint64(1767942000);
        // A date that is not in the year-first form gives -1 rather than a wrong time.
        QTest::newRow("short legacy date") << "" << "10/01/26" << qint64(-1);
        // Without a time, midnight is taken: 1768003200 is 28800 seconds, or eight hours, before
        // the stamp of the first row.
        QTest::newRow("date only") << "2026-01-10" << "" << qint64(1768003200);
    }
    void exportPdfNames()
    {
        QFETCH(QString, final);
        QFETCH(QString, inicio);
        QFETCH(qint64, sello);
        QCOMPARE(SELLOEXPORTACION(final, inicio), sello);
    }

    void exportWithoutConverter()
    {
        setExisteConvertidorPdf([] { return false; });
        TFrreporteconsultaresul w;
        w.ComboBox_SelExamen->setCurrentIndex(1);
        w.Button_ExportarPDF->click();
        QCOMPARE(dialogs->texts(), QStringList{"No Existe el convertidor de HTML a PDF: /usr/bin/wkhtmltopdf"});
        // The converter is looked for before any command is started, so no upload is tried without
        // a PDF.
        QVERIFY(runner->commands.isEmpty());
    }

    // Only confirmed deliveries count; web answers 3, 6 and above 10 mark the exam "F"; local
    // exams wait for the share; all marks are written together at the end.
    void pendingResults()
    {
        {
            DbConnection db;
            // The three exams from init() have MODODESCONEC "0" and are not pending; the value "1"
            // is what puts the exams below in the queue.
            const QVariantMap desconectado{{QStringLiteral("MODODESCONEC"), QStringLiteral("1")}};
            examen(db, 160, QStringLiteral("CC"), FECHA, QStringLiteral("W"), QStringLiteral("W1"), desconectado);
            examen(db, 161, QStringLiteral("CC"), FECHA, QStringLiteral("W"), QStringLiteral("W2"), desconectado);
            examen(db, 162, QStringLiteral("CC"), FECHA, QStringLiteral("W"), QStringLiteral("W3"), desconectado);
            examen(db, 163, QStringLiteral("CC"), FECHA, QStringLiteral("O"), QStringLiteral("O1"), desconectado);
            QVariantMap enviado = desconectado;
            // Already marked as sent, so exam 164 is neither sent nor counted: four are pending,
            // 160 to 163.
            enviado.insert(QStringLiteral("ENVIADOWEB"), QStringLiteral("S"));
            examen(db, 164, QStringLiteral("CC"), FECHA, QStringLiteral("W"), QStringLiteral("W4"), enviado);
        }
        // Taken in order: 1 confirms exam 160, 3 marks 161 with "F", and 2 leaves 162 at "N" to be
        // tried again.
        servicios->estados = {1, 3, 2};
        TFrreporteconsultaresul w;
        w.Button_EnvioResultPendientes->click();
        // Three calls for four pending exams: 163 is a local exam, needs the share and never goes
        // to the web service.
        QCOMPARE(servicios->count(QStringLiteral("ENVIODATOSQUVOWEBGUARDADO")), 3);
        QCOMPARE(dialogs->texts(), QStringList{
            "!El proceso de Envios de Resultados a Finalizado¡\n\rError en Todos ó algunos Envios de Resultados,\n\r"
            "!la Carpeta de Red esta Desconectada¡\n\rSe han Enviado:1 de 4 Resultados de Examenes."});
        // Reads the stored marks from the database at each call, so it shows what was written and
        // not what the window holds.
        auto estado = [](int n) {
            return primeraFila("select ENVIADOWEB, ENVIADORED from pr_general_resumen where NEXAMEN = ?", {n});
        };
        QCOMPARE(estado(160).value("ENVIADOWEB").toString(), QStringLiteral("S"));
        QCOMPARE(estado(161).value("ENVIADOWEB").toString(), QStringLiteral("F"));
        QCOMPARE(estado(162).value("ENVIADOWEB").toString(), QStringLiteral("N"));
        QCOMPARE(estado(163).value("ENVIADORED").toString(), QStringLiteral("N"));
        QVERIFY(w.Button_EnvioResultPendientes->isEnabled());

        // With the share mounted the local exam's PDF goes there and the exam is marked sent.
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = share->path() + u'/';
        dialogs->requests.clear();
        // One answer is enough for the second round: 162 is the only web exam still at "N",
        // because the "F" on 161 takes it out of the queue. With the local exam 163 that makes the
        // "2 de 2" below.
        servicios->estados = {1};
        w.Button_EnvioResultPendientes->click();
        QCOMPARE(dialogs->texts(), QStringList{"!El proceso de Envios de Resultados a Finalizado¡\n\r\n\r"
                                               "Se han Enviado:2 de 2 Resultados de Examenes."});
        QCOMPARE(estado(163).value("ENVIADORED").toString(), QStringLiteral("S"));
        QCOMPARE(estado(162).value("ENVIADOWEB").toString(), QStringLiteral("S"));
        QVERIFY(QFileInfo::exists(share->filePath("Output/CC123_1768032000.pdf")));
    }

    void resend_data()
    {
        QTest::addColumn<int>("entrada");
        // The service call expected as text; an empty text means that no call may be made and the
        // operator gets a message instead.
        QTest::addColumn<QString>("llamada");
        // The kind of exam picks the service: entry 1 (W) goes to REENVIARDOCUMENTO and entry 2
        // (O) to REENVIARARCHPLANODOCUMENTO. Both get document number and end date, which is why
        // an exam without that date cannot be resent.
        QTest::newRow("web exam") << 1 << "REENVIARDOCUMENTO(123," + FECHA + ")";
        QTest::newRow("local exam") << 2 << "REENVIARARCHPLANODOCUMENTO(123," + FECHA + ")";
        QTest::newRow("web exam without end date") << 1 << QString();
        QTest::newRow("local exam without end date") << 2 << QString();
    }
    // The summary preview takes the screen's available area by itself, without a window manager.
    void summaryPreviewFillsTheScreen()
    {
        // The hook from init() would capture the report before a dialog exists, so it is removed
        // to reach the real preview dialog.
        informe::Report::setPreviewHook(nullptr);
        QRect area;
        QByteArray clase;
        // Takes the place of showing the dialog: it notes size and class and returns at once, so
        // the test does not block.
        setMostrarVentanaModal([&](QDialog &d) {
            area = d.geometry();
            clase = d.metaObject()->className();
            return 0;
        });
        TFrreporteconsultaresul w;
        w.ComboBox_SelExamen->setCurrentIndex(1);
        w.Button_ReportesResumen->click();
        // The function refers to local variables and cleanup() does not remove it, so it has to go
        // before this test returns.
        setMostrarVentanaModal(nullptr);
        QCOMPARE(clase, QByteArray("QPrintPreviewDialog"));
        QCOMPARE(area, QGuiApplication::primaryScreen()->availableGeometry());
    }

    // An exam without an end date cannot be found by the services: the operator is told why.
    void resend()
    {
        QFETCH(int, entrada);
        QFETCH(QString, llamada);
        if (llamada.isEmpty()) {
            DbConnection db;
            // Has to happen before the window is built, because the exam list is filled then.
            // Without a condition it empties the end date of all exams, so either entry is
            // affected.
            db.exec(QStringLiteral("update pr_general_resumen set FECHA_FINAL = ''"));
        }
        TFrreporteconsultaresul w;
        w.ComboBox_SelExamen->setCurrentIndex(entrada);
        w.Button_ReenvioResult->click();
        // The complete call list is compared, so a second call or one to the other service also
        // fails.
        QCOMPARE(servicios->calls(), llamada.isEmpty() ? QStringList() : QStringList{llamada});
        QCOMPARE(dialogs->texts(), llamada.isEmpty() ? QStringList{"El examen no tiene fecha final: sus resultados no pueden ser reenviados."}
                                                     : QStringList());
        QVERIFY(w.Button_ReenvioResult->isEnabled());
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below; without it the
// test slots would not be found.
QTEST_MAIN(TestConsultaResultados)
#include "tst_consultaresultados.moc"

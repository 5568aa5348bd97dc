// End-of-exam screen and the exam-completion routine.
#include "examenfixture.h"
#include "fakeservicios.h"
#include "platform/informe.h"
#include "results/almacen/basedatos.h"
#include "shell/sesion/formfinexamen.h"
#include "results/reportes/formreporte.h"
#include "core/baremos.h"
#include "core/configuracion.h"
#include "shell/sesion/iniciarpruebas.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"
#include "battery/prueba.h"
#include "testsupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

// Exercises the end-of-exam screen, TFormVisualizarResultados, and the routine
// CONTROLREPETICIONPRUEBASENVIODATOS that shows it, repeats tests, saves and delivers. init()
// stores a finished exam in a temporary database, writes a progress file and opens a local session
// of type "O"; a test needing another session calls fx.sesion again before it builds the screen.
// The converter, the boxes and the services are fakes that record what they were asked. Outcomes
// are read back from the tables, the progress file, the share folder and those records.
const QString kLocal = QStringLiteral("Modo Local");
const QString kWeb = QStringLiteral("Gestión Quvo Web");

// Copies a report template from the source tree into the test's program folder. A failed QVERIFY
// here only leaves this helper; the test is still marked as failed.
void copiarRecurso(const TempProgramDir &dir, const char *nombre)
{
    QFile f(QStringLiteral(KLOV_SOURCE_DIR "/resources/BD_PRINCIPAL/") + QString::fromLatin1(nombre));
    QVERIFY(f.open(QIODevice::ReadOnly));
    dir.write(QStringLiteral("BD_PRINCIPAL/") + QString::fromLatin1(nombre), f.readAll());
}

} // namespace

// The helpers are held by pointer so that init() can create them in a set order and cleanup() can
// release them in reverse. fx is a plain member and lives through all tests, so init() sets its
// session again each time.
class TestFinExamen : public QObject {
    Q_OBJECT
    std::unique_ptr<RecordingRunner> m_runner;
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<FakeServicios> m_servicios;
    // Plays the network share; the folder is deleted together with the object.
    std::unique_ptr<QTemporaryDir> m_share;
    ExamenFixture fx;

    // Counts runs of one program by its exact path and ignores the arguments.
    int comandos(const QString &programa) const
    {
        int n = 0;
        for (const Command &c : m_runner->commands)
            n += c.program == programa ? 1 : 0;
        return n;
    }
    // Opens the (hooked) report, picks a state and observations, confirms the save.
    void guardar(TFormVisualizarResultados &p, int estado, const QString &observaciones)
    {
        // The report comes first because opening it is what enables the save button; until then a
        // click on that button does nothing.
        p.Button_DetalleResultados->click();
        // -1 leaves the state unselected, which some tests do on purpose.
        p.ComboBox_EstadoExamen->setCurrentIndex(estado);
        p.Memo_Observaciones->setPlainText(observaciones);
        p.Button_GuardarExamen->click();
    }

private slots:
    void init()
    {
        m_runner = std::make_unique<RecordingRunner>();
        // Stands in for the PDF converter. It writes a tiny PDF to the second argument, the output
        // path, so that code looking for the file afterwards finds one. Other programs just report
        // success.
        m_runner->answer = [](const Command &c) {
            if (c.program == u"/usr/bin/wkhtmltopdf") {
                QFile f(c.arguments.value(1));
                if (f.open(QIODevice::WriteOnly))
                    f.write("%PDF-1.4\n%%EOF\n");
            }
            // The second value is the exit code; summaryFilesBeforeAnyBox() returns 1 there to
            // make the conversion fail.
            return CommandResult{true, 0, {}, {}};
        };
        m_dir = std::make_unique<TempProgramDir>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_servicios = std::make_unique<FakeServicios>();
        m_share = std::make_unique<QTemporaryDir>();
        VERIFICARCREAR_DB();
        // Forgets anything run during the set-up, so the counts in the tests start from zero.
        m_runner->commands.clear();
        {
            // The block closes this connection before the test begins; cleanup() fails the test if
            // any connection is left.
            DbConnection db;
            fx.completo(db);
        }
        copiarRecurso(*m_dir, "reporte.html");
        copiarRecurso(*m_dir, "reporte1.lrf");
        copiarRecurso(*m_dir, "reporte_resumen_resultados.lrf");
        QStringList l = settpru::lineasIniciales();
        // Starts at "0" so that a test can see the save turn this line into "1".
        l[0] = QStringLiteral("0");
        l[7] = l[8] = l[11] = l[12] = QStringLiteral("1");
        settpru::escribir(l);
        // The default session. With "O" a state and observations are required, which "S" and the
        // web mode do not ask for.
        fx.sesion(kLocal, QStringLiteral("O"));
        CONFIGURACION.reset();
        ESTACION.reset();
        // Set after the reset, which would otherwise wipe it; the same holds for the values below.
        ESTACION.SETSERIALPANEL = QStringLiteral("0042");
        BAREMOS.reset();
        BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2.1");
        INTERCAMBIO.reset();
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_share->path() + u'/';
        // The completion tests place lambdas that capture their own locals in these two objects,
        // so both are reset before and after each test.
        VISUALIZARRESULTADOS.reset();
        SESIONPASOS.reset();
    }
    void cleanup()
    {
        // The preview hook captures a local list of its test by reference and must not outlive it.
        informe::Report::setPreviewHook(nullptr);
        VISUALIZARRESULTADOS.reset();
        SESIONPASOS.reset();
        INTERCAMBIO.reset();
        m_servicios.reset();
        m_dialogs.reset();
        // Checked before the program folder is removed, so a connection left open is reported.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        m_share.reset();
        m_dir.reset();
        m_runner.reset();
    }

    // Without a window manager the screen is centred by itself and a test window covers the
    // screen's available area (the offscreen platform runs none).
    void placedWithoutWindowManager()
    {
        // Taken from the screen in use, so the test does not depend on a particular resolution.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        TFormVisualizarResultados p;
        QCOMPARE(p.size(), QSize(688, 488));
        QCOMPARE(p.geometry().center(), area.center());
        TFormPrueba prueba;
        QCOMPARE(prueba.geometry(), area);
    }

    // The repeat hint appears only on a first showing; either flag alone is enough to hide it.
    void initialState_data()
    {
        QTest::addColumn<bool>("pasoFinal");
        QTest::addColumn<bool>("seRepitio");
        QTest::addColumn<bool>("pista");
        QTest::newRow("first showing") << false << false << true;
        QTest::newRow("after a repetition") << true << false << false;
        QTest::newRow("resumed repetition") << false << true << false;
    }
    void initialState()
    {
        QFETCH(bool, pasoFinal);
        QFETCH(bool, seRepitio);
        QFETCH(bool, pista);
        VISUALIZARRESULTADOS.PASOFINAL = pasoFinal;
        MDIPRINCIPAL.SEREPITIOPRUEBAS = seRepitio;
        // This value and the saved mark below imitate remains of an earlier exam. The screen must
        // clear both, or that result could pass for the new one.
        MDIPRINCIPAL.RESULTESTADOEXAMEN = QStringLiteral("A");
        VISUALIZARRESULTADOS.EXAMENGUARDARDO = true;
        TFormVisualizarResultados p;
        p.show();
        QCOMPARE(p.windowTitle(), QStringLiteral("Visualizar Resultados"));
        QCOMPARE(p.size(), QSize(688, 488));
        QCOMPARE(p.Label_repetir->isVisible(), pista);
        QVERIFY(p.Button_DetalleResultados->isEnabled());
        for (QPushButton *b : {p.Button_Imprimir, p.Button_ExportarPDF, p.Button_GuardarExamen, p.Button_Finalizar})
            QVERIFY(!b->isEnabled());
        QVERIFY(!p.Panel_EstadoObservaciones->isVisible());
        QVERIFY(!p.CheckBox_Todas->isVisible());
        QVERIFY(!p.CheckBox_Frenado->isEnabled());
        // Five states and no preselection, so the placeholder shows. What gets stored is the
        // item's data, not its text: index 2 shows "CON RESTRICCION" and stores "R".
        QCOMPARE(p.ComboBox_EstadoExamen->count(), 5);
        QCOMPARE(p.ComboBox_EstadoExamen->currentIndex(), -1);
        QCOMPARE(p.ComboBox_EstadoExamen->placeholderText(), QStringLiteral("Seleccionar..."));
        QCOMPARE(p.ComboBox_EstadoExamen->itemText(2), QStringLiteral("CON RESTRICCION"));
        QCOMPARE(p.ComboBox_EstadoExamen->itemData(2).toString(), QStringLiteral("R"));
        QCOMPARE(MDIPRINCIPAL.RESULTESTADOEXAMEN, QString());
        QVERIFY(!VISUALIZARRESULTADOS.EXAMENGUARDARDO);
    }

    // "Ver Resultado Pruebas" opens the current-exam report; its summary shows the T scores.
    void reportShowsTScores()
    {
        QStringList vistos;
        // Adds two entries per preview, the title and the rendered page, so a size of 2 below
        // means one preview.
        informe::Report::setPreviewHook([&vistos](const informe::Report &r) { vistos << r.title() << r.renderHtml(); });
        TFormVisualizarResultados p;
        p.show();
        // Queued before the click because the report runs its own modal loop and the click does
        // not return until it closes. The lambda runs inside that loop and has to close the report
        // itself.
        QTimer::singleShot(0, [] {
            auto *r = qobject_cast<TFormReporte *>(QApplication::activeModalWidget());
            QVERIFY(r);
            QCOMPARE(r->Label_NomEval->text(), QStringLiteral("ANA MARIA RIOS"));
            QCOMPARE(r->Label_Numdoc->text(), QStringLiteral("CC 123"));
            r->Button_ReportesResumen->click();
            r->Button2->click();
        });
        p.Button_DetalleResultados->click();
        QCOMPARE(vistos.size(), 2);
        QCOMPARE(vistos.at(0), QStringLiteral("Resumen Resultados 123"));
        // The cell tags are part of the search text, so a score found inside a longer number does
        // not count.
        for (const char *t : {"<td>55</td>", "<td>54</td>", "<td>48</td>", "<td>60</td>", "<td>57</td>", "<td>52</td>"})
            QVERIFY2(vistos.at(1).contains(QString::fromLatin1(t)), t);
        QVERIFY(p.Panel_EstadoObservaciones->isVisible());
        QVERIFY(p.Button_GuardarExamen->isEnabled());
    }

    // Local exam from a request: state and observations are required; then saved and exported.
    void saveLocalRequest()
    {
        TFormVisualizarResultados p;
        // An empty function in place of the report: the click on the details button goes on at
        // once, with no modal window.
        p.abrirReporte = [] {};
        p.show();
        // Two refused attempts: first no state, then observations of blanks only, which count as
        // empty. Each one asks for confirmation before it complains, hence four texts.
        guardar(p, -1, QStringLiteral("algo"));
        guardar(p, 0, QStringLiteral("   "));
        QCOMPARE(m_dialogs->texts(), (QStringList{"Desea Guardar este Examén?", "Debe seleccionar Estado Examén!!",
                                                  "Desea Guardar este Examén?", "Debe ingresar Observaciones..!!"}));
        QCOMPARE(m_dialogs->requests.at(0).title, QStringLiteral("Guardar Examenes"));
        QCOMPARE(m_dialogs->requests.at(0).kind, Dialogs::Kind::OkCancel);
        QCOMPARE(contarFilas("pr_general_resumen"), 0);

        // Drops the four texts above so that the later comparison covers the successful save
        // alone.
        m_dialogs->requests.clear();
        // Index 2 is stored as "R". The text loses its outer blanks and its double quotes become
        // single ones, giving Usa 'lentes' in both tables.
        guardar(p, 2, QStringLiteral("  Usa \"lentes\"  "));
        const QVariantMap g = primeraFila("select RESULTADO, OBSERVACIONES, ENVIADORED from pr_general_resumen");
        QCOMPARE(g.value("RESULTADO").toString(), QStringLiteral("R"));
        QCOMPARE(g.value("OBSERVACIONES").toString(), QStringLiteral("Usa 'lentes'"));
        QCOMPARE(g.value("ENVIADORED").toString(), QStringLiteral("S")); // the PDF reached the share
        QCOMPARE(primeraFila("select OBSERVACIONES from bd_general").value("OBSERVACIONES").toString(), QStringLiteral("Usa 'lentes'"));
        QVERIFY(VISUALIZARRESULTADOS.EXAMENGUARDARDO && p.YA_GUARDO);
        for (QPushButton *b : {p.Button_Imprimir, p.Button_ExportarPDF, p.Button_Finalizar})
            QVERIFY(b->isEnabled());
        QVERIFY(!p.Button_GuardarExamen->isEnabled());
        QVERIFY(!p.ComboBox_EstadoExamen->isEnabled() && !p.Memo_Observaciones->isEnabled());
        QVERIFY(!p.Label_repetir->isVisible());
        QCOMPARE(comandos("/usr/bin/wkhtmltopdf"), 1);
        QVERIFY(QFileInfo::exists(m_share->filePath("resumen.dat")));
        QCOMPARE(m_dialogs->texts(), (QStringList{"Desea Guardar este Examén?", "El PDF fue exportado con Exito."}));
        // -1 tells the completion routine that no save is pending, so it does not store the exam a
        // second time.
        QCOMPARE(MDIPRINCIPAL.GUARDARTODO, -1);
        // init() wrote "0" here.
        QCOMPARE(settpru::leer().at(0), QStringLiteral("1"));

        // The report again does not offer the save again; "Finalizar" closes.
        p.Button_DetalleResultados->click();
        QVERIFY(!p.Button_GuardarExamen->isEnabled());
        p.Button_Finalizar->click();
        QCOMPARE(p.result(), int(QDialog::Accepted));
    }

    // The station dies at the first box after the save (the converter failed): the summary files
    // are already there, and exactly as the uninterrupted save leaves them.
    void summaryFilesBeforeAnyBox()
    {
        // Exit code 1 and no output file: the conversion fails and leads to an error box.
        m_runner->answer = [](const Command &) { return CommandResult{true, 1, {}, {}}; };
        const QString salida = m_share->filePath("Output/CC" + fx.documento + "_");
        QByteArray resumenEnLaCaja;
        QStringList serviciosEnLaCaja;
        QStringList datEnLaCaja;
        // Called for every box. It passes over the OkCancel confirmation and takes its snapshot at
        // the first box after it; once the snapshot is no longer null, later boxes are ignored.
        m_dialogs->onRequest = [&](const Dialogs::Request &r) {
            if (r.kind == Dialogs::Kind::OkCancel || !resumenEnLaCaja.isNull())
                return;
            QFile f(m_share->filePath("resumen.dat"));
            // A missing file gives an empty but non-null array. The snapshot is then not taken
            // again at a later box, and the isEmpty() check below fails.
            resumenEnLaCaja = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("");
            serviciosEnLaCaja = m_servicios->calls();
            datEnLaCaja = QDir(m_share->filePath("Output")).entryList({"*.dat"});
        };
        TFormVisualizarResultados p;
        p.abrirReporte = [] {};
        guardar(p, 0, QStringLiteral("sin novedad"));
        QCOMPARE(m_dialogs->texts().size(), 2);
        QVERIFY(m_dialogs->texts().at(1).startsWith(QStringLiteral("No se pudo generar el PDF del examen")));
        QVERIFY(!resumenEnLaCaja.isEmpty());
        QVERIFY(serviciosEnLaCaja.contains("ENVIARARCHPLANODOCUMENTOACTUAL(" + fx.documento + "," + fx.tipo + ")"));
        QCOMPARE(datEnLaCaja.size(), 1);
        // Read again after the save has ended: equal content means nothing was left to be written
        // after the box.
        QFile f(m_share->filePath("resumen.dat"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), resumenEnLaCaja);
        QCOMPARE(QDir(m_share->filePath("Output")).entryList({"*.dat"}), datEnLaCaja);
    }

    // The summary-file writer fails (its folder cannot be written): its error is shown and the
    // PDF export still runs.
    void endStepsIndependent()
    {
        QFile::remove(m_share->filePath("Output"));
        {
            // A plain file under the folder's name keeps the folder from being created, so the
            // writer fails.
            QFile bloqueo(m_share->filePath("Output"));
            QVERIFY(bloqueo.open(QIODevice::WriteOnly)); // a file where the folder should be
        }
        TFormVisualizarResultados p;
        p.abrirReporte = [] {};
        guardar(p, 0, QStringLiteral("sin novedad"));
        // The save itself stands although a later step failed.
        QVERIFY(p.YA_GUARDO);
        QCOMPARE(comandos("/usr/bin/wkhtmltopdf"), 1);
        QVERIFY(m_dialogs->texts().size() >= 2);
        QVERIFY(m_dialogs->texts().at(1).startsWith(QStringLiteral("No se pudo escribir el archivo")));
    }

    // Web exam: saved with neither state nor observations, no automatic PDF; "Exportar PDF" by hand.
    void saveWebExam()
    {
        // Must come before the screen is built, because the mode and the type decide what it
        // requires.
        fx.sesion(kWeb, QStringLiteral("W"));
        TFormVisualizarResultados p;
        p.abrirReporte = [] {};
        // The same input that saveLocalRequest() sees refused is accepted for a web exam.
        guardar(p, -1, QString());
        QCOMPARE(primeraFila("select RESULTADO from pr_general_resumen").value("RESULTADO").toString(), QString());
        QCOMPARE(comandos("/usr/bin/wkhtmltopdf"), 0);
        QVERIFY(!QFileInfo::exists(m_share->filePath("resumen.dat")));
        // The converter count goes from 0 to 1, so this run comes from the button and not from the
        // save.
        p.Button_ExportarPDF->click();
        QCOMPARE(comandos("/usr/bin/wkhtmltopdf"), 1);
        p.Button_Imprimir->click();
        QCOMPARE(comandos("/usr/bin/firefox"), 1);
    }

    // Standard examinee file: the state panel is never shown; an empty state is stored.
    void standardFileHidesState()
    {
        // Still local mode; the type "S" alone removes the demand for a state.
        fx.sesion(kLocal, QStringLiteral("S"));
        TFormVisualizarResultados p;
        p.abrirReporte = [] {};
        p.show();
        p.Button_DetalleResultados->click();
        QVERIFY(!p.Panel_EstadoObservaciones->isVisible());
        QVERIFY(p.Button_GuardarExamen->isEnabled());
        p.Button_GuardarExamen->click();
        QCOMPARE(contarFilas("pr_general_resumen"), 1);
    }

    void cancelSavesNothing()
    {
        // Refuses the confirmation. The exam stays unsaved, and the screen can save again but not
        // finish.
        m_dialogs->answers = {false};
        TFormVisualizarResultados p;
        p.abrirReporte = [] {};
        guardar(p, 0, QStringLiteral("ok"));
        QCOMPARE(contarFilas("pr_general_resumen"), 0);
        QVERIFY(p.Button_GuardarExamen->isEnabled());
        QVERIFY(!p.Button_Finalizar->isEnabled());
    }

    // A failed save leaves the screen ready to save again.
    void failedSaveCanBeRepeated()
    {
        {
            DbConnection db;
            // A SQLite trigger that aborts every insert into the general summary, so the save
            // fails inside the database.
            db.exec("create trigger falla before insert on pr_general_resumen begin select raise(abort, 'bloqueo'); end");
        }
        TFormVisualizarResultados p;
        p.abrirReporte = [] {};
        guardar(p, 0, QStringLiteral("ok"));
        QVERIFY(m_dialogs->texts().value(1).startsWith(QStringLiteral("No se pudo guardar el examen")));
        QVERIFY(p.Button_GuardarExamen->isEnabled() && !p.Button_Finalizar->isEnabled() && !p.YA_GUARDO);
        // No attention summary row remains either, so a failed save does not leave the tables half
        // filled.
        QCOMPARE(contarFilas("pr_atencion_resumen"), 0);
        {
            DbConnection db;
            db.exec("drop trigger falla");
        }
        // The state and the observations are still on the screen, so a second click is enough.
        p.Button_GuardarExamen->click();
        QCOMPARE(contarFilas("pr_general_resumen"), 1);
        QVERIFY(p.Button_Finalizar->isEnabled());
    }

    // Ctrl+R: the repeat choice, the all-tests box, "Continuar" writing the progress file.
    void repeatMode()
    {
        TFormVisualizarResultados p;
        p.show();
        // The hint at its place, clear of the button below it.
        QCOMPARE(p.Label_repetir->pos(), QPoint(40, 274));
        QVERIFY2(p.Label_repetir->geometry().bottom() + 2 < p.Button_DetalleResultados->y(),
                 qPrintable(QString::number(p.Label_repetir->geometry().bottom())));
        // Ctrl must be the only modifier; with Shift added nothing happens.
        QTest::keyClick(&p, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!VISUALIZARRESULTADOS.REPETIRPRUEBAS);
        // Sent to a button, because the shortcut has to work whichever control has the focus.
        QTest::keyClick(p.Button_DetalleResultados, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(VISUALIZARRESULTADOS.REPETIRPRUEBAS);
        QVERIFY(p.CheckBox_Todas->isVisible() && p.LabelRealizarTodas->isVisible());
        QVERIFY(!p.CheckBox_Todas->isChecked());
        QCOMPARE(p.Button_Finalizar->text(), QStringLiteral("Continuar"));
        QVERIFY(p.Button_Finalizar->isEnabled());
        for (QWidget *w : std::initializer_list<QWidget *>{p.Label_repetir, p.Button_DetalleResultados, p.Panel_EstadoObservaciones,
                                                          p.Button_Imprimir, p.Button_ExportarPDF, p.Button_GuardarExamen})
            QVERIFY(!w->isVisible());
        QCOMPARE(p.LabelNota->text(), QStringLiteral("(*) Debe seleccionar Una ó mas Pruebas."));
        QVERIFY(p.CheckBox_Frenado->isEnabled());

        // Clicking the label toggles the box. While all tests are chosen the single boxes are
        // ticked and locked, so none can be taken out alone, and the flags in MDIPRINCIPAL follow.
        p.LabelRealizarTodasClick();
        QVERIFY(p.CheckBox_Todas->isChecked());
        for (QCheckBox *c : {p.CheckBox_Atencion, p.CheckBox_Percepcion})
            QVERIFY(c->isChecked() && !c->isEnabled());
        QVERIFY(MDIPRINCIPAL.HACERATENCION && MDIPRINCIPAL.HACERPERCEPCION && MDIPRINCIPAL.HACERBIMANUALGRUESA);
        // The note is overwritten with 35 blanks, not with an empty text, so the comparison needs
        // the exact length.
        QCOMPARE(p.LabelNota->text(), QString(35, u' '));
        QCOMPARE(p.LabelRealizarTodas->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        p.LabelRealizarTodasClick();
        QVERIFY(!p.CheckBox_Atencion->isChecked() && p.CheckBox_Atencion->isEnabled());
        QVERIFY(!MDIPRINCIPAL.HACERATENCION);
        QCOMPARE(p.LabelRealizarTodas->palette().color(QPalette::WindowText), QColor(0xAA, 0xAA, 0xAA));

        // The toggle above left no test chosen, so "Continuar" complains and the screen stays
        // open.
        p.Button_Finalizar->click();
        QCOMPARE(m_dialogs->texts(), QStringList{"Seleccione Una o Mas Pruebas!!!!"});
        QVERIFY(p.isVisible());

        // Snapshot of the progress file. The whole list is compared later, so a change in any line
        // other than 11, 12 and 19 fails too.
        const QStringList antes = settpru::leer();
        p.CheckBox_Frenado->click();
        QVERIFY(MDIPRINCIPAL.HACERFRENADO);
        p.Button_Finalizar->click();
        QVERIFY(!p.isVisible());
        QStringList esperado = antes;
        esperado[11] = QStringLiteral("1");
        // init() set this line to "1"; choosing the braking test puts it back to "0".
        esperado[12] = QStringLiteral("0");
        esperado[19] = QStringLiteral("1");
        QCOMPARE(settpru::leer(), esperado);
        QVERIFY(!VISUALIZARRESULTADOS.EXAMENGUARDARDO);
    }

    // The three situations in which Ctrl+R must do nothing.
    void repeatRefused_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("after the save") << 0;
        QTest::newRow("resumed repetition") << 1;
        QTest::newRow("showing after a repetition") << 2;
    }
    void repeatRefused()
    {
        QFETCH(int, caso);
        if (caso == 1)
            MDIPRINCIPAL.SEREPITIOPRUEBAS = true;
        // Here the repeat flag is already true from the repetition before, so the check compares
        // with the value read before the key, not with false.
        if (caso == 2)
            VISUALIZARRESULTADOS.REPETIRPRUEBAS = VISUALIZARRESULTADOS.PASOFINAL = true;
        TFormVisualizarResultados p;
        p.abrirReporte = [] {};
        p.show();
        if (caso == 0)
            guardar(p, 0, QStringLiteral("ok"));
        const bool antes = VISUALIZARRESULTADOS.REPETIRPRUEBAS;
        QTest::keyClick(&p, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(VISUALIZARRESULTADOS.REPETIRPRUEBAS, antes);
        QVERIFY(!p.CheckBox_Todas->isVisible());
        QCOMPARE(p.Button_Finalizar->text(), QStringLiteral("Finalizar"));
    }

    // The completion routine: screen, repeat of the braking test, second screen, save, delivery.
    void completionWithRepeat_data()
    {
        // Delivery depends on mode and connection: local goes to the network folder, web on-line
        // to the web system, and web off-line delivers nothing.
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("enLinea");
        QTest::addColumn<QStringList>("entrega");
        QTest::newRow("local") << kLocal << true << QStringList{"ENVIODATOSRED(123,CC,154)"};
        QTest::newRow("web on-line") << kWeb << true << QStringList{"ENVIODATOSQUVOWEB(123,CC)"};
        QTest::newRow("web off-line") << kWeb << false << QStringList{};
    }
    void completionWithRepeat()
    {
        QFETCH(QString, modo);
        QFETCH(bool, enLinea);
        QFETCH(QStringList, entrega);
        fx.sesion(modo, modo == kWeb ? QStringLiteral("W") : QStringLiteral("S"));
        CONFIGURACION.USONOFUERADELINEA = enLinea;
        QStringList pasos;
        // Replaces the sequencer and notes its starting step and two flags, so no test window
        // opens.
        SESIONPASOS.ctrPruebas = [&pasos](VentanaSesion &) {
            pasos << QStringLiteral("CTRPRUEBAS %1 frenado=%2 atencion=%3")
                         .arg(MDIPRINCIPAL.CONTROLPRUEBAS)
                         .arg(MDIPRINCIPAL.HACERFRENADO)
                         .arg(MDIPRINCIPAL.HACERATENCION);
        };
        int pantalla = 0;
        // Plays the operator. The first screen chooses to repeat braking and continues; the second
        // saves and finishes.
        VISUALIZARRESULTADOS.mostrarPantalla = [&](TFormVisualizarResultados &p) {
            ++pantalla;
            p.abrirReporte = [] {};
            if (pantalla == 1) {
                // isVisibleTo() tells whether the label would show if the screen did. isVisible()
                // would be false here because the screen itself is never shown.
                QVERIFY(p.Label_repetir->isVisibleTo(&p));
                QVERIFY(p.CheckBox_AtencionKeyDown(Qt::Key_R, Qt::ControlModifier));
                p.CheckBox_Frenado->setChecked(true);
                p.Button_FinalizarClick();
            } else {
                QVERIFY(VISUALIZARRESULTADOS.PASOFINAL);
                QVERIFY(!p.Label_repetir->isVisibleTo(&p));
                // Either answer to the key is accepted, as long as the repeat choice does not
                // appear.
                QVERIFY(!p.CheckBox_AtencionKeyDown(Qt::Key_R, Qt::ControlModifier) || !p.CheckBox_Todas->isVisibleTo(&p));
                // No state is given; the sessions used here, web "W" and local "S", do not need
                // one.
                guardar(p, -1, QString());
                p.Button_FinalizarClick();
            }
        };
        CONTROLREPETICIONPRUEBASENVIODATOS(static_cast<QWidget *>(nullptr));
        QCOMPARE(pantalla, 2);
        // The sequencer runs once, from step 1, with only braking requested.
        QCOMPARE(pasos, QStringList{"CTRPRUEBAS 1 frenado=1 atencion=0"});
        // Two screens but a single row: the repetition does not store the exam twice.
        QCOMPARE(contarFilas("pr_general_resumen"), 1);
        QCOMPARE(MDIPRINCIPAL.GUARDARTODO, -1);
        QStringList llamadas = m_servicios->calls();
        // Sending the flat file belongs to the save, not to the delivery, so these calls are
        // removed before comparing.
        llamadas.removeAll(QStringLiteral("ENVIARARCHPLANODOCUMENTOACTUAL(123,CC)"));
        QCOMPARE(llamadas, entrega);
    }

    // A screen left without its save: saved by the routine only when GUARDARTODO asks for it.
    void completionSavesWhenAsked_data()
    {
        QTest::addColumn<int>("guardarTodo");
        QTest::addColumn<int>("filas");
        QTest::newRow("left unsaved (-1)") << -1 << 0;
        QTest::newRow("save requested (1)") << 1 << 1;
    }
    // With 1 the routine saves the exam by itself, leaves one row and sets the request back to 0.
    // With -1 nothing is stored and the value stays -1.
    void completionSavesWhenAsked()
    {
        QFETCH(int, guardarTodo);
        QFETCH(int, filas);
        MDIPRINCIPAL.GUARDARTODO = guardarTodo;
        // Leaves the screen at once without pressing save.
        VISUALIZARRESULTADOS.mostrarPantalla = [](TFormVisualizarResultados &p) { p.reject(); };
        CONTROLREPETICIONPRUEBASENVIODATOS(static_cast<QWidget *>(nullptr));
        QCOMPARE(contarFilas("pr_general_resumen"), filas);
        QCOMPARE(MDIPRINCIPAL.GUARDARTODO, guardarTodo > 0 ? 0 : guardarTodo);
    }
};

QTEST_MAIN(TestFinExamen)
#include "tst_finexamen.moc"

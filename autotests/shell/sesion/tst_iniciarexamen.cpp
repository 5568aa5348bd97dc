// Exam start: unfinished-exam question, panel check, source letter and mode, web account, and
// the key taken from the patient list.
#include "platform/clock.h"
#include "results/almacen/basedatos.h"
#include "entornosesion.h"
#include "sesionfakes.h"
#include "shell/sesion/iniciarexamen.h"
#include "core/settpru.h"
#include "testsupport.h"

#include <QLabel>
#include <QListWidget>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {

const QString kLocal = QStringLiteral("Modo Local");
const QString kWeb = QStringLiteral("Gestión Quvo Web");

// The progress file of an open exam; chosen/done per test in test order.
QStringList settpruAbierto(const QList<QPair<bool, bool>> &pruebas, const QString &letra)
{
    // The first entry "0" marks the exam as open; a closed one has "1" there. The seven entries up
    // to "40" are fixed and come before the test flags.
    QStringList l = {QStringLiteral("0"), QStringLiteral("ANA"), QStringLiteral("PEREZ"), QStringLiteral("CC777"),
                     QStringLiteral("1700000000"), QStringLiteral("15"), QStringLiteral("40")};
    for (const auto &p : pruebas)
        l << (p.first ? QStringLiteral("1") : QStringLiteral("0")) << (p.second ? QStringLiteral("1") : QStringLiteral("0"));
    l << QStringLiteral("0") << letra;
    return l;
}

int filasGeneral()
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from bd_general"));
    q.next();
    return q.value(0).toInt();
}

// The row uses the same exam number 40 and document CC777 as settpruAbierto(), so the tables and
// the progress file describe one exam. Its survival shows that an unfinished exam was not
// discarded.
void insertarFilaGeneral()
{
    DbConnection db;
    db.exec(QStringLiteral("insert into bd_general (NEXAMEN, TIPODOC, NDOCUMENTO) values (?, ?, ?)"),
            {QVariant(40), QStringLiteral("CC"), QStringLiteral("777")});
}

} // namespace

// EntornoSesion supplies the window, the recorders and the temporary directory that the slots use
// by name. QObject has to stay the first base, as moc requires.
class TestIniciarExamen : public QObject, private EntornoSesion {
    Q_OBJECT

    FakePanelSink panel;
    // Filled by the resume step that init() installs. The mode and letter are copied at that
    // moment because INICIOPRUEBA puts the configured mode back before it returns, too late for a
    // test to see them.
    int reanudaciones = 0;
    QString modoAlReanudar;
    QString servicioAlReanudar;

    // The window only holds pointers to these widgets, so they live as long as the test object,
    // and init() has to bring them back to a known state each time.
    QLabel usuario, tituUsuario;
    QListWidget lista;

private slots:
    void init()
    {
        // Opens the common environment first; the panel, steps and widgets set below would
        // otherwise be assigned to a session that is not ready yet.
        abrirEntornoSesion();
        panel.enviados.clear();
        PANELLINK.SDPOSERIALCONEX = &panel;
        // The value for a panel that answers. Tests of a silent panel set it to 0 and expect the
        // refusal with code 0001.
        PANELLINK.VERIFICARPANEL = 1;
        reanudaciones = 0;
        // The steps after the start are replaced by these functions, so a test ends where the
        // start hands over, and resuming only leaves a count and the values in force.
        SESIONPASOS.reanudar = [this](VentanaSesion &) {
            ++reanudaciones;
            modoAlReanudar = MDIPRINCIPAL.MODEUSO;
            servicioAlReanudar = MDIPRINCIPAL.SERVICIO_MODEUSO;
        };
        SESIONPASOS.ctrPruebas = [](VentanaSesion &) {};
        SESIONPASOS.finExamen = [](VentanaSesion &) {};
        lista.clear();
        usuario.clear();
        tituUsuario.setVisible(false);
        ventana.LabelUsuario = &usuario;
        ventana.LabelTituUsuario = &tituUsuario;
        ventana.ListBox_listapacientes = &lista;
        // Forgets commands recorded while the environment was opened, so an empty list in a test
        // means that the start itself ran nothing.
        runner->commands.clear();
    }

    void cleanup() { cerrarEntornoSesion(); }

    // A fresh station creates the progress file as a closed exam and starts without a question.
    void missingProgressFileIsCreatedAndExamStartsAsNew()
    {
        CONFIGURACION.USONOFUERADELINEA = false; // entry by hand
        INICIOPRUEBA(ventana, QString());
        // The leading 1 marks a closed exam, so no question about unfinished tests follows. Three
        // empty lines, sixteen zeros and an empty letter complete the 21 entries that
        // settpruAbierto() also has.
        QCOMPARE(dir->read(QStringLiteral("settpru")),
                 QByteArray("1\n\n\n\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n\n"));
        QVERIFY(dialogs->requests.isEmpty());
        QCOMPARE(ventanas->nombres, QStringList{QStringLiteral("TFormIngreso")});
        QCOMPARE(MDIPRINCIPAL.SERVICIO_MODEUSO, QStringLiteral("O"));
    }

    void silentPanelRefusesTheExam_data()
    {
        QTest::addColumn<bool>("vsync");
        QTest::newRow("sync on: F sent") << true;
        QTest::newRow("sync off: nothing sent") << false;
    }
    void silentPanelRefusesTheExam()
    {
        QFETCH(bool, vsync);
        PANELLINK.VERIFICARPANEL = 0;
        PANELLINK.VSYNC = vsync;
        // The configured mode is local while the key begins with W, so MODEUSO reading local at
        // the end shows that a refused start leaves the configured mode in force.
        MDIPRINCIPAL.MODEUSOPRINCIPAL = kLocal;
        INICIOPRUEBA(ventana, QStringLiteral("WCC123"));
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Error en la comunicación con el Panel. Codigo:0001")});
        QCOMPARE(panel.enviados, vsync ? QList<QByteArray>{QByteArrayLiteral("F")} : QList<QByteArray>{});
        QVERIFY(ventanas->nombres.isEmpty());
        // The patient data must not be requested, nor any command run, once the panel check has
        // failed.
        QVERIFY(srv->llamadas.isEmpty());
        QVERIFY(runner->commands.isEmpty());
        QCOMPARE(MDIPRINCIPAL.MODEUSO, kLocal);
    }

    // What waits for the start-up's share check (the last exam's summary files) runs when an exam
    // starts, before anything of the exam, and only once.
    void examStartRunsWhatWaitsForTheShareCheck()
    {
        PANELLINK.VERIFICARPANEL = 0;
        int corridas = 0;
        // Starts at -1 so that the 0 expected later can only come from the callback having run.
        qsizetype cajasAntes = -1;
        // With a silent panel the start fails early, and the callback still has to run. Counting
        // the message boxes from inside it gives 0, which places it before the refusal.
        ALTERMINARCONEXIONRED([&] {
            ++corridas;
            cajasAntes = dialogs->requests.size();
        });
        INICIOPRUEBA(ventana, QString());
        QCOMPARE(corridas, 1);
        QCOMPARE(cajasAntes, qsizetype(0));
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Error en la comunicación con el Panel. Codigo:0001")});
        // A second start and a direct end of the share check both find nothing waiting, so the
        // count stays at 1.
        INICIOPRUEBA(ventana, QString());
        CONEXIONREDTERMINADA();
        QCOMPARE(corridas, 1);
    }

    // The question lists the pending tests; Yes resumes with the letter of line 20.
    void unfinishedExamYesResumes()
    {
        // The first test is chosen and done and the third is chosen but not done, so only the
        // third is listed, as "- Frenado."; tests that were not chosen are left out.
        settpru::escribir(settpruAbierto({{true, true}, {false, false}, {true, false}, {false, false}, {false, false}, {false, false}},
                                         QStringLiteral("S")));
        MDIPRINCIPAL.MODEUSOPRINCIPAL = kWeb;
        MDIPRINCIPAL.MODEUSO = kWeb;
        dialogs->answers = {true};
        INICIOPRUEBA(ventana, QStringLiteral("WCC999"));
        QCOMPARE(dialogs->requests.size(), 1);
        QCOMPARE(dialogs->requests[0].kind, Dialogs::Kind::YesNo);
        QCOMPARE(dialogs->requests[0].title, QStringLiteral("Finalización de Prueba: Pendiente"));
        const QString lfcr = QStringLiteral("\n\r");
        // The whole text is compared, including line breaks written as \n\r in that order. The
        // date appears as the raw number held in the progress file.
        QCOMPARE(dialogs->requests[0].text,
                 QStringLiteral("El Examen Con Datos. ") + lfcr + QStringLiteral("Nombre:ANA PEREZ") + lfcr
                     + QStringLiteral("Documento:CC777, Fecha: 1700000000") + lfcr + QStringLiteral("NumeroConsecutivo:15")
                     + lfcr + QStringLiteral("Pruebas sin Finalizar.") + lfcr + QStringLiteral("- Frenado.") + lfcr
                     + QStringLiteral("Desea Cerrar ó Continuar Con estas Pruebas Pendientes?") + lfcr
                     + QStringLiteral("Si: Continua las Pruebas Pendientes,") + lfcr
                     + QStringLiteral("No: Cierra las pruebas pendientes."));
        QCOMPARE(reanudaciones, 1);
        // The letter comes from the progress file, not from the key "WCC999" of this call: the
        // pending exam is resumed and the requested one is not started.
        QCOMPARE(servicioAlReanudar, QStringLiteral("S"));
        // Letter S makes the resumed exam run in local mode although the station is configured for
        // web; the next check shows the change lasting only for the resume.
        QCOMPARE(modoAlReanudar, kLocal);
        QCOMPARE(MDIPRINCIPAL.MODEUSO, kWeb); // back to the configured mode
        QVERIFY(ventanas->nombres.isEmpty());
    }

    void everyTestDoneAsksAboutTheUnsavedExam()
    {
        // The first and sixth tests are chosen and both are done, so no test is left to list and
        // the text warns of unsaved results instead.
        settpru::escribir(settpruAbierto({{true, true}, {false, false}, {false, false}, {false, false}, {false, false}, {true, true}},
                                         QStringLiteral("O")));
        dialogs->answers = {true};
        INICIOPRUEBA(ventana, QString());
        const QString lfcr = QStringLiteral("\n\r");
        // Only the end is compared, since the lines with the examinee's data are covered by the
        // test above.
        QVERIFY(dialogs->requests[0].text.endsWith(QStringLiteral("Pruebas sin Finalizar.") + lfcr
                                                   + QStringLiteral("* ESTA PRUEBA NO ESTA GUARDADA!!!.") + lfcr + lfcr
                                                   + QStringLiteral("Desea Cerrar ó Continuar Con Proceso de Pruebas Pendientes?")
                                                   + lfcr + QStringLiteral("Si: Continua Proceso de Pruebas Pendientes,")
                                                   + lfcr + QStringLiteral("No: Cierra las pruebas pendientes.")));
        QCOMPARE(reanudaciones, 1);
    }

    // "No" empties the work tables only once the exam can start: with a silent panel the
    // unfinished exam stays resumable.
    void unfinishedExamNoKeepsWorkTablesWhenPanelIsSilent()
    {
        settpru::escribir(settpruAbierto({{true, false}, {false, false}, {false, false}, {false, false}, {false, false}, {false, false}},
                                         QStringLiteral("O")));
        insertarFilaGeneral();
        PANELLINK.VERIFICARPANEL = 0;
        dialogs->answers = {false};
        INICIOPRUEBA(ventana, QString());
        QCOMPARE(dialogs->texts().last(), QStringLiteral("Error en la comunicación con el Panel. Codigo:0001"));
        QCOMPARE(filasGeneral(), 1);
        // The progress file must still say open, not just the table keep its row, because the next
        // start reads it to decide whether to ask again.
        QVERIFY(settpru::leerEstado().abierto);
        QCOMPARE(reanudaciones, 0);

        // Panel back: "No" now discards the exam and starts a new one.
        PANELLINK.VERIFICARPANEL = 1;
        CONFIGURACION.USONOFUERADELINEA = false;
        // Drops the question and the refusal from the first attempt, so the count of 1 below
        // refers to the second attempt alone.
        dialogs->requests.clear();
        dialogs->answers = {false};
        INICIOPRUEBA(ventana, QString());
        QCOMPARE(dialogs->requests.size(), 1);
        // The row is gone although the operator has not filled in the new exam yet: discarding
        // happens once the checks have passed, when the entry window is reached.
        QCOMPARE(filasGeneral(), 0);
        QCOMPARE(reanudaciones, 0);
        QCOMPARE(ventanas->nombres, QStringList{QStringLiteral("TFormIngreso")});
    }

    // "No" with a web exam and no account supplied: nothing starts and the tables are kept.
    void unfinishedExamNoKeepsWorkTablesWhenWebLoginFails()
    {
        settpru::escribir(settpruAbierto({{true, false}, {false, false}, {false, false}, {false, false}, {false, false}, {false, false}},
                                         QStringLiteral("W")));
        insertarFilaGeneral();
        MDIPRINCIPAL.MODEUSOPRINCIPAL = kWeb;
        dialogs->answers = {false};
        INICIOPRUEBA(ventana, QString());
        // The login window was asked for once, so the start got past the question and stopped at
        // the account, before the point where the tables are emptied.
        QCOMPARE(srv->veces(QStringLiteral("MOSTRARLOGINQUVOWEB")), 1);
        QCOMPARE(filasGeneral(), 1);
        QVERIFY(ventanas->nombres.isEmpty());
    }

    // Empty list with an open exam: "No" only looks; then the list message and refresh follow.
    void emptyListAndNoOnlyLooks()
    {
        settpru::escribir(settpruAbierto({{true, false}, {false, false}, {false, false}, {false, false}, {false, false}, {false, false}},
                                         QStringLiteral("O")));
        insertarFilaGeneral();
        dialogs->answers = {false};
        // Goes through the button and not INICIOPRUEBA, because the check for an empty patient
        // list belongs to the button. The question about the open exam comes first, then the list
        // message.
        Button_IniciarClick(ventana);
        QCOMPARE(dialogs->texts().size(), 2);
        QCOMPARE(dialogs->texts().at(1), QStringLiteral("NO Hay Pacientes en la Lista.."));
        QCOMPARE(srv->llamadas, QStringList{QStringLiteral("VERLISTADOPACIENTES")});
        // The same answer "No" discards the exam when a new one can start; with no patient to
        // start, the row has to stay.
        QCOMPARE(filasGeneral(), 1);
        QVERIFY(!MDIPRINCIPAL.VERIFICAEXAMENSINTERMINAR);
        QVERIFY(runner->commands.isEmpty());
    }

    void webModeWithoutAccount_data()
    {
        QTest::addColumn<bool>("loginAcepta");
        QTest::newRow("login closed without account") << false;
        QTest::newRow("login accepts an account") << true;
    }
    void webModeWithoutAccount()
    {
        QFETCH(bool, loginAcepta);
        // The station is configured as local and the W of the key asks for web mode, so the
        // account is needed for this one exam only.
        MDIPRINCIPAL.MODEUSOPRINCIPAL = kLocal;
        // Acts as the login window: on acceptance it stores both user and password before
        // returning true, as the start reads the account from CONFIGURACION afterwards.
        srv->login = [loginAcepta](QWidget *) {
            if (loginAcepta) {
                CONFIGURACION.USUARIO_QUVOWEB = QStringLiteral("estacion1");
                CONFIGURACION.PASSWORD_QUVOWEB = QStringLiteral("clave");
            }
            return loginAcepta;
        };
        // Both labels begin with a visible title and an old name, so the failing row proves that
        // they are cleared and hidden and do not merely stay as init() left them.
        tituUsuario.setVisible(true);
        usuario.setText(QStringLiteral("antes"));
        INICIOPRUEBA(ventana, QStringLiteral("WCC123"));
        QCOMPARE(srv->veces(QStringLiteral("MOSTRARLOGINQUVOWEB")), 1);
        if (loginAcepta) {
            QCOMPARE(usuario.text(), QStringLiteral("estacion1"));
            QVERIFY(!tituUsuario.isHidden());
            // The exam ran in web mode: the web queue was asked for the identification.
            QVERIFY2(srv->llamadas.contains(QStringLiteral("GETDATOSUSUARIOQUVOWEB(CC123)")), qPrintable(srv->llamadas.join(QLatin1Char('|')) + dialogs->texts().join(QLatin1Char('|'))));
            // The W is taken off the key and the rest, CC123, is the identification sent. One call
            // is expected, so the data is not fetched again later in the start.
            QCOMPARE(srv->veces(QStringLiteral("GETDATOSUSUARIOQUVOWEB(CC123)")), 1);
        } else {
            QCOMPARE(usuario.text(), QString());
            QVERIFY(tituUsuario.isHidden());
            QCOMPARE(srv->llamadas, QStringList{QStringLiteral("MOSTRARLOGINQUVOWEB")});
            QVERIFY(runner->commands.isEmpty());
        }
        // Holds for both rows: the mode goes back to the configured one whether the exam started
        // or the login was given up.
        QCOMPARE(MDIPRINCIPAL.MODEUSO, kLocal);
    }

    // A stored user without a password is no account: the login window is asked for, the user is
    // shown and nothing starts.
    void webAccountWithoutPasswordStartsNothing()
    {
        MDIPRINCIPAL.MODEUSOPRINCIPAL = kWeb;
        CONFIGURACION.USUARIO_QUVOWEB = QStringLiteral("estacion1");
        INICIOPRUEBA(ventana, QString());
        // The list holds this single call, so no patient data was requested after the login ended
        // without a password.
        QCOMPARE(srv->llamadas, QStringList{QStringLiteral("MOSTRARLOGINQUVOWEB")});
        QCOMPARE(usuario.text(), QStringLiteral("estacion1"));
        QVERIFY(runner->commands.isEmpty());
    }

    void startButtonPicksTheKey_data()
    {
        QTest::addColumn<int>("seleccion"); // -1 none
        QTest::addColumn<QString>("esperado");
        QTest::newRow("selected entry") << 1 << QStringLiteral("GETDATOSUSUARIOCARPETA(CC22)");
        QTest::newRow("none selected: first entry") << -1 << QStringLiteral("GETDATOSUSUARIOCARPETA(CC11)");
    }
    void startButtonPicksTheKey()
    {
        QFETCH(int, seleccion);
        QFETCH(QString, esperado);
        // A key is the source letter followed by the identification: "OCC22" is source O and
        // document CC22. The entry shows a different text, so the start has to take the key from
        // the user data.
        for (const QString &k : {QStringLiteral("OCC11"), QStringLiteral("OCC22")}) {
            auto *item = new QListWidgetItem(QStringLiteral("[O] ") + k.mid(1), &lista);
            item->setData(Qt::UserRole, k);
        }
        // Row -1 leaves no entry current, and the start then falls back to the first one, CC11.
        lista.setCurrentRow(seleccion);
        // Share mounted so the request source is read.
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = dir->path();
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = true;
        Button_IniciarClick(ventana);
        // Counted by name without the argument, so a second request for another patient would fail
        // here even if the expected one is also present.
        QCOMPARE(srv->veces(QStringLiteral("GETDATOSUSUARIOCARPETA")), 1);
        QVERIFY2(srv->llamadas.contains(esperado), qPrintable(srv->llamadas.join(QLatin1Char('|'))));
        QVERIFY(!dialogs->texts().contains(QStringLiteral("NO Hay Pacientes en la Lista..")));
    }
};

// The labels and the list are members of the test object, and widgets can only be constructed once
// the QApplication made by this macro exists.
QTEST_MAIN(TestIniciarExamen)
#include "tst_iniciarexamen.moc"

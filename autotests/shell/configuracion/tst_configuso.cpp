// "Configuracion de Uso": what the window shows of the settings, the save's early ends (no backup
// choice, blank user declined, web account not accepted), the share credential files and their
// modes, the SFTP host-key script and the services the save calls.
#include "fakeservicios.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/sftp.h"
#include "llavessftp.h"
#include "platform/daylog.h"
#include "platform/segundoplano.h"
#include "servidorsftp.h"
#include "shell/configuracion/frconfiguso.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace klov;
using namespace klov::testing;

namespace {
// The web mode's name as MDIPRINCIPAL.MODEUSO holds it; the tests also expect it in the mode
// description.
const QString WEB = QStringLiteral("Gestión Quvo Web");
// These four objects outlive a test, so a value left in one would show up in the next window;
// init() and cleanup() both call this.
void reiniciarUnidades()
{
    MDIPRINCIPAL.reset();
    CONFIGURACION.reset();
    ESTACION.reset();
    INTERCAMBIO.reset();
}
// Mode 0600 as Qt reports it on Unix: for a file owned by the running user, QFile::permissions()
// sets the User bits beside the Owner bits, so both pairs must be listed for an exact comparison.
// A group or other bit makes it fail.
const auto PRIVADO = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
} // namespace

// Each test sets the global settings, builds a TFrConfigUso over them, edits its fields and
// presses Button_Guardar, then compares the globals, the files in the temporary directory and what
// the recorders saw. The window is built after the settings are arranged because it shows what
// they hold at that moment.
class TestConfigUso : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    // The recorders and the services object are never handed to the window: they work by being
    // alive, so they must exist before a test presses save.
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<RecordingRunner> runner;
    std::unique_ptr<FakeServicios> servicios;

    // Baseline of a local-mode station with a complete share account and a backup choice, so a
    // test changes just the value it is about. The strings come back in expected results, for
    // example CENTRO as the second line of .cred and 22 as the SFTP port.
    void configuracionLocal()
    {
        auto &c = CONFIGURACION;
        MDIPRINCIPAL.MODEUSOPRINCIPAL = MDIPRINCIPAL.MODEUSO = QStringLiteral("Modo Local");
        c.CARPETACOMPARTIDA = QStringLiteral("//srv/compartida/klov");
        c.ID_CONFIG = QStringLiteral("operador");
        c.PASSWORD_CONFIG = QStringLiteral("clave-red");
        c.DOMINIO_CONFIG = QStringLiteral("CENTRO");
        // "0" stands for a Windows share, the opposite sense of CheckBox_tipoRecursoWinLinux,
        // which is ticked for it.
        c.COMPARTIDOISLINUX = QStringLiteral("0");
        c.UBUNTUVERSION14SUP = QStringLiteral("1");
        c.SELENVIARBUZON = QStringLiteral("1");
        c.USUARIO_QUVOWEB = QStringLiteral("web-user");
        c.PASSWORD_QUVOWEB = QStringLiteral("web-clave");
        c.CONSULTORIO_CONFIG = QStringLiteral("C3");
        c.FTPPUERTO = QStringLiteral("22");
    }

private slots:
    void init()
    {
        // Reset before the settings are filled in; after configuracionLocal() it would wipe them.
        reiniciarUnidades();
        dir = std::make_unique<TempProgramDir>();
        dialogs = std::make_unique<DialogRecorder>();
        runner = std::make_unique<RecordingRunner>();
        servicios = std::make_unique<FakeServicios>();
        // The save looks for this file before importing host keys, so it has to exist even where
        // the runner only records the command.
        dir->write("imp-ssh-keys", "#!/bin/sh\n");
        configuracionLocal();
    }
    void cleanup()
    {
        // Released in the reverse order of init(), the directory last, and the globals are reset
        // once nothing here uses them.
        servicios.reset();
        runner.reset();
        dialogs.reset();
        dir.reset();
        reiniciarUnidades();
    }

    // Checks the window as opened in local mode, then follows three changes on the same window:
    // SFTP ticked, the Ubuntu option cleared, and the mode switched to web. The steps build on
    // each other, so their order matters.
    void opensWithTheSettings()
    {
        TFrConfigUso w;
        // isVisible() is false for the children of a window that has not been shown, so the
        // visibility checks depend on this call.
        w.show();
        QCOMPARE(w.size(), QSize(617, 470));
        QCOMPARE(w.ComboBox_SelecModeUso->currentText(), QStringLiteral("Modo Local"));
        QVERIFY(w.Label_DescripcionModo->text().startsWith(QStringLiteral("*Modo Local: En este modo")));
        QCOMPARE(w.Edit_CarpCompartida->text(), QStringLiteral("//srv/compartida/klov"));
        QCOMPARE(w.Edit_Password->echoMode(), QLineEdit::Password);
        QVERIFY(w.CheckBox_tipoRecursoWinLinux->isVisible() && w.CheckBox_tipoRecursoWinLinux->isChecked());
        QVERIFY(w.Radio_BackupsSi->isChecked());
        QVERIFY(!w.CheckBox_UsoFueradeLinea->isChecked());
        QVERIFY(w.GroupBox_CarpetaCompartidaRed->isVisible() && !w.GroupBox_QuvoWeb->isVisible());
        QCOMPARE(w.RadioGroup_BackupsNube->pos(), QPoint(156, 245));
        QCOMPARE(w.CheckBox_UsoFueradeLinea->y(), 247);
        QVERIFY(w.Edit_Dominio->isVisible() && !w.Edit_Puerto->isVisible());
        QCOMPARE(w.Label_Descrip_CarpCompartida->text(), QStringLiteral("Ejemplo: //nombre de equipo/Carpeta"));

        // SFTP swaps the domain field for the port field and changes the example address under the
        // share folder.
        w.CheckBox_FTP->click();
        QVERIFY(!w.Edit_Dominio->isVisible() && w.Edit_Puerto->isVisible());
        QCOMPARE(w.Label_Descrip_CarpCompartida->text(), QStringLiteral("Ejemplo: //servidor/Carpeta"));
        w.CheckBox_UbuntuVersion->setChecked(false);
        QVERIFY(!w.CheckBox_tipoRecursoWinLinux->isVisible());

        // Index 1 is the web mode. The share group and the backup choice give way to the web
        // account group, and the off-line box moves up from y 247 to y 130.
        w.ComboBox_SelecModeUso->setCurrentIndex(1);
        QVERIFY(!w.GroupBox_CarpetaCompartidaRed->isVisible() && w.GroupBox_QuvoWeb->isVisible());
        QCOMPARE(w.GroupBox_QuvoWeb->y(), 125);
        QVERIFY(!w.RadioGroup_BackupsNube->isVisible() && !w.CheckBox_UbuntuVersion->isVisible());
        QCOMPARE(w.CheckBox_UsoFueradeLinea->y(), 130);
        QVERIFY(w.Label_DescripcionModo->text().startsWith(QStringLiteral("*Gestión Quvo Web: En este modo")));
    }

    // A fresh station's first save, the way README shows it: the share password, a stored blank,
    // shows no mask character, and the untouched field keeps it.
    void freshStationFirstSave()
    {
        // Drops the settings init() filled in, so that the defaults loaded next are what the
        // window opens with.
        reiniciarUnidades();
        VALORESCONFIGPORDEFECTO();
        QCOMPARE(CONFIGURACION.PASSWORD_CONFIG, QStringLiteral(" "));
        TFrConfigUso w;
        w.show();
        // The stored password is one space, yet the field must be empty: a space in a password
        // field would be drawn as one mask character.
        QCOMPARE(w.Edit_Password->text(), QString());
        w.CheckBox_UsoFueradeLinea->setChecked(true);
        w.CheckBox_IngresoManual->setChecked(true);
        w.Button_Guardar->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY2(!dialogs->texts().contains(QStringLiteral("¿Desea Guardar el Usuario En Blanco?")), qPrintable(dialogs->texts().join('|')));
        // The empty field must not be saved over the stored space; an untouched password stays
        // exactly as it was.
        QCOMPARE(CONFIGURACION.PASSWORD_CONFIG, QStringLiteral(" "));
        // The flag has the inverse sense of the box: off-line use ticked gives USONOFUERADELINEA
        // false.
        QVERIFY(!CONFIGURACION.USONOFUERADELINEA);
        QVERIFY(CONFIGURACION.INGRESOMANUALEVALUADOS);
    }

    // A save that ends early leaves the window open, writes no file and leaves the running
    // session's settings (mode and share address included) as they were before it.
    void saveEndsEarly_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("mensajes");
        QTest::newRow("local mode without a backup choice")
            << "sinBackups" << QStringList{"Debe seleccionar una Opción de Backups, debe escoger SI ó NO."};
        // The backup notice comes before the question about the blank user, so two messages are
        // expected although the save ends at the second.
        QTest::newRow("blank share user declined")
            << "usuarioBlancoNo" << QStringList{"Usted ha Aceptado Hacer Backups en la Nube.", "¿Desea Guardar el Usuario En Blanco?"};
        // No message and no service call are expected: off-line, the changed account is turned
        // down without asking the server.
        QTest::newRow("changed web account while off-line") << "webFueraDeLinea" << QStringList{};
        QTest::newRow("web account rejected")
            << "webRechazada"
            << QStringList{"Error: Usuario y/o Contraseña No Validos ó Revisé su conexion a Internet...!!! Codigo:0055"};
    }
    // Each row stops the save at a different point, then the same checks run for all of them:
    // nothing on disk, globals unchanged, and the account fields back at their stored values.
    void saveEndsEarly()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, mensajes);
        if (caso == QLatin1String("sinBackups"))
            CONFIGURACION.SELENVIARBUZON.clear();
        else if (caso != QLatin1String("usuarioBlancoNo"))
            MDIPRINCIPAL.MODEUSO = WEB;
        // Taken after the row's own changes, so the comparison at the end measures what the save
        // did and not the arrangement.
        const QByteArray antes = TEXTOCONFIG();
        const QString modo = MDIPRINCIPAL.MODEUSO;
        TFrConfigUso w;
        // An edit present in every row: it would show up in CARPETACOMPARTIDA if the save stored
        // fields before its last check.
        w.Edit_CarpCompartida->setText(QStringLiteral("//otro/carpeta"));
        if (caso == QLatin1String("usuarioBlancoNo")) {
            w.Edit_ID->setText(QStringLiteral("  "));
            // One answer for each expected message, in order: true for the backup notice, false
            // for the blank user question.
            dialogs->answers = {true, false};
        }
        // Both web rows change the user name, since a changed account is what needs checking. They
        // differ in the off-line box: ticked for webFueraDeLinea, clear for webRechazada, which
        // therefore reaches the service.
        if (caso.startsWith(QLatin1String("web"))) {
            w.Edit_Usuario_QuvoWeb->setText(QStringLiteral("nuevo"));
            w.CheckBox_UsoFueradeLinea->setChecked(caso == QLatin1String("webFueraDeLinea"));
        }
        w.Button_Guardar->click();
        QCOMPARE(dialogs->texts(), mensajes);
        // 0 is what result() gives until a dialog is accepted, so the save did not reach its end.
        QCOMPARE(w.result(), 0);
        QVERIFY(!QFile::exists(dir->file("configuracion.txt")));
        QVERIFY(!QFile::exists(dir->file(".cred")) && !QFile::exists(dir->file(".credwsc")));
        QCOMPARE(CONFIGURACION.CARPETACOMPARTIDA, QStringLiteral("//srv/compartida/klov"));
        QCOMPARE(MDIPRINCIPAL.MODEUSO, modo);
        QCOMPARE(MDIPRINCIPAL.MODEUSOPRINCIPAL, QStringLiteral("Modo Local"));
        QCOMPARE(TEXTOCONFIG(), antes);
        QCOMPARE(CONFIGURACION.USUARIO_QUVOWEB, QStringLiteral("web-user"));
        QCOMPARE(CONFIGURACION.ID_CONFIG, QStringLiteral("operador"));
        // The fields return to the stored account as well: "nuevo" typed in a web row is web-user
        // again, and the two spaces typed as share user are operador again.
        QCOMPARE(w.Edit_Usuario_QuvoWeb->text(), QStringLiteral("web-user"));
        QCOMPARE(w.Edit_ID->text(), QStringLiteral("operador"));
        // The rejected account is the one row that calls a service, and the call carries the typed
        // name, not the stored one. No row goes on to the calls a finished save makes.
        if (caso == QLatin1String("webRechazada"))
            QCOMPARE(servicios->calls(), QStringList{"VERIFICARUSUARIOQUVOWEB(nuevo)"});
        else
            QVERIFY(servicios->calls().isEmpty());
    }

    // The credential file the share mount reads: three lines, private from its creation.
    void credentialFiles_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QByteArray>("contenido");
        QTest::newRow("account") << "operador" << "clave-red" << true << ".cred" << QByteArray("operador\nCENTRO\nclave-red\n");
        // A blank user on a Windows share goes to .credwsc, with the user muv, an empty domain
        // line and the password from ESTACION.PASSWORD_CREDWSC, in place of what the window holds.
        QTest::newRow("blank user, Windows share") << "  " << "" << true << ".credwsc" << QByteArray("muv\n\nclave-local\n");
        // On a Linux share the blank user is written as typed, two spaces, to .cred; the empty
        // password still gets its line, so the file keeps three.
        QTest::newRow("blank user, Linux share") << "  " << "" << false << ".cred" << QByteArray("  \nCENTRO\n\n");
    }
    // The blank rows queue no answer and still expect Accepted, so they rely on the recorder
    // accepting the blank user question by default.
    void credentialFiles()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, password);
        QFETCH(bool, windows);
        QFETCH(QString, archivo);
        QFETCH(QByteArray, contenido);
        ESTACION.PASSWORD_CREDWSC = QStringLiteral("clave-local");
        TFrConfigUso w;
        w.Edit_ID->setText(usuario);
        w.Edit_Password->setText(password);
        w.CheckBox_tipoRecursoWinLinux->setChecked(windows);
        w.Button_Guardar->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(dir->read(archivo), contenido);
        QCOMPARE(QFile::permissions(dir->file(archivo)), PRIVADO);
        // The settings keep what was typed, even in the row where the credential file gets another
        // account.
        QCOMPARE(CONFIGURACION.ID_CONFIG, usuario);
        QCOMPARE(CONFIGURACION.PASSWORD_CONFIG, password);
        QCOMPARE(CONFIGURACION.COMPARTIDOISLINUX, windows ? QStringLiteral("0") : QStringLiteral("1"));
    }

    // A local save from start to end: the backup choice is made in the window, the settings reach
    // both the globals and configuracion.txt, and the services are called once those are stored in
    // the expected order.
    void fullSave()
    {
        // With no stored choice, the "0" checked below can only come from Radio_BackupsNo.
        CONFIGURACION.SELENVIARBUZON.clear();
        TFrConfigUso w;
        w.Radio_BackupsNo->setChecked(true);
        w.Edit_Dominio->setText(QStringLiteral("OTRO")); // only the domain changed: the account is taken
        w.CheckBox_IngresoManual->setChecked(true);
        w.Edit_Consultorio->setText(QStringLiteral("C9"));
        w.Button_Guardar->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(dialogs->texts(), QStringList{"Usted No Aceptó Hacer Backups en la Nube."});
        const auto &c = CONFIGURACION;
        QCOMPARE(c.SELENVIARBUZON, QStringLiteral("0"));
        QCOMPARE(c.DOMINIO_CONFIG, QStringLiteral("OTRO"));
        QVERIFY(c.INGRESOMANUALEVALUADOS);
        QCOMPARE(c.CONSULTORIO_CONFIG, QStringLiteral("C9"));
        QCOMPARE(INTERCAMBIO.CARPETACOMPARTIDA_LOCAL, dir->path());
        QCOMPARE(dir->read("configuracion.txt"), TEXTOCONFIG());
        QCOMPARE(QFile::permissions(dir->file("configuracion.txt")), PRIVADO);
        QCOMPARE(dir->read(".cred"), QByteArray("operador\nOTRO\nclave-red\n"));
        // The list comparison also fixes the order of the calls. The extra parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        QCOMPARE(servicios->calls(), (QStringList{"INICIARHILOCARPETARED", "VERLISTADOPACIENTES"}));
        QVERIFY(runner->commands.isEmpty()); // no SFTP: no host keys
    }

    void webAccountAccepted()
    {
        // Only the current mode is web here; MODEUSOPRINCIPAL is still local from init(), so
        // finding it changed later shows that the save set it.
        MDIPRINCIPAL.MODEUSO = WEB;
        CONFIGURACION.SELENVIARBUZON = QStringLiteral("0");
        servicios->usuarioValido = true;
        TFrConfigUso w;
        w.Edit_Usuario_QuvoWeb->setText(QStringLiteral("nuevo"));
        w.Edit_Password_QuvoWeb->setText(QStringLiteral("nueva"));
        w.Button_Guardar->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(dialogs->requests.isEmpty()); // web mode: no backup message
        QCOMPARE(CONFIGURACION.USUARIO_QUVOWEB, QStringLiteral("nuevo"));
        QCOMPARE(CONFIGURACION.PASSWORD_QUVOWEB, QStringLiteral("nueva"));
        // Started as "0": saving in web mode turns this on without asking for a backup choice.
        QCOMPARE(CONFIGURACION.SELENVIARBUZON, QStringLiteral("1"));
        QVERIFY(INTERCAMBIO.LOGIN_OK && INTERCAMBIO.CONEXIONSERVIDORWEB);
        QCOMPARE(MDIPRINCIPAL.MODEUSOPRINCIPAL, WEB);
        // User and password must sit on consecutive whole lines; the surrounding line breaks rule
        // out a match inside a longer value.
        QVERIFY(QString::fromUtf8(dir->read("configuracion.txt")).contains(QStringLiteral("\nnuevo\nnueva\n")));
    }

    // The SFTP host reaches the script as its one argument, only when it is a plain host name;
    // a script that could not be run as root is reported.
    void sftpHostKeys_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<bool>("script");
        QTest::addColumn<int>("salida");
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<QStringList>("mensajes");
        const QString ok = QStringLiteral("Usted ha Aceptado Hacer Backups en la Nube.");
        const QString falta = QStringLiteral("Error No Existe el archivo: imp-ssh-keys, para limpiar las llaves ssh en servidor FTP");
        // The script gets the host and then the port; 22 is the FTPPUERTO set in
        // configuracionLocal().
        QTest::newRow("host") << "//sftp.centro-1.local/datos/klov" << true << 0 << QStringList{"imp-ssh-keys sftp.centro-1.local 22"}
                              << QStringList{ok};
        // The host is cut out as "srv;reboot" and refused before a command is built: the list of
        // commands stays empty and the error names the refused text.
        QTest::newRow("shell text in the host") << "//srv;reboot/x" << true << 0 << QStringList{}
                                                << QStringList{ok, "Error al limpiar las llaves ssh del servidor FTP: srv;reboot"};
        // Here the command does run; its exit code 1 is what brings the error message.
        QTest::newRow("sudo refused") << "//srv/x" << true << 1 << QStringList{"imp-ssh-keys srv 22"}
                                      << QStringList{ok, "Error al limpiar las llaves ssh del servidor FTP: srv"};
        QTest::newRow("script missing") << "//srv/x" << false << 0 << QStringList{} << QStringList{ok, falta};
    }
    void sftpHostKeys()
    {
        QFETCH(QString, carpeta);
        QFETCH(bool, script);
        QFETCH(int, salida);
        QFETCH(QStringList, comandos);
        QFETCH(QStringList, mensajes);
        if (!script)
            QFile::remove(dir->file("imp-ssh-keys"));
        // Replies as a process that started and ended with the row's exit code, so no real sudo
        // runs.
        runner->answer = [salida](const Command &) {
            CommandResult r;
            r.started = true;
            r.exitCode = salida;
            return r;
        };
        TFrConfigUso w;
        w.Edit_CarpCompartida->setText(carpeta);
        w.CheckBox_FTP->setChecked(true);
        w.Button_Guardar->click();
        QCOMPARE(dialogs->texts(), mensajes);
        QStringList vistos;
        for (const Command &c : runner->commands) {
            QCOMPARE(c.program, QStringLiteral("sudo"));
            QCOMPARE(c.arguments.first(), QStringLiteral("-S"));
            // Drops "-S" and the temporary directory, which differs from run to run: "-S
            // <dir>imp-ssh-keys srv 22" becomes "imp-ssh-keys srv 22".
            vistos << (c.arguments.mid(1).join(QLatin1Char(' '))).remove(dir->path());
        }
        QCOMPARE(vistos, comandos);
        QCOMPARE(w.result(), int(QDialog::Accepted)); // the save goes on
        QVERIFY(CONFIGURACION.FTPCONEXION);
    }

    // The host keys are imported for real, by the station's script against the suite's SFTP
    // server and against a peer that takes the connection and never answers: the save waits for
    // the import off the window's thread (which keeps running, with the SFTP notice up), shows the
    // failed import and stores every setting either way. An import that does not end is stopped
    // at its bound with every process it started.
    void hostKeysImportedOffTheWindowThread()
    {
        ServidorSftp srv;
        KLOV_ARRANCAR_SERVIDOR_SFTP(srv);
        PeerMudo mudo;
        QVERIFY(mudo.escucha());
        QVERIFY(escribirScriptLlaves(dir->path()));

        // Counts turns of the window thread's event loop. The timer adds to it there while the
        // runner's answer watches it from the import's thread, hence the atomic.
        std::atomic<int> vueltas{0}; // read by the import's thread
        QString aviso;
        QTimer reloj;
        reloj.setTimerType(Qt::PreciseTimer);
        reloj.setInterval(10);
        // Keeps the first notice that appears, since it is gone again by the time the save returns
        // and could not be read then.
        connect(&reloj, &QTimer::timeout, [&] {
            ++vueltas;
            if (aviso.isEmpty())
                aviso = TRABAJOENCURSO();
        });
        reloj.start();
        // "sudo -S script ..." runs the script itself, once the window's thread has gone on.
        bool ventanaViva = false;
        // Waits for two more timer ticks, about 20 ms with a live event loop, before running the
        // script. If the window's thread were blocked by the import, the counter would stand
        // still, the 30 s limit would pass and ventanaViva would be false.
        runner->answer = [&](const Command &c) {
            const int antes = vueltas;
            QDeadlineTimer limite(30000);
            while (vueltas < antes + 2 && !limite.hasExpired())
                QThread::msleep(5);
            ventanaViva = vueltas >= antes + 2;
            // Argument 0 is "-S", 1 the script and 2 onwards its host and port. The script becomes
            // the program, and the input is emptied because sudo -S reads its password there and
            // sudo is left out.
            Command comando = c;
            comando.program = c.arguments.value(1);
            comando.arguments = c.arguments.mid(2);
            comando.input.clear();
            return ProcessRunner().run(comando);
        };

        const QString ok = QStringLiteral("Usted ha Aceptado Hacer Backups en la Nube.");
        // First pass against the server that answers, second against the silent peer; the expected
        // messages and the key search differ, the stored settings do not.
        for (const int puerto : {srv.puerto(), mudo.puerto()}) {
            const bool servidor = puerto == srv.puerto();
            dialogs->requests.clear();
            ventanaViva = false;
            aviso.clear();
            // Without this the second pass would start with the key file of the first, and a key
            // found could not be credited to the pass under test.
            QFile::remove(llavesDeUsuario(dir->path(), QStringLiteral("muv")));
            TFrConfigUso w;
            w.show();
            w.Edit_CarpCompartida->setText(QStringLiteral("//127.0.0.1/datos/klov"));
            w.CheckBox_FTP->setChecked(true);
            w.Edit_Puerto->setText(QString::number(puerto));
            w.Edit_Consultorio->setText(QStringLiteral("Sala 9"));
            w.Button_Guardar->click();
            QVERIFY2(ventanaViva, "the window's thread was held while the keys were imported");
            QCOMPARE(aviso, QString::fromLatin1(AVISOSFTP));
            QStringList mensajes{ok};
            if (!servidor)
                mensajes << QStringLiteral("Error al limpiar las llaves ssh del servidor FTP: 127.0.0.1");
            QCOMPARE(dialogs->texts(), mensajes);
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(CONFIGURACION.FTPPUERTO, QString::number(puerto));
            // Positions count from 0, so 1 is the file's second line. value() gives an empty
            // string past the end, so a short file fails the comparison instead of reading out of
            // range.
            const QStringList guardada = QString::fromUtf8(dir->read("configuracion.txt")).split(QLatin1Char('\n'));
            QCOMPARE(guardada.value(1), QStringLiteral("//127.0.0.1/datos/klov"));
            QCOMPARE(guardada.value(12), QStringLiteral("Sala 9"));
            QCOMPARE(guardada.value(26), QStringLiteral("True"));
            QCOMPARE(guardada.value(27), QString::number(puerto));
            QProcess buscar;
            // Known-hosts files write a host on a port other than 22 as [host]:port, so the search
            // must use that form. The exit code is not checked because ssh-keygen -F also fails
            // when it finds nothing, as expected for the silent peer.
            buscar.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-F"), QStringLiteral("[127.0.0.1]:%1").arg(puerto),
                                                        QStringLiteral("-f"), llavesDeUsuario(dir->path(), QStringLiteral("muv"))});
            QVERIFY(buscar.waitForFinished(30000));
            QCOMPARE(buscar.readAllStandardOutput().contains("ssh-ed25519"), servidor);
        }
        // Shows that the failed import did reach the peer and did not end before connecting.
        QVERIFY(mudo.conexiones() > 0);

        // A script that never ends: stopped at its bound, nothing of it left.
        const QByteArray marca = "3599.7" + QByteArray::number(QCoreApplication::applicationPid());
        // One sleep in the background and one in the foreground: stopping just the shell would
        // leave them running.
        dir->write("imp-ssh-keys", "#!/bin/sh\nsleep " + marca + " &\nsleep " + marca + "\n");
        // The bound is in milliseconds; 1000 appears as "1 s" in the log line checked below.
        QVERIFY(!IMPORTARLLAVESSSH(QStringLiteral("127.0.0.1"), QString(), 1000));
        QVERIFY(ventanaViva);
        // Polled for up to 20 s, as killed processes may take a moment to disappear from the
        // process list.
        QTRY_COMPARE_WITH_TIMEOUT(procesosCon(marca), 0, 20000);
        // pathForToday() gives a full path while dir->read() takes a name inside the directory, so
        // the leading part is cut off.
        QVERIFY(QString::fromUtf8(dir->read(DayLog::pathForToday().mid(dir->path().size())))
                    .contains(QStringLiteral("imp-ssh-keys: no terminó en 1 s; el servidor 127.0.0.1 no responde")));
    }

    // The host is the text between the leading "//" and the next slash, or the end if there is
    // none. Without the leading "//" the result is empty, not the first folder name.
    void hostOfAddress()
    {
        QCOMPARE(HOSTCARPETA("//servidor/Carpeta/sub"), QStringLiteral("servidor"));
        QCOMPARE(HOSTCARPETA("//servidor"), QStringLiteral("servidor"));
        QCOMPARE(HOSTCARPETA("servidor/Carpeta"), QString());
    }
};

// Creates the QApplication the widgets need. The class with Q_OBJECT is declared in this .cpp, so
// the .moc include after it has to stay.
QTEST_MAIN(TestConfigUso)
#include "tst_configuso.moc"

#include "core/servicios.h"
#include "fakepanel.h"
#include "fakeservicios.h"
#include "platform/clock.h"
#include "platform/segundoplano.h"
#include "shell/arranque/arranque.h"
#include "shell/principal/formprincipal.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "core/registro.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QtTest>
#include <atomic>
#include <memory>
#include <stdexcept>

using namespace klov;
using namespace klov::testing;

namespace {
const QString CLAVE = QStringLiteral("Abc-123");
const QString ESPERE = QStringLiteral("!ESPERE... INICIALIZANDO¡");
const QString TIMEOUT = QStringLiteral("TimeOut: !No hay conexión con el servidor Quvo Web¡");
const QString ACTUALIZADA = QStringLiteral("Actualización Realizada a la Versión: 2.0.0.6");
const QByteArray AUTOSTART_DESKTOP = "@lxpanel --profile Lubuntu\n\n@/home/.KLOV/KLOVLinux\n@/home/.KLOV/ActKLOV r\n"
                                     "   \n@xscreensaver -no-splash\n";

// Everything the start-up touches, replaced by fakes; the main window is made by crear().
struct Estacion {
    Estacion()
    {
        MDIPRINCIPAL.reset();
        PRINCIPAL.reset();
        INTERCAMBIO.reset();
        PANELLINK.reset();
        REGISTRO.clear();
        panel = std::make_unique<RecordingPanel>();
        cfg.CLAVE_INICIALAPP = CLAVE;
        dir.write(QStringLiteral("autostart"), AUTOSTART_DESKTOP);
        runner.answer = [this](const Command &c) {
            if (c.program == QLatin1String("sudo") && c.arguments.value(1) == QLatin1String("cp")) {
                QFile f(c.arguments.value(2));
                if (f.open(QIODevice::ReadOnly))
                    autostartEscrito = f.readAll();
                autostartDestino = c.arguments.value(3);
                if (cpEscribe) { // the root copy does its work
                    QFile::remove(autostartDestino);
                    QFile::copy(c.arguments.value(2), autostartDestino);
                }
            }
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            return r;
        };
    }

    PasosArranque pasos()
    {
        PasosArranque p;
        auto paso = [this](const QString &n) {
            return [this, n] {
                orden << n;
                if (falla == n)
                    throw std::runtime_error(("Error en " + n).toStdString());
            };
        };
        p.abrirPuertoSerie = paso(QStringLiteral("serie"));
        p.CARGARCONFIG = paso(QStringLiteral("config"));
        p.VERIFICARCREAR_DB = paso(QStringLiteral("db"));
        p.VERIFICARCOPIARDB = paso(QStringLiteral("dbase"));
        p.VERIFICARCREAR_ARCHIVOSCARPETAS = [this] {
            orden << QStringLiteral("provision");
            if (falla == QLatin1String("provision"))
                throw std::runtime_error("Error en provision");
            if (falla == QLatin1String("provision informada"))
                throw PasoYaInformado();
            return provisionOk;
        };
        p.chequeoTonos = [this] { ++tonos; };
        p.mostrarAcceso = [this](QWidget *owner, const QString &clave) {
            ++accesos;
            claveRecibida = clave;
            dueno = owner;
            if (aceptarAcceso)
                PRINCIPAL.PASSWOR_INICIALAPP = clave;
            return aceptarAcceso;
        };
        p.terminarAplicacion = [this] { ++terminar; };
        p.OBTENERNUMINTERNOMAXBD = [this] {
            if (falla == QLatin1String("numero"))
                throw std::runtime_error("Error en la base de datos");
            return qint32(41);
        };
        p.verificarCuentaWeb = [this](const QString &u, const QString &, std::function<void(bool)> done) {
            verificaciones << u;
            pendiente = done;
            if (respuestaInmediata >= 0)
                done(respuestaInmediata == 1);
        };
        p.RECUPERARRESUMENPENDIENTE = [this] { ++recuperaciones; };
        p.configuracion = [this] { return cfg; };
        p.archivoAutostart = dir.file(QStringLiteral("autostart"));
        return p;
    }

    ~Estacion() { ALTERMINARCONEXIONRED({}); }

    TFormPrincipal &crear()
    {
        form = std::make_unique<TFormPrincipal>(clock, pasos());
        return *form;
    }
    TFormPrincipal &activar()
    {
        if (!form)
            crear();
        dialogs.requests.clear();
        form->FormActivate();
        return *form;
    }
    QStringList serviciosDePaso2() const
    {
        QStringList out;
        for (const QString &c : servicios.calls())
            if (c == QLatin1String("INICIARHILOBUZON") || c == QLatin1String("CONEXIONACTUALIZACION")
                || c == QLatin1String("VERLISTADOPACIENTES"))
                out << c;
        return out;
    }

    TempProgramDir dir;
    DialogRecorder dialogs;
    RecordingRunner runner;
    std::unique_ptr<RecordingPanel> panel;
    FakeServicios servicios;
    FakeClock clock;
    ConfigArranque cfg;
    QStringList orden;
    QString falla;
    bool provisionOk = true;
    bool aceptarAcceso = true;
    std::atomic<int> tonos{0};
    int accesos = 0;
    int terminar = 0;
    int recuperaciones = 0; // runs of the summary-file recovery
    QString claveRecibida;
    QWidget *dueno = nullptr;
    QStringList verificaciones;
    std::function<void(bool)> pendiente;
    int respuestaInmediata = -1; // -1 none, 0 not valid, 1 valid
    QByteArray autostartEscrito;
    QString autostartDestino;
    bool cpEscribe = true; // false: the root copy "succeeds" without writing the file
    std::unique_ptr<TFormPrincipal> form; // last: destroyed first
};
} // namespace

class TestArranque : public QObject {
    Q_OBJECT
private slots:
    void creationStepsRunInOrderAndSurviveFailures_data()
    {
        QTest::addColumn<QString>("falla");
        QTest::addColumn<bool>("provisionOk");
        QTest::addColumn<QByteArray>("marcaAntes");
        QTest::addColumn<QStringList>("orden");
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<QByteArray>("marcaDespues");
        QTest::addColumn<bool>("termina");
        const QStringList todos{"serie", "config", "db", "dbase", "provision"};
        QTest::newRow("fresh installation") << QString() << true << QByteArray() << todos << QStringList{ACTUALIZADA}
                                            << QByteArray("2.0.0.6\n") << false;
        QTest::newRow("marker present") << QString() << true << QByteArray("2.0.0.5\n") << todos << QStringList()
                                        << QByteArray("2.0.0.6\n") << false;
        // A failed creation step leaves the version marker unwritten (an earlier one untouched).
        QTest::newRow("serial port fails") << "serie" << true << QByteArray("x\n") << todos
                                           << QStringList{"Error en serie"} << QByteArray("x\n") << false;
        QTest::newRow("configuration fails") << "config" << true << QByteArray("x\n") << todos
                                             << QStringList{"Error en config"} << QByteArray("x\n") << false;
        QTest::newRow("database fails: no import")
            << "db" << true << QByteArray("x\n") << QStringList{"serie", "config", "db", "provision"}
            << QStringList{"Error en db"} << QByteArray("x\n") << false;
        QTest::newRow("provisioning fails") << "provision" << true << QByteArray() << todos
                                            << QStringList{"Error en provision"} << QByteArray() << false;
        // A helper script that could not be written was shown by provisioning itself.
        QTest::newRow("provisioning incomplete, already shown") << "provision informada" << true << QByteArray()
                                                                << todos << QStringList() << QByteArray() << false;
        QTest::newRow("newer norm version: marker kept")
            << QString() << false << QByteArray("2.0.0.5\n") << todos << QStringList() << QByteArray("2.0.0.5\n") << true;
        QTest::newRow("newer norm version, no marker")
            << QString() << false << QByteArray() << todos << QStringList() << QByteArray() << true;
    }

    void creationStepsRunInOrderAndSurviveFailures()
    {
        QFETCH(QString, falla);
        QFETCH(bool, provisionOk);
        QFETCH(QByteArray, marcaAntes);
        QFETCH(QStringList, orden);
        QFETCH(QStringList, mensajes);
        QFETCH(QByteArray, marcaDespues);
        QFETCH(bool, termina);
        Estacion e;
        e.falla = falla;
        e.provisionOk = provisionOk;
        if (!marcaAntes.isEmpty())
            e.dir.write(QStringLiteral("inicioklov.txt"), marcaAntes);
        MDIPRINCIPAL.VERIFICAEXAMENSINTERMINAR = true;
        PRINCIPAL.MODOTESTURLPRUEBAS = true;
        TFormPrincipal &f = e.crear();
        QCOMPARE(e.orden, orden);
        QCOMPARE(e.dialogs.texts(), mensajes);
        QCOMPARE(e.dir.read(QStringLiteral("inicioklov.txt")), marcaDespues);
        QCOMPARE(QFile::exists(e.dir.file(QStringLiteral("inicioklov.txt"))), !marcaDespues.isEmpty());
        QCOMPARE(f.terminacionSolicitada(), termina);
        QVERIFY(!MDIPRINCIPAL.VERIFICAEXAMENSINTERMINAR);
        QVERIFY(!PRINCIPAL.MODOTESTURLPRUEBAS);
        QCOMPARE(f.Panel_Menu->pos(), QPoint(187, 4));
        QCOMPARE(e.clock.activeTimers(), 0);
        if (termina) {
            // A station that must end shows no access window.
            f.FormActivate();
            QCOMPARE(e.accesos, 0);
        }
    }

    void accessRefusedEndsTheProgram()
    {
        Estacion e;
        e.aceptarAcceso = false;
        TFormPrincipal &f = e.activar();
        QCOMPARE(e.accesos, 1);
        QCOMPARE(e.terminar, 1);
        QCOMPARE(e.claveRecibida, CLAVE);
        QCOMPARE(e.dueno, &f);
        QCOMPARE(e.clock.activeTimers(), 0);
        QVERIFY(!f.Button_Acerca->isEnabled());
        QVERIFY(!f.Button_Iniciar->isEnabled());
        f.FormActivate();
        QCOMPARE(e.accesos, 1);
        QTRY_COMPARE(e.tonos.load(), 1);
        e.clock.advance(30000);
        QVERIFY(e.panel->commands.isEmpty());
    }

    void accessAcceptedOpensTheStation()
    {
        Estacion e;
        const QString hoy = RegistroDia::dayFilePath(QDate(2026, 1, 15));
        e.dir.write(hoy.mid(e.dir.path().size()), "Linea anterior\n");
        for (int i : {29, 30, 60, 61})
            e.dir.write(RegistroDia::dayFilePath(QDate(2026, 1, 15).addDays(-i)).mid(e.dir.path().size()), "x\n");
        TFormPrincipal &f = e.activar();
        QCOMPARE(e.terminar, 0);
        QCOMPARE(PRINCIPAL.PASSWOR_INICIALAPP, CLAVE);
        for (QPushButton *b : {f.Button_Acerca, f.Button_Apagar, f.Button_ConsultaReportes, f.Button_Imprimir,
                               f.Button_QuvoWeb, f.Button_Configuracion})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!f.Button_Iniciar->isEnabled());
        QVERIFY(!f.Button_Imprimir->isVisibleTo(&f));
        QCOMPARE(PRINCIPAL.DIRAPP_, e.dir.path());
        QCOMPARE(REGISTRO.lines(), (QStringList{"Linea anterior", "Inicio Aplicacion: 2026-01-15 10:00:00"}));
        for (int i : {29, 30, 60, 61})
            QCOMPARE(QFile::exists(RegistroDia::dayFilePath(QDate(2026, 1, 15).addDays(-i))), i == 29 || i == 61);
        QTRY_COMPARE(e.tonos.load(), 1);
        QVERIFY(e.form->arranque().Timer1().isActive());
        // Later activations (after every modal window) do nothing.
        f.FormActivate();
        f.FormActivate();
        QCOMPARE(e.accesos, 1);
        QCOMPARE(e.clock.activeTimers(), 1);
        QCOMPARE(e.tonos.load(), 1);
    }

    void eventLoggingOffStartsAnEmptyLog()
    {
        Estacion e;
        e.cfg.GUADARLOGEVENT = false;
        e.dir.write(RegistroDia::dayFilePath(QDate(2026, 1, 15)).mid(e.dir.path().size()), "Linea anterior\n");
        e.dir.write(RegistroDia::dayFilePath(QDate(2026, 1, 15).addDays(-40)).mid(e.dir.path().size()), "x\n");
        e.activar();
        QVERIFY(REGISTRO.lines().isEmpty());
        QVERIFY(!QFile::exists(RegistroDia::dayFilePath(QDate(2026, 1, 15).addDays(-40))));
    }

    void startUpChain_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enLinea");
        QTest::addColumn<bool>("yaValidada");
        QTest::addColumn<int>("respuesta"); // -1 none, 0 not valid, 1 valid at once, 2 valid after 5 s, 3 valid too late
        QTest::addColumn<bool>("verifica");
        QTest::addColumn<bool>("paso2");
        QTest::addColumn<int>("habilitaEn");

        QTest::newRow("no web account") << "" << "" << true << false << -1 << false << false << 11000;
        QTest::newRow("user without password") << "estacion" << "" << true << false << 1 << false << false << 11000;
        QTest::newRow("password without user") << "" << "clave" << true << false << 1 << false << false << 11000;
        QTest::newRow("account valid at once") << "estacion" << "clave" << true << false << 1 << true << true << 21000;
        QTest::newRow("account valid after 5 s") << "estacion" << "clave" << true << false << 2 << true << true << 21000;
        QTest::newRow("account not valid") << "estacion" << "clave" << true << false << 0 << true << false << 21000;
        QTest::newRow("no answer") << "estacion" << "clave" << true << false << -1 << true << false << 21000;
        QTest::newRow("answer after the timeout") << "estacion" << "clave" << true << false << 3 << true << false << 21000;
        QTest::newRow("off-line use still checks") << "estacion" << "clave" << false << false << 1 << true << true << 21000;
        QTest::newRow("account already validated") << "estacion" << "clave" << true << true << 1 << false << false << 11000;
    }

    void startUpChain()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, password);
        QFETCH(bool, enLinea);
        QFETCH(bool, yaValidada);
        QFETCH(int, respuesta);
        QFETCH(bool, verifica);
        QFETCH(bool, paso2);
        QFETCH(int, habilitaEn);
        Estacion e;
        e.cfg.USUARIO_QUVOWEB = usuario;
        e.cfg.PASSWORD_QUVOWEB = password;
        e.cfg.USONOFUERADELINEA = enLinea;
        e.respuestaInmediata = respuesta == 0 ? 0 : (respuesta == 1 ? 1 : -1);
        INTERCAMBIO.CONEXIONSERVIDORWEB = yaValidada;
        MDIPRINCIPAL.HACERATENCION = false;
        MDIPRINCIPAL.HACERPERCEPCION = false;
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 7;
        PRINCIPAL.MODOTESTVELRESPUESTA = true;
        PANELLINK.VERIFICARPANEL = 1;
        TFormPrincipal &f = e.activar();

        // Step 1 after 1 s.
        e.clock.advance(999);
        QVERIFY(e.panel->commands.isEmpty());
        e.clock.advance(1);
        QCOMPARE(e.panel->joined(), QStringLiteral("F"));
        QCOMPARE(PANELLINK.VERIFICARPANEL, 0);
        QCOMPARE(PANELLINK.PUSH, 2);
        QVERIFY(!PRINCIPAL.MODOTESTVELRESPUESTA);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 41);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR, 0);
        QCOMPARE(MDIPRINCIPAL.PATHDIRNAME, e.dir.path());
        QVERIFY(MDIPRINCIPAL.HACERATENCION && MDIPRINCIPAL.HACERREACCIONES && MDIPRINCIPAL.HACERFRENADO
                && MDIPRINCIPAL.HACERBIMANUAL && MDIPRINCIPAL.HACERBIMANUALGRUESA && MDIPRINCIPAL.HACERPERCEPCION);
        QVERIFY(e.verificaciones.isEmpty());

        // Web-account check 10 s later.
        e.clock.advance(9999);
        QVERIFY(e.verificaciones.isEmpty());
        e.clock.advance(1);
        QCOMPARE(e.verificaciones, verifica ? QStringList{usuario} : QStringList());
        if (verifica)
            QCOMPARE(f.Label_ErrorConecRed->text(), enLinea ? ESPERE : QString());
        QCOMPARE(f.Button_Iniciar->isEnabled(), habilitaEn == 11000);
        if (respuesta == 2) {
            e.clock.advance(5000);
            e.pendiente(true);
            e.clock.advance(4999);
        } else {
            e.clock.advance(9999);
        }
        QCOMPARE(f.Button_Iniciar->isEnabled(), habilitaEn == 11000);
        QVERIFY(e.dialogs.requests.isEmpty());
        e.clock.advance(1);
        QVERIFY(f.Button_Iniciar->isEnabled());
        if (respuesta == 3)
            e.pendiente(true); // dropped: the check was abandoned
        QCOMPARE(INTERCAMBIO.CONEXIONSERVIDORWEB, yaValidada || paso2);
        QCOMPARE(e.dialogs.texts(), verifica && !paso2 ? QStringList{TIMEOUT} : QStringList());
        const QStringList paso2Servicios{"INICIARHILOBUZON", "CONEXIONACTUALIZACION", "VERLISTADOPACIENTES"};
        QCOMPARE(e.serviciosDePaso2(), paso2 ? paso2Servicios : QStringList());
        QCOMPARE(e.autostartEscrito.isEmpty(), !paso2);
        // The waiting notice is taken away only after a web check.
        QCOMPARE(f.Label_ErrorConecRed->text() == ESPERE, !verifica && enLinea);
        QCOMPARE(e.clock.activeTimers(), 0);
        e.clock.advance(60000);
        QCOMPARE(e.panel->joined(), QStringLiteral("F"));
    }

    void statusLineShowsShareAndSftp_data()
    {
        QTest::addColumn<bool>("enLinea");
        QTest::addColumn<bool>("carpeta");
        QTest::addColumn<bool>("ftp");
        QTest::addColumn<bool>("ftpOk");
        QTest::addColumn<QString>("linea");
        QTest::newRow("on-line, nothing") << true << false << false << false << ESPERE;
        QTest::newRow("off-line") << false << false << false << false << QString();
        QTest::newRow("share") << true << true << false << false << "Carpeta de Red Conectada.";
        QTest::newRow("sftp ok") << true << false << true << true << "Conexión FTP: OK.";
        QTest::newRow("sftp down wins over share") << true << true << true << false << "!No hay Conexión FTP¡";
    }

    void statusLineShowsShareAndSftp()
    {
        QFETCH(bool, enLinea);
        QFETCH(bool, carpeta);
        QFETCH(bool, ftp);
        QFETCH(bool, ftpOk);
        QFETCH(QString, linea);
        Estacion e;
        e.cfg.USONOFUERADELINEA = enLinea;
        e.cfg.FTPCONEXION = ftp;
        TFormPrincipal &f = e.activar();
        INTERCAMBIO.CARPETAREDCONECTADA = carpeta;
        INTERCAMBIO.FTPCONEXIONOK = ftpOk;
        f.Label_ErrorConecRed->setText(QStringLiteral("antes"));
        e.clock.advance(11000);
        QCOMPARE(f.Label_ErrorConecRed->text(), linea);
        QVERIFY(f.Button_Iniciar->isEnabled());
    }

    void shareThreadStartsAtStepOne_data()
    {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<bool>("conectada");
        QTest::addColumn<bool>("enLinea");
        QTest::addColumn<bool>("inicia");
        QTest::addColumn<bool>("vacia");
        QTest::newRow("share configured") << "//srv/klov" << false << true << true << true;
        QTest::newRow("off-line") << "//srv/klov" << false << false << false << true;
        QTest::newRow("already mounted") << "//srv/klov" << true << true << false << false;
        QTest::newRow("no share") << "" << false << true << false << false;
    }

    void shareThreadStartsAtStepOne()
    {
        QFETCH(QString, carpeta);
        QFETCH(bool, conectada);
        QFETCH(bool, enLinea);
        QFETCH(bool, inicia);
        QFETCH(bool, vacia);
        Estacion e;
        e.cfg.CARPETACOMPARTIDA = carpeta;
        e.cfg.USONOFUERADELINEA = enLinea;
        INTERCAMBIO.CARPETAREDCONECTADA = conectada;
        TFormPrincipal &f = e.activar();
        f.Label_ErrorConecRed->setText(QStringLiteral("antes"));
        e.clock.advance(1000);
        QCOMPARE(e.servicios.count(QStringLiteral("INICIARHILOCARPETARED")), inicia ? 1 : 0);
        QCOMPARE(f.Label_ErrorConecRed->text(), vacia ? QString() : QStringLiteral("antes"));
        // The summary-file recovery waits for the check it starts, and runs once.
        QCOMPARE(e.recuperaciones, inicia ? 0 : 1);
        CONEXIONREDTERMINADA();
        QCOMPARE(e.recuperaciones, 1);
        CONEXIONREDTERMINADA();
        QCOMPARE(e.recuperaciones, 1);
    }

    // Nothing left by an earlier save: the recovery waits for no share check and never runs.
    void nothingPendingNoRecovery()
    {
        Estacion e;
        e.cfg.CARPETACOMPARTIDA = QStringLiteral("//srv/klov");
        int preguntas = 0;
        e.crear();
        e.form->arranque().pasos().HAYRESUMENPENDIENTE = [&] {
            ++preguntas;
            return false;
        };
        e.activar();
        e.clock.advance(1000);
        QCOMPARE(preguntas, 1);
        QCOMPARE(e.servicios.count(QStringLiteral("INICIARHILOCARPETARED")), 1);
        CONEXIONREDTERMINADA();
        QCOMPARE(e.recuperaciones, 0);
    }

    // The tone check runs on its own thread; the start-up waits for it before it goes, so the
    // check never outlives what it reports to.
    void toneCheckEndsBeforeTheStartUpGoes()
    {
        static std::atomic<bool> terminado;
        terminado = false;
        {
            Estacion e;
            e.crear();
            e.form->arranque().pasos().chequeoTonos = [] {
                QThread::msleep(300);
                terminado = true;
            };
            e.activar();
        }
        QVERIFY(terminado);
    }

    // A start-up that goes while its tone check still runs asks the check to stop before it
    // waits for it, rather than waiting for all its rounds.
    void toneCheckIsAskedToStopWhenTheStartUpGoes()
    {
        static std::atomic<bool> detenido;
        detenido = false;
        {
            Estacion e;
            e.crear();
            e.form->arranque().pasos().chequeoTonos = [] {
                QDeadlineTimer limite(20000);
                while (!DETENCIONSOLICITADA() && !limite.hasExpired())
                    QThread::msleep(5);
                detenido = !limite.hasExpired();
            };
            e.activar();
        }
        QVERIFY(detenido);
    }

    void stepOneFailureStillArmsTheChain()
    {
        Estacion e;
        e.falla = QStringLiteral("numero");
        TFormPrincipal &f = e.activar();
        e.clock.advance(1000);
        QCOMPARE(e.dialogs.texts(), QStringList{"Error en la base de datos"});
        QCOMPARE(e.panel->joined(), QStringLiteral("F"));
        QVERIFY(MDIPRINCIPAL.HACERPERCEPCION);
        e.clock.advance(10000);
        QVERIFY(f.Button_Iniciar->isEnabled());
    }

    void stepTwoPendingUpdate_data()
    {
        QTest::addColumn<QByteArray>("act");
        QTest::addColumn<bool>("enProceso");
        QTest::addColumn<bool>("respuesta");
        QTest::addColumn<QStringList>("servicios");
        QTest::addColumn<QStringList>("preguntas");
        QTest::addColumn<QByteArray>("autostart");
        QTest::addColumn<QStringList>("comandos");
        QTest::addColumn<bool>("actQueda");
        const QByteArray desktop = "@lxpanel --profile Lubuntu\n@xscreensaver -no-splash\n";
        const QStringList buzon{"INICIARHILOBUZON"};
        const QStringList lista{"INICIARHILOBUZON", "VERLISTADOPACIENTES"};
        const QString pregunta = QStringLiteral("Desea Instalar la Actualización pendiente: 2.0.0.7 ");
        QTest::newRow("no update pending")
            << QByteArray() << false << true << QStringList{"INICIARHILOBUZON", "CONEXIONACTUALIZACION", "VERLISTADOPACIENTES"}
            << QStringList() << desktop + "@/home/.KLOV/KLOVLinux\n" << QStringList{"cp"} << false;
        QTest::newRow("check already running") << QByteArray() << true << true << lista << QStringList()
                                               << desktop + "@/home/.KLOV/KLOVLinux\n" << QStringList{"cp"} << false;
        QTest::newRow("pending update installed") << QByteArray(" 2.0.0.6 \nKLOV_2006.tgz\n") << false << true << lista
                                                  << QStringList() << QByteArray() << QStringList() << false;
        QTest::newRow("pending update, install")
            << QByteArray("2.0.0.7 \nKLOV_2007.tgz\n") << false << true << buzon << QStringList{pregunta}
            << desktop + "@/home/.KLOV/ActKLOV\n" << QStringList{"cp", "/home/.pow/power reiniciar"} << true;
        QTest::newRow("pending update, later") << QByteArray("2.0.0.7 \nKLOV_2007.tgz\n") << false << false << lista
                                               << QStringList{pregunta} << QByteArray() << QStringList() << true;
    }

    void stepTwoPendingUpdate()
    {
        QFETCH(QByteArray, act);
        QFETCH(bool, enProceso);
        QFETCH(bool, respuesta);
        QFETCH(QStringList, servicios);
        QFETCH(QStringList, preguntas);
        QFETCH(QByteArray, autostart);
        QFETCH(QStringList, comandos);
        QFETCH(bool, actQueda);
        Estacion e;
        e.cfg.USUARIO_QUVOWEB = QStringLiteral("estacion");
        e.cfg.PASSWORD_QUVOWEB = QStringLiteral("clave");
        e.respuestaInmediata = 1;
        if (!act.isEmpty())
            e.dir.write(QStringLiteral("actualizacion.act"), act);
        INTERCAMBIO.DESCACTENPROCESO = enProceso;
        TFormPrincipal &f = e.activar();
        e.dialogs.answers = {respuesta};
        e.clock.advance(21000);
        QCOMPARE(e.serviciosDePaso2(), servicios);
        QStringList texts;
        for (const auto &r : e.dialogs.requests) {
            if (r.kind == Dialogs::Kind::YesNo) {
                texts << r.text;
                QCOMPARE(r.title, QStringLiteral("Actualización Pendiente"));
            }
        }
        QCOMPARE(texts, preguntas);
        QCOMPARE(e.autostartEscrito, autostart);
        QStringList lines;
        for (const Command &c : e.runner.commands) {
            if (c.program == QLatin1String("sudo")) {
                QCOMPARE(c.arguments.value(0), QStringLiteral("-S"));
                lines << c.arguments.value(1);
                QCOMPARE(c.arguments.size(), 4);
            } else {
                lines << (QStringList{c.program} + c.arguments).join(QLatin1Char(' '));
            }
        }
        QCOMPARE(lines, comandos);
        if (!autostart.isEmpty())
            QCOMPARE(e.autostartDestino, e.dir.file(QStringLiteral("autostart")));
        QCOMPARE(QFile::exists(e.dir.file(QStringLiteral("actualizacion.act"))), actQueda);
        QVERIFY(f.Button_Iniciar->isEnabled());
    }

    // The root copy of the autostart file did not write it: the failure is shown and the
    // station does not reboot into an updater that would not start.
    void autostartNotWrittenNoReboot()
    {
        Estacion e;
        e.cfg.USUARIO_QUVOWEB = QStringLiteral("estacion");
        e.cfg.PASSWORD_QUVOWEB = QStringLiteral("clave");
        e.respuestaInmediata = 1;
        e.cpEscribe = false;
        e.dir.write(QStringLiteral("actualizacion.act"), "2.0.0.7 \nKLOV_2007.tgz\n");
        e.activar();
        e.dialogs.answers = {true};
        e.clock.advance(21000);
        QVERIFY(e.dialogs.texts().join(u'|').contains(QStringLiteral("No se pudo escribir el archivo de inicio automático")));
        for (const Command &c : e.runner.commands)
            QVERIFY2(c.program != QLatin1String("/home/.pow/power"), "no reboot after a failed autostart rewrite");
        QCOMPARE(e.dir.read(QStringLiteral("autostart")), AUTOSTART_DESKTOP);
    }

    void stepTwoErrorIsShownAndTheListIsStillFilled()
    {
        Estacion e;
        e.cfg.USUARIO_QUVOWEB = QStringLiteral("estacion");
        e.cfg.PASSWORD_QUVOWEB = QStringLiteral("clave");
        e.cfg.USONOFUERADELINEA = true;
        e.respuestaInmediata = 1;
        QFile::remove(e.dir.file(QStringLiteral("autostart")));
        TFormPrincipal &f = e.activar();
        INTERCAMBIO.CARPETAREDCONECTADA = true;
        e.clock.advance(21000);
        QCOMPARE(e.dialogs.texts().size(), 1);
        QVERIFY(e.dialogs.texts().first().startsWith(QStringLiteral("No se puede leer el archivo de inicio automático")));
        QCOMPARE(e.serviciosDePaso2(), (QStringList{"INICIARHILOBUZON", "CONEXIONACTUALIZACION", "VERLISTADOPACIENTES"}));
        QCOMPARE(f.Label_ErrorConecRed->text(), QStringLiteral("Carpeta de Red Conectada."));
        QVERIFY(f.Button_Iniciar->isEnabled());
    }

    // A start-up check that failed leaves step 2 to a login accepted in the web login window: the
    // web system then counts as connected, and step 2 runs once.
    void loginInTheWindowRunsStepTwo()
    {
        Estacion e;
        e.cfg.USUARIO_QUVOWEB = QStringLiteral("estacion");
        e.cfg.PASSWORD_QUVOWEB = QStringLiteral("clave");
        e.respuestaInmediata = 0;
        TFormPrincipal &f = e.activar();
        e.clock.advance(21000);
        QVERIFY(e.serviciosDePaso2().isEmpty());
        QVERIFY(e.dialogs.texts().contains(QString::fromUtf8("TimeOut: !No hay conexión con el servidor Quvo Web¡")));
        // The login came from an exam start: step 2 waits until the exam has given the menu back.
        f.Panel_Menu->hide();
        SERVIDORWEBCONECTADO();
        QVERIFY(INTERCAMBIO.CONEXIONSERVIDORWEB);
        e.clock.advance(5000);
        QVERIFY(e.serviciosDePaso2().isEmpty());
        f.Panel_Menu->show();
        e.clock.advance(500);
        QCOMPARE(e.serviciosDePaso2(), (QStringList{"INICIARHILOBUZON", "CONEXIONACTUALIZACION", "VERLISTADOPACIENTES"}));
        SERVIDORWEBCONECTADO();
        e.clock.advance(5000);
        QCOMPARE(e.serviciosDePaso2().size(), 3);
    }

    void autostartLines()
    {
        const QStringList actuales{"@lxpanel", "", "  ", "@/home/.KLOV/KLOVLinux", " @/home/.KLOV/KLOVLinux",
                                   "@/home/.KLOV/ActKLOV r", "@/opt/ActKLOV_otro", "@xscreensaver"};
        QCOMPARE(lineasAutostart(actuales, {QStringLiteral("@/home/.KLOV/ActKLOV r")}),
                 (QStringList{"@lxpanel", " @/home/.KLOV/KLOVLinux", "@xscreensaver", "@/home/.KLOV/ActKLOV r"}));
    }

    void listLayout_data()
    {
        QTest::addColumn<bool>("enLinea");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("lista");
        QTest::addColumn<QString>("titulo");
        const QString local = QStringLiteral("Modo Local");
        const QString web = QStringLiteral("Gestión Quvo Web");
        QTest::newRow("on-line") << true << false << local << true << QString();
        QTest::newRow("off-line") << false << false << local << false << "Uso desconectado en Modo Local";
        QTest::newRow("off-line, manual") << false << true << local << false << "Uso desconectado en Modo Local";
        QTest::newRow("on-line, manual, local") << true << true << local << false << "Ingreso Manual en Modo Local";
        QTest::newRow("on-line, manual, web") << true << true << web << true << QString();
        QTest::newRow("off-line, web") << false << false << web << false << "Uso desconectado en Gestión Quvo Web";
        QTest::newRow("manual, local with blank") << true << true << "Modo Local " << true << QString();
    }

    void listLayout()
    {
        QFETCH(bool, enLinea);
        QFETCH(bool, manual);
        QFETCH(QString, modo);
        QFETCH(bool, lista);
        QFETCH(QString, titulo);
        Estacion e;
        e.cfg.USONOFUERADELINEA = enLinea;
        e.cfg.INGRESOMANUALEVALUADOS = manual;
        MDIPRINCIPAL.MODEUSOPRINCIPAL = modo;
        TFormPrincipal &f = e.activar();
        QCOMPARE(f.Panel_ListaPacientes->isVisibleTo(&f), lista);
        QCOMPARE(f.Panel_Botones->x(), lista ? 5 : 129);
        QCOMPARE(f.Label_TituloModo->text(), titulo);
        // A settings change shows at the next paint.
        e.cfg.USONOFUERADELINEA = !enLinea;
        e.cfg.INGRESOMANUALEVALUADOS = false;
        f.FormPaint();
        QCOMPARE(f.Panel_ListaPacientes->isVisibleTo(&f), !enLinea);
    }

    void lowerButtonsFollowTheExamMode()
    {
        Estacion e;
        TFormPrincipal &f = e.activar();
        MDIPRINCIPAL.MODEUSO = QStringLiteral(" Gestión Quvo Web ");
        f.FormPaint();
        QVERIFY(f.Button_QuvoWeb->isVisibleTo(&f));
        QCOMPARE(f.Button_QuvoWeb->y(), 173);
        QCOMPARE(f.Button_Acerca->y(), 221);
        QCOMPARE(f.Button_Apagar->y(), 269);
        MDIPRINCIPAL.MODEUSO = QStringLiteral("Modo Local");
        f.FormPaint();
        QVERIFY(!f.Button_QuvoWeb->isVisibleTo(&f));
        QCOMPARE(f.Button_Acerca->y(), 173);
        QCOMPARE(f.Button_Apagar->y(), 221);
    }

    void controlsHaveTheirNames()
    {
        Estacion e;
        TFormPrincipal &f = e.crear();
        for (const char *n : {"Panel_lateral", "Panel_Menu", "Label_ErrorConecRed", "Panel_Botones", "Label_TituloModo",
                              "Button_Iniciar", "Button_ConsultaReportes", "Button_Configuracion", "Button_QuvoWeb",
                              "Button_Acerca", "Button_Apagar", "Button_ReiniciarInstalar", "Button_Imprimir",
                              "Panel_ListaPacientes", "ListBox_listapacientes", "CheckBox_VerPacieAnteriores",
                              "ActualizarLista", "Label_horaActualizacion", "LabelUsuario", "LabelTituUsuario"})
            QVERIFY2(f.findChild<QWidget *>(QString::fromLatin1(n)), n);
        QCOMPARE(f.Button_Iniciar->text(), QStringLiteral("Iniciar Prueba"));
        QVERIFY(f.Button_Configuracion->isEnabled());
        QVERIFY(!f.Button_Iniciar->isEnabled());
        QCOMPARE(f.Label_horaActualizacion->text(), QStringLiteral("00:00:00"));
        QCOMPARE(FormPrincipal, &f);
        // The list refresh controls call the patient list.
        f.CheckBox_VerPacieAnteriores->setChecked(true);
        emit f.ActualizarLista->clicked();
        QCOMPARE(e.servicios.count(QStringLiteral("VERLISTADOPACIENTES")), 2);
    }
};

QTEST_MAIN(TestArranque)
#include "tst_arranque.moc"

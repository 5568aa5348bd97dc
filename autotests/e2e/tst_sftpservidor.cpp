// The SFTP side against a real OpenSSH server on 127.0.0.1: the share thread's round trip, the
// request files fetched from "Input/" and listed, the summary ".dat" and the PDF uploaded and
// fetched back into "Temp/", and the resend; all through the station's own "sftp_command".
#include "core/principal.h"
#include "examenfixture.h"
#include "exchange/carpetared/archivosplanos.h"
#include "exchange/carpetared/archivossolicitud.h"
#include "exchange/carpetared/carpetared.h"
#include "exchange/listapacientes.h"
#include "core/servicios.h"
#include "platform/clock.h"
#include "platform/segundoplano.h"
#include "results/almacen/basedatos.h"
#include "results/reportes/exportar.h"
#include "results/almacen/registroexamen.h"
#include "llavessftp.h"
#include "servidorsftp.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "shell/arranque/provision.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSqlDatabase>
#include <QtTest>
#include <memory>

using namespace klov;
using namespace klov::testing;

namespace {

// Runs every command for real except the PDF converter, which writes a small PDF.
class RunnerSinConversor : public CommandRunner {
public:
    RunnerSinConversor() { CommandRunner::setInstance(this); }
    ~RunnerSinConversor() override { CommandRunner::setInstance(nullptr); }
    CommandResult run(const Command &c) override
    {
        if (c.program == u"/usr/bin/wkhtmltopdf") {
            QFile f(c.arguments.value(1));
            if (f.open(QIODevice::WriteOnly))
                f.write("%PDF-1.4 prueba\n%%EOF\n");
            return CommandResult{true, 0, {}, {}};
        }
        sftp += c.program == u"./sftp_command" ? 1 : 0;
        return m_real.run(c);
    }
    int sftp = 0;

private:
    ProcessRunner m_real;
};

void escribir(const QString &ruta, const QByteArray &contenido)
{
    QVERIFY(escribirRuta(ruta, contenido));
}

QStringList archivos(const QString &carpeta)
{
    return QDir(carpeta).entryList(QDir::Files, QDir::Name);
}

// A request file of the identification.
QByteArray solicitud(const QString &id, const QString &nombre)
{
    return QStringLiteral(R"({"VERSION":2,"IDENTIFICACION":"%1","NOMBRE":"%2","APELLIDO":"Ríos","NUMREFERENCIA":15,)"
                          R"("EXAMENES":"ARF","INTEGRADOR":"1","CATLICENCIA":"B1","ESCOLARIDAD":"4","SEXO":"F",)"
                          R"("CIUDAD":"11001","FECHANACIMIENTO":"1990-05-02"})")
        .arg(id, nombre)
        .toUtf8();
}


} // namespace

class TestSftpServidor : public QObject {
    Q_OBJECT
    ServidorSftp m_srv;
    FakeClock m_reloj{0, QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))};
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<DialogRecorder> m_dialogs;
    std::unique_ptr<RunnerSinConversor> m_runner;
    QLabel m_estado;
    QListWidget m_lista;
    QLabel m_hora;
    QCheckBox m_anteriores;
    VistaPrincipal m_vista;
    ExamenFixture fx;

    // Server folders are the test user's, as on a real server.
    void entregarAlUsuario()
    {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), m_srv.usuario(), m_srv.remoto()});
    }
    void correrHilo()
    {
        QPointer<TMyThread> hilo = new TMyThread(true);
        hilo->start();
        QTRY_VERIFY_WITH_TIMEOUT(hilo.isNull(), 60000);
    }
    qint64 hoy(int segundos) const
    {
        return QDateTime(m_reloj.now().date(), QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + segundos;
    }

private slots:
    void initTestCase()
    {
        KLOV_ARRANCAR_SERVIDOR_SFTP(m_srv);
        setAvisoCarpetaRed([this](const QString &t) { m_estado.setText(t); });
        m_vista.ListBox_listapacientes = &m_lista;
        m_vista.Label_horaActualizacion = &m_hora;
        m_vista.CheckBox_VerPacieAnteriores = &m_anteriores;
        setVistaPrincipal(&m_vista);
        setRelojIntercambio(&m_reloj);
    }
    void cleanupTestCase()
    {
        setVistaPrincipal(nullptr);
        setAvisoCarpetaRed(nullptr);
        setRelojIntercambio(nullptr);
        m_srv.stop();
    }
    void init()
    {
        m_dir = std::make_unique<TempProgramDir>();
        m_dialogs = std::make_unique<DialogRecorder>();
        m_runner = std::make_unique<RunnerSinConversor>();
        m_dir->write("sftp_command", SCRIPT_SFTPCOMMAND());
        QFile::setPermissions(m_dir->file("sftp_command"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(m_srv.remoto()).removeRecursively();
        // The folders the share thread's check makes on the server.
        QDir().mkpath(m_srv.remoto() + "Input");
        QDir().mkpath(m_srv.remoto() + "Output");
        entregarAlUsuario();
        CONFIGURACION.reset();
        MDIPRINCIPAL.reset();
        INTERCAMBIO.reset();
        auto &c = CONFIGURACION;
        c.CARPETACOMPARTIDA = m_srv.carpetaCompartida();
        c.FTPCONEXION = true;
        c.FTPPUERTO = QString::number(m_srv.puerto());
        c.ID_CONFIG = m_srv.usuario();
        c.PASSWORD_CONFIG = m_srv.password();
        m_lista.clear();
        m_anteriores.setChecked(false);
    }
    void cleanup()
    {
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList());
        m_runner.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    // The share thread sends its probe to the server's "Input/" and "Output/" and back, removes
    // only its own probe there and leaves no probe in the program folder; a wrong password fails.
    void shareThreadRoundTrip()
    {
        escribir(m_srv.remoto() + "Input/20200101000000.pru", "otra estacion\n");
        entregarAlUsuario();
        INTERCAMBIO.CARPETAREDCONECTADA = true; // an SFTP run leaves the share flags alone
        correrHilo();
        QVERIFY(INTERCAMBIO.FTPCONEXIONOK);
        QCOMPARE(m_estado.text(), QStringLiteral("Verificación conexión FTP: OK."));
        QVERIFY(INTERCAMBIO.CARPETAREDCONECTADA);
        QCOMPARE(m_runner->sftp, 8);
        QCOMPARE(archivos(m_dir->file("Input")), QStringList());
        QCOMPARE(archivos(m_dir->file("Output")), QStringList());
        QCOMPARE(archivos(m_srv.remoto() + "Input"), QStringList{"20200101000000.pru"});
        QCOMPARE(archivos(m_srv.remoto() + "Output"), QStringList());

        CONFIGURACION.PASSWORD_CONFIG = QStringLiteral("equivocada");
        correrHilo();
        QVERIFY(!INTERCAMBIO.FTPCONEXIONOK);
        QCOMPARE(m_estado.text(), QStringLiteral("Error en Verificación conexión FTP."));
        // Nothing came back: the program folder holds no probe.
        QCOMPARE(archivos(m_dir->file("Input")) + archivos(m_dir->file("Output")), QStringList());
    }

    // A check that does not pass notes its probes before it uploads them; the next check removes
    // from the server the probes of this station's failed checks (as when a check was cut short
    // after its upload) and no other station's.
    void probesOfFailedChecksRemoved()
    {
        FakeClock reloj{0, QDateTime(QDate(2026, 1, 15), QTime(9, 0, 0))};
        setRelojIntercambio(&reloj);
        const auto restaurar = qScopeGuard([this] { setRelojIntercambio(&m_reloj); });
        CONFIGURACION.PASSWORD_CONFIG = QStringLiteral("equivocada");
        correrHilo();
        QVERIFY(!INTERCAMBIO.FTPCONEXIONOK);
        QCOMPARE(m_dir->read("Temp/sondas_pendientes.txt"), QByteArray("Input/20260115090000.pru\nOutput/20260115090000.pru\n"));

        // Lines not of a probe's form are never acted on, though a file of that name is there.
        QFile notas(m_dir->file("Temp/sondas_pendientes.txt"));
        QVERIFY(notas.open(QIODevice::Append));
        notas.write("Input/2026011509000.pru\nInput/x20260115090000.pru\nOtra/20260115090000.pru\n"
                    "Input/20260115090000.pru.bak\n");
        notas.close();
        for (const char *nombre : {"Input/2026011509000.pru", "Input/x20260115090000.pru", "Input/20260115090000.pru.bak"})
            escribir(m_srv.remoto() + nombre, "otra cosa\n");

        // What that check would have left had its upload gone through, beside another station's probe.
        escribir(m_srv.remoto() + "Input/20260115090000.pru", "20260115090000.pru\n");
        escribir(m_srv.remoto() + "Output/20260115090000.pru", "20260115090000.pru\n");
        escribir(m_srv.remoto() + "Input/20200101000000.pru", "otra estacion\n");
        entregarAlUsuario();
        reloj.advance(60000);
        CONFIGURACION.PASSWORD_CONFIG = m_srv.password();
        correrHilo();
        QVERIFY(INTERCAMBIO.FTPCONEXIONOK);
        QCOMPARE(archivos(m_srv.remoto() + "Input"),
                 (QStringList{"20200101000000.pru", "2026011509000.pru", "20260115090000.pru.bak", "x20260115090000.pru"}));
        QCOMPARE(archivos(m_srv.remoto() + "Output"), QStringList());
        QVERIFY(!QFileInfo::exists(m_dir->file("Temp/sondas_pendientes.txt")));
        QCOMPARE(archivos(m_dir->file("Temp")), QStringList());
    }

    // The request files of the server's "Input/" are fetched into the program folder and listed
    // oldest first; a bad one is reported and passed over.
    void requestFilesFetchedAndListed()
    {
        INTERCAMBIO.FTPCONEXIONOK = true;
        const QByteArray cuerpo = R"({"VERSION":2,"IDENTIFICACION":"CC%1","NOMBRE":" %2 ","APELLIDO":"Ríos","NUMREFERENCIA":15,
            "EXAMENES":"ARF","INTEGRADOR":"1","CATLICENCIA":"B1","ESCOLARIDAD":"4","SEXO":"F","CIUDAD":"11001",
            "FECHANACIMIENTO":"1990-05-02"})";
        escribir(m_srv.remoto() + QStringLiteral("Input/CC222_%1.zuq").arg(hoy(300)), QString::fromUtf8(cuerpo).arg("222", "Beto").toUtf8());
        escribir(m_srv.remoto() + QStringLiteral("Input/CC111_%1.zuq").arg(hoy(100)), QString::fromUtf8(cuerpo).arg("111", "Ana").toUtf8());
        escribir(m_srv.remoto() + QStringLiteral("Input/CC333_%1.zuq").arg(hoy(200)), QString::fromUtf8(cuerpo).arg("999", "Eva").toUtf8());
        entregarAlUsuario();

        VERLISTADOPACIENTES();

        QStringList textos;
        for (int i = 0; i < m_lista.count(); ++i)
            textos << m_lista.item(i)->text() + QStringLiteral(" = ") + m_lista.item(i)->data(Qt::UserRole).toString();
        QCOMPARE(textos, (QStringList{"[O] Ana Ríos (CC111) = \"OCC111\"", "[O] Beto Ríos (CC222) = \"OCC222\""}));
        QCOMPARE(archivos(m_dir->file("Input")).size(), 3);
        QCOMPARE(INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA[0], QString::number(hoy(100)));
        QCOMPARE(INTERCAMBIO.ARRAYFECHAHORAUNIXLISTA[1], QString::number(hoy(300)));
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY(m_dialogs->texts().at(0).contains(QStringLiteral("CC333_%1.zuq").arg(hoy(200))));
        QVERIFY(m_dialogs->texts().at(0).contains(QStringLiteral("no coincide")));
        QCOMPARE(m_hora.text(), QStringLiteral("10:00:00"));
        // The exam start reads the request from the fetched copy.
        QCOMPARE(GETDATOSUSUARIOCARPETA(QStringLiteral("CC111"), false),
                 QStringLiteral("\"CC111\",\"Ana\",\"Ríos\",\"15\",\"ARF\",\"1\",\"%1\",\"B1\",\"4\",\"F\",\"11001\",\"1990-05-02\"")
                     .arg(hoy(100)));
    }

    // After a save in SFTP mode the PDF and the summary ".dat" reach the server's "Output/" and
    // are confirmed by fetching them back into "Temp/", which is empty again afterwards; the
    // resend uploads the summary again and confirms it.
    void summaryAndPdfUploadedAndResent()
    {
        crearEsquemaBaseDatos();
        {
            DbConnection db;
            fx.completo(db, QStringLiteral("pr_"));
        }
        m_dir->write("BD_PRINCIPAL/reporte.html", "<html><body>[doc]</body></html>");
        auto &m = MDIPRINCIPAL;
        m.TIPODOC = fx.tipo;
        m.NUMERODOCUMENTO = fx.documento;
        m.NUMEROINTEXAMENGUARDAR = fx.examen;
        m.FECHAHORAUNIX_GUARDADO = 1768473005;
        INTERCAMBIO.FTPCONEXIONOK = true;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = m_dir->path();
        const QString base = QStringLiteral("CC123_1768473005");

        EXPORTARPDF();
        QVERIFY(ENVIARARCHPLANODOCUMENTO());

        const QString registro = OBTENERDATOSDB_PRINC(fx.documento, fx.tipo, QString::number(fx.examen), QString(), QString(),
                                                      QString(), QString());
        QCOMPARE(leerRuta(m_srv.remoto() + "Output/" + base + ".dat"), (registro + u'\n').toUtf8());
        QCOMPARE(leerRuta(m_srv.remoto() + "Output/" + base + ".pdf"), QByteArray("%PDF-1.4 prueba\n%%EOF\n"));
        QCOMPARE(archivos(m_dir->file("Temp")), QStringList());
        QCOMPARE(primeraFila("select ENVIADORED from pr_general_resumen").value("ENVIADORED").toString(), QStringLiteral("S"));
        QCOMPARE(m_dialogs->texts(), QStringList{"El PDF fue exportado con Exito."});

        // Resend: the copy is written again, uploaded and confirmed; the flat files come from the
        // exam folder.
        QFile::remove(m_srv.remoto() + "Output/" + base + ".dat");
        m_dir->write("BD2/15012026/CC123_154/general.dat", "\"general\"\r\n");
        m_dialogs->requests.clear();
        QVERIFY(REENVIARARCHPLANODOCUMENTO(fx.documento, QStringLiteral("2026-01-15 09:00:00")));
        QCOMPARE(m_dialogs->texts(), (QStringList{"!Reenvio Exitoso del resumen de resultados .dat por FTP¡",
                                                  "!Reenvio Exitoso¡\n\r!Los archivos Fuerón Copiados!"}));
        const QString reenviado = OBTENERDATOSDB_PRINC(fx.documento, fx.tipo, QString::number(fx.examen),
                                                       QString::number(fx.referencia), QStringLiteral("2026-01-15 09:00:00"),
                                                       QStringLiteral("ANA MARIA"), QStringLiteral("RIOS"));
        QCOMPARE(leerRuta(m_srv.remoto() + "Output/" + base + ".dat"), (reenviado + u'\n').toUtf8());
        QCOMPARE(m_dir->read("resumen.dat"), (reenviado + u'\n').toUtf8());
        QCOMPARE(m_dir->read("general.dat"), QByteArray("\"general\"\r\n"));
        QCOMPARE(archivos(m_dir->file("Temp")), QStringList());

        // The server refuses the account: the resend says the summary did not arrive.
        CONFIGURACION.PASSWORD_CONFIG = QStringLiteral("equivocada");
        m_dialogs->requests.clear();
        REENVIARARCHPLANODOCUMENTO(fx.documento, QStringLiteral("2026-01-15 09:00:00"));
        QCOMPARE(m_dialogs->texts().size(), 2);
        QVERIFY(m_dialogs->texts().at(0).startsWith(QStringLiteral("!No se pudo confirmar el envío del resumen")));
        QCOMPARE(m_dialogs->texts().at(1), QStringLiteral("!Error en el Reenvio de Resultados¡,\n\r"
                                                          "!Los archivos planos de Resultados *.dat No fueron copiados!"));
    }

    // Every path of every batch is one quoted sftp name: names with "#", blanks, quotes, a
    // backslash or a leading "-", in a remote folder with a blank, go up and come back at exactly
    // the names asked for; a fetch writes nothing into the program folder, whose own files stay
    // as they were even with a server file of their name waiting. The share check and the
    // request list work in that folder too.
    void hostileNamesTravelQuoted()
    {
        const QString sede = m_srv.remoto() + QStringLiteral("Sede Norte/");
        QDir().mkpath(sede + "Input");
        QDir().mkpath(sede + "Output");
        escribir(sede + "Output/imp-ssh-keys", "#!/bin/sh\necho plantado\n");
        entregarAlUsuario();
        CONFIGURACION.CARPETACOMPARTIDA = m_srv.carpetaCompartida() + QStringLiteral("/Sede Norte");
        m_dir->write("imp-ssh-keys", "original\n");
        const QStringList propios = archivos(m_dir->path());
        const ParametrosSftp p = parametrosSftpConfigurados();
        QCOMPARE(p.carpeta, m_srv.remoto() + QStringLiteral("Sede Norte/"));

        const QStringList nombres{"imp-ssh-keys#1_17.pdf", "con blanco.dat", "com\"illa.dat", "apos'trofe.dat",
                                  "barra\\inv.dat", "-guion.dat", "estrella*.dat", "a b#c \"d\" \\e.dat"};
        QDir().mkpath(m_dir->file("Temp"));
        for (const QString &nombre : nombres) {
            const QByteArray contenido = "contenido de " + nombre.toUtf8() + '\n';
            escribir(m_dir->file("Output/" + nombre), contenido);
            QVERIFY(EJECUTARSFTP(p, QStringLiteral("copytoserver"), {p.carpeta + "Output/", m_dir->file("Output/" + nombre)}));
            QCOMPARE(leerRuta(sede + "Output/" + nombre), contenido);
            QVERIFY(EJECUTARSFTP(p, QStringLiteral("copytolocal"), {p.carpeta + "Output/" + nombre, m_dir->file("Temp/" + nombre)}));
            QCOMPARE(leerRuta(m_dir->file("Temp/" + nombre)), contenido);
            QVERIFY(EJECUTARSFTP(p, QStringLiteral("deletefile"), {p.carpeta + "Output/" + nombre}));
            QVERIFY2(!QFileInfo::exists(sede + "Output/" + nombre), qPrintable(nombre));
        }
        // Nothing but the asked-for names: no temporary upload left, no file in the program folder.
        QCOMPARE(archivos(sede + "Output"), QStringList{"imp-ssh-keys"});
        QCOMPARE(QDir(sede + "Output").entryList(QDir::Hidden | QDir::Files), QStringList{"imp-ssh-keys"});
        QCOMPARE(archivos(m_dir->path()), propios);
        QCOMPARE(m_dir->read("imp-ssh-keys"), QByteArray("original\n"));
        QCOMPARE(archivos(m_dir->file("Temp")).size(), nombres.size());

        correrHilo();
        QVERIFY(INTERCAMBIO.FTPCONEXIONOK);
        QCOMPARE(m_estado.text(), QStringLiteral("Verificación conexión FTP: OK."));
        escribir(sede + QStringLiteral("Input/CC111_%1.zuq").arg(hoy(100)), solicitud("CC111", "Ana"));
        escribir(sede + QStringLiteral("Input/imp-ssh-keys#1_%1.zuq").arg(hoy(200)), solicitud("imp-ssh-keys#1", "Eva"));
        entregarAlUsuario();
        VERLISTADOPACIENTES();
        QCOMPARE(m_lista.count(), 1);
        QCOMPARE(m_lista.item(0)->text(), QStringLiteral("[O] Ana Ríos (CC111)"));
        QCOMPARE(m_dialogs->texts().size(), 1);
        QVERIFY(m_dialogs->texts().at(0).contains(QStringLiteral("imp-ssh-keys#1_%1.zuq").arg(hoy(200))));
        QCOMPARE(m_dir->read("imp-ssh-keys"), QByteArray("original\n"));
    }

    // An upload counts only when the bytes fetched back are the local file's: an earlier copy
    // in "Temp/" or an older file of that name on the server confirms nothing.
    void uploadConfirmedByItsBytes()
    {
        const ParametrosSftp p = parametrosSftpConfigurados();
        const QString remota = p.carpeta + QStringLiteral("Output/");
        const QString local = m_dir->file("Output/CC123_9.dat");
        escribir(local, "nuevo\n");

        QVERIFY(SUBIRYCONFIRMARSFTP(p, local, remota));
        QCOMPARE(leerRuta(m_srv.remoto() + "Output/CC123_9.dat"), QByteArray("nuevo\n"));
        QCOMPARE(archivos(m_dir->file("Temp")), QStringList());

        // The account is refused: a copy left in "Temp/" by an earlier run proves nothing.
        escribir(m_dir->file("Temp/CC123_9.dat"), "nuevo\n");
        ParametrosSftp mala = p;
        mala.password = QStringLiteral("equivocada");
        QVERIFY(!SUBIRYCONFIRMARSFTP(mala, local, remota));
        QCOMPARE(archivos(m_dir->file("Temp")), QStringList());

        // The upload cannot be put in place: the server keeps its older file, which comes back.
        escribir(m_srv.remoto() + "Output/CC123_9.dat", "viejo\n");
        QDir().mkpath(m_srv.remoto() + "Output/.CC123_9.dat.part");
        entregarAlUsuario();
        QVERIFY(!SUBIRYCONFIRMARSFTP(p, local, remota));
        QCOMPARE(leerRuta(m_srv.remoto() + "Output/CC123_9.dat"), QByteArray("viejo\n"));
        QCOMPARE(archivos(m_dir->file("Temp")), QStringList());
    }

    // "imp-ssh-keys" with the configured port writes the "[host]:port" entry that the client
    // looks for (the station's users' files stand in a temporary folder).
    void hostKeysForTheConfiguredPort()
    {
        QTemporaryDir llaves;
        QVERIFY(escribirScriptLlaves(llaves.path()));
        QFile f(llaves.filePath("imp-ssh-keys"));
        const QString entrada = QStringLiteral("[127.0.0.1]:%1").arg(m_srv.puerto());
        for (const QString &usuario : {QStringLiteral("muv"), QStringLiteral("tharn")})
            escribir(llaves.filePath(usuario), "[127.0.0.1]:" + QByteArray::number(m_srv.puerto()) + " ssh-ed25519 AAAAviejo\n");
        QCOMPARE(QProcess::execute(f.fileName(), {QStringLiteral("127.0.0.1"), QString::number(m_srv.puerto())}), 0);
        for (const QString &usuario : {QStringLiteral("muv"), QStringLiteral("tharn")}) {
            QProcess buscar;
            buscar.start(QStringLiteral("ssh-keygen"), {QStringLiteral("-F"), entrada, QStringLiteral("-f"), llaves.filePath(usuario)});
            QVERIFY(buscar.waitForFinished(30000));
            const QByteArray hallado = buscar.readAllStandardOutput();
            QVERIFY2(hallado.contains("ssh-ed25519") && !hallado.contains("AAAAviejo"), hallado.constData());
        }
        // The settings' save hands the configured port to the script.
        RecordingRunner registro;
        m_dir->write("imp-ssh-keys", "#!/bin/sh\n");
        QVERIFY(IMPORTARLLAVESSSH(QStringLiteral("srv"), QStringLiteral("2222")));
        QCOMPARE(registro.commands.value(0).arguments.mid(1), (QStringList{m_dir->file("imp-ssh-keys"), "srv", "2222"}));
        QVERIFY(!IMPORTARLLAVESSSH(QStringLiteral("srv"), QStringLiteral("22;id")));
    }

    // A server that takes the connection and never answers: the check ends at its bound as a
    // failed check, no process of it remains, and meanwhile the window keeps running with the
    // "working" notice up; nothing is marked delivered.
    void silentServerEndsAtItsBound()
    {
        PeerMudo mudo;
        QVERIFY(mudo.escucha());
        const QByteArray puerto = QByteArray::number(mudo.puerto());
        CONFIGURACION.CARPETACOMPARTIDA = QStringLiteral("//127.0.0.1/srv/Sede Norte");
        CONFIGURACION.FTPPUERTO = QString::fromLatin1(puerto);
        INTERCAMBIO.FTPCONEXIONOK = false;
        QString aviso;
        QTimer pintura;
        pintura.setInterval(50);
        int vueltas = 0;
        connect(&pintura, &QTimer::timeout, [&] {
            ++vueltas;
            if (aviso.isEmpty())
                aviso = TRABAJOENCURSO();
        });
        pintura.start();
        VERLISTADOPACIENTES();
        pintura.stop();
        QVERIFY(!INTERCAMBIO.FTPCONEXIONOK);
        QCOMPARE(m_estado.text(), QStringLiteral("Error en Verificación conexión FTP."));
        QVERIFY(mudo.conexiones() > 0);
        QVERIFY2(vueltas > 0, "the window's thread was held");
        QVERIFY(!aviso.isEmpty());
        // One stalled call ends the check: a bound, not one per call.
        QCOMPARE(m_runner->sftp, 1);
        QTRY_COMPARE_WITH_TIMEOUT(procesosCon('\0' + puerto + '\0') + procesosCon("Port " + puerto), 0, 20000);
        mudo.cerrar();

        // The summary's upload stalls the same way: not delivered.
        escribir(m_dir->file("Output/CC1_5.dat"), "x\n");
        QVERIFY(!SUBIRYCONFIRMARSFTP(parametrosSftpConfigurados(), m_dir->file("Output/CC1_5.dat"), "/srv/Output/"));
        QCOMPARE(m_runner->sftp, 2);
        QTRY_COMPARE_WITH_TIMEOUT(procesosCon('\0' + puerto + '\0') + procesosCon("Port " + puerto), 0, 20000);
    }
};

QTEST_MAIN(TestSftpServidor)
#include "tst_sftpservidor.moc"

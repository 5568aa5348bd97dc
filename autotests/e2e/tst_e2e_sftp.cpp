// An exam from a request file on a real SFTP server (the suite's sshd on 127.0.0.1, in a remote
// folder with a blank) through the real station with its own share services: a planted request
// whose identification holds "#" is refused by name, the exam of a good request is taken from
// the list and saved, its PDF and summary reach the server confirmed by their bytes, and the
// program folder's own files stay as they were although the server holds files of their names.
#include "core/mdiprincipal.h"
#include "e2eestacion.h"
#include "exchange/carpetared/carpetared.h"
#include "exchange/serviciosestacion.h"
#include "results/almacen/guardado.h"
#include "servidorsftp.h"
#include "shell/arranque/provision.h"

#include <QListWidget>
#include <QtTest>
#include <unistd.h>

using namespace klov;
using klov::testing::EstacionE2E;
using klov::testing::ServidorSftp;
using klov::testing::fila;
using klov::testing::escribirRuta;
using klov::testing::leerRuta;

namespace {

void escribir(const QString &ruta, const QByteArray &contenido)
{
    QVERIFY(escribirRuta(ruta, contenido));
}

QByteArray solicitud(const QString &id)
{
    return QStringLiteral(R"({"VERSION":2,"IDENTIFICACION":"%1","NOMBRE":"MARTA","APELLIDO":"GIL","NUMREFERENCIA":"41",)"
                          R"("EXAMENES":"AtencionConcentrada.klov","INTEGRADOR":"1","CATLICENCIA":"B1","ESCOLARIDAD":"4",)"
                          R"("SEXO":"F","CIUDAD":"11001","FECHANACIMIENTO":"1991-03-04"})")
        .arg(id)
        .toUtf8();
}

} // namespace

class TstE2ESftp : public QObject {
    Q_OBJECT
    ServidorSftp m_srv;

private slots:
    void initTestCase()
    {
        KLOV_ARRANCAR_SERVIDOR_SFTP(m_srv);
    }
    void cleanupTestCase() { m_srv.stop(); }

    void plantedRequestNeverReachesTheProgramFolder()
    {
        EstacionE2E e;
        QVERIFY2(e.instalar(false), qPrintable(e.error));
        auto &c = CONFIGURACION;
        c.CARPETACOMPARTIDA = m_srv.carpetaCompartida() + QStringLiteral("/Sede Norte");
        c.FTPCONEXION = true;
        c.FTPPUERTO = QString::number(m_srv.puerto());
        c.ID_CONFIG = m_srv.usuario();
        c.PASSWORD_CONFIG = m_srv.password();
        QVERIFY(GUARDARCONFIG());
        QVERIFY(ESCRIBIRSCRIPT(QStringLiteral("sftp_command"), SCRIPT_SFTPCOMMAND()));
        QFile::setPermissions(e.dir.file("sftp_command"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The helper script runs for real; every other command as the station's fake system.
        const auto previa = e.runner.answer;
        e.runner.answer = [previa](const Command &cmd) {
            return cmd.program == u"./sftp_command" ? ProcessRunner().run(cmd) : previa(cmd);
        };
        // The program folder's own files, and files of their names planted on the server.
        const QStringList propios{"imp-ssh-keys", "ActKLOV", "inst1204", "configuracion.txt", "sftp_command"};
        for (const QString &p : propios)
            if (!QFile::exists(e.dir.file(p)))
                e.dir.write(p, "propio " + p.toUtf8() + '\n');
        QMap<QString, QByteArray> antes;
        for (const QString &p : propios)
            antes.insert(p, e.dir.read(p));

        const QString sede = m_srv.remoto() + QStringLiteral("Sede Norte/");
        const QString tiempo = QString::number(segundosUnixLocales(QDateTime::currentDateTime()) - 5);
        for (const QString &p : propios)
            escribir(sede + "Output/" + p, "#!/bin/sh\necho plantado\n");
        escribir(sede + "Input/imp-ssh-keys#1_" + tiempo + ".zuq", solicitud("imp-ssh-keys#1"));
        escribir(sede + "Input/CC52000111_" + tiempo + ".zuq", solicitud("CC52000111"));
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), m_srv.usuario(), m_srv.remoto()});

        QVERIFY2(e.arrancar(), qPrintable(e.error));
        setServicios(&serviciosEstacion());
        struct Restaurar {
            ~Restaurar() { setServicios(nullptr); }
        } restaurar;
        // The start-up's check may still run; then the share is as SFTP mode leaves it.
        QTRY_VERIFY_WITH_TIMEOUT(!VERIFICACIONSFTPENCURSO(), 120000);
        INTERCAMBIO.CARPETAREDCONECTADA = false;
        INTERCAMBIO.CARPETAREDCONECTADAINICIALMENTE = false;
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = e.dir.path();
        e.dialogos.requests.clear();

        servicioCarpeta().VERLISTADOPACIENTES();
        QVERIFY(INTERCAMBIO.FTPCONEXIONOK);
        QListWidget *lista = e.principal->ListBox_listapacientes;
        QCOMPARE(lista->count(), 1);
        QCOMPARE(lista->item(0)->text(), QStringLiteral("[O] MARTA GIL (CC52000111)"));
        QCOMPARE(e.dialogos.texts().size(), 1);
        QVERIFY(e.dialogos.texts().at(0).contains(QStringLiteral("imp-ssh-keys#1_") + tiempo + QStringLiteral(".zuq")));

        QVERIFY2(e.iniciarDesdeLista(lista->item(0), QStringLiteral("enter")),
                 qPrintable(e.error + QStringLiteral(" | ") + e.dialogos.texts().join(u'|')));
        QCOMPARE(e.ventanasPrueba, QStringList{QStringLiteral("TFormAtencion")});
        const QVariantMap pg = fila(QStringLiteral("select * from pr_general_resumen"));
        QCOMPARE(pg.value(QStringLiteral("MODOOPERAC")).toString(), QStringLiteral("O"));
        QCOMPARE(pg.value(QStringLiteral("ENVIADORED")).toString(), QStringLiteral("S"));

        // Both products on the server hold the station's bytes; nothing is left in "Temp/".
        const QString base = QStringLiteral("CC52000111_") + QString::number(MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO);
        QCOMPARE(leerRuta(sede + "Output/" + base + ".pdf"), e.dir.read("Output/" + base + ".pdf"));
        QCOMPARE(leerRuta(sede + "Output/" + base + ".dat"), e.dir.read("Output/" + base + ".dat"));
        QVERIFY(leerRuta(sede + "Output/" + base + ".dat").startsWith("[\"ZUQ-04\""));
        QCOMPARE(QDir(e.dir.file("Temp")).entryList(QDir::Files), QStringList());
        for (const QString &p : propios)
            QCOMPARE(e.dir.read(p), antes.value(p));
        // The finished request is gone from the server; the planted one is left alone.
        QCOMPARE(QDir(sede + "Input").entryList(QDir::Files), QStringList{"imp-ssh-keys#1_" + tiempo + ".zuq"});
    }
};

QTEST_MAIN(TstE2ESftp)
#include "tst_e2e_sftp.moc"

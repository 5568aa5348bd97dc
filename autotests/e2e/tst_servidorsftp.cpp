// The SFTP test server itself: it leaves the machine's account files as they were, and two of
// them (as two suites on one machine) run side by side, each on its own port and folder and
// taking only its own password.
#include "servidorsftp.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace klov::testing;

namespace {

QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no legible>");
}

// One SFTP session as the station opens it (the password through SSHPASS, the orders on stdin),
// past the servers' "sftp" wrappers on PATH.
bool sesion(const ServidorSftp &s, const QString &password, const QByteArray &ordenes)
{
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("SSHPASS"), password);
    p.setProcessEnvironment(entorno);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("sshpass"),
            {"-e", "/usr/bin/sftp", "-P", QString::number(s.puerto()), "-o", "StrictHostKeyChecking=no", "-o",
             "UserKnownHostsFile=/dev/null", "-o", "PreferredAuthentications=password", "--",
             s.usuario() + QStringLiteral("@127.0.0.1")});
    if (!p.waitForStarted(30000))
        return false;
    p.write(ordenes);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray subir(const QString &local, const QString &remoto)
{
    return "put \"" + QFile::encodeName(local) + "\" \"" + QFile::encodeName(remoto) + "\"\nquit\n";
}

} // namespace

class TestServidorSftp : public QObject {
    Q_OBJECT

private slots:
    void dosServidoresSinTocarLasCuentas()
    {
        const QStringList cuentas = {QStringLiteral("/etc/passwd"), QStringLiteral("/etc/group")};
        QList<QByteArray> antes;
        for (const QString &c : cuentas)
            antes << leer(c);

        ServidorSftp a;
        ServidorSftp b;
        if (!a.start() || !b.start()) {
            const QString msg = QStringLiteral("The SFTP server could not start: ") + a.error() + b.error();
            if (qEnvironmentVariable("CI") == u"true" || geteuid() == 0)
                QFAIL(qPrintable(msg));
            QSKIP(qPrintable(msg));
        }
        for (int i = 0; i < cuentas.size(); ++i)
            QCOMPARE(leer(cuentas[i]), antes[i]);
        QVERIFY(a.puerto() != b.puerto());
        QVERIFY(a.remoto() != b.remoto());
        QVERIFY(a.password() != b.password());

        QTemporaryDir local;
        const QString archivo = local.filePath(QStringLiteral("prueba.txt"));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("contenido\n");
        f.close();
        QVERIFY(sesion(a, a.password(), subir(archivo, a.remoto() + "a.txt")));
        QVERIFY(sesion(b, b.password(), subir(archivo, b.remoto() + "b.txt")));
        QVERIFY(!sesion(b, a.password(), subir(archivo, b.remoto() + "ajena.txt")));
        QCOMPARE(leer(a.remoto() + "a.txt"), QByteArray("contenido\n"));
        QCOMPARE(leer(b.remoto() + "b.txt"), QByteArray("contenido\n"));
        QVERIFY(!QFile::exists(b.remoto() + "ajena.txt"));

        b.stop();
        QVERIFY(sesion(a, a.password(), "ls\nquit\n")); // the other one's end leaves this one running
        a.stop();
        for (int i = 0; i < cuentas.size(); ++i)
            QCOMPARE(leer(cuentas[i]), antes[i]);
    }
};

QTEST_GUILESS_MAIN(TestServidorSftp)
#include "tst_servidorsftp.moc"

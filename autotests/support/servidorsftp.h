#pragma once
// A real OpenSSH server for the SFTP tests: its own configuration, host key, pid file and
// remote folder in a temporary folder, listening on 127.0.0.1 on a port the system chose, for a
// password-only test user of its own (made for this run with a random password, no login shell,
// SFTP only, removed again by stop()). The client side gets a
// known-hosts file of its own through a wrapper "sftp" put first on PATH, so the station's
// "sftp_command" runs unchanged. Needs root (user creation and sshd); start() says why it
// could not start.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>

namespace klov::testing {

class ServidorSftp {
public:
    ~ServidorSftp() { stop(); }

    // Starts the server; on failure returns false and sets error().
    bool start()
    {
        if (geteuid() != 0)
            return fallar(QStringLiteral("the SFTP tests need root (test user and sshd)"));
        m_sshd = QStandardPaths::findExecutable(QStringLiteral("sshd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (m_sshd.isEmpty())
            return fallar(QStringLiteral("sshd not found: install the Debian package openssh-server (setup.sh)"));
        if (!m_dir.isValid())
            return fallar(QStringLiteral("no temporary folder"));
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (!asegurarUsuario())
            return false;
        QDir().mkpath(QStringLiteral("/run/sshd")); // privilege separation folder of sshd
        const QString llave = m_dir.filePath(QStringLiteral("host_ed25519"));
        if (!correr(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", llave}))
            return fallar(QStringLiteral("ssh-keygen failed: ") + m_salida);
        QDir().mkpath(remoto());
        correr(QStringLiteral("chown"), {m_usuario, remoto()});

        for (int intento = 0; intento < 5 && !m_proceso; ++intento) {
            m_puerto = puertoLibre();
            const QString config = m_dir.filePath(QStringLiteral("sshd_config"));
            QFile f(config);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return fallar(QStringLiteral("cannot write sshd_config"));
            f.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3\nAuthorizedKeysFile none\n"
                                   "PasswordAuthentication yes\nKbdInteractiveAuthentication no\nPubkeyAuthentication no\n"
                                   "UsePAM no\nPermitRootLogin no\nAllowUsers %4\nStrictModes no\nSubsystem sftp internal-sftp\n"
                                   "ForceCommand internal-sftp\nAllowTcpForwarding no\nX11Forwarding no\nLogLevel ERROR\n")
                        .arg(m_puerto)
                        .arg(llave, m_dir.filePath(QStringLiteral("sshd.pid")), m_usuario)
                        .toUtf8());
            f.close();
            auto *p = new QProcess;
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(m_sshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
            if (!p->waitForStarted(5000)) {
                delete p;
                return fallar(QStringLiteral("sshd did not start"));
            }
            if (esperarPuerto(p)) {
                m_proceso = p;
            } else {
                m_salida = QString::fromUtf8(p->readAll());
                p->kill();
                p->waitForFinished(2000);
                delete p;
            }
        }
        if (!m_proceso)
            return fallar(QStringLiteral("sshd is not listening: ") + m_salida);

        // The client trusts exactly this server's host key.
        QFile pub(llave + QStringLiteral(".pub"));
        QFile known(m_dir.filePath(QStringLiteral("known_hosts")));
        if (!pub.open(QIODevice::ReadOnly) || !known.open(QIODevice::WriteOnly))
            return fallar(QStringLiteral("cannot write known_hosts"));
        known.write(QStringLiteral("[127.0.0.1]:%1 ").arg(m_puerto).toUtf8() + pub.readAll());
        known.close();
        const QString bin = m_dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile envoltura(bin + QStringLiteral("/sftp"));
        envoltura.open(QIODevice::WriteOnly);
        envoltura.write(QStringLiteral("#!/bin/sh\nexec /usr/bin/sftp -o UserKnownHostsFile=%1 -o GlobalKnownHostsFile=/dev/null "
                                       "-o StrictHostKeyChecking=yes -o PreferredAuthentications=password \"$@\"\n")
                            .arg(known.fileName())
                            .toUtf8());
        envoltura.close();
        envoltura.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_pathAnterior = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ':' + m_pathAnterior);
        return true;
    }

    void stop()
    {
        if (m_proceso) {
            m_proceso->terminate();
            if (!m_proceso->waitForFinished(3000)) {
                m_proceso->kill();
                m_proceso->waitForFinished(2000);
            }
            delete m_proceso;
            m_proceso = nullptr;
            qputenv("PATH", m_pathAnterior);
        }
        if (m_usuarioCreado) {
            for (int i = 0; i < 10 && !correr(QStringLiteral("userdel"), {m_usuario}); ++i)
                QThread::msleep(200);
            m_usuarioCreado = false;
        }
    }

    QString usuario() const { return m_usuario; }
    QString password() const { return m_password; }

    QString error() const { return m_error; }
    int puerto() const { return m_puerto; }
    // The server-side folder the tests use (absolute, owned by the test user), with final "/".
    QString remoto() const { return m_dir.filePath(QStringLiteral("remoto")) + QLatin1Char('/'); }
    // Share setting naming this server and folder.
    QString carpetaCompartida() const { return QStringLiteral("//127.0.0.1") + m_dir.filePath(QStringLiteral("remoto")); }

private:
    bool fallar(const QString &e)
    {
        m_error = e;
        return false;
    }

    bool correr(const QString &programa, const QStringList &args, const QByteArray &entrada = QByteArray())
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, args);
        if (!p.waitForStarted(5000))
            return false;
        p.write(entrada);
        p.closeWriteChannel();
        p.waitForFinished(20000);
        m_salida = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    static QString aleatorio(int n, const char *letras)
    {
        QString s;
        const int k = int(qstrlen(letras));
        for (int i = 0; i < n; ++i)
            s += QLatin1Char(letras[QRandomGenerator::system()->bounded(k)]);
        return s;
    }

    bool asegurarUsuario()
    {
        m_usuario = QStringLiteral("klovsftp") + aleatorio(8, "abcdefghijklmnopqrstuvwxyz0123456789");
        m_password = aleatorio(20, "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789-.");
        // Other test runs may hold the password file's lock for a moment.
        for (int i = 0; i < 10 && !m_usuarioCreado; ++i) {
            correr(QStringLiteral("useradd"), {"-M", "-d", "/nonexistent", "-s", "/usr/sbin/nologin", m_usuario});
            m_usuarioCreado = correr(QStringLiteral("id"), {m_usuario});
            if (!m_usuarioCreado)
                QThread::msleep(200);
        }
        if (!m_usuarioCreado)
            return fallar(QStringLiteral("cannot create the test user: ") + m_salida);
        for (int i = 0; i < 10; ++i) {
            if (correr(QStringLiteral("chpasswd"), {}, (m_usuario + u':' + m_password + u'\n').toUtf8()))
                return true;
            QThread::msleep(200);
        }
        return fallar(QStringLiteral("cannot set the test user's password: ") + m_salida);
    }

    static int puertoLibre()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    bool esperarPuerto(QProcess *p)
    {
        for (int i = 0; i < 50; ++i) {
            if (p->state() != QProcess::Running)
                return false;
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(m_puerto));
            if (s.waitForConnected(200) && s.waitForReadyRead(1000) && s.readAll().startsWith("SSH-"))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/klov-sftp-XXXXXX")};
    QString m_sshd;
    QProcess *m_proceso = nullptr;
    int m_puerto = 0;
    QString m_error;
    QString m_salida;
    QByteArray m_pathAnterior;
    QString m_usuario;
    QString m_password;
    bool m_usuarioCreado = false;
};

} // namespace klov::testing

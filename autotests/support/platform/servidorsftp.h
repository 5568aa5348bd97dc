#pragma once
// A real OpenSSH server for the SFTP tests, run without touching the machine's users or files:
// its own configuration, host key, account files and remote folder in a temporary folder,
// listening on 127.0.0.1 on a port the system chose. The server runs as the running user (as
// "nobody" when that is root: a root server needs the system's privilege-separation folder) and
// takes one password-only, SFTP-only login: that user's name with a random password of this run.
// The server reads its user and password from account files of its own through nss_wrapper
// (preloaded into sshd only; Debian package libnss-wrapper), so the system's account files are
// only read. The client side gets a known-hosts file of its own through a wrapper "sftp" put
// first on PATH, so the station's "sftp_command" runs unchanged. start() says why it could not
// start.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace klov::testing {

class ServidorSftp {
public:
    ~ServidorSftp() { stop(); }

    // Starts the server; on failure returns false and sets error().
    bool start()
    {
        m_sshd = QStandardPaths::findExecutable(QStringLiteral("sshd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (m_sshd.isEmpty())
            return fallar(QStringLiteral("sshd not found: install the Debian package openssh-server (setup.sh)"));
        const QString nss = bibliotecaNssWrapper();
        if (nss.isEmpty())
            return fallar(QStringLiteral("libnss_wrapper.so not found: install the Debian package libnss-wrapper (setup.sh)"));
        if (!m_dir.isValid())
            return fallar(QStringLiteral("no temporary folder"));
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (!cuentaPropia())
            return false;
        const QString llave = m_dir.filePath(QStringLiteral("host_ed25519"));
        if (!correr(QStringLiteral("ssh-keygen"), {"-q", "-t", "ed25519", "-N", "", "-f", llave}))
            return fallar(QStringLiteral("ssh-keygen failed: ") + m_salida);
        QDir().mkpath(remoto());
        if (!entregar(llave) || !entregar(remoto()))
            return fallar(QStringLiteral("cannot hand the server's files to its user"));

        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("LD_PRELOAD"), nss);
        entorno.insert(QStringLiteral("NSS_WRAPPER_PASSWD"), m_dir.filePath(QStringLiteral("passwd")));
        entorno.insert(QStringLiteral("NSS_WRAPPER_GROUP"), m_dir.filePath(QStringLiteral("group")));
        entorno.insert(QStringLiteral("NSS_WRAPPER_SHADOW"), m_dir.filePath(QStringLiteral("shadow")));
        for (int intento = 0; intento < 5 && !m_proceso; ++intento) {
            m_puerto = puertoLibre();
            const QString config = m_dir.filePath(QStringLiteral("sshd_config"));
            QFile f(config);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return fallar(QStringLiteral("cannot write sshd_config"));
            f.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile none\nAuthorizedKeysFile none\n"
                                   "PasswordAuthentication yes\nKbdInteractiveAuthentication no\nPubkeyAuthentication no\n"
                                   "UsePAM no\nPermitRootLogin no\nAllowUsers %3\nStrictModes no\nSubsystem sftp internal-sftp\n"
                                   "ForceCommand internal-sftp\nAllowTcpForwarding no\nX11Forwarding no\nLogLevel INFO\n")
                        .arg(m_puerto)
                        .arg(llave, m_usuario)
                        .toUtf8());
            f.close();
            // The server's log goes to a file: nothing reads a pipe while the tests run.
            const QString log = m_dir.filePath(QStringLiteral("sshd-%1.log").arg(intento));
            auto *p = new QProcess;
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->setStandardOutputFile(log);
            p->setProcessEnvironment(entorno);
            const uid_t uid = m_uid;
            const gid_t gid = m_gid;
            if (geteuid() != uid) {
                p->setChildProcessModifier([uid, gid] {
                    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                        _exit(126);
                });
            }
            p->start(m_sshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
            if (!p->waitForStarted(30000)) {
                delete p;
                return fallar(QStringLiteral("sshd did not start"));
            }
            if (esperarPuerto(p, log)) {
                m_proceso = p;
            } else {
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
    }

    QString usuario() const { return m_usuario; }
    QString password() const { return m_password; }

    QString error() const { return m_error; }
    int puerto() const { return m_puerto; }
    // The server-side folder the tests use (absolute, owned by usuario()), with final "/".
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
        if (!p.waitForStarted(30000))
            return false;
        p.write(entrada);
        p.closeWriteChannel();
        p.waitForFinished(120000);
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

    // The account the server runs as and takes: the running user, or "nobody" for root. Its
    // entries in the server's own account files: home in the temporary folder, no login shell,
    // the password of this run as a SHA-512 crypt hash.
    bool cuentaPropia()
    {
        const passwd *pw = geteuid() == 0 ? getpwnam("nobody") : getpwuid(geteuid());
        if (!pw)
            return fallar(QStringLiteral("the running user (or \"nobody\" for root) has no account entry"));
        m_usuario = QString::fromLocal8Bit(pw->pw_name);
        m_uid = pw->pw_uid;
        m_gid = pw->pw_gid;
        m_password = aleatorio(20, "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789-.");
        if (!correr(QStringLiteral("openssl"), {"passwd", "-6", "-stdin"}, m_password.toUtf8()))
            return fallar(QStringLiteral("openssl passwd failed: ") + m_salida);
        const QByteArray hash = m_salida.trimmed().toUtf8();
        const QByteArray nombre = m_usuario.toLocal8Bit();
        const QByteArray uid = QByteArray::number(m_uid);
        const QByteArray gid = QByteArray::number(m_gid);
        return escribirCuenta(QStringLiteral("passwd"),
                              nombre + ":x:" + uid + ':' + gid + "::" + QFile::encodeName(m_dir.path()) + ":/usr/sbin/nologin\n")
            && escribirCuenta(QStringLiteral("group"), "klovsftp:x:" + gid + ":\n")
            && escribirCuenta(QStringLiteral("shadow"), nombre + ':' + hash + ":19000:0:99999:7:::\n");
    }

    bool escribirCuenta(const QString &nombre, const QByteArray &linea)
    {
        QFile f(m_dir.filePath(nombre));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(linea) != linea.size())
            return fallar(QStringLiteral("cannot write the server's ") + nombre);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return entregar(f.fileName());
    }

    // The file becomes the server user's (a no-op when that is the running user).
    bool entregar(const QString &ruta) const
    {
        return geteuid() == m_uid || ::chown(QFile::encodeName(ruta).constData(), m_uid, m_gid) == 0;
    }

    static QString bibliotecaNssWrapper()
    {
        QStringList carpetas = {QStringLiteral("/usr/lib"), QStringLiteral("/usr/lib64"), QStringLiteral("/lib")};
        for (const QString &multi : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs))
            carpetas.prepend(QStringLiteral("/usr/lib/") + multi);
        for (const QString &c : carpetas) {
            if (QFile::exists(c + QStringLiteral("/libnss_wrapper.so")))
                return c + QStringLiteral("/libnss_wrapper.so");
        }
        return {};
    }

    static int puertoLibre()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    // Our own sshd is listening once its log says so: a bare connection might reach another
    // server that took the port first (then ours cannot bind it and ends).
    bool esperarPuerto(QProcess *p, const QString &log)
    {
        const QByteArray escucha = QStringLiteral("Server listening on 127.0.0.1 port %1.").arg(m_puerto).toUtf8();
        QDeadlineTimer limite(60000);
        while (!limite.hasExpired()) {
            QFile f(log);
            const QByteArray texto = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (texto.contains(escucha) && p->state() == QProcess::Running)
                return true;
            if (p->state() != QProcess::Running || p->waitForFinished(50)) {
                m_salida = QString::fromUtf8(texto);
                return false;
            }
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
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

// A server on 127.0.0.1 that takes every connection and never answers (a stalled peer): what it
// took stays open until cerrar() or its end.
class PeerMudo {
public:
    PeerMudo()
    {
        m_servidor.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_servidor, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_servidor.nextPendingConnection())
                m_abiertas << s;
        });
    }
    ~PeerMudo() { cerrar(); }
    PeerMudo(const PeerMudo &) = delete;
    PeerMudo &operator=(const PeerMudo &) = delete;

    bool escucha() const { return m_servidor.isListening(); }
    int puerto() const { return m_servidor.serverPort(); }
    // The connections taken so far (and not closed).
    int conexiones() const { return int(m_abiertas.size()); }
    void cerrar()
    {
        qDeleteAll(m_abiertas);
        m_abiertas.clear();
    }

private:
    QTcpServer m_servidor;
    QList<QTcpSocket *> m_abiertas;
};

} // namespace klov::testing

// Starts the suite's SFTP server in a test case's initTestCase(): where it cannot start, the case
// fails under CI or as root (where it always can) and is skipped elsewhere.
#define KLOV_ARRANCAR_SERVIDOR_SFTP(servidor)                                                                \
    do {                                                                                                   \
        if (!(servidor).start()) {                                                                         \
            const QString klovMensaje = QStringLiteral("The SFTP server for these tests could not start: ") \
                                        + (servidor).error();                                              \
            if (qEnvironmentVariable("CI") == u"true" || geteuid() == 0)                                   \
                QFAIL(qPrintable(klovMensaje));                                                            \
            QSKIP(qPrintable(klovMensaje));                                                                \
        }                                                                                                  \
    } while (false)

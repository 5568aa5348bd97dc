#include "servidorhttpsfake.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <openssl/crypto.h>

namespace klov::testing {

namespace {

// The test CA and the server certificate, made once per test program.
struct Certificados {
    QTemporaryDir dir;
    bool ok = false;
    QString error;

    QString ruta(const char *nombre) const { return dir.filePath(QString::fromLatin1(nombre)); }

    // Runs the openssl tool inside dir, so the arguments can name files without a path. A tool
    // that cannot start, takes over 60 s or exits non-zero gives false and leaves the command and
    // its stderr in error.
    bool openssl(const QStringList &argumentos)
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("openssl"), argumentos);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            error = QStringLiteral("openssl ") + argumentos.join(QLatin1Char(' ')) + QStringLiteral(": ")
                + QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        return true;
    }

    // The steps depend on each other: extension file, self-signed CA, server key and request, then
    // the CA's signature on that request. The && chain stops at the first failure, so error
    // describes that step and ok stays false.
    Certificados()
    {
        // With -nodes the private keys are written unencrypted, so they load later without a
        // passphrase.
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        QFile ext(ruta("servidor.ext"));
        if (!ext.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("no se pudo escribir servidor.ext");
            return;
        }
        ext.write("basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1\n");
        ext.close();
        ok = openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                     + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                   QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                   QStringLiteral("-subj"), QStringLiteral("/CN=Autoridad de pruebas KLOV"),
                                   QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                   QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
            && openssl(QStringList{QStringLiteral("req")} + ec
                       + QStringList{QStringLiteral("-keyout"), QStringLiteral("servidor.key"), QStringLiteral("-out"),
                                     QStringLiteral("servidor.csr"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=127.0.0.1")})
            && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                        QStringLiteral("servidor.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                        QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                        QStringLiteral("-out"), QStringLiteral("servidor.pem"), QStringLiteral("-days"),
                        QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("servidor.ext")});
    }
};

// The static is built on the first call, by one thread even if several arrive together, and its
// folder lasts until the program ends. A failed build is kept as well: later calls see the same
// error and do not retry.
Certificados &certificados()
{
    static Certificados c;
    return c;
}

QByteArray textoEstado(int estado)
{
    switch (estado) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The server itself, living on the server thread.
class Trabajo : public QObject {
public:
    Trabajo(ServidorHttpsFake *dueno) : m_dueno(dueno) {}

    // Must run on the server thread, so that the server and its sockets belong to that thread's
    // event loop. Port 0 lets the system pick a free one; the result is that port, or 0 when
    // listening fails.
    quint16 escuchar(const QSslConfiguration &tls)
    {
        m_servidor = new QSslServer(this);
        m_servidor->setSslConfiguration(tls);
        QObject::connect(m_servidor, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = m_servidor->nextPendingConnection())
                atenderConexion(s);
        });
        if (!m_servidor->listen(QHostAddress::LocalHost, 0))
            return 0;
        return m_servidor->serverPort();
    }

    void cerrar()
    {
        if (m_servidor)
            m_servidor->close();
        // The search is recursive, so it also finds sockets still held by the server object.
        const auto hijos = findChildren<QTcpSocket *>();
        for (QTcpSocket *s : hijos)
            s->abort();
    }

private:
    void atenderConexion(QTcpSocket *socket)
    {
        m_dueno->contarConexion();
        socket->setParent(this);
        // Shared by the copies of the lambda below, so what one read leaves incomplete is still
        // there at the next readyRead.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            for (;;) {
                const qsizetype fin = buffer->indexOf("\r\n\r\n");
                if (fin < 0)
                    return;
                // Splitting at '\n' leaves a '\r' at the end of the lines, which is cut off below
                // before the header is parsed.
                const QList<QByteArray> lineas = buffer->left(fin).split('\n');
                PeticionRegistrada p;
                const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
                p.metodo = primera.value(0);
                p.ruta = primera.value(1);
                qint64 largo = 0;
                for (int i = 1; i < lineas.size(); ++i) {
                    const QByteArray linea = lineas[i].endsWith('\r') ? lineas[i].chopped(1) : lineas[i];
                    const qsizetype dos = linea.indexOf(':');
                    // Skips lines without a colon or with an empty name.
                    if (dos <= 0)
                        continue;
                    const QByteArray nombre = linea.left(dos);
                    const QByteArray valor = linea.mid(dos + 1).trimmed();
                    p.cabeceras.append({nombre, valor});
                    if (nombre.compare("Content-Length", Qt::CaseInsensitive) == 0)
                        largo = valor.toLongLong();
                }
                // The body is not complete yet: nothing has been removed or recorded, and the next
                // read parses the headers again from the start. With fin = 100 and a
                // Content-Length of 20, the request needs 124 bytes.
                if (buffer->size() < fin + 4 + largo)
                    return;
                p.cuerpo = buffer->mid(fin + 4, largo);
                // Bytes past this request stay in the buffer and are tried as another request on
                // the next pass.
                buffer->remove(0, fin + 4 + largo);
                if (p.cabecera("Content-Type").startsWith("application/x-www-form-urlencoded"))
                    p.campos = decodificarFormulario(p.cuerpo);
                const RespuestaGuionada r = m_dueno->atender(p);
                responder(socket, r);
            }
        });
    }

    void responder(QTcpSocket *socket, const RespuestaGuionada &r)
    {
        // The connection is left open without an answer, until the client gives up or cerrar()
        // aborts it.
        if (r.sinRespuesta)
            return;
        // The socket may be deleted during a delay, so the lambda checks it again before use.
        QPointer<QTcpSocket> guardado(socket);
        auto enviar = [guardado, r] {
            if (!guardado)
                return;
            // Drops the connection without sending a byte of HTTP; a configured delay still
            // applies first.
            if (r.cerrar) {
                guardado->abort();
                return;
            }
            QByteArray salida = "HTTP/1.1 " + QByteArray::number(r.estado) + ' ' + textoEstado(r.estado) + "\r\n";
            bool tipo = false;
            for (const auto &c : r.cabeceras)
                tipo = tipo || c.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            if (!tipo)
                salida += "Content-Type: text/plain; charset=utf-8\r\n";
            // A declared length of 0 or more replaces the real one. Declaring 100 for a 10-byte
            // body makes the client see the connection end 90 bytes short.
            salida += "Content-Length: "
                + QByteArray::number(r.largoDeclarado >= 0 ? r.largoDeclarado : r.cuerpo.size()) + "\r\n";
            salida += "Connection: close\r\n";
            for (const auto &c : r.cabeceras)
                salida += c.first + ": " + c.second + "\r\n";
            salida += "\r\n" + r.cuerpo;
            guardado->write(salida);
            guardado->flush();
            // Closes only after the pending bytes have been written, unlike abort().
            guardado->disconnectFromHost();
        };
        if (r.demoraMs > 0)
            QTimer::singleShot(r.demoraMs, Qt::PreciseTimer, socket, enviar);
        else
            enviar();
    }

    ServidorHttpsFake *m_dueno;
    QSslServer *m_servidor = nullptr;
};

} // namespace

// Gives the first match, ignoring case. A missing header and an empty one both give an empty
// value; tieneCabecera() tells them apart.
QByteArray PeticionRegistrada::cabecera(const QByteArray &nombre) const
{
    for (const auto &c : cabeceras) {
        if (c.first.compare(nombre, Qt::CaseInsensitive) == 0)
            return c.second;
    }
    return {};
}

bool PeticionRegistrada::tieneCabecera(const QByteArray &nombre) const
{
    for (const auto &c : cabeceras) {
        if (c.first.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> PeticionRegistrada::nombresCabeceras() const
{
    QList<QByteArray> nombres;
    for (const auto &c : cabeceras)
        nombres.append(c.first);
    return nombres;
}

// Field names are compared with case, unlike header names, and the first of several equal ones
// wins.
QString PeticionRegistrada::campo(const QString &nombre) const
{
    for (const auto &c : campos) {
        if (c.first == nombre)
            return c.second;
    }
    return {};
}

QStringList PeticionRegistrada::nombresCampos() const
{
    QStringList nombres;
    for (const auto &c : campos)
        nombres.append(c.first);
    return nombres;
}

CamposFormulario decodificarFormulario(const QByteArray &cuerpo)
{
    CamposFormulario campos;
    if (cuerpo.isEmpty())
        return campos;
    for (QByteArray parte : cuerpo.split('&')) {
        // Must come before the percent decoding, or an encoded plus would turn into a space:
        // "a=1%2B2+3" gives "1+2 3".
        parte.replace('+', ' ');
        const qsizetype igual = parte.indexOf('=');
        // A part without '=' becomes a name with an empty value; only the first '=' separates, so
        // "a=b=c" gives the value "b=c".
        const QByteArray nombre = igual < 0 ? parte : parte.left(igual);
        const QByteArray valor = igual < 0 ? QByteArray() : parte.mid(igual + 1);
        campos.append({QUrl::fromPercentEncoding(nombre), QUrl::fromPercentEncoding(valor)});
    }
    return campos;
}

// On failure m_error is set and the port stays 0. If the certificates are at fault, no thread is
// started either.
ServidorHttpsFake::ServidorHttpsFake()
{
    Certificados &c = certificados();
    if (!c.ok) {
        m_error = c.error;
        return;
    }
    QFile cert(c.ruta("servidor.pem"));
    QFile clave(c.ruta("servidor.key"));
    if (!cert.open(QIODevice::ReadOnly) || !clave.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("certificado del servidor no legible");
        return;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
    tls.setPrivateKey(QSslKey(&clave, QSsl::Ec, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificate asked for

    m_hilo = new QThread;
    auto *trabajo = new Trabajo(this);
    m_trabajo = trabajo;
    trabajo->moveToThread(m_hilo);
    m_hilo->start();
    quint16 puerto = 0;
    // The blocking call keeps puerto alive while the server thread writes it, and the port is
    // known before the constructor returns.
    QMetaObject::invokeMethod(
        trabajo, [trabajo, tls, &puerto] { puerto = trabajo->escuchar(tls); }, Qt::BlockingQueuedConnection);
    m_puerto = puerto;
    if (!m_puerto)
        m_error = QStringLiteral("no se pudo escuchar en 127.0.0.1");
}

ServidorHttpsFake::~ServidorHttpsFake()
{
    // No thread was started because the certificates failed, so there is nothing to stop.
    if (!m_hilo)
        return;
    auto *trabajo = static_cast<Trabajo *>(m_trabajo);
    // The server thread frees its OpenSSL state (random generators, error queue) before it
    // stops: OpenSSL frees it from a thread destructor only after QThread::wait() has returned,
    // and a test that ends right then has the leak check take it for lost.
    QMetaObject::invokeMethod(
        trabajo,
        [trabajo] {
            // Runs on the server thread because sockets must be closed and deleted by the thread
            // they live in.
            trabajo->cerrar();
            delete trabajo;
            OPENSSL_thread_stop();
        },
        Qt::BlockingQueuedConnection);
    m_hilo->quit();
    m_hilo->wait();
    delete m_hilo;
}

QString ServidorHttpsFake::base() const
{
    return QStringLiteral("https://127.0.0.1:") + QString::number(m_puerto);
}

// Needs no running server: the first call makes the certificates if they do not exist yet.
QString ServidorHttpsFake::archivoCa()
{
    return certificados().ruta("ca.pem");
}

// Replies to one path are queued in the order added. The path is matched exactly and without its
// query string, which atender() cuts off.
void ServidorHttpsFake::agregar(const QByteArray &ruta, const RespuestaGuionada &respuesta)
{
    QMutexLocker lock(&m_mutex);
    m_guion[ruta].push_back(respuesta);
}

void ServidorHttpsFake::setManejador(std::function<RespuestaGuionada(const PeticionRegistrada &)> manejador)
{
    QMutexLocker lock(&m_mutex);
    m_manejador = std::move(manejador);
}

QList<PeticionRegistrada> ServidorHttpsFake::peticiones() const
{
    QMutexLocker lock(&m_mutex);
    return m_peticiones;
}

int ServidorHttpsFake::conexiones() const
{
    QMutexLocker lock(&m_mutex);
    return m_conexiones;
}

// Forgets requests, script and count, but keeps the handler from setManejador().
void ServidorHttpsFake::limpiar()
{
    QMutexLocker lock(&m_mutex);
    m_peticiones.clear();
    m_guion.clear();
    m_conexiones = 0;
}

void ServidorHttpsFake::contarConexion()
{
    QMutexLocker lock(&m_mutex);
    ++m_conexiones;
}

// Runs on the server thread. A scripted reply goes before the handler, and without either the
// answer is 404.
RespuestaGuionada ServidorHttpsFake::atender(const PeticionRegistrada &peticion)
{
    std::function<RespuestaGuionada(const PeticionRegistrada &)> manejador;
    {
        QMutexLocker lock(&m_mutex);
        m_peticiones.append(peticion);
        const qsizetype q = peticion.ruta.indexOf('?');
        const QByteArray ruta = q < 0 ? peticion.ruta : peticion.ruta.left(q);
        auto it = m_guion.find(ruta);
        if (it != m_guion.end() && !it->second.empty()) {
            const RespuestaGuionada r = it->second.front();
            // The last reply stays in the queue and repeats: with 500 and then 200 added, the
            // first request gets 500 and all later ones 200.
            if (it->second.size() > 1)
                it->second.pop_front();
            return r;
        }
        // Copied so that the handler runs after the lock is released; it can then call
        // peticiones() or agregar() without deadlocking on m_mutex.
        manejador = m_manejador;
    }
    if (manejador)
        return manejador(peticion);
    return RespuestaGuionada::texto("no encontrado", 404);
}

} // namespace klov::testing

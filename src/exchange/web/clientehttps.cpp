#include "exchange/web/clientehttps.h"

#include "core/configuracion.h"
#include "platform/segundoplano.h"
#include "platform/esperaventana.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

namespace klov {

namespace {

QList<QSslCertificate> certificadosDeArchivo(const QString &ruta)
{
    if (ruta.isEmpty())
        return {};
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return QSslCertificate::fromData(archivo.readAll(), QSsl::Pem);
}

bool tieneCabecera(const CabecerasHttp &cabeceras, const QByteArray &nombre)
{
    for (const auto &c : cabeceras) {
        if (c.first.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool ClienteHttps::valorCabeceraValido(const QByteArray &valor)
{
    return !valor.contains('\r') && !valor.contains('\n');
}

QString ClienteHttps::segmentoRuta(const QString &valor)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QByteArray ClienteHttps::cuerpoFormulario(const CamposFormulario &campos)
{
    QByteArray cuerpo;
    for (const auto &campo : campos) {
        if (!cuerpo.isEmpty())
            cuerpo += '&';
        cuerpo += QUrl::toPercentEncoding(campo.first);
        cuerpo += '=';
        cuerpo += QUrl::toPercentEncoding(campo.second);
    }
    return cuerpo;
}

QString ClienteHttps::textoErrorRed(QNetworkReply::NetworkError codigo)
{
    using E = QNetworkReply::NetworkError;
    switch (codigo) {
    case E::ConnectionRefusedError:
        return QStringLiteral("el servidor rechazó la conexión");
    case E::RemoteHostClosedError:
        return QStringLiteral("el servidor cerró la conexión");
    case E::HostNotFoundError:
        return QStringLiteral("no se encontró el servidor");
    case E::TimeoutError:
        return QStringLiteral("tiempo de espera agotado");
    case E::OperationCanceledError:
        return QStringLiteral("la conexión fue cancelada");
    case E::SslHandshakeFailedError:
        return QStringLiteral("no se pudo establecer la conexión segura con el servidor (certificado no válido)");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return QStringLiteral("la red no está disponible");
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
        return QStringLiteral("el servidor redirigió la petición");
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
    case E::UnknownProxyError:
        return QStringLiteral("error en el servidor proxy");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return QStringLiteral("respuesta no válida del servidor");
    default:
        return QStringLiteral("error de red (código %1)").arg(int(codigo));
    }
}

RespuestaHttps ClienteHttps::enviar(const PeticionHttps &peticion)
{
    RespuestaHttps respuesta;
    // Accounts, sessions and exam records never travel in clear.
    if (peticion.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        respuesta.error = QStringLiteral("solo se admiten direcciones https://");
        return respuesta;
    }
    for (const auto &c : peticion.cabeceras) {
        if (!valorCabeceraValido(c.first) || !valorCabeceraValido(c.second) || c.first.contains(':')) {
            respuesta.error = QStringLiteral("cabecera no válida: ") + QString::fromLatin1(c.first.left(40).toPercentEncoding());
            return respuesta;
        }
    }

    QNetworkRequest request(peticion.url);
    for (const auto &c : peticion.cabeceras)
        request.setRawHeader(c.first, c.second);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 0);

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QString archivoCa =
        peticion.archivoCertificadosCa.isEmpty() ? ESTACION.CERTIFICADOSCA : peticion.archivoCertificadosCa;
    const QList<QSslCertificate> extra = certificadosDeArchivo(archivoCa);
    if (!extra.isEmpty())
        tls.addCaCertificates(extra);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);

    const bool aArchivo = !peticion.archivoDestino.isEmpty();
    QSaveFile destino(peticion.archivoDestino);
    if (aArchivo && !destino.open(QIODevice::WriteOnly)) {
        respuesta.error = QStringLiteral("no se pudo escribir el archivo de destino");
        return respuesta;
    }

    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    manager.setStrictTransportSecurityEnabled(false);
    QNetworkReply *reply = nullptr;
    if (peticion.metodo == "GET")
        reply = manager.get(request);
    else if (peticion.metodo == "POST")
        reply = manager.post(request, peticion.cuerpo);
    else
        reply = manager.sendCustomRequest(request, peticion.metodo, peticion.cuerpo);

    QEventLoop loop;
    QTimer reloj;
    reloj.setSingleShot(true);
    const bool porInactividad = aArchivo && peticion.inactividadMs > 0;
    const int tiempo = porInactividad ? peticion.inactividadMs : peticion.tiempoMs;
    bool excedido = false;
    bool errorEscritura = false;

    QObject::connect(&reloj, &QTimer::timeout, reply, [&] {
        respuesta.tiempoAgotado = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        const QByteArray parte = reply->readAll();
        respuesta.bytesRecibidos += parte.size();
        if (peticion.tamanoMaximo >= 0 && respuesta.bytesRecibidos > peticion.tamanoMaximo) {
            excedido = true;
            reply->abort();
            return;
        }
        if (aArchivo) {
            if (destino.write(parte) != parte.size()) {
                errorEscritura = true;
                reply->abort();
                return;
            }
        } else {
            respuesta.cuerpo += parte;
        }
        if (porInactividad)
            reloj.start(tiempo);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (tiempo > 0)
        reloj.start(tiempo);
    // A worker asked to stop gives the request up.
    bool detenida = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, reply, [&] {
        if (DETENCIONSOLICITADA()) {
            detenida = true;
            reply->abort();
        }
    });
    vigia.start(50);
    if (!reply->isFinished()) {
        // On the GUI thread the windows wait: what the operator clicks or types meanwhile is
        // dropped, so no handler runs again in the middle of this request.
        const EsperaVentana espera;
        loop.exec(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()
                      ? QEventLoop::AllEvents
                      : QEventLoop::ExcludeUserInputEvents);
    }
    reloj.stop();
    vigia.stop();

    // Whatever was left in the buffer when the reply finished.
    if (!respuesta.tiempoAgotado && !excedido && !errorEscritura && reply->bytesAvailable() > 0) {
        const QByteArray parte = reply->readAll();
        respuesta.bytesRecibidos += parte.size();
        if (peticion.tamanoMaximo >= 0 && respuesta.bytesRecibidos > peticion.tamanoMaximo)
            excedido = true;
        else if (aArchivo)
            errorEscritura = destino.write(parte) != parte.size();
        else
            respuesta.cuerpo += parte;
    }

    const QVariant estado = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    for (const auto &par : reply->rawHeaderPairs())
        respuesta.cabeceras.append(par);
    const QVariant largo = reply->header(QNetworkRequest::ContentLengthHeader);
    const QNetworkReply::NetworkError codigo = reply->error();
    const QString textoError = reply->errorString();
    delete reply;

    if (detenida) {
        respuesta.error = QStringLiteral("petición detenida");
    } else if (respuesta.tiempoAgotado) {
        respuesta.error = QStringLiteral("tiempo de espera agotado");
    } else if (excedido) {
        respuesta.error = QStringLiteral("respuesta mayor que el límite");
    } else if (errorEscritura) {
        respuesta.error = QStringLiteral("no se pudo escribir el archivo de destino");
    } else if (!estado.isValid()) {
        respuesta.error = textoErrorRed(codigo);
        respuesta.detalle = textoError;
    } else if (largo.isValid() && respuesta.bytesRecibidos < largo.toLongLong()) {
        respuesta.error = QStringLiteral("respuesta incompleta");
    } else if (codigo != QNetworkReply::NoError && codigo < QNetworkReply::ContentAccessDenied) {
        // A connection-level error after the status line (broken connection in the body).
        respuesta.error = textoErrorRed(codigo);
        respuesta.detalle = textoError;
    } else {
        respuesta.respondio = true;
        respuesta.estado = estado.toInt();
    }
    if (!respuesta.respondio)
        respuesta.cuerpo.clear();

    if (aArchivo) {
        if (respuesta.respondio && respuesta.estado == 200) {
            if (!destino.commit()) {
                respuesta.respondio = false;
                respuesta.error = QStringLiteral("no se pudo escribir el archivo de destino");
            }
        } else {
            destino.cancelWriting();
        }
    }
    return respuesta;
}

RespuestaHttps ClienteHttps::get(const QUrl &url, const CabecerasHttp &cabeceras, int tiempoMs)
{
    PeticionHttps p;
    p.metodo = "GET";
    p.url = url;
    p.cabeceras = cabeceras;
    p.tiempoMs = tiempoMs;
    return enviar(p);
}

RespuestaHttps ClienteHttps::postFormulario(const QUrl &url, const CabecerasHttp &cabeceras,
                                            const CamposFormulario &campos, int tiempoMs)
{
    PeticionHttps p;
    p.metodo = "POST";
    p.url = url;
    p.cabeceras = cabeceras;
    if (!tieneCabecera(p.cabeceras, "Content-Type"))
        p.cabeceras.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    p.cuerpo = cuerpoFormulario(campos);
    p.tiempoMs = tiempoMs;
    return enviar(p);
}

RespuestaHttps ClienteHttps::descargar(const QUrl &url, const CabecerasHttp &cabeceras, const QString &archivo,
                                       qint64 tamanoMaximo, int inactividadMs)
{
    PeticionHttps p;
    p.metodo = "GET";
    p.url = url;
    p.cabeceras = cabeceras;
    p.archivoDestino = archivo;
    p.tamanoMaximo = tamanoMaximo;
    p.inactividadMs = inactividadMs;
    return enviar(p);
}

} // namespace klov

#pragma once
// The station's one HTTPS request helper, used by every outside web service (web system,
// maker's store).
//
// Each request is carried out by a QNetworkAccessManager of its own, created on the calling
// thread and freed when the request has returned or failed: no connection, cookie or session
// is reused between requests. The call is synchronous (a local event loop) and may be made from
// any thread, a worker thread without its own event loop included. On the GUI thread the windows
// wait while it runs (platform/esperaventana.h): the operator's input is dropped, the pointer
// shows the wait cursor, and no click starts a handler again in the middle of the request.
//
// Only "https://" addresses are served: any other scheme fails before anything is sent.
// TLS: the server certificate is always verified, against the system's trusted certificates
// plus those of the PEM file named by the station setting CERTIFICADOSCA (if any). Redirects
// are never followed (a 3xx comes back as it is). Cookies are neither stored nor sent on their
// own; only the caller's headers carry them.
//
// Headers go out in the given order. Qt itself puts "Host" before them and "Content-Length"
// (POST), "Connection", "Accept-Encoding", "Accept-Language" and "User-Agent" after them; it
// offers no way to leave those out. HTTP/2 is off, so the order is kept on the wire.
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrl>

namespace klov {

using CabecerasHttp = QList<QPair<QByteArray, QByteArray>>;
using CamposFormulario = QList<QPair<QString, QString>>;

struct RespuestaHttps {
    // An answer with a status arrived. False: no connection, refused or broken connection,
    // failed TLS handshake, time-out, or a header value refused before sending.
    bool respondio = false;
    bool tiempoAgotado = false;  // the request ran out of time (then respondio is false)
    int estado = 0;              // HTTP status of the answer
    QByteArray cuerpo;           // answer body (empty when streamed into a file)
    qint64 bytesRecibidos = 0;   // body bytes received
    QString error;               // reason of a failure in Spanish words, for the operator (never holds the request's data)
    QString detalle;             // the network library's own (English) text of a connection failure, for the day log
    CabecerasHttp cabeceras;     // answer headers, in the order received

    // An answer with status 200 (what a GET needs to succeed).
    bool ok200() const { return respondio && estado == 200; }
    // The body as UTF-8 text.
    QString texto() const { return QString::fromUtf8(cuerpo); }
};

struct PeticionHttps {
    QByteArray metodo = "GET";
    QUrl url;
    CabecerasHttp cabeceras;   // in this order, before Qt's own
    QByteArray cuerpo;         // POST body
    int tiempoMs = 30000;      // bound on the whole request; at its end the request is aborted
    // Streaming: when not empty the body is written into this file (replaced only when the
    // answer is a complete 200; otherwise the file is left as it was).
    QString archivoDestino;
    qint64 tamanoMaximo = -1;  // streaming only: abort when the body exceeds this many bytes
    // Streaming only: when > 0 the whole-request bound is replaced by an inactivity bound
    // (no bytes for this long), so that a large download over a slow line can finish.
    int inactividadMs = 0;
    // PEM file of extra trusted certificates; empty: the station setting CERTIFICADOSCA.
    QString archivoCertificadosCa;
};

class ClienteHttps {
public:
    static constexpr int TIEMPO_POR_DEFECTO_MS = 30000;

    // Carries out one request. Header values holding CR or LF are refused (no request is sent).
    static RespuestaHttps enviar(const PeticionHttps &peticion);

    // GET with the headers in order.
    static RespuestaHttps get(const QUrl &url, const CabecerasHttp &cabeceras = {},
                              int tiempoMs = TIEMPO_POR_DEFECTO_MS);
    // POST of a URL-encoded form: fields in order, empty values kept as "name=". The caller's
    // headers give "Content-Type" where it belongs in their order; when none of them is a
    // "Content-Type", "application/x-www-form-urlencoded" is added after them.
    static RespuestaHttps postFormulario(const QUrl &url, const CabecerasHttp &cabeceras,
                                         const CamposFormulario &campos,
                                         int tiempoMs = TIEMPO_POR_DEFECTO_MS);
    // GET whose body is streamed into a file (see PeticionHttps::archivoDestino). A body shorter
    // than the answer's "Content-Length", or longer than tamanoMaximo, is a failure.
    static RespuestaHttps descargar(const QUrl &url, const CabecerasHttp &cabeceras,
                                    const QString &archivo, qint64 tamanoMaximo,
                                    int inactividadMs = TIEMPO_POR_DEFECTO_MS);

    // "name=value&..." with names and values percent-encoded (RFC 3986 unreserved kept).
    static QByteArray cuerpoFormulario(const CamposFormulario &campos);
    // True when the value can go into a header line (no CR, no LF).
    static bool valorCabeceraValido(const QByteArray &valor);
    // One path segment, percent-encoded (for identifications and numbers put into paths).
    static QString segmentoRuta(const QString &valor);
    // The Spanish words the operator reads for a connection failure the station can meet
    // (refused, host not found, closed, time-out, secure connection failed, network down...).
    static QString textoErrorRed(QNetworkReply::NetworkError codigo);
};

} // namespace klov

#pragma once
// A local HTTPS server for tests of the station's web clients. It listens on 127.0.0.1 on a port
// the system chooses, on a thread of its own (so that the station may block its own thread in a
// request), with a server certificate signed by a certificate authority made for this test run
// with the "openssl" command line. The CA file goes to the client through the station setting
// CERTIFICADOSCA; nothing ignores certificate errors.
//
// It records every request (method, path, headers and form fields in the order sent) and plays
// scripted answers (status, body, extra headers, delay, no answer at all).
#include "exchange/web/clientehttps.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class QThread;

namespace klov::testing {

struct PeticionRegistrada {
    QByteArray metodo;
    QByteArray ruta;             // path and query as sent (still percent-encoded)
    CabecerasHttp cabeceras;     // in the order sent
    QByteArray cuerpo;
    CamposFormulario campos;     // URL-encoded form body, decoded, in order

    QByteArray cabecera(const QByteArray &nombre) const; // first header of that name ("" if none)
    bool tieneCabecera(const QByteArray &nombre) const;
    QList<QByteArray> nombresCabeceras() const;
    QString campo(const QString &nombre) const;          // first field of that name
    QStringList nombresCampos() const;
};

struct RespuestaGuionada {
    int estado = 200;
    QByteArray cuerpo;
    CabecerasHttp cabeceras;     // added after the server's own (e.g. "Location")
    int demoraMs = 0;            // wait before answering
    bool sinRespuesta = false;   // never answer (the client runs out of time)
    bool cerrar = false;         // close the connection without an answer
    qint64 largoDeclarado = -1;  // "Content-Length" to declare instead of the body's size

    static RespuestaGuionada texto(const QByteArray &cuerpo, int estado = 200)
    {
        RespuestaGuionada r;
        r.estado = estado;
        r.cuerpo = cuerpo;
        return r;
    }
};

class ServidorHttpsFake {
public:
    ServidorHttpsFake();
    ~ServidorHttpsFake();
    ServidorHttpsFake(const ServidorHttpsFake &) = delete;
    ServidorHttpsFake &operator=(const ServidorHttpsFake &) = delete;

    bool iniciado() const { return m_puerto != 0; }
    QString error() const { return m_error; }
    quint16 puerto() const { return m_puerto; }
    // "https://127.0.0.1:<port>"
    QString base() const;
    // PEM file of the test CA (what CERTIFICADOSCA names).
    static QString archivoCa();

    // Queues an answer for a path (without its query). Answers of a path are played in order;
    // the last one stays and answers every further request of that path.
    void agregar(const QByteArray &ruta, const RespuestaGuionada &respuesta);
    // Answers requests whose path has no queued answer (default: 404).
    void setManejador(std::function<RespuestaGuionada(const PeticionRegistrada &)> manejador);

    QList<PeticionRegistrada> peticiones() const;
    int conexiones() const;
    void limpiar();

    // Called on the server thread.
    RespuestaGuionada atender(const PeticionRegistrada &peticion);
    void contarConexion();

private:
    mutable QMutex m_mutex;
    QList<PeticionRegistrada> m_peticiones;
    std::map<QByteArray, std::deque<RespuestaGuionada>> m_guion;
    std::function<RespuestaGuionada(const PeticionRegistrada &)> m_manejador;
    int m_conexiones = 0;
    quint16 m_puerto = 0;
    QString m_error;
    QThread *m_hilo = nullptr;
    QObject *m_trabajo = nullptr;
};

// Decodes a URL-encoded form body ("+" is a blank) keeping the field order.
CamposFormulario decodificarFormulario(const QByteArray &cuerpo);

} // namespace klov::testing

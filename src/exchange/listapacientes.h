#pragma once
// The main window's patient list: entries "[W]" from the web system's queue, "[S]" from the
// standard examinee file "klov.klv" and "[O]" from the request files, each with its key (source
// letter + identification) held as a JSON string value.
#include <QByteArray>
#include <QString>
#include <functional>

namespace klov {

// One reading of the web queue: login and GET of "/get_queue" with the stored web account.
struct RespuestaColaWeb {
    bool ok = false;     // false: the login or the queue request failed
    QByteArray cuerpo;   // the queue answer
};
// The web side hands in its queue reader; without one the list has no web entries.
using LectorColaWeb = std::function<RespuestaColaWeb()>;
void setLectorColaWeb(LectorColaWeb lector);

// The refresh (GUI thread). Its errors end it with a message of their own.
void VERLISTADOPACIENTES();

// The entry key as the list holds it: a JSON string value ("\"OCC123\"").
QString claveJson(const QString &clave);

} // namespace klov

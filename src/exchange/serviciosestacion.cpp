#include "exchange/serviciosestacion.h"

#include "core/configuracion.h"
#include "exchange/listapacientes.h"
#include "exchange/web/webquvo.h"

namespace klov {

namespace {
// The patient list's web entries: a login with the stored web account and the queue request.
RespuestaColaWeb leerColaWeb()
{
    RespuestaColaWeb respuesta;
    const QString b = web::base();
    const std::optional<web::Sesion> sesion =
        web::iniciarSesion(b, CONFIGURACION.USUARIO_QUVOWEB, CONFIGURACION.PASSWORD_QUVOWEB);
    if (!sesion)
        return respuesta;
    const std::optional<QByteArray> cola = web::pedirSesion(b, *sesion, QStringLiteral("/get_queue"));
    if (!cola)
        return respuesta;
    respuesta.ok = true;
    respuesta.cuerpo = *cola;
    return respuesta;
}
} // namespace

ServiciosEstacion &serviciosEstacion()
{
    static ServiciosEstacion instance;
    static const bool lectorColaWeb = (setLectorColaWeb(leerColaWeb), true);
    Q_UNUSED(lectorColaWeb);
    return instance;
}

} // namespace klov

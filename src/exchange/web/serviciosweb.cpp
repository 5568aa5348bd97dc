// The web system's and the mailbox's services of the station (see webquvo.h).
#include "exchange/serviciosestacion.h"
#include "exchange/web/webquvo.h"

namespace klov {

bool WebEstacion::VERIFICARUSUARIOQUVOWEB(const QString &usuario, const QString &password)
{
    return web::verificarUsuario(usuario, password, false);
}

QString WebEstacion::GETDATOSUSUARIOQUVOWEB(const QString &cedula)
{
    return web::getDatosUsuario(cedula);
}

bool WebEstacion::PACIENTEENESTECONSULTORIO(const QString &cedula, const QString &marca)
{
    return web::pacienteEnEsteConsultorio(cedula, marca);
}

bool WebEstacion::CANCELARPRUEBAQUVOWEB()
{
    return web::cancelarPrueba();
}

int WebEstacion::ENVIODATOSQUVOWEB(const QString &registro, const QString &numeroDocumento,
                                         const QString &tipoDoc, const QString &)
{
    // Its caller is the end of a live exam: the live form (marks the exam's row, tells the operator).
    return web::envioDatosVivo(registro, numeroDocumento, tipoDoc);
}

int WebEstacion::ENVIODATOSQUVOWEBGUARDADO(const QString &registro, const QString &numeroDocumento,
                                                 const QString &tipoDoc, const QString &numeroReferencia)
{
    return web::envioDatosGuardado(registro, numeroDocumento, tipoDoc, numeroReferencia);
}

bool BuzonEstacion::REENVIARDOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal)
{
    return web::reenviarDocumento(numeroDocumento, fechaFinal);
}

void BuzonEstacion::INICIARHILOBUZON()
{
    web::iniciarHiloBuzon();
}

} // namespace klov

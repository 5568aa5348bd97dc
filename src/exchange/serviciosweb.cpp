// The web system's services of the station (see webquvo.h).
#include "exchange/formloginquvoweb.h"
#include "exchange/serviciosestacion.h"
#include "exchange/webquvo.h"
#include "core/configuracion.h"

namespace klov {

bool ServiciosEstacion::VERIFICARUSUARIOQUVOWEB(const QString &usuario, const QString &password)
{
    return web::verificarUsuario(usuario, password, false);
}

bool ServiciosEstacion::MOSTRARLOGINQUVOWEB(QWidget *parent)
{
    TFormLoginQuvoWeb login(parent);
    login.setWindowState(Qt::WindowMaximized);
    login.exec();
    return INTERCAMBIO.LOGIN_OK;
}

QString ServiciosEstacion::GETDATOSUSUARIOQUVOWEB(const QString &cedula)
{
    return web::getDatosUsuario(cedula);
}

bool ServiciosEstacion::PACIENTEENESTECONSULTORIO(const QString &cedula, const QString &marca)
{
    return web::pacienteEnEsteConsultorio(cedula, marca);
}

bool ServiciosEstacion::CANCELARPRUEBAQUVOWEB()
{
    return web::cancelarPrueba();
}

int ServiciosEstacion::ENVIODATOSQUVOWEB(const QString &registro, const QString &numeroDocumento,
                                         const QString &tipoDoc, const QString &)
{
    // Its caller is the end of a live exam: the live form (marks the exam's row, tells the operator).
    return web::envioDatosVivo(registro, numeroDocumento, tipoDoc);
}

int ServiciosEstacion::ENVIODATOSQUVOWEBGUARDADO(const QString &registro, const QString &numeroDocumento,
                                                 const QString &tipoDoc, const QString &numeroReferencia)
{
    return web::envioDatosGuardado(registro, numeroDocumento, tipoDoc, numeroReferencia);
}

bool ServiciosEstacion::REENVIARDOCUMENTO(const QString &numeroDocumento, const QString &fechaFinal)
{
    return web::reenviarDocumento(numeroDocumento, fechaFinal);
}

void ServiciosEstacion::Button_QuvoWebClick(QWidget *mainWindow)
{
    web::botonQuvoWeb(mainWindow);
}

void ServiciosEstacion::INICIARHILOBUZON()
{
    web::iniciarHiloBuzon();
}

} // namespace klov

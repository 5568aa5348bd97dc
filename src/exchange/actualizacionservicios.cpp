// The station's update services: the check against the store and the hand-over to the updater.
#include "exchange/actualizacion.h"
#include "exchange/serviciosestacion.h"

namespace klov {

QString ServiciosEstacion::CONEXIONACTUALIZACION()
{
    return klov::CONEXIONACTUALIZACION();
}

void ServiciosEstacion::Button_ReiniciarInstalarClick()
{
    REINICIARINSTALAR();
}

} // namespace klov

// The station's update services: the check against the store and the hand-over to the updater.
#include "exchange/actualizacion/actualizacion.h"
#include "exchange/serviciosestacion.h"

namespace klov {

QString ActualizacionEstacion::CONEXIONACTUALIZACION()
{
    return klov::CONEXIONACTUALIZACION();
}

void ActualizacionEstacion::REINICIARINSTALAR()
{
    klov::REINICIARINSTALAR();
}

} // namespace klov

#include "exchange/serviciosestacion.h"

namespace klov {

ServiciosEstacion &serviciosEstacion()
{
    static ServiciosEstacion instance;
    return instance;
}

} // namespace klov

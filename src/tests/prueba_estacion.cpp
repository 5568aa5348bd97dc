// The station's side of a test's environment: real clock, panel link, configuration.
#include "tests/prueba.h"

namespace klov {

PruebaEntorno PruebaEntorno::estacion()
{
    static SystemRandom random;
    PruebaEntorno e;
    e.clock = &Clock::system();
    e.random = &random;
    return e;
}

} // namespace klov

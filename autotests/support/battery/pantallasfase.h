#pragma once
// The test frame's phase screens as the scripted runs pass them.
#include "battery/prueba.h"

namespace klov::testing {

// The title, the two instruction screens, the trial's results and the end of the test: the
// screens a press of the panel passes on (ESTADO of the test frame).
inline bool pantallaDeFase(qint32 estado)
{
    using namespace prueba;
    return estado == INICIADO || estado == PANTALLAINICIOENSAYO || estado == PANTALLARESULTADOFASEENSAYO
        || estado == PANTALLAINICIOPRUEBA || estado == PANTALLAFINALPRUEBA;
}

} // namespace klov::testing

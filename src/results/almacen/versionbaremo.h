#pragma once
// The norm step's check against the result database: no exam of a newer norm version than the
// loaded "baremos.inc" (the norm files and values themselves are core/baremos.h).
#include "core/baremos.h"

namespace klov {

// Highest norm version recorded: VER_BAREMO of the last row of pr_general_resumen;
// -1 for an empty table or a null first value; 0 when reading fails.
int VERSIONBAREMOBASEDATOS();
// Step 3: compares the database's norm version with VERSION_BAREMO_ACTUAL. When the database
// holds a newer one, shows the "Codigo:0059" message (hint line chosen by `origen`) and returns
// VersionMayor. Throws ErrorConfiguracion (configuracion.h) when VERSION_BAREMO_ACTUAL is not
// an integer (a broken "baremos.inc").
ResultadoBaremos VERIFICARVERSIONBAREMO(OrigenBaremos origen);
// The whole norm step (1 to 3).
ResultadoBaremos CARGARBAREMOSYVERIFICAR();

} // namespace klov

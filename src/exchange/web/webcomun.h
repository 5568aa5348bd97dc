#pragma once
// What the files of the web system's client (webquvo.cpp, webcola.cpp, webenvio.cpp,
// webbuzon.cpp) share among themselves; other code calls webquvo.h.
#include "exchange/web/jsonordenado.h"

#include <QString>

namespace klov::web::comun {

// The text of a UTF-8 literal.
QString f(const char *texto);
// A message box on the GUI thread (from any thread).
void mensaje(const QString &texto);
// Now, as the seconds of the local wall clock counted since 1970.
qint64 unixAhora();
// Answer lines each ended by a line break (empty for an empty answer).
QString lineasRespuesta(const QString &respuesta);

} // namespace klov::web::comun

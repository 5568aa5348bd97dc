#pragma once
// Qt's own texts (the standard buttons "Sí", "No", "Aceptar", "Cancelar", the input and file
// boxes, the print preview) in Spanish, whatever the machine's locale: both programs install
// Qt's Spanish translation right after creating their application object.

namespace klov {

// Loads Qt's Spanish translation ("qtbase_es.qm" from Qt's translations folder) into the
// application, once. False when it is not installed (Qt's texts stay English; a line in the day
// log says so).
bool instalarTraduccionQt();

} // namespace klov

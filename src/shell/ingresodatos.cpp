/*
 * Defines the shared INGRESODATOS_ object and functions that ignore their arguments and return
 * fixed answers: Terminar for the data entry, false for the reads, true for ESVALORSEGUROARCHIVO.
 */
#include "shell/ingresodatos.h"

namespace klov {

IngresoDatosUnit INGRESODATOS_;

void VACIARDATOSEVALUADO() {}
void VERIFICARCARPETARED(VentanaSesion &) {}
ResultadoIngreso INGRESODATOSEVALUADO(VentanaSesion &, const QString &) { return ResultadoIngreso::Terminar; }
bool TOMARREGISTROEVALUADO(const QString &, bool) { return false; }
QStringList DIVIDIRREGISTRO(const QString &) { return {}; }
bool LEERARCHIVOKLOV(const QString &) { return false; }
QString VALIDARDATOSARCHIVO() { return QString(); }
bool ESVALORSEGUROARCHIVO(const QString &) { return true; }

} // namespace klov

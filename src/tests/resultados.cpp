/*
 * Gives fixed empty answers: false, an empty string or empty bytes, whatever the arguments.
 */
#include "tests/resultados.h"

namespace klov {

bool guardarResultados(const ResultadoPrueba &, QWidget *)
{
    return false;
}

QString carpetaExamenRelativa()
{
    return QString();
}

void borrarCarpetasAntiguas() {}

QByteArray contenidoDat(const QStringList &)
{
    return QByteArray();
}

} // namespace klov

/*
 * Joins time, document type and number with commas, ending in CR LF: 1700000000,CC,123.
 */
#include "shell/reanudar.h"

namespace klov {
void INICIARPRUEBASSINTERMINAR(QWidget *) {}
QString lineaGeneralReanudada(qint64 fechaHoraUnix, const QString &tipoDoc, const QString &numeroDocumento)
{
    return QString::number(fechaHoraUnix) + u',' + tipoDoc + u',' + numeroDocumento + QStringLiteral("\r\n");
}
} // namespace klov

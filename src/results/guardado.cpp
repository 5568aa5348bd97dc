#include "results/guardado.h"
namespace klov {
void UPDATE_RESULTADO_OBSERVACIONES() {}
bool GUARDADOGENERAL() { return false; }
qint64 segundosUnixLocales(const QDateTime &m)
{
    return QDateTime(m.date(), m.time(), Qt::UTC).toSecsSinceEpoch();
}
void setMomentoGuardado(const QDateTime &) {}
} // namespace klov

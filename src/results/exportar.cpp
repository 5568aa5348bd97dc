#include "results/exportar.h"
namespace klov {
DestinoRemoto separarCarpetaCompartida(const QString &) { return {}; }
qint64 fijarSelloUnix() { return 0; }
QString nombreBaseExportacion() { return {}; }
void EXPORTARPDF() {}
bool ENVIARARCHPLANODOCUMENTO() { return false; }
void ejecutarSftp(const QString &, const QString &, const QString &) {}
} // namespace klov

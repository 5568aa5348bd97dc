#include "results/reportehtml.h"
namespace klov {
QString OBTENERDATOSHTML(const QString &, const QString &, const QString &) { return {}; }
QString llenarReporteHtml(const QString &, const QString &, const QString &, const QString &) { return {}; }
QString escaparHtml(const QString &t) { return t.toHtmlEscaped(); }
QString palabraResultado(const QString &) { return {}; }
void imprimirReporteHtml(const QString &, const QString &, const QString &) {}
bool convertirHtmlPdf(const QString &, const QString &) { return false; }
} // namespace klov

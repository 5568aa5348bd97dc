#pragma once
// The printable HTML report of one saved exam: "BD_PRINCIPAL/reporte.html" with its bracketed
// placeholders filled from the history tables, the organisation data and the panel serial (by
// the station's HTML template engine, platform/plantillahtml.h).
#include <QString>

namespace klov {

// Throws std::runtime_error when the template is missing or the database cannot be read.
QString OBTENERDATOSHTML(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen);

// Fills a template text (already read) the same way; the template's line ends become "\n".
QString llenarReporteHtml(const QString &plantilla, const QString &numeroDocumento, const QString &tipoDoc,
                          const QString &numeroExamen);

// "&", "<", ">", quotation mark, apostrophe and the brackets as character references, as the
// report's values are written (PlantillaHtml::escapar).
QString escaparHtml(const QString &texto);

// Word of a result code: "A" APROBADO, "N" NO APROBADO, "R" CON RESTRICCION, "P" APLAZADO,
// "C" CANCELADO, anything else empty.
QString palabraResultado(const QString &codigo);

// Print: writes "Output/imprimir.html" (replacing it) and runs "/usr/bin/firefox" with its path.
void imprimirReporteHtml(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen);

// The report's [logo]: the organisation's logo picture. A picture of the station (a name relative
// to the program folder, an absolute path or a file: address) goes into the page itself as a
// data: address, since the report lies in "Output/", out of reach of a relative name, and the
// converter loads no local file but its input; a picture that is missing, is no picture or is
// over LOGO_BYTES_MAXIMO is left out (empty text). Another address (http:, data:) stays as written.
inline constexpr qint64 LOGO_BYTES_MAXIMO = 2 * 1024 * 1024;
QString logoReporte(const QString &urlLogo);

// Writes a text file as UTF-8, replacing it; throws std::runtime_error when it cannot.
void escribirTexto(const QString &ruta, const QString &texto);

// Runs "/usr/bin/wkhtmltopdf" html pdf (two arguments, no shell) and waits. The PDF of that name is
// removed first; true only when the converter ended well (exit code 0, or 1, with which it ends
// when a picture of the page could not be loaded; not killed at its time limit) and left a
// complete PDF (starts with "%PDF-", ends with "%%EOF"). On a failure no PDF is left behind.
bool convertirHtmlPdf(const QString &rutaHtml, const QString &rutaPdf);
// True when the file is a complete PDF as above.
bool pdfCompleto(const QString &rutaPdf);

} // namespace klov

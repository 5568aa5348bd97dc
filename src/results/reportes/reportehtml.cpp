/*
 * Turns one saved exam into a printable page. The exam's rows are read from the history tables by
 * document, type and exam number, and their values replace the bracketed placeholders of the HTML
 * template. Printing writes the filled page to a file and starts the browser on it; a separate
 * step converts an HTML file to PDF and checks the outcome. Organisation data and the panel serial
 * come from the current configuration, not from the saved exam.
 */
#include "results/reportes/reportehtml.h"

#include "platform/commandrunner.h"
#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/plantillahtml.h"
#include "results/almacen/basedatos.h"
#include "core/configuracion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QUrl>
#include <QSqlQuery>
#include <stdexcept>

namespace klov {

namespace {

// One history row as text (schema widths); a missing row reads empty.
struct FilaHtml {
    // False until a row is found. It lets visible() tell a test that was not saved from one whose
    // columns are empty.
    bool hay = false;
    QHash<QString, QString> texto;
    // Holds the same columns as "texto", read as integers, for values that are added up.
    QHash<QString, qint64> entero;

    // An unknown column name gives an empty text, and 0 in n(), without any error, so a misspelt
    // name shows up only as a gap in the report.
    QString t(const char *columna) const { return texto.value(QString::fromLatin1(columna)); }
    qint64 n(const char *columna) const { return entero.value(QString::fromLatin1(columna)); }
};

// Reads the row of one exam from one history table. A missing row or an exam number that is no
// number gives a FilaHtml with "hay" false, not an exception.
FilaHtml leerFila(DbConnection &db, const QString &tabla, const QString &documento, const QString &tipo,
                  const QString &examenTexto)
{
    FilaHtml fila;
    bool ok = false;
    // Spaces around the number are accepted: " 12 " gives 12. Blank text, "12a" or "3000000000",
    // which does not fit 32 bits, fail, and no query is made.
    const qint32 examen = examenTexto.trimmed().toInt(&ok);
    if (!ok)
        return fila;
    // The three key values are bound, since they may hold any text; only the table name, a literal
    // in the caller, is joined to the query.
    QSqlQuery q = db.select(QStringLiteral("select * from ") + tabla
                                + QStringLiteral(" where NDOCUMENTO = ? and TIPODOC = ? and NEXAMEN = ?"),
                            {documento, tipo, examen});
    if (!q.next())
        return fila;
    fila.hay = true;
    // Columns are taken from the schema, not from the query. For a table the schema does not know,
    // "hay" stays true but the texts are empty.
    if (const DbTable *t = schemaTable(tabla)) {
        for (const DbColumn &c : t->columns) {
            // Columns with a width are read as text. For the others NULL is tested first, so that
            // a value never recorded prints as empty and not as a number.
            if (c.width() > 0)
                fila.texto.insert(c.name, textField(q, tabla, c.name));
            else
                fila.texto.insert(c.name, q.value(c.name).isNull() ? QString() : QString::number(intField(q, c.name)));
            fila.entero.insert(c.name, intField(q, c.name));
        }
    }
    return fila;
}

// Gives the CSS display value for a test's section: shown when its row exists, hidden when the
// test was not saved.
QString visible(const FilaHtml &f)
{
    return f.hay ? QStringLiteral("block") : QStringLiteral("none");
}

// Gives the text "\n" line ends and a final one; an empty text stays empty. The pair "\r\n" must
// be replaced first, or its "\r" would become a second line end. Example: "a\r\nb\rc" becomes
// "a\nb\nc\n".
QString normalizarLineas(const QString &texto)
{
    QString s = texto;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    if (!s.isEmpty() && !s.endsWith(u'\n'))
        s += u'\n';
    return s;
}

} // namespace

// Uses the same bracket mode as the engine in llenarReporteHtml(); the two must stay alike for
// both to write a value the same way.
QString escaparHtml(const QString &texto)
{
    return PlantillaHtml::escapar(texto, PlantillaHtml::CorchetesComoReferencias);
}

// The match is exact: "a" or "A " gives an empty text. The result is always one of these fixed
// words or empty, which is why the report can insert it with html().
QString palabraResultado(const QString &codigo)
{
    if (codigo == u"A")
        return QStringLiteral("APROBADO");
    if (codigo == u"N")
        return QStringLiteral("NO APROBADO");
    if (codigo == u"R")
        return QStringLiteral("CON RESTRICCION");
    if (codigo == u"P")
        return QStringLiteral("APLAZADO");
    if (codigo == u"C")
        return QStringLiteral("CANCELADO");
    return QString();
}

QString logoReporte(const QString &urlLogo)
{
    const QString t = urlLogo.trimmed();
    if (t.isEmpty())
        return QString();
    const QUrl url(t);
    QString ruta;
    if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        ruta = url.toLocalFile();
    else if (url.scheme().size() > 1)
        return t; // an address of the web (or a data: address): the page keeps it
    else
        ruta = QDir::isAbsolutePath(t) ? t : programPath(t);
    // The size is checked before opening, so a huge file is not loaded. A file of exactly
    // LOGO_BYTES_MAXIMO bytes is still accepted.
    const QFileInfo info(ruta);
    if (!info.isFile() || info.size() > LOGO_BYTES_MAXIMO)
        return QString();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Asks for one byte over the limit, so a file that grew after the size check is noticed and
    // left out, not cut short.
    const QByteArray bytes = f.read(LOGO_BYTES_MAXIMO + 1);
    if (bytes.size() > LOGO_BYTES_MAXIMO)
        return QString();
    // The type is judged from the content, not the file name: a text file renamed to ".png" is
    // left out, and a PNG with a wrong extension still gets its right type.
    const QMimeType tipo = QMimeDatabase().mimeTypeForData(bytes);
    if (!tipo.name().startsWith(QLatin1String("image/")))
        return QString();
    return QStringLiteral("data:") + tipo.name() + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

// Reads the general row and the six test rows with the same key, then fills the template. A
// missing general row does not stop the report; its fields come out empty.
QString llenarReporteHtml(const QString &plantilla, const QString &numeroDocumento, const QString &tipoDoc,
                          const QString &numeroExamen)
{
    DbConnection db;
    const FilaHtml g = leerFila(db, QStringLiteral("pr_general_resumen"), numeroDocumento, tipoDoc, numeroExamen);
    const FilaHtml ac = leerFila(db, QStringLiteral("pr_atencion_resumen"), numeroDocumento, tipoDoc, numeroExamen);
    const FilaHtml rm = leerFila(db, QStringLiteral("pr_reaccion_resumen"), numeroDocumento, tipoDoc, numeroExamen);
    const FilaHtml rf = leerFila(db, QStringLiteral("pr_frenado_resumen"), numeroDocumento, tipoDoc, numeroExamen);
    const FilaHtml bf = leerFila(db, QStringLiteral("pr_bimanual_resumen"), numeroDocumento, tipoDoc, numeroExamen);
    const FilaHtml bg = leerFila(db, QStringLiteral("pr_bimanualgruesa_resumen"), numeroDocumento, tipoDoc, numeroExamen);
    const FilaHtml pv = leerFila(db, QStringLiteral("pr_percepcion_resumen"), numeroDocumento, tipoDoc, numeroExamen);

    const QString ms = QStringLiteral(" ms.");
    const QString errores = QStringLiteral(" Errores.");
    // Adds the three error counts of a test. Example: 2 errors, 1 anticipation and 3 without
    // response give "6"; a missing row gives "0".
    const auto total = [](const FilaHtml &f) {
        return QString::number(f.n("TERRORES") + f.n("TANTICIPOS") + f.n("TSINRESP"));
    };
    const ConfiguracionUnit &c = CONFIGURACION;

    PlantillaHtml r(PlantillaHtml::CorchetesComoReferencias);
    // html() receives only words fixed in this code, while everything from the tables or the
    // configuration goes through texto(). Keep new fields to that split, so that a "<" in a name
    // or a note is not read as markup. Placeholders with no value here are filled with empty text,
    // so that their names do not show on the page.
    r.html(QStringLiteral("[titulo]"), QStringLiteral("RESULTADOS EXAMEN PSICOSENSOMETRICO"))
      .texto(QStringLiteral("[fecha]"), g.t("FECHA_FINAL"))
      .texto(QStringLiteral("[doc]"), g.t("TIPODOC") + g.t("NDOCUMENTO"))
      .html(QStringLiteral("[reportetodo]"), QStringLiteral("block"))
      .texto(QStringLiteral("[logo]"), logoReporte(c.ORG_URLLOGO))
      .html(QStringLiteral("[foto]"), QString())
      .texto(QStringLiteral("[nombres]"), g.t("NOMBRE") + u' ' + g.t("APELLIDO"))
      .texto(QStringLiteral("[organizacion]"), c.ORG_NOMBRE)
      .texto(QStringLiteral("[centro_medico]"), c.ORG_CENTROMEDICO)
      .texto(QStringLiteral("[nit]"), c.ORG_NIT)
      .texto(QStringLiteral("[direccion]"), c.ORG_DIR)
      .texto(QStringLiteral("[telefono]"), c.ORG_TEL)
      .texto(QStringLiteral("[codigos]"), c.ORG_CODIGOS)
      .html(QStringLiteral("[firma]"), QString())
      .html(QStringLiteral("[afiliado]"), QString())
      .html(QStringLiteral("[cargo]"), QString())
      .html(QStringLiteral("[t_prof]"), QString())
      .html(QStringLiteral("[cli_firm]"), QString())
      .html(QStringLiteral("[resultado]"), palabraResultado(g.t("RESULTADO")))
      .texto(QStringLiteral("[notas_cm]"), g.t("OBSERVACIONES"));
    // Both tests share one set of columns, so the prefix builds the placeholder names: "AC" gives
    // "[visibleAC]" and "[AC_TMRR_rango]". The pairs hold pointers to the rows above and so avoid
    // copying their tables. The units are added even to empty values, as in a test without a row,
    // whose section is set to "none".
    for (const auto &[prefijo, f] : {qMakePair(QStringLiteral("AC"), &ac), qMakePair(QStringLiteral("RM"), &rm)}) {
        r.html(QStringLiteral("[visible") + prefijo + u']', visible(*f))
          .texto(u'[' + prefijo + QStringLiteral("_TMRR_rango]"), f->t("TMRR_RANGO") + ms)
          .texto(u'[' + prefijo + QStringLiteral("_TMRR_resp]"), f->t("PTIEMPOS") + ms)
          .texto(u'[' + prefijo + QStringLiteral("_TMRA_rango]"), f->t("TMRA_RANGO") + ms)
          .texto(u'[' + prefijo + QStringLiteral("_TMRA_resp]"), f->t("PTIEMPACIE") + ms)
          .texto(u'[' + prefijo + QStringLiteral("_ERR_rango]"), f->t("ERR_RANGO") + errores)
          .texto(u'[' + prefijo + QStringLiteral("_ERR_resp]"), total(*f) + errores)
          .texto(u'[' + prefijo + QStringLiteral("_TMRR_T]"), f->t("VALORT_TMRR"))
          .texto(u'[' + prefijo + QStringLiteral("_TMRA_T]"), f->t("VALORT_TMRA"))
          .texto(u'[' + prefijo + QStringLiteral("_ERR_T]"), f->t("VALORT_ERR"));
    }
    r.html(QStringLiteral("[visibleRF]"), visible(rf))
      .texto(QStringLiteral("[RF_TPR_rango]"), rf.t("TPR_RANGO") + ms)
      .texto(QStringLiteral("[RF_TPR_resp]"), rf.t("PTIEMPTOTA") + ms)
      .texto(QStringLiteral("[RF_TPR_T]"), rf.t("VALORT_TPR"));
    // Here the error count is a stored column, STOTAL, so total() is not used.
    for (const auto &[prefijo, f] : {qMakePair(QStringLiteral("BF"), &bf), qMakePair(QStringLiteral("BG"), &bg)}) {
        r.html(QStringLiteral("[visible") + prefijo + u']', visible(*f))
          .texto(u'[' + prefijo + QStringLiteral("_TTE_rango]"), f->t("TTE_RANGO") + ms)
          .texto(u'[' + prefijo + QStringLiteral("_TTE_resp]"), f->t("TTOTAL") + ms)
          .texto(u'[' + prefijo + QStringLiteral("_ERR_rango]"), f->t("ERR_RANGO") + errores)
          .texto(u'[' + prefijo + QStringLiteral("_ERR_resp]"), f->t("STOTAL") + errores)
          .texto(u'[' + prefijo + QStringLiteral("_TTE_T]"), f->t("VALORT_TTE"))
          .texto(u'[' + prefijo + QStringLiteral("_ERR_T]"), f->t("VALORT_ERR"));
    }
    r.html(QStringLiteral("[visiblePV]"), visible(pv))
      .texto(QStringLiteral("[PV_TMD_rango]"), pv.t("TMD_RANGO") + ms)
      .texto(QStringLiteral("[PV_TMD_resp]"), pv.t("TDESVPROM") + ms)
      .texto(QStringLiteral("[PV_TMD_T]"), pv.t("VALORT_TMD"))
      .texto(QStringLiteral("[serialEQ]"), ESTACION.SETSERIALPANEL);

    // Line ends are normalised in the template before filling, so this step does not touch the
    // inserted values.
    return r.llenar(normalizarLineas(plantilla));
}

QString OBTENERDATOSHTML(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen)
{
    const QString ruta = programPath(QStringLiteral("BD_PRINCIPAL/reporte.html"));
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error((QStringLiteral("No se encontró la plantilla del reporte: ") + ruta).toStdString());
    const QString plantilla = QString::fromUtf8(f.readAll());
    return llenarReporteHtml(plantilla, numeroDocumento, tipoDoc, numeroExamen);
}

// The file is opened without text mode, so line ends are written as they are in the text. It is
// closed when the function returns, and can then be handed to another program.
void escribirTexto(const QString &ruta, const QString &texto)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error((QStringLiteral("No se pudo escribir el archivo: ") + ruta).toStdString());
    f.write(texto.toUtf8());
}

// The earlier page is removed before the new one is built. If the template or the database then
// fails, the exception leaves no page of another exam behind to be printed by mistake.
void imprimirReporteHtml(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen)
{
    QDir().mkpath(programPath(QStringLiteral("Output")));
    const QString ruta = programPath(QStringLiteral("Output/imprimir.html"));
    if (QFileInfo::exists(ruta))
        QFile::remove(ruta);
    escribirTexto(ruta, OBTENERDATOSHTML(numeroDocumento, tipoDoc, numeroExamen));
    Command c;
    c.program = QStringLiteral("/usr/bin/firefox");
    // The path is absolute, so it does not depend on the browser's working folder, and it is a
    // single argument, so spaces in it need no quoting.
    c.arguments = QStringList{QFileInfo(ruta).absoluteFilePath()};
    c.timeoutMs = -1;
    // Only a failure to start is reported; the browser's exit code is not looked at.
    if (!runCommand(c).started)
        Dialogs::message(QStringLiteral("No se pudo abrir el navegador para imprimir el reporte (/usr/bin/firefox)."));
}

// Checks the two ends of the file, not what lies between. The least size, 10, is that of the two
// 5-character marks together.
bool pdfCompleto(const QString &rutaPdf)
{
    QFile f(rutaPdf);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 10)
        return false;
    if (f.read(5) != "%PDF-")
        return false;
    // A complete file ends with its end-of-file marker (followed at most by line ends).
    f.seek(qMax<qint64>(0, f.size() - 64));
    // Reads at most the last 64 bytes: in a file of 1000 bytes from 936, in one of 40 from the
    // start. Trimming drops the line ends after the marker.
    return f.readAll().trimmed().endsWith("%%EOF");
}

bool convertirHtmlPdf(const QString &rutaHtml, const QString &rutaPdf)
{
    // An earlier PDF of the same name never counts as this conversion's result.
    if (QFileInfo::exists(rutaPdf) && !QFile::remove(rutaPdf))
        return false;
    Command c;
    c.program = QStringLiteral("/usr/bin/wkhtmltopdf");
    c.arguments = QStringList{rutaHtml, rutaPdf};
    // Two minutes.
    c.timeoutMs = 120000;
    c.stationHelper = true;
    const CommandResult r = runCommand(c);
    // The converter ends with 1 when a part of the page (a picture) could not be loaded, after
    // writing the whole document all the same: then the file decides. Killed at its time limit or
    // ended with another code, it failed.
    if (r.started && (r.exitCode == 0 || r.exitCode == 1) && pdfCompleto(rutaPdf)) {
        // Code 1 still counts as success, so the log is the only trace that part of the page is
        // missing. The converter's messages are put on one line and cut to their last 400
        // characters.
        if (r.exitCode != 0)
            DayLog::append(QStringLiteral("wkhtmltopdf terminó con el código ") + QString::number(r.exitCode)
                           + QStringLiteral(" y escribió el PDF completo ") + rutaPdf + QStringLiteral(": ")
                           + QString::fromUtf8(r.standardError).simplified().right(400));
        return true;
    }
    QFile::remove(rutaPdf); // half-written or left by a failed converter
    return false;
}

} // namespace klov

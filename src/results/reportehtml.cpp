#include "results/reportehtml.h"

#include "platform/commandrunner.h"
#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "results/basedatos.h"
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
    bool hay = false;
    QHash<QString, QString> texto;
    QHash<QString, qint64> entero;

    QString t(const char *columna) const { return texto.value(QString::fromLatin1(columna)); }
    qint64 n(const char *columna) const { return entero.value(QString::fromLatin1(columna)); }
};

FilaHtml leerFila(DbConnection &db, const QString &tabla, const QString &documento, const QString &tipo,
                  const QString &examenTexto)
{
    FilaHtml fila;
    bool ok = false;
    const qint32 examen = examenTexto.trimmed().toInt(&ok);
    if (!ok)
        return fila;
    QSqlQuery q = db.select(QStringLiteral("select * from ") + tabla
                                + QStringLiteral(" where NDOCUMENTO = ? and TIPODOC = ? and NEXAMEN = ?"),
                            {documento, tipo, examen});
    if (!q.next())
        return fila;
    fila.hay = true;
    if (const DbTable *t = schemaTable(tabla)) {
        for (const DbColumn &c : t->columns) {
            if (c.width() > 0)
                fila.texto.insert(c.name, textField(q, tabla, c.name));
            else
                fila.texto.insert(c.name, q.value(c.name).isNull() ? QString() : QString::number(intField(q, c.name)));
            fila.entero.insert(c.name, intField(q, c.name));
        }
    }
    return fila;
}

QString visible(const FilaHtml &f)
{
    return f.hay ? QStringLiteral("block") : QStringLiteral("none");
}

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

QString escaparHtml(const QString &texto)
{
    QString s;
    s.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case '&': s += QStringLiteral("&amp;"); break;
        case '<': s += QStringLiteral("&lt;"); break;
        case '>': s += QStringLiteral("&gt;"); break;
        case '"': s += QStringLiteral("&quot;"); break;
        case '\'': s += QStringLiteral("&#39;"); break;
        // A value must never be read as a placeholder by a later replacement.
        case '[': s += QStringLiteral("&#91;"); break;
        case ']': s += QStringLiteral("&#93;"); break;
        default: s += c;
        }
    }
    return s;
}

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
    const QFileInfo info(ruta);
    if (!info.isFile() || info.size() > LOGO_BYTES_MAXIMO)
        return QString();
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.read(LOGO_BYTES_MAXIMO + 1);
    if (bytes.size() > LOGO_BYTES_MAXIMO)
        return QString();
    const QMimeType tipo = QMimeDatabase().mimeTypeForData(bytes);
    if (!tipo.name().startsWith(QLatin1String("image/")))
        return QString();
    return QStringLiteral("data:") + tipo.name() + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
}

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

    const auto e = [](const QString &v) { return escaparHtml(v); };
    const QString ms = QStringLiteral(" ms.");
    const QString errores = QStringLiteral(" Errores.");
    const auto total = [](const FilaHtml &f) {
        return QString::number(f.n("TERRORES") + f.n("TANTICIPOS") + f.n("TSINRESP"));
    };
    const ConfiguracionUnit &c = CONFIGURACION;

    QList<QPair<QString, QString>> r;
    r << qMakePair(QStringLiteral("[titulo]"), QStringLiteral("RESULTADOS EXAMEN PSICOSENSOMETRICO"))
      << qMakePair(QStringLiteral("[fecha]"), e(g.t("FECHA_FINAL")))
      << qMakePair(QStringLiteral("[doc]"), e(g.t("TIPODOC") + g.t("NDOCUMENTO")))
      << qMakePair(QStringLiteral("[reportetodo]"), QStringLiteral("block"))
      << qMakePair(QStringLiteral("[logo]"), e(logoReporte(c.ORG_URLLOGO)))
      << qMakePair(QStringLiteral("[foto]"), QString())
      << qMakePair(QStringLiteral("[nombres]"), e(g.t("NOMBRE") + u' ' + g.t("APELLIDO")))
      << qMakePair(QStringLiteral("[organizacion]"), e(c.ORG_NOMBRE))
      << qMakePair(QStringLiteral("[centro_medico]"), e(c.ORG_CENTROMEDICO))
      << qMakePair(QStringLiteral("[nit]"), e(c.ORG_NIT))
      << qMakePair(QStringLiteral("[direccion]"), e(c.ORG_DIR))
      << qMakePair(QStringLiteral("[telefono]"), e(c.ORG_TEL))
      << qMakePair(QStringLiteral("[codigos]"), e(c.ORG_CODIGOS))
      << qMakePair(QStringLiteral("[firma]"), QString())
      << qMakePair(QStringLiteral("[afiliado]"), QString())
      << qMakePair(QStringLiteral("[cargo]"), QString())
      << qMakePair(QStringLiteral("[t_prof]"), QString())
      << qMakePair(QStringLiteral("[cli_firm]"), QString())
      << qMakePair(QStringLiteral("[resultado]"), palabraResultado(g.t("RESULTADO")))
      << qMakePair(QStringLiteral("[notas_cm]"), e(g.t("OBSERVACIONES")));
    for (const auto &[prefijo, f] : {qMakePair(QStringLiteral("AC"), &ac), qMakePair(QStringLiteral("RM"), &rm)}) {
        r << qMakePair(QStringLiteral("[visible") + prefijo + u']', visible(*f))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TMRR_rango]"), e(f->t("TMRR_RANGO") + ms))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TMRR_resp]"), e(f->t("PTIEMPOS") + ms))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TMRA_rango]"), e(f->t("TMRA_RANGO") + ms))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TMRA_resp]"), e(f->t("PTIEMPACIE") + ms))
          << qMakePair(u'[' + prefijo + QStringLiteral("_ERR_rango]"), e(f->t("ERR_RANGO") + errores))
          << qMakePair(u'[' + prefijo + QStringLiteral("_ERR_resp]"), e(total(*f) + errores))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TMRR_T]"), e(f->t("VALORT_TMRR")))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TMRA_T]"), e(f->t("VALORT_TMRA")))
          << qMakePair(u'[' + prefijo + QStringLiteral("_ERR_T]"), e(f->t("VALORT_ERR")));
    }
    r << qMakePair(QStringLiteral("[visibleRF]"), visible(rf))
      << qMakePair(QStringLiteral("[RF_TPR_rango]"), e(rf.t("TPR_RANGO") + ms))
      << qMakePair(QStringLiteral("[RF_TPR_resp]"), e(rf.t("PTIEMPTOTA") + ms))
      << qMakePair(QStringLiteral("[RF_TPR_T]"), e(rf.t("VALORT_TPR")));
    for (const auto &[prefijo, f] : {qMakePair(QStringLiteral("BF"), &bf), qMakePair(QStringLiteral("BG"), &bg)}) {
        r << qMakePair(QStringLiteral("[visible") + prefijo + u']', visible(*f))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TTE_rango]"), e(f->t("TTE_RANGO") + ms))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TTE_resp]"), e(f->t("TTOTAL") + ms))
          << qMakePair(u'[' + prefijo + QStringLiteral("_ERR_rango]"), e(f->t("ERR_RANGO") + errores))
          << qMakePair(u'[' + prefijo + QStringLiteral("_ERR_resp]"), e(f->t("STOTAL") + errores))
          << qMakePair(u'[' + prefijo + QStringLiteral("_TTE_T]"), e(f->t("VALORT_TTE")))
          << qMakePair(u'[' + prefijo + QStringLiteral("_ERR_T]"), e(f->t("VALORT_ERR")));
    }
    r << qMakePair(QStringLiteral("[visiblePV]"), visible(pv))
      << qMakePair(QStringLiteral("[PV_TMD_rango]"), e(pv.t("TMD_RANGO") + ms))
      << qMakePair(QStringLiteral("[PV_TMD_resp]"), e(pv.t("TDESVPROM") + ms))
      << qMakePair(QStringLiteral("[PV_TMD_T]"), e(pv.t("VALORT_TMD")))
      << qMakePair(QStringLiteral("[serialEQ]"), e(ESTACION.SETSERIALPANEL));

    QString texto = normalizarLineas(plantilla);
    for (const auto &[marca, valor] : r)
        texto.replace(marca, valor, Qt::CaseSensitive);
    return texto;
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

void escribirTexto(const QString &ruta, const QString &texto)
{
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error((QStringLiteral("No se pudo escribir el archivo: ") + ruta).toStdString());
    f.write(texto.toUtf8());
}

void imprimirReporteHtml(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen)
{
    QDir().mkpath(programPath(QStringLiteral("Output")));
    const QString ruta = programPath(QStringLiteral("Output/imprimir.html"));
    if (QFileInfo::exists(ruta))
        QFile::remove(ruta);
    escribirTexto(ruta, OBTENERDATOSHTML(numeroDocumento, tipoDoc, numeroExamen));
    Command c;
    c.program = QStringLiteral("/usr/bin/firefox");
    c.arguments = QStringList{QFileInfo(ruta).absoluteFilePath()};
    c.timeoutMs = -1;
    if (!runCommand(c).started)
        Dialogs::message(QStringLiteral("No se pudo abrir el navegador para imprimir el reporte (/usr/bin/firefox)."));
}

bool pdfCompleto(const QString &rutaPdf)
{
    QFile f(rutaPdf);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 10)
        return false;
    if (f.read(5) != "%PDF-")
        return false;
    // A complete file ends with its end-of-file marker (followed at most by line ends).
    f.seek(qMax<qint64>(0, f.size() - 64));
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
    c.timeoutMs = 120000;
    c.stationHelper = true;
    const CommandResult r = runCommand(c);
    // The converter ends with 1 when a part of the page (a picture) could not be loaded, after
    // writing the whole document all the same: then the file decides. Killed at its time limit or
    // ended with another code, it failed.
    if (r.started && (r.exitCode == 0 || r.exitCode == 1) && pdfCompleto(rutaPdf)) {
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

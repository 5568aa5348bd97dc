/*
 * Reads saved exams from pr_general_resumen and delivers one of them as a PDF. Rows become
 * ExamenHistorial values through one shared reader, so list texts, single lookups and the delivery
 * see the same fields. The delivery looks the exam up, derives a file name from its date, converts
 * a temporary HTML report and then tries the SFTP server and the share. Each query function opens
 * its own connection.
 */
#include "results/consultas/consultas.h"

#include "core/servicios.h"
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "results/reportes/exportar.h"
#include "results/reportes/reportehtml.h"
#include "core/configuracion.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTimeZone>

namespace klov {

namespace {
const QString kGeneral = QStringLiteral("pr_general_resumen");

ExamenHistorial leerExamen(const QSqlQuery &q)
{
    ExamenHistorial e;
    e.tipoDoc = textField(q, kGeneral, QStringLiteral("TIPODOC"));
    e.numeroDocumento = textField(q, kGeneral, QStringLiteral("NDOCUMENTO"));
    e.numeroExamen = QString::number(intField(q, QStringLiteral("NEXAMEN")));
    e.fechaInicio = textField(q, kGeneral, QStringLiteral("FECHA_INICIO"));
    e.fechaFinal = textField(q, kGeneral, QStringLiteral("FECHA_FINAL"));
    e.modoOperac = textField(q, kGeneral, QStringLiteral("MODOOPERAC"));
    e.texto = e.fechaFinal + QStringLiteral(" [") + e.modoOperac + QStringLiteral("]");
    return e;
}

// Canonical paths resolve symbolic links, so one folder reached by two routes compares equal. Qt
// returns an empty canonical path for a file that does not exist, and the cleaned absolute paths
// are compared then.
bool mismaRuta(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}
} // namespace

QList<ExamenHistorial> EXAMENESDOCUMENTO(const QString &numeroDocumento, const QString &tipoDoc)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select * from pr_general_resumen where NDOCUMENTO = ? and TIPODOC = ? "
                                           "order by NEXAMEN desc"),
                            {numeroDocumento, tipoDoc});
    QList<ExamenHistorial> out;
    while (q.next())
        out << leerExamen(q);
    return out;
}

QStringList CONSULTADOCUMENTO(const QString &numeroDocumento, const QString &tipoDoc)
{
    QStringList out;
    for (const ExamenHistorial &e : EXAMENESDOCUMENTO(numeroDocumento, tipoDoc))
        out << e.texto;
    return out;
}

QStringList CONSULTATIPOSDOCEXISTENTES(const QString &numeroDocumento)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("select TIPODOC from pr_general_resumen where NDOCUMENTO = ? order by NEXAMEN desc"),
                            {numeroDocumento});
    QStringList out;
    // The limit counts distinct types, not rows: a repeated type does not use up a place.
    while (q.next() && out.size() < 21) {
        const QString t = textField(q, kGeneral, QStringLiteral("TIPODOC"));
        if (!out.contains(t))
            out << t;
    }
    return out;
}

bool EXAMENHISTORIAL(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen,
                     ExamenHistorial *examen)
{
    bool ok = false;
    // Text that is not a 32-bit integer ends here without a query. Whenever the result is false,
    // *examen keeps its former content.
    const qint32 n = numeroExamen.toInt(&ok);
    if (!ok)
        return false;
    DbConnection db;
    // The last such row in table order, should the history ever hold two.
    QSqlQuery q = db.select(QStringLiteral("select * from pr_general_resumen where NDOCUMENTO = ? and TIPODOC = ? and NEXAMEN = ?"),
                            {numeroDocumento, tipoDoc, n});
    bool hay = false;
    while (q.next()) {
        *examen = leerExamen(q);
        hay = true;
    }
    return hay;
}

// "1970-01-02 00:01" gives 86460, one day plus one minute. Seconds are optional and a bare date
// counts as midnight, but a time part that fits neither format gives -1. Using UTC keeps the
// number independent of the station's time zone.
qint64 SELLOEXPORTACION(const QString &fechaFinal, const QString &fechaInicio)
{
    const QString f = fechaFinal.isEmpty() ? fechaInicio : fechaFinal;
    if (f.size() < 10)
        return -1;
    const QDate d = QDate::fromString(f.left(10), QStringLiteral("yyyy-MM-dd"));
    QTime t(0, 0);
    if (f.size() > 11) {
        t = QTime::fromString(f.mid(11).trimmed(), QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(f.mid(11).trimmed(), QStringLiteral("HH:mm"));
    }
    if (!d.isValid() || !t.isValid())
        return -1;
    return QDateTime(d, t, QTimeZone::utc()).toSecsSinceEpoch();
}

bool ENVIODATOSPDF(const QString &numeroDocumento, const QString &tipoDoc, const QString &numeroExamen)
{
    ExamenHistorial e;
    if (!EXAMENHISTORIAL(numeroDocumento, tipoDoc, numeroExamen, &e))
        return false;
    const qint64 sello = SELLOEXPORTACION(e.fechaFinal, e.fechaInicio);
    if (sello < 0)
        return false;
    const QString base = tipoDoc + numeroDocumento + QLatin1Char('_') + QString::number(sello);
    const QString compartida = INTERCAMBIO.CARPETACOMPARTIDA_LOCAL;
    QDir().mkpath(programPath(QStringLiteral("Output")));
    // "Output" is appended directly, so CARPETACOMPARTIDA_LOCAL has to end with a separator.
    if (!compartida.isEmpty())
        QDir().mkpath(compartida + QStringLiteral("Output"));
    const QString html = programPath(QStringLiteral("Output/")) + base + QStringLiteral(".html");
    const QString pdf = programPath(QStringLiteral("Output/")) + base + QStringLiteral(".pdf");
    escribirTexto(html, OBTENERDATOSHTML(numeroDocumento, tipoDoc, numeroExamen));
    const bool hayPdf = convertirHtmlPdf(html, pdf);
    // The HTML is only the converter's input, so it is removed whether or not the conversion
    // worked.
    QFile::remove(html);
    if (!hayPdf)
        return false;

    bool resultado = false;
    // The SFTP upload goes first: the share copy below removes the local PDF.
    if (INTERCAMBIO.FTPCONEXIONOK && subirYConfirmar(pdf, base + QStringLiteral(".pdf")))
        resultado = true;
    if (INTERCAMBIO.CARPETAREDCONECTADA) {
        const QString destino = compartida + QStringLiteral("Output/") + base + QStringLiteral(".pdf");
        // When the share folder is the local output folder, the PDF is already in place; the
        // replace step of the other branch would delete the only copy.
        if (mismaRuta(destino, pdf)) {
            resultado = resultado || QFileInfo::exists(destino);
        } else {
            // QFile::copy does not overwrite, so an older PDF of the same name must go first. The
            // local file is removed only after a confirmed copy and otherwise stays.
            if (QFileInfo::exists(destino))
                QFile::remove(destino);
            const bool copiado = QFile::copy(pdf, destino) && QFileInfo::exists(destino);
            if (copiado)
                QFile::remove(pdf);
            resultado = resultado || copiado;
        }
    }
    return resultado;
}

} // namespace klov

// The mailbox sender (the saved exams not yet delivered, posted on a worker thread, with its log
// file) and the resend of one history exam.
#include "exchange/web/webcomun.h"
#include "exchange/web/webquvo.h"

#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/segundoplano.h"
#include "results/almacen/basedatos.h"
#include "results/almacen/registroexamen.h"
#include "core/configuracion.h"
#include "core/principal.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QSqlQuery>
#include <stdexcept>

namespace klov::web {

namespace {

// Guards g_textLog, which the sending code appends to and the mailbox run clears and reads. Every
// access goes through TextLog.
QMutex g_mutexLog;
QStringList g_textLog;

QMutex g_mutexEnvios;
// Numbers of the exams being sent at this moment, shared by the mailbox and the manual resend so
// that one exam is not posted by both at once. Guarded by g_mutexEnvios.
QSet<qint64> g_enviando;

} // namespace

using namespace comun;

// --- Mailbox ----------------------------------------------------------------------------------------

void TextLog::reiniciar()
{
    QMutexLocker l(&g_mutexLog);
    g_textLog.clear();
}

void TextLog::agregar(const QString &entrada)
{
    QMutexLocker l(&g_mutexLog);
    g_textLog.append(entrada);
}

QStringList TextLog::entradas()
{
    QMutexLocker l(&g_mutexLog);
    // The list is copied while the lock is held, so the caller can walk it while other threads go
    // on appending.
    return g_textLog;
}

// Test and insertion happen under one lock; of two threads asking for the same exam, one gets
// true. Whoever gets true must call liberarExamen, or the exam stays blocked until the program
// ends. Whoever gets false must not, since that would free the other's reservation.
bool reservarExamen(qint64 nexamen)
{
    QMutexLocker l(&g_mutexEnvios);
    if (g_enviando.contains(nexamen))
        return false;
    g_enviando.insert(nexamen);
    return true;
}

void liberarExamen(qint64 nexamen)
{
    QMutexLocker l(&g_mutexEnvios);
    g_enviando.remove(nexamen);
}

int envioDatosBuzon(const QString &numDoc, const QString &tipoDoc, const QString &numExa, const QString &datosExamen)
{
    QString usuario = CONFIGURACION.USUARIO_QUVOWEB;
    QString password = CONFIGURACION.PASSWORD_QUVOWEB;
    // The two values are replaced as a pair: if either is missing, both come from the station
    // settings, so a user is not combined with the password of another account.
    if (usuario.isEmpty() || password.isEmpty()) {
        usuario = ESTACION.USUARIO_BUZON;
        password = ESTACION.PASSWORD_BUZON;
    }
    const CamposFormulario campos = camposEnvio(tipoDoc + numDoc, usuario, password, datosExamen, numExa);
    const RespuestaCuenta r = publicarCuenta(base(), QStringLiteral("/rx_pmotriz"), campos, tiempoEnvioResultadoMs());
    if (!r.respondio) {
        TextLog::agregar(lineasSinClave(campos)
                         + f("Estatus: Error en la conexión con el servidor para Envio por Buzón."));
        // 0 stands for "no answer"; otherwise the result is what estadoRespuesta makes of the
        // reply. Both callers turn it into a mark with marcaPorEstado.
        return 0;
    }
    // Line breaks are changed in a copy for the box and the log; estadoRespuesta below still gets
    // the reply as it was received.
    QString cuerpo = r.cuerpo;
    cuerpo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A server error's page is not the web system's answer: the box says what the station made of it.
    if (r.estadoHttp >= 500)
        mensaje(f("El servidor Quvo Web respondió con un error (HTTP ") + QString::number(r.estadoHttp)
                + f("): el examen no fue recibido y queda pendiente de envío."));
    else
        mensaje(cuerpo);
    TextLog::agregar(lineasSinClave(campos) + f("Respuesta del servidor al Envio por Buzón:") + lineasRespuesta(cuerpo));
    return estadoRespuesta(r);
}

// False means that sending is switched off or the base address was refused. True means the pass
// was made, even with no rows, failed uploads or a stop halfway.
bool modoBuzon()
{
    if (CONFIGURACION.SELENVIARBUZON != QLatin1String("1") || !CONFIGURACION.USONOFUERADELINEA)
        return false;
    if (!baseSegura(base()))
        return false;
    DbConnection db;
    struct Fila {
        QString ndoc, tipo, nref, nexamen, fechaInicio, nombre, apellido, modo;
    };
    // The rows are copied out and the query closed before the first upload, so no read stays open
    // during slow network calls or while the same table is updated.
    QList<Fila> filas;
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT * FROM pr_general_resumen WHERE ENVIADOWEB = 'N'"));
        while (q.next()) {
            auto t = [&q](const char *c) { return q.value(QString::fromLatin1(c)).toString(); };
            filas.append({t("NDOCUMENTO"), t("TIPODOC"), t("NREFERENCIA"), t("NEXAMEN"), t("FECHA_INICIO"),
                          t("NOMBRE"), t("APELLIDO"), t("MODOOPERAC")});
        }
    }
    // Goes from the last row read to the first. A stop request is honoured between exams, so an
    // upload already begun is completed and its mark written.
    for (qsizetype i = filas.size() - 1; i >= 0 && !DETENCIONSOLICITADA(); --i) {
        const Fila &fila = filas[i];
        const qint64 nexamen = fila.nexamen.toLongLong();
        if (!reservarExamen(nexamen))
            continue; // being resent right now
        // Releases the reservation at each way out of this pass: the continue below, the normal
        // end and an exception.
        struct Liberar {
            qint64 n;
            ~Liberar() { liberarExamen(n); }
        } liberar{nexamen};
        // A resend may have delivered it since the rows were read (marks go to one row each, so
        // no other row's answer changes this one).
        QSqlQuery actual = db.select(QStringLiteral("SELECT ENVIADOWEB FROM pr_general_resumen WHERE NEXAMEN = ?"),
                                     {nexamen});
        if (!actual.next() || actual.value(0).toString() != QLatin1String("N"))
            continue;
        const QString registro = OBTENERDATOSDB_PRINC(fila.ndoc, fila.tipo, fila.nexamen, fila.nref,
                                                      fila.fechaInicio, fila.nombre, fila.apellido);
        // The reference number is sent only for exams whose MODOOPERAC is "W"; the others carry
        // "0".
        const QString nid = fila.modo == QLatin1String("W") ? fila.nref : QStringLiteral("0");
        const int estado = envioDatosBuzon(fila.ndoc, fila.tipo, nid, registro);
        const QString marca = marcaPorEstado(estado);
        // An empty mark writes nothing: the row keeps its "N" and is taken up again by the next
        // run.
        if (!marca.isEmpty())
            db.exec(QStringLiteral("UPDATE pr_general_resumen SET ENVIADOWEB = ? WHERE NDOCUMENTO = ? AND TIPODOC = ? "
                                   "AND NEXAMEN = ?"),
                    {marca, fila.ndoc, fila.tipo, nexamen});
    }
    return true;
}

void ejecutarBuzon()
{
    TextLog::reiniciar();
    try {
        QDir().mkpath(programPath(QStringLiteral("LogBuzon")));
        // The result is not used: old logs are cleared and entries written whether or not anything
        // was sent.
        modoBuzon();
        const QDate hoy = QDate::currentDate();
        // Removes the folders of 8 to 30 days ago, so today and the seven days before it stay. On
        // 20 March, the folder of 12 March goes and that of 13 March is kept. This comes before
        // the early returns, so it also runs when there is nothing to log.
        for (int n = 8; n <= 30; ++n) {
            QDir viejo(programPath(QStringLiteral("LogBuzon/")) + hoy.addDays(-n).toString(QStringLiteral("ddMMyyyy")));
            if (viejo.exists())
                viejo.removeRecursively();
        }
        const QStringList entradas = TextLog::entradas();
        if (entradas.isEmpty())
            return;
        const QString carpeta = carpetaDiaLog();
        if (carpeta.isEmpty())
            return;
        QFile archivo(carpeta + QStringLiteral("Log") + QString::number(unixAhora()) + QStringLiteral(".txt"));
        if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QString texto;
        for (const QString &e : entradas)
            texto += e + QLatin1Char('\n');
        archivo.write(texto.toUtf8());
    } catch (const std::exception &) {
        // The run ends quietly; marks already written stay.
    }
}

void iniciarHiloBuzon()
{
    INICIARTRABAJADOR([] { ejecutarBuzon(); });
}

// The result is true on every path and so says nothing about delivery; the operator learns the
// outcome from the message boxes.
bool reenviarDocumento(const QString &noDoc, const QString &fechaExa)
{
    DbConnection db;
    QSqlQuery q = db.select(QStringLiteral("SELECT * FROM pr_general_resumen WHERE NDOCUMENTO = ? AND FECHA_FINAL = ?"),
                            {noDoc, fechaExa});
    bool hay = false;
    QString ndoc, tipo, nref, nexamen, fecha, nombre, apellido, enviado, modo;
    // Each row overwrites the one before, so when several exams match the document and date, the
    // last one read is sent.
    while (q.next()) {
        hay = true;
        auto t = [&q](const char *c) { return q.value(QString::fromLatin1(c)).toString(); };
        ndoc = t("NDOCUMENTO");
        tipo = t("TIPODOC");
        nref = t("NREFERENCIA");
        nexamen = t("NEXAMEN");
        fecha = t("FECHA_FINAL");
        nombre = t("NOMBRE");
        apellido = t("APELLIDO");
        enviado = t("ENVIADOWEB");
        modo = t("MODOOPERAC");
    }
    q.finish();
    if (!hay)
        return true;
    const QString registro = OBTENERDATOSDB_PRINC(ndoc, tipo, nexamen, nref, fecha, nombre, apellido);
    // An exam marked "S" is sent again only while MODOTESTVELRESPUESTA is set.
    if (enviado == QLatin1String("S") && !PRINCIPAL.MODOTESTVELRESPUESTA) {
        Dialogs::message(f("Este Examén ha sido anteriormente Enviado!!"));
        return true;
    }
    const qint64 n = nexamen.toLongLong();
    // The mailbox thread holds this exam, so the resend gives way instead of waiting.
    if (!reservarExamen(n)) {
        Dialogs::message(f("Este Examén se está enviando por el buzón en este momento."));
        return true;
    }
    struct Liberar {
        qint64 n;
        ~Liberar() { liberarExamen(n); }
    } liberar{n};
    const QString nid = modo == QLatin1String("W") ? nref : QStringLiteral("0");
    const int estado = envioDatosBuzon(ndoc, tipo, nid, registro);
    const QString marca = marcaPorEstado(estado);
    // Without a mark the stored state stays as it was, and neither message below is shown.
    if (marca.isEmpty())
        return true;
    db.exec(QStringLiteral("UPDATE pr_general_resumen SET ENVIADOWEB = ? WHERE NDOCUMENTO = ? AND TIPODOC = ? AND NEXAMEN = ?"),
            {marca, ndoc, tipo, n});
    // Any other non-empty mark means that the server answered but reported errors in the data.
    if (marca == QLatin1String("S"))
        Dialogs::message(QStringLiteral("Reenvio de Datos Exitoso."));
    else
        Dialogs::message(f("Los Datos se enviarón al Servidor,\n\rEl servidor envió notificación de Errores en los Datos.."));
    return true;
}

} // namespace klov::web

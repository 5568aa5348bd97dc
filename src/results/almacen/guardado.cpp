/*
 * Copies a finished exam from the "bd_" work tables into the "pr_" history tables and then gets
 * its summary files written, with a note on disk of how far that second part got. The save writes
 * the note at step 0 after its commit, later end-of-exam calls raise the step or delete the file,
 * and at a start the recovery reads it and runs the steps still owed. Keys, names, result texts
 * and mode come from the session object MDIPRINCIPAL, so it must hold the exam before a save. The
 * save and the recovery's idea of today share one clock, momentoGuardado().
 */
#include "results/almacen/guardado.h"

#include "platform/clock.h"
#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "results/almacen/basedatos.h"
#include "core/servicios.h"
#include "core/baremos.h"
#include "core/configuracion.h"
#include "core/mdiprincipal.h"
#include "core/relojexamen.h"
#include "core/settpru.h"

#include "results/reportes/exportar.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

namespace klov {

namespace {

// Returned by reference so that setMomentoGuardado can assign through it. The initial invalid
// value means that no moment is fixed and the exam clock is used.
QDateTime &momentoFijado()
{
    static QDateTime m;
    return m;
}

QDateTime momentoGuardado()
{
    return momentoFijado().isValid() ? momentoFijado() : relojExamen().now();
}

// Plain char pointers let the table of pairs be constexpr; the names become QString where they are
// used.
struct ParResumen {
    const char *trabajo;
    const char *historial;
};

// The eight summary pairs, in the order the save handles them.
constexpr ParResumen kPares[] = {
    {"bd_atencion_resumen", "pr_atencion_resumen"},
    {"bd_reaccion_resumen", "pr_reaccion_resumen"},
    {"bd_frenado_resumen", "pr_frenado_resumen"},
    {"bd_bimanual_resumen", "pr_bimanual_resumen"},
    {"bd_bimanual_zuq_resumen", "pr_bimanual_zuq_resumen"},
    {"bd_bimanualgruesa_resumen", "pr_bimanualgruesa_resumen"},
    {"bd_bimanualgruesa_zuq_resumen", "pr_bimanualgruesa_zuq_resumen"},
    {"bd_percepcion_resumen", "pr_percepcion_resumen"},
};

// An unknown name throws DbError, so inside the save it ends in the same catch as a failed
// statement, before the commit.
const DbTable &tabla(const QString &nombre)
{
    const DbTable *t = schemaTable(nombre);
    if (!t)
        throw DbError(QStringLiteral("Tabla desconocida: ") + nombre);
    return *t;
}

// Value of a work-row column for the history row: text columns as read (declared width, NULL as
// empty text), INTEGER columns as stored.
QVariant valorCopiado(const QSqlQuery &fila, const QString &tablaTrabajo, const DbColumn &columna)
{
    // A positive width marks a text column; everything else is handled as an integer.
    if (columna.width() > 0)
        return textField(fila, tablaTrabajo, columna.name);
    const QVariant v = fila.value(columna.name);
    // Tested before intField so that a missing integer is bound as a typed NULL and the history
    // keeps the difference between no value and 0.
    if (v.isNull())
        return QVariant(QMetaType::fromType<qint32>());
    return intField(fila, columna.name);
}

// Values are bound by position: valores must hold one entry for each column of destino, in schema
// order. The callers ensure this by looping over the same column list. Three columns A, B, C give
// "(A, B, C) values (?, ?, ?)".
void insertarFila(DbConnection &db, const DbTable &destino, const QVariantList &valores)
{
    QStringList marcas;
    for (int i = 0; i < destino.columns.size(); ++i)
        marcas << QStringLiteral("?");
    db.exec(QStringLiteral("insert into ") + destino.name + QStringLiteral(" (") + destino.columnNames().join(u", ")
                + QStringLiteral(") values (") + marcas.join(u", ") + u')',
            valores);
}

// Compared for equality with MODEUSO, so the spelling must match that value exactly.
const QString kModoLocal = QStringLiteral("Modo Local");

// "resumenpendiente.txt": type, document number, exam number, stamp, "1" in local mode, step;
// one value a line, numbers in C form.
struct ResumenPendiente {
    QString tipo, documento;
    qint32 examen = 0;
    qint64 sello = 0;
    bool local = false;
    int fase = 0;
};

// False for a file that is absent, too short, has a bad number or lacks type or document. The
// fields of p may be partly filled by then, so a caller that goes on after false has to set all of
// them, as buscarResumenPendiente does.
bool leerResumenPendiente(ResumenPendiente &p)
{
    QFile f(programPath(QStringLiteral("resumenpendiente.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QStringList l = QString::fromUtf8(f.readAll()).split(u'\n');
    // The writer ends the last value with a newline too, so a complete file splits into seven
    // parts, the last one empty. Six are enough to read every value.
    if (l.size() < 6)
        return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    p.tipo = l.at(0);
    p.documento = l.at(1);
    p.examen = l.at(2).toInt(&ok1);
    p.sello = l.at(3).toLongLong(&ok2);
    p.local = l.at(4) == u"1";
    p.fase = l.at(5).toInt(&ok3);
    return ok1 && ok2 && ok3 && !p.tipo.isEmpty() && !p.documento.isEmpty();
}

// QSaveFile replaces the old file only at commit(), so a stop in the middle of writing leaves the
// previous note whole instead of half a new one. A failure goes to the day log and is not passed
// to the caller.
void escribirResumenPendiente(const ResumenPendiente &p)
{
    QSaveFile f(programPath(QStringLiteral("resumenpendiente.txt")));
    const QByteArray datos = (QStringList{p.tipo, p.documento, QString::number(p.examen), QString::number(p.sello),
                                          p.local ? QStringLiteral("1") : QStringLiteral("0"), QString::number(p.fase)}
                                  .join(u'\n')
                              + u'\n')
                                 .toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        DayLog::append(QStringLiteral("No se pudo escribir el archivo ") + f.fileName());
}

} // namespace

// The date and time are taken as they read and labelled UTC: 00:01:00 on the first day of 1970
// gives 60 whatever zone the station is in.
qint64 segundosUnixLocales(const QDateTime &momento)
{
    return QDateTime(momento.date(), momento.time(), Qt::UTC).toSecsSinceEpoch();
}

void setMomentoGuardado(const QDateTime &momento)
{
    momentoFijado() = momento;
}

void ASEGURARINDICESHISTORIAL()
{
    // Paths of the database files already handled in this run. A listed path still goes through
    // the statements when its file does not exist at the time of the call.
    static QStringList hechos;
    if (hechos.contains(databaseFile()) && QFileInfo::exists(databaseFile()))
        return;
    DbConnection db;
    db.exec(QStringLiteral("create index if not exists idx_pr_general_resumen_doc on pr_general_resumen "
                           "(NDOCUMENTO, TIPODOC)"));
    db.exec(QStringLiteral("create index if not exists idx_pr_general_resumen_docfecha on pr_general_resumen "
                           "(NDOCUMENTO, FECHA_FINAL)"));
    for (const ParResumen &par : kPares) {
        // The index name is built from the table name: pr_atencion_resumen gets
        // idx_pr_atencion_resumen_doc.
        const QString t = QString::fromLatin1(par.historial);
        db.exec(QStringLiteral("create index if not exists idx_") + t + QStringLiteral("_doc on ") + t
                + QStringLiteral(" (NDOCUMENTO, TIPODOC)"));
    }
    // Added last, so a statement that throws leaves the file unlisted and the next call tries
    // again.
    hechos << databaseFile();
}

void UPDATE_RESULTADO_OBSERVACIONES()
{
    DbConnection db;
    db.exec(QStringLiteral("update bd_general set RESULTADO = ?, OBSERVACIONES = ? where NDOCUMENTO = ? and TIPODOC = ?"),
            {MDIPRINCIPAL.RESULTESTADOEXAMEN, MDIPRINCIPAL.RESULTOBSERVACIONESEXAMEN, MDIPRINCIPAL.NUMERODOCUMENTO,
             MDIPRINCIPAL.TIPODOC});
}

// Each history row is deleted by exam number and inserted anew, so saving the same exam twice
// replaces its rows instead of doubling them. False comes only from a DbError before the commit is
// through; a settpru file that cannot be closed afterwards still gives true.
bool GUARDADOGENERAL()
{
    // Read once, so the history row, the work row and the Unix stamp carry the same second even if
    // the copy takes time.
    const QDateTime momento = momentoGuardado();
    const QString documento = MDIPRINCIPAL.NUMERODOCUMENTO;
    const QString tipo = MDIPRINCIPAL.TIPODOC;
    const QString baremo = BAREMOS.VERSION_BAREMO_ACTUAL;
    int guardadas = 0;
    bool general = false;
    qint32 examenGuardado = 0;

    try {
        // Writes through a connection of its own, hence before the connection and transaction of
        // the save are opened.
        ASEGURARINDICESHISTORIAL();
        DbConnection db;
        DbTransaction tx(db);
        for (const ParResumen &par : kPares) {
            const DbTable &trabajo = tabla(QString::fromLatin1(par.trabajo));
            const DbTable &historial = tabla(QString::fromLatin1(par.historial));
            QSqlQuery fila = db.select(QStringLiteral("select * from ") + trabajo.name
                                           + QStringLiteral(" where NDOCUMENTO = ? and TIPODOC = ?"),
                                       {documento, tipo});
            // A test without a work row is skipped before the delete below, so it removes nothing
            // from the history.
            if (!fila.next())
                continue;
            ++guardadas;
            QVariantList valores;
            // The loop follows the columns of the history table, not those of the work table. A
            // history column that the work row does not have needs its own branch here, as names
            // and VER_BAREMO do, because the last branch reads it from fila by name.
            for (const DbColumn &c : historial.columns) {
                if (c.name == u"NOMBRE")
                    valores << MDIPRINCIPAL.NOMBREEVALUADO;
                else if (c.name == u"APELLIDO")
                    valores << MDIPRINCIPAL.APELLIDOEVALUADO;
                else if (c.name == u"VER_BAREMO")
                    valores << baremo;
                else
                    valores << valorCopiado(fila, trabajo.name, c);
            }
            // Must be read before fila is cleared on the next line.
            const qint32 examen = intField(fila, QStringLiteral("NEXAMEN"));
            // Assigning an empty query ends the read on the work table before the writes that
            // follow.
            fila = QSqlQuery();
            db.exec(QStringLiteral("delete from ") + historial.name + QStringLiteral(" where NEXAMEN = ?"), {examen});
            insertarFila(db, historial, valores);
        }

        const DbTable &bdGeneral = tabla(QStringLiteral("bd_general"));
        const DbTable &prGeneral = tabla(QStringLiteral("pr_general_resumen"));
        QSqlQuery fila = db.select(QStringLiteral("select * from bd_general where NDOCUMENTO = ? and TIPODOC = ?"),
                                   {documento, tipo});
        // The general row is copied only when at least one summary row was. Otherwise general
        // stays false, and neither the stamp nor the pending note is written.
        if (fila.next() && guardadas > 0) {
            QVariantList valores;
            // Result and remarks come from the session, not from the bd_general row, so the
            // history gets the current texts whether or not UPDATE_RESULTADO_OBSERVACIONES ran
            // before. Equipment and version values describe the station doing the save.
            for (const DbColumn &c : prGeneral.columns) {
                if (c.name == u"FECHA_FINAL")
                    valores << momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else if (c.name == u"RESULTADO")
                    valores << MDIPRINCIPAL.RESULTESTADOEXAMEN;
                else if (c.name == u"OBSERVACIONES")
                    valores << MDIPRINCIPAL.RESULTOBSERVACIONESEXAMEN;
                else if (c.name == u"NSERIE_EQ")
                    valores << ESTACION.SETSERIALPANEL;
                else if (c.name == u"MODEL_EQ")
                    valores << MODEL_EQ;
                else if (c.name == u"VER_SOFT")
                    valores << VER_SOFT;
                else if (c.name == u"VER_BAREMO")
                    valores << baremo;
                else
                    valores << valorCopiado(fila, bdGeneral.name, c);
            }
            const qint32 examen = intField(fila, QStringLiteral("NEXAMEN"));
            fila = QSqlQuery();
            db.exec(QStringLiteral("delete from pr_general_resumen where NEXAMEN = ?"), {examen});
            insertarFila(db, prGeneral, valores);
            // The work row ends at the same moment: every record of the exam, built from either
            // table, carries one end time.
            db.exec(QStringLiteral("update bd_general set FECHA_FINAL = ? where NEXAMEN = ?"),
                    {momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), examen});
            general = true;
            // Kept outside the transaction's scope because the pending note needs the number after
            // the commit.
            examenGuardado = examen;
        }
        // Also covers the case where a row was found but the block above was skipped: no read is
        // left open at the commit.
        fila = QSqlQuery();
        tx.commit();
    } catch (const DbError &error) {
        Dialogs::message(QStringLiteral("No se pudo guardar el examen en el historial: ") + error.message()
                         + QStringLiteral("\nEl historial quedó como estaba y los datos del examen se conservan; "
                                          "puede guardar el examen nuevamente."),
                         nullptr, QStringLiteral("Guardar Examenes"));
        return false;
    }
    ResumenPendiente pendiente;
    if (general) {
        // Set only after the commit, so a failed save leaves the previous stamp in the session.
        MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO = segundosUnixLocales(momento);
        // From here until the last end-of-exam step a start finds what is left to write.
        pendiente = ResumenPendiente{tipo, documento, examenGuardado, MDIPRINCIPAL.FECHAHORAUNIX_GUARDADO,
                                     MDIPRINCIPAL.MODEUSO == kModoLocal, 0};
        escribirResumenPendiente(pendiente);
    }

    // The history holds the exam from here on: a progress file that cannot be closed is told as
    // such, and the summary file is written all the same.
    try {
        settpru::marcarExamenCerrado();
    } catch (const std::exception &e) {
        const QString texto = QStringLiteral("El examen se guardó en el historial, pero no se pudo cerrar en el archivo "
                                             "de avance (settpru): ")
            + QString::fromUtf8(e.what());
        DayLog::append(texto);
        Dialogs::message(texto, nullptr, QStringLiteral("Guardar Examenes"));
    }
    // A writer that came back without writing the exam folder's "resumen.dat" still owes it.
    const bool examenEscrito = servicioCarpeta().ENVIARARCHPLANODOCUMENTOACTUAL(documento, tipo).examen;
    // When the exam folder's file was not written the note stays at step 0 and a later start runs
    // the writer again. When it was, local mode goes on to step 1, since the screen and the
    // delivery still have work, and in other modes nothing is owed and the note goes.
    if (general && examenEscrito) {
        if (pendiente.local) {
            pendiente.fase = 1;
            escribirResumenPendiente(pendiente);
        } else {
            QFile::remove(archivoResumenPendiente());
        }
    }
    return true;
}

QString archivoResumenPendiente()
{
    return programPath(QStringLiteral("resumenpendiente.txt"));
}

void MARCARRESUMENPANTALLA()
{
    ResumenPendiente p;
    // The step only moves forward: 0 or 1 becomes 2. A note that is absent or unreadable is left
    // alone, so no file appears for an exam that owes nothing.
    if (leerResumenPendiente(p) && p.fase < 2) {
        p.fase = 2;
        escribirResumenPendiente(p);
    }
}

void TERMINARRESUMENPENDIENTE()
{
    // With no such file, remove just returns false, so this may be called when nothing is pending.
    QFile::remove(archivoResumenPendiente());
}

namespace {

// Uses the same source as the save, so a moment fixed through setMomentoGuardado also decides
// which exams count as saved today.
QDate hoyGuardado()
{
    return momentoGuardado().date();
}

// The day folder is named by day, month and year without separators. Type AA, document 123 and
// exam 7 give the folder AA123_7 inside it. The closing slash lets callers append a file name
// directly.
QString carpetaExamenHoy(const QDate &hoy, const ResumenPendiente &p)
{
    return programPath(QStringLiteral("BD2/") + hoy.toString(QStringLiteral("ddMMyyyy")) + u'/' + p.tipo + p.documento
                       + u'_' + QString::number(p.examen) + u'/');
}

// The exam whose summary files a start still has to write, and how far its steps got. A note
// that names no exam saved today is dropped when descartar is set.
bool buscarResumenPendiente(ResumenPendiente &p, bool descartar)
{
    if (!settpru::existe())
        return false;
    const QStringList l = settpru::leer();
    // value() gives an empty text for an index past the end, so a short settpru file fails the
    // test below instead of reading out of range.
    const QString identificacion = l.value(3);
    // The first two characters are the type and the rest is the document number, so two characters
    // or fewer name no document.
    if (l.value(0) != u"1" || identificacion.size() <= 2)
        return false;
    const QDate hoy = hoyGuardado();
    // FECHA_FINAL is stored as date, space, time; the day followed by % therefore matches every
    // time of that day.
    const QString patronHoy = hoy.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("%");
    const bool marcado = leerResumenPendiente(p);
    if (marcado) {
        // The file names the exam settpru closed, saved today; anything else is of no use.
        bool valido = p.tipo + p.documento == identificacion;
        if (valido) {
            // The exam number is part of the search because one examinee can have several exams on
            // the same day.
            DbConnection db;
            QSqlQuery q = db.select(QStringLiteral("select NEXAMEN from pr_general_resumen where NDOCUMENTO = ? and "
                                                   "TIPODOC = ? and NEXAMEN = ? and FECHA_FINAL like ?"),
                                    {p.documento, p.tipo, p.examen, patronHoy});
            valido = q.next();
        }
        if (!valido) {
            // HAYRESUMENPENDIENTE only asks, so for it the note stays on disk.
            if (!descartar)
                return false;
            QFile::remove(archivoResumenPendiente());
            DayLog::append(QStringLiteral("Inicio: el archivo resumenpendiente.txt no corresponde a un examen guardado "
                                          "hoy; se descarta."));
            // The search by settpru below is not tried in this call; once the note is gone, a
            // later call takes that branch.
            return false;
        }
    } else {
        // The station stopped before the save could note what it still had to write.
        p.tipo = identificacion.left(2);
        // "AA12345" splits into type "AA" and document "12345".
        p.documento = identificacion.mid(2);
        DbConnection db;
        // Highest exam number first, so the single row read below is the latest of today's exams.
        QSqlQuery q = db.select(QStringLiteral("select NEXAMEN, FECHA_FINAL from pr_general_resumen where NDOCUMENTO = ? "
                                               "and TIPODOC = ? and FECHA_FINAL like ? order by NEXAMEN desc"),
                                {p.documento, p.tipo, patronHoy});
        if (!q.next())
            return false;
        p.examen = q.value(0).toInt();
        const QDateTime fin = QDateTime::fromString(q.value(1).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // 0 stands for an end time that could not be parsed; the recovery then keeps the stamp the
        // session already has.
        p.sello = fin.isValid() ? segundosUnixLocales(fin) : 0;
        // With no note to tell the mode of the save, the mode of the present run decides.
        p.local = MDIPRINCIPAL.MODEUSO == kModoLocal;
        p.fase = 0;
        q = QSqlQuery();
        // The file in the exam folder shows that the save's writer did its part, so nothing is
        // reported as pending.
        if (QFileInfo::exists(carpetaExamenHoy(hoy, p) + QStringLiteral("resumen.dat")))
            return false;
    }
    return true;
}

} // namespace

bool HAYRESUMENPENDIENTE()
{
    ResumenPendiente p;
    return buscarResumenPendiente(p, false);
}

// An error from a writer is passed on to the caller after the note is removed. Session values are
// put back on that path as well.
bool RECUPERARRESUMENPENDIENTE()
{
    ResumenPendiente p;
    if (!buscarResumenPendiente(p, true))
        return false;
    const QDate hoy = hoyGuardado();

    // The writers read the exam from the session values and the share folder, as right after the
    // save. A share folder that is not there is the program folder, as the exam's own result
    // writers would have left it.
    auto &s = MDIPRINCIPAL;
    auto &x = INTERCAMBIO;
    const QString antesDocumento = s.NUMERODOCUMENTO, antesTipo = s.TIPODOC;
    const qint32 antesExamen = s.NUMEROINTEXAMENGUARDAR;
    const qint64 antesSello = s.FECHAHORAUNIX_GUARDADO;
    const QString antesCompartida = x.CARPETACOMPARTIDA_LOCAL;
    // The destructor runs on every way out, a throw included. The function captures the saved
    // copies by reference, so they have to be declared before this object.
    struct Restaurar {
        std::function<void()> f;
        ~Restaurar() { f(); }
    } restaurar{[&] {
        s.NUMERODOCUMENTO = antesDocumento;
        s.TIPODOC = antesTipo;
        s.NUMEROINTEXAMENGUARDAR = antesExamen;
        s.FECHAHORAUNIX_GUARDADO = antesSello;
        x.CARPETACOMPARTIDA_LOCAL = antesCompartida;
    }};
    s.NUMERODOCUMENTO = p.documento;
    s.TIPODOC = p.tipo;
    s.NUMEROINTEXAMENGUARDAR = p.examen;
    if (p.sello != 0)
        s.FECHAHORAUNIX_GUARDADO = p.sello;
    if (x.FTPCONEXIONOK)
        x.CARPETACOMPARTIDA_LOCAL = programDir();
    else if (x.CARPETACOMPARTIDA_LOCAL.isEmpty() || !QFileInfo(x.CARPETACOMPARTIDA_LOCAL).isDir())
        x.CARPETACOMPARTIDA_LOCAL = s.PATHDIRNAME.isEmpty() ? programDir() : s.PATHDIRNAME;
    const QString compartida = x.CARPETACOMPARTIDA_LOCAL;

    const QString nombre = p.tipo + p.documento + u'_' + QString::number(p.examen);
    QStringList hecho;
    bool escrito = false;
    try {
        // The step read from the note selects the work. In local mode, step 0 runs both writers,
        // step 1 only the second, and step 2 goes straight to the copy; outside local mode only
        // the first writer can run.
        if (p.fase < 1) {
            const ResumenEscrito r = servicioCarpeta().ENVIARARCHPLANODOCUMENTOACTUAL(p.documento, p.tipo);
            // Either of the two outputs counts as something written.
            escrito = r.examen || r.salida;
            if (escrito)
                hecho << QStringLiteral("resumen.dat del examen");
        }
        if (p.local && p.fase < 2) {
            ENVIARARCHPLANODOCUMENTO();
            hecho << QStringLiteral("resumen y copia en Output de la carpeta compartida");
            escrito = true;
        }
        // The delivery copies the exam folder's "resumen.dat" over the share's.
        const QString resumenExamen = carpetaExamenHoy(hoy, p) + QStringLiteral("resumen.dat");
        if (p.local && x.CARPETAREDCONECTADA && QFileInfo::exists(resumenExamen)) {
            const QString destino = compartida + QStringLiteral("resumen.dat");
            // Canonical paths resolve links, so this notices when both names lead to the same
            // file. Without the test, the remove below would delete the source before it is
            // copied. A destination that does not exist yet has an empty canonical path and
            // passes.
            if (QFileInfo(destino).canonicalFilePath() != QFileInfo(resumenExamen).canonicalFilePath()) {
                // QFile::copy does not overwrite, so the old file has to go first.
                QFile::remove(destino);
                if (QFile::copy(resumenExamen, destino)) {
                    hecho << QStringLiteral("resumen.dat copiado a la carpeta compartida");
                    escrito = true;
                }
            }
        }
    } catch (const std::exception &e) {
        // Not tried again at every start: the operator is told and can resend the exam.
        QFile::remove(archivoResumenPendiente());
        DayLog::append(QStringLiteral("Inicio: los archivos resumen del examen guardado ") + nombre
                       + QStringLiteral(" no se pudieron escribir: ") + QString::fromUtf8(e.what()));
        throw;
    }
    // Removed also when nothing was written, so the same note is not worked through again.
    QFile::remove(archivoResumenPendiente());
    if (hecho.isEmpty())
        DayLog::append(QStringLiteral("Inicio: el examen guardado ") + nombre
                       + QStringLiteral(" no tenía archivos resumen por escribir con la carpeta compartida de ahora."));
    else
        DayLog::append(QStringLiteral("Inicio: el examen guardado ") + nombre
                       + (p.fase < 1 ? QStringLiteral(" no tenía su archivo resumen.dat; ")
                                     : QStringLiteral(" no tenía todos sus archivos resumen; "))
                       + QStringLiteral("se escribió ahora: ") + hecho.join(QStringLiteral(", "))
                       + QStringLiteral(" (carpeta compartida ") + compartida + QStringLiteral(")."));
    return escrito;
}

} // namespace klov

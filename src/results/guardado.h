#pragma once
// Saving a finished exam: copies the exam of NUMERODOCUMENTO / TIPODOC from the work tables
// ("bd_") into the history tables ("pr_") of the result database, closes the exam in "settpru"
// and has the summary-file writer of the remote exchange write "resumen.dat".
#include <QDateTime>
#include <functional>
#include <QString>

namespace klov {

class Clock;

// Model and software version written into every saved general row.
inline const QString MODEL_EQ = QStringLiteral("MUV-ZUQ");
inline const QString VER_SOFT = QStringLiteral("2.0.0.6");

// Sets RESULTADO := RESULTESTADOEXAMEN and OBSERVACIONES := RESULTOBSERVACIONESEXAMEN in the
// exam's bd_general rows (one statement, committed).
void UPDATE_RESULTADO_OBSERVACIONES();

// The save. The whole copy runs in one transaction: when a statement fails the history stays as
// it was, the work tables are untouched, "settpru" stays open, the operator is told
// ("No se pudo guardar el examen ...") and false is returned, so the exam can be saved again.
// True when the copy was committed (also when the examinee had no summary row: nothing to copy).
bool GUARDADOGENERAL();

// Indexes the history queries need (by document number and type, by document number and end
// date), created when missing (IF NOT EXISTS); once per database file and program run.
void ASEGURARINDICESHISTORIAL();

// Seconds since 1970-01-01 00:00:00 of a local wall-clock moment, with no time-zone shift.
qint64 segundosUnixLocales(const QDateTime &momento);

// Test seam: the moment of the save (default: the current local time).
void setMomentoGuardado(const QDateTime &momento); // invalid QDateTime: back to the clock

// The clock the save reads when no moment is fixed. The exam session hands in its own clock
// (relojSesion(), shell/iniciarpruebas.h); empty (the default): the system clock.
void setRelojGuardado(std::function<Clock &()> reloj);

} // namespace klov

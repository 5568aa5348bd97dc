#pragma once
// Saving a finished exam: copies the exam of NUMERODOCUMENTO / TIPODOC from the work tables
// ("bd_") into the history tables ("pr_") of the result database, closes the exam in "settpru"
// and has the summary-file writer of the remote exchange write "resumen.dat".
#include <QDateTime>
#include <QString>

namespace klov {

// Model and software version written into every saved general row.
inline const QString MODEL_EQ = QStringLiteral("MUV-ZUQ");
inline const QString VER_SOFT = QStringLiteral(KLOV_VERSION);

// Sets RESULTADO := RESULTESTADOEXAMEN and OBSERVACIONES := RESULTOBSERVACIONESEXAMEN in the
// exam's bd_general rows (one statement, committed).
void UPDATE_RESULTADO_OBSERVACIONES();

// The save. The whole copy runs in one transaction: when a statement fails the history stays as
// it was, the work tables are untouched, "settpru" stays open, the operator is told
// ("No se pudo guardar el examen ...") and false is returned, so the exam can be saved again.
// True when the copy was committed (also when the examinee had no summary row: nothing to copy).
bool GUARDADOGENERAL();

// The summary files of the last save while some are still to be written: the file
// "resumenpendiente.txt" of the program folder names the exam (type, document number, exam
// number, the stamp of its save, local mode or not) and how far the end-of-exam steps got:
//   0 saved (written by the save right after its commit), 1 the save's summary-file writer ran
//   (the exam folder's "resumen.dat" and the share's "Output/" copy), 2 the end-of-exam screen's
//   writer ran (the share's "resumen.dat" and "Output/" copy, SFTP upload). Outside local mode the
//   file goes once step 1 is done; in local mode once the delivery has copied the exam's files
//   to the share (TERMINARRESUMENPENDIENTE).
QString archivoResumenPendiente(); // full path
// The end-of-exam screen's summary-file writer ran (local mode).
void MARCARRESUMENPANTALLA();
// The local-mode delivery ran: nothing of the exam's summary files is left to write.
void TERMINARRESUMENPENDIENTE();

// Start-up: an exam saved today whose summary files the station did not finish (stopped between
// the save and the last of its end-of-exam steps: "resumenpendiente.txt", or a closed "settpru"
// naming an exam saved today whose exam folder lacks "resumen.dat") gets every summary file
// the uninterrupted steps would still have written, by the same writers, in the same order,
// with the share state as it stands (the start-up calls this once the share-connection check
// has ended): the save's writer, in local mode the screen's writer, and the share's
// "resumen.dat" the delivery would have copied from the exam folder. The session values and the
// share folder are put back, a day-log line records it, and nothing is left for a later start.
// True when something was written.
bool RECUPERARRESUMENPENDIENTE();
// True when a start would find summary files to write (nothing is written or dropped).
bool HAYRESUMENPENDIENTE();

// Indexes the history queries need (by document number and type, by document number and end
// date), created when missing (IF NOT EXISTS); once per database file and program run.
void ASEGURARINDICESHISTORIAL();

// Seconds since 1970-01-01 00:00:00 of a local wall-clock moment, with no time-zone shift.
qint64 segundosUnixLocales(const QDateTime &momento);

// Test seam: the moment of the save (default: the exam's clock now, core/relojexamen.h).
void setMomentoGuardado(const QDateTime &momento); // invalid QDateTime: back to the clock

} // namespace klov

#pragma once
// The flat files of a saved exam on the share: the summary "resumen.dat" written after the save
// with its copy in the share's "Output/", the copy of the exam's flat files to the share at the
// end of a local-mode exam, and the resend of one exam from the results query.
#include "core/servicios.h"

#include <QString>
#include <QStringList>

namespace klov {

// The flat files of an exam folder in the order they are copied to the share.
QStringList archivosPlanosExamen(); // the six test files and "general.dat"

// After the save: "resumen.dat" in the exam folder of today's day folder, the summary copy
// "Output/" + type + number + "_" + FECHAHORAUNIX_GUARDADO + ".dat" in the share folder, and the
// day folders 8 to 30 days old deleted. Says which of the two it wrote (neither when the history
// holds no exam of the document); file and database errors throw.
ResumenEscrito ENVIARARCHPLANODOCUMENTOACTUAL(const QString &NODOC_1, const QString &TIPODOC_1);

// Local-mode delivery: copies the exam's flat files from its exam folders under "BD2/" to the
// mounted share and marks the exam ENVIADORED = "S". 1 only when an exam folder was found and
// every file present in it reached the share; 0 otherwise.
int ENVIODATOSRED(const QString &CEDULA_, const QString &TIPODOC_, const QString &NUMEXAMEN_);

// Resend from the results query: the summary files of the history exam of the document number
// and end date ("yyyy-mm-dd hh:nn:ss") written again to the share folder (uploaded and fetched
// back in SFTP mode) and its flat files copied again. Always true.
bool REENVIARARCHPLANODOCUMENTO(const QString &NODOC, const QString &FECHA_EXA);

} // namespace klov

#pragma once
// PDF export of the saved exam and the summary-file writer of the end-of-exam screen: to the
// mounted network share ("Output/") or to the SFTP server through "sftp_command".
#include <QString>

namespace klov {

// Unix stamp U of the exported files: FECHAHORAUNIX_GUARDADO, first set to FECHAHORAUNIX when 0.
qint64 fijarSelloUnix();
// TIPODOC + NUMERODOCUMENTO + "_" + U.
QString nombreBaseExportacion();

// The PDF export ("Exportar PDF", and after the save outside web mode).
void EXPORTARPDF();

// Summary-file writer: "resumen.dat" and "Output/" + B + ".dat" in the share folder; with SFTP
// also uploaded and checked by fetching it back. True only when the SFTP fetch-back found it.
bool ENVIARARCHPLANODOCUMENTO();

// Uploads a local file to the SFTP server's "Output/" folder and fetches it back into "Temp/" to
// confirm it (SUBIRYCONFIRMARSFTP); true when the fetched copy holds the local file's bytes
// (then removed). A name other than the local file's, or one that is not a safe name
// (ESNOMBREARCHIVOSEGURO), is not sent (false).
bool subirYConfirmar(const QString &local, const QString &nombre);

// One SFTP transfer through "./sftp_command" (verb, "-", port, account, host, two paths;
// the password in SSHPASS), run from the program folder; waits for it to end (EJECUTARSFTP).
void ejecutarSftp(const QString &verbo, const QString &ruta1, const QString &ruta2);

} // namespace klov

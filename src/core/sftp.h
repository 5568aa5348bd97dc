#pragma once
// The station's SFTP transfers: the reading of the share setting as SFTP host and remote folder,
// the checked names, and every call of the helper script "sftp_command" (program folder, no
// shell, one value per argument, the password only in SSHPASS), each bounded in time and run off
// the window's thread; the upload confirmed by the bytes fetched back.
#include <QString>
#include <QStringList>

namespace klov {

// Host and remote folder of the share setting read as an SFTP server: the first two characters
// dropped, the host up to the first "/" (empty when there is none), the folder from there on
// (all of it without a "/"), always ending in "/".
struct DestinoSftp {
    QString host;
    QString carpeta;
};
DestinoSftp LEERDESTINOSFTP(const QString &carpetaCompartida);

// The one check of a name taken from outside (a request file's name, an examinee's values), by
// what reads it next. Every name stays one name of a local path: no "/" or "\\", no "..", no
// control character of the ASCII range (below " ", DEL). What each reader adds:
struct LectorNombre {
    // A whole name: not empty. False for a value put into a name, which may be empty and starts
    // nothing.
    bool completo = true;
    // It reaches a line of an sftp batch: no patterns ("*", "?", "[", "]"), no "#" (a comment),
    // no quotes; and a whole name starts with neither "-" (an option) nor "." (a hidden file, as
    // the ".part" of an upload).
    bool loteSftp = false;
    // It is also an unquoted field of the comma-separated lines of the hand-over files
    // ("general.dat", the summary ".dat"): no blank of any kind, no ",", and no control character
    // of any range (a reader may take one as a line end).
    bool campoLinea = false;
};
bool ESNOMBRESEGURO(const QString &nombre, const LectorNombre &lector);

// A file name taken from outside (a request file, a document number in a file name) that may
// be put into a folder path or an SFTP command line: not empty, no control characters, no
// wildcards ("*", "?", "[", "]"), no "#", no path separators, no quotes, no ".." and not
// starting with "-" or ".". (ESNOMBRESEGURO for a whole name read by an sftp batch.)
bool ESNOMBREARCHIVOSEGURO(const QString &nombre);

// What one SFTP call needs of the configuration, taken on the GUI thread.
struct ParametrosSftp {
    QString puerto;
    QString usuario;
    QString password;
    QString host;
    QString carpeta; // remote folder, ends in "/"
};
ParametrosSftp parametrosSftpConfigurados();

// The notice the station shows while it waits for the SFTP server (transfers, host-key scans).
inline constexpr const char *AVISOSFTP = "Comunicando con el servidor FTP. Espere por favor...";

// The time one call may take: a base for the connection and the listing or probe, plus the
// bytes that travel at a slow line's rate.
int LIMITESFTPMS(qint64 bytes = 0);

// Runs "./sftp_command" in the program folder: verb, "-", port, user, host and the paths, the
// password only in SSHPASS; bytes is the size of what travels (the bound, LIMITESFTPMS). Waits
// for it, off the window's thread (ENSEGUNDOPLANO); its exit status is not used. True when it ran
// and ended within its bound; false when nothing ran (the host is not a host name or a value
// holds a control character) or when it was stopped at its bound (a silent server: the day log
// says so, and none of its processes remains).
bool EJECUTARSFTP(const ParametrosSftp &p, const QString &verbo, const QStringList &rutas, qint64 bytes = 0);

// Uploads the local file into the remote folder (under a temporary name, renamed into place by
// the script) and confirms it: the file fetched back into the program folder's "Temp/" (an
// earlier copy there removed first) must hold the local file's bytes. The fetched copy is
// removed. False, with nothing sent, when the file's name is not a safe name.
bool SUBIRYCONFIRMARSFTP(const ParametrosSftp &p, const QString &local, const QString &carpetaRemota);

} // namespace klov

#pragma once
// Program folder provisioning at every start: folders, monthly event file, report templates and
// updater delivered by an update, helper scripts, missing packages, pictures, norm files and the
// report-template check.
#include "platform/commandrunner.h"
#include "core/baremos.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace klov {

class Clock;

// True when every character is a digit "0" to "9" and the trimmed text is not empty.
bool ISNUMBER(const QString &s);

// Outcome of the provisioning; VersionMayor means the "Codigo:0059" message was shown and the
// station must end (the caller skips "inicioklov.txt").
using ResultadoProvision = ResultadoBaremos;

// The whole start-up routine, in order: folders, event file, templates, updater, "inst1204",
// packages, "imp-ssh-keys", "sftp_command", pictures, norm files with the version check, template
// check. Errors on the monthly event file throw ErrorConfiguracion. `origenRecursos` is the
// folder that holds the shipped "recursos/" (empty: carpetaRecursosOrigen()).
ResultadoProvision VERIFICARCREAR_ARCHIVOSCARPETAS(Clock &clock, const QString &origenRecursos = QString());
ResultadoProvision VERIFICARCREAR_ARCHIVOSCARPETAS();

// Steps, exposed for the tests and for the settings windows.
QStringList carpetasPrograma();                   // the folders of step 1, in order
void CREARCARPETAS();                             // step 1
void ROTARLOGEVENTOS(const QDateTime &ahora);     // step 2 (throws ErrorConfiguracion)
void INSTALARPLANTILLAS(const QDateTime &ahora);  // step 3
void INSTALARACTUALIZADOR(const QDateTime &ahora);// step 4
void INSTALARPAQUETES();                          // step 6
// Writes the script when it is missing, or when it holds a version an earlier release wrote, and
// makes it executable; true when it was written.
bool ESCRIBIRSCRIPT(const QString &nombre, const QByteArray &contenido);
// True when a helper script of the last VERIFICARCREAR_ARCHIVOSCARPETAS could not be written
// (it was reported then): that start did not provision the program folder completely.
bool PROVISIONINCOMPLETA();
// Copies every file under <origen>/recursos/ into the program folder's "recursos/" when missing.
// Returns the number of files copied.
int INSTALARRECURSOS(const QString &origen);
// First existing of programDir() + "resources/" and <executable folder> + "/resources/";
// empty when there is none.
QString carpetaRecursosOrigen();
// Step 10: shows the message when "BD_PRINCIPAL/reporte.html" is missing.
void VERIFICARPLANTILLAREPORTE();

// Tests answer the checks for "/usr/bin/wkhtmltopdf" and "/usr/bin/sshpass" (empty function:
// the real file system).
void setExisteArchivoSistema(std::function<bool(const QString &)> existe);

// Backup stamp "ssnnhhddmmyyyy".
QString SELLORESPALDO(const QDateTime &t);
// Long Spanish month name ("enero" ... "diciembre") whatever the machine's locale: the monthly
// event file's line 0, whose first three letters name the file of that month once rotated and
// are the names the other settings window offers (MESESLOG).
QString NOMBREMES(const QDateTime &t);
QString NOMBREMES(int mes);

// Script contents.
QByteArray SCRIPT_INST1204();
QByteArray SCRIPT_IMPSSHKEYS();
QByteArray SCRIPT_SFTPCOMMAND();
// SHA-256 (hex) of the contents that earlier releases wrote for the script of that name: such a
// script is replaced at the next start, any other existing one is left as it is.
QStringList HUELLASSCRIPTSANTERIORES(const QString &nombre);

// The time the host-key import may take: the script scans the server's keys twice (one scan for
// each station user, each ending by itself 5 s after the server last answered) besides sudo and
// ssh-keygen.
inline constexpr int LIMITEIMPORTARLLAVESMS = 60000;
// Runs "imp-ssh-keys" with root rights for one SFTP server and its port (a second argument when
// set: the key is stored as "[host]:port" for a port other than 22) and waits for it, off the
// window's thread (ENSEGUNDOPLANO, with the SFTP notice), at most limiteMs: then the script ends
// with every process it started, and the day log says so. False when the host name or the port
// is not valid (nothing run), when the root command was not done (sudo refused, script missing
// or failing) or when it ran out of time.
bool IMPORTARLLAVESSSH(const QString &host, const QString &puerto = QString(), int limiteMs = LIMITEIMPORTARLLAVESMS);

} // namespace klov

#pragma once
// Operating-system helpers of the main unit. Every command is a program with its own argument
// list run through klov::runCommand(); nothing is ever handed to a shell as one line.
#include "platform/commandrunner.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace klov {

// Process name of the station (also the executable's file name).
inline constexpr const char *NOMBREPROCESOKLOV = "KLOVLinux";
// Library name under which the result database opens SQLite, and the file it is linked to.
inline constexpr const char *LIBSQLITE = "/usr/lib/libsqlite3.so";
inline constexpr const char *LIBSQLITEORIGEN = "/usr/lib/arm-linux-gnueabihf/libsqlite3.so.0.8.6";

// A program that could not be started (missing, not executable): its text names the program.
class ErrorComando : public std::runtime_error {
public:
    explicit ErrorComando(const QString &texto);
};

// Runs the command; a program that cannot be started is raised as ErrorComando (its text names
// the program), so the caller never goes on as if it had run.
CommandResult ejecutarIniciado(const Command &command);

// True when another station is running; then it has already shown
// "!!!La Aplicación KLOV Ya esta Abierta..¡¡¡". Runs "ps -A" and looks for "KLOVLinux" twice.
bool COMPROBARAPPABIERTA();

// A host name or address that may be handed to "imp-ssh-keys" or "sftp_command": letters, digits,
// ".", "-", "_" and ":" only, not empty, not starting with "-".
bool HOSTVALIDO(const QString &host);

// Runs program + arguments with root rights, as "sudo -S <program> <arguments...>", and waits
// for it. The sudo password (setting PASSWORD_SUDO) goes only to sudo's standard input, followed
// by a line break; it is on no command line and in no log. Returns what the command wrote to its
// error output; the standard output is discarded. timeoutMs -1: wait as long as it takes.
// Raises ErrorComando when sudo cannot be started (as RUNAPP does for its program).
QString RUNAPPROOT(const QString &program, const QStringList &arguments = {}, int timeoutMs = -1);
// The same for a prepared command (working directory, environment and timeout are kept; its
// own standard input is not used, sudo reads the password from there).
QString RUNAPPROOT(const Command &command);

// The same, for callers that must know whether the command was done: the whole result of the
// "sudo -S" run (not started, or an exit status other than 0, when sudo refused or the program
// failed or is missing).
CommandResult RUNAPPROOTRESULTADO(const Command &command);
// True when a RUNAPPROOTRESULTADO result says the command was done.
inline bool comandoHecho(const CommandResult &r) { return r.started && r.exitCode == 0; }

// Starts program (looked up on the search path, no shell) with the single argument parameter,
// waits for it and returns its standard output.
QString RUNAPP(const QString &program, const QString &parameter);

// Program start step 2: when the SQLite library name does not exist, link it with root rights
// ("sudo -S ln -s <origin> <library>"). The outcome is not checked.
void VERIFICARLIBSQLITE(const QString &library = QString::fromLatin1(LIBSQLITE),
                        const QString &origin = QString::fromLatin1(LIBSQLITEORIGEN));

// Where RUNAPPROOT takes the sudo password from. By default the station setting PASSWORD_SUDO;
// tests may replace it (an empty function restores the default).
void setSudoPasswordSource(std::function<QString()> source);

} // namespace klov

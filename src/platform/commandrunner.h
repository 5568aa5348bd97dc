#pragma once
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace klov {

// One operating-system command: a program and its arguments, never a shell line.
struct Command {
    QString program;
    QStringList arguments{};
    QByteArray input{};                // written to standard input, then closed
    QString workingDirectory{};        // empty: inherit
    QProcessEnvironment environment{}; // empty: inherit
    int timeoutMs = 120000;            // -1: wait as long as it takes; on time-out, or when the
                                       // worker that runs it is asked to stop, the command's whole
                                       // process group is ended
    bool detached = false;            // start and return at once (browser, viewers)
    // The station's own helper: it only reads the machine or writes inside the program folder
    // (PDF converter, tar on "Update/", lsb_release, the event-log viewer). KLOV_SYSTEM=dry runs
    // it; every other command (root, power, mounts, network, clock, printers, autostart, sftp and
    // ssh, the browser) is only logged there.
    bool stationHelper = false;

    // Printable form for logs: program and arguments, never the standard input or environment.
    QString display() const;
};

struct CommandResult {
    bool started = false;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    bool timedOut = false;            // ended by the runner when its time ran out
    bool interrupted = false;         // ended by the runner because its worker was asked to stop
};

// Every command the station runs on the machine goes through the current runner.
// KLOV_SYSTEM=dry installs a runner that writes each command that would change the machine or
// leave it to the day log instead of running it, and runs the station's own helpers.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    virtual CommandResult run(const Command &command) = 0;

    static CommandRunner &instance();
    // Replaces the current runner (tests install a recording fake); nullptr restores the default.
    // The caller keeps ownership.
    static void setInstance(CommandRunner *runner);
};

// Runs the command for real with QProcess.
class ProcessRunner : public CommandRunner {
public:
    CommandResult run(const Command &command) override;
};

// Writes "Comando (sin ejecutar): ..." to the day log and reports an empty success; a station
// helper (Command::stationHelper, never one run through sudo) runs as ProcessRunner runs it.
class DryRunner : public CommandRunner {
public:
    CommandResult run(const Command &command) override;
    // True when this runner runs the command for real.
    static bool runs(const Command &command);

private:
    ProcessRunner m_process;
};

// Convenience: CommandRunner::instance().run(...)
CommandResult runCommand(const Command &command);

} // namespace klov

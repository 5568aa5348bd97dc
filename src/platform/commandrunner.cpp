#include "platform/commandrunner.h"

#include "platform/daylog.h"
#include "platform/segundoplano.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace klov {

QString Command::display() const
{
    QStringList parts{program};
    for (const QString &a : arguments)
        parts << (a.contains(QLatin1Char(' ')) || a.isEmpty() ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return parts.join(QLatin1Char(' '));
}

namespace {
CommandRunner *&current()
{
    static CommandRunner *runner = nullptr;
    return runner;
}

CommandRunner &defaultRunner()
{
    static ProcessRunner process;
    static DryRunner dry;
    if (qEnvironmentVariable("KLOV_SYSTEM") == QLatin1String("dry"))
        return dry;
    return process;
}
} // namespace

CommandRunner &CommandRunner::instance()
{
    return current() ? *current() : defaultRunner();
}

void CommandRunner::setInstance(CommandRunner *runner)
{
    current() = runner;
}

CommandResult ProcessRunner::run(const Command &command)
{
    CommandResult result;
    if (command.detached) {
        QProcess process;
        process.setProgram(command.program);
        process.setArguments(command.arguments);
        if (!command.workingDirectory.isEmpty())
            process.setWorkingDirectory(command.workingDirectory);
        if (!command.environment.isEmpty())
            process.setProcessEnvironment(command.environment);
        result.started = process.startDetached();
        result.exitCode = result.started ? 0 : -1;
        return result;
    }
    QProcess process;
    if (!command.workingDirectory.isEmpty())
        process.setWorkingDirectory(command.workingDirectory);
    if (!command.environment.isEmpty())
        process.setProcessEnvironment(command.environment);
    // The child leads a process group of its own, so that a command that runs out of time ends
    // with everything it started (a script's client and helpers), not only its first process.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(command.program, command.arguments);
    if (!process.waitForStarted(10000)) {
        result.standardError = process.errorString().toLocal8Bit();
        return result;
    }
    result.started = true;
    if (!command.input.isEmpty())
        process.write(command.input);
    process.closeWriteChannel();
    // Waited for in short steps, so that a worker asked to stop ends its command at once.
    const QDeadlineTimer limite = command.timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                        : QDeadlineTimer(command.timeoutMs);
    bool terminado = false;
    for (;;) {
        const qint64 paso = limite.isForever() ? 100 : qBound(qint64(1), limite.remainingTime(), qint64(100));
        if (process.state() == QProcess::NotRunning || process.waitForFinished(int(paso))) {
            terminado = true;
            break;
        }
        if (limite.hasExpired()) {
            result.timedOut = true;
            break;
        }
        if (DETENCIONSOLICITADA()) {
            result.interrupted = true;
            break;
        }
    }
    if (!terminado) {
        const qint64 grupo = process.processId();
        if (grupo > 0)
            ::kill(-pid_t(grupo), SIGKILL);
        process.kill();
        process.waitForFinished(2000);
    }
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

bool DryRunner::runs(const Command &command)
{
    return command.stationHelper && QFileInfo(command.program).fileName() != QLatin1String("sudo");
}

CommandResult DryRunner::run(const Command &command)
{
    if (runs(command))
        return m_process.run(command);
    DayLog::append(QStringLiteral("Comando (sin ejecutar): ") + command.display());
    CommandResult result;
    result.started = true;
    result.exitCode = 0;
    return result;
}

CommandResult runCommand(const Command &command)
{
    return CommandRunner::instance().run(command);
}

} // namespace klov

/*
 * Runs system programs for the station, directly or through sudo, and turns a program that could
 * not be started into an exception. comandoSudo rewrites a prepared command into its sudo form;
 * RUNAPPROOT sends that through ejecutarIniciado, which throws, while RUNAPPROOTRESULTADO hands
 * back the plain result. An exit status other than 0 does not throw, so a caller who cares must
 * look at the result.
 */
#include "core/comandos.h"


#include "platform/dialogs.h"
#include "core/configuracion.h"

#include <QFileInfo>

namespace klov {

namespace {
std::function<QString()> &passwordSource()
{
    // Created at first use, so it does not depend on the initialisation order of globals in other
    // units.
    static std::function<QString()> source;
    return source;
}

// Asked again for each command, so a changed setting or source counts from the next one on.
QString sudoPassword()
{
    if (passwordSource())
        return passwordSource()();
    return ESTACION.PASSWORD_SUDO;
}
} // namespace

ErrorComando::ErrorComando(const QString &texto) : std::runtime_error(texto.toStdString()) {}

CommandResult ejecutarIniciado(const Command &command)
{
    CommandResult r = runCommand(command);
    if (!r.started) {
        QString texto = QStringLiteral("No se pudo iniciar el programa \"") + command.program + u'"';
        const QString detalle = QString::fromLocal8Bit(r.standardError).trimmed();
        if (!detalle.isEmpty())
            texto += QStringLiteral(": ") + detalle;
        throw ErrorComando(texto);
    }
    return r;
}

void setSudoPasswordSource(std::function<QString()> source)
{
    passwordSource() = std::move(source);
}

bool HOSTVALIDO(const QString &host)
{
    // A leading "-" would be taken as an option by the program that receives the host. 253
    // characters is the longest a DNS name can be in text form.
    if (host.isEmpty() || host.size() > 253 || host.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : host) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char('_') || c == QLatin1Char(':');
        if (!ok)
            return false;
    }
    return true;
}

bool COMPROBARAPPABIERTA()
{
    Command ps;
    ps.program = QStringLiteral("ps");
    ps.arguments = {QStringLiteral("-A")};
    ps.timeoutMs = 30000;
    const QString salida = QString::fromLocal8Bit(runCommand(ps).standardOutput);
    const QString nombre = QString::fromLatin1(NOMBREPROCESOKLOV);
    // This process is expected to supply the first match itself, so only a second one, searched
    // for after the end of the first, means another station. Empty output from ps counts as not
    // running.
    const qsizetype primera = salida.indexOf(nombre);
    if (primera < 0)
        return false;
    if (salida.indexOf(nombre, primera + nombre.size()) < 0)
        return false;
    Dialogs::message(QStringLiteral("!!!La Aplicación KLOV Ya esta Abierta..¡¡¡"));
    return true;
}

namespace {
// "sudo -S <program> <args...>", the password only on standard input.
Command comandoSudo(const Command &command)
{
    Command sudo = command;
    sudo.program = QStringLiteral("sudo");
    sudo.arguments = QStringList{QStringLiteral("-S"), command.program} + command.arguments;
    const QString password = sudoPassword();
    // sudo reads the password up to the line break. Without a password it gets empty input instead
    // of a blank line.
    sudo.input = password.isEmpty() ? QByteArray() : (password + QLatin1Char('\n')).toUtf8();
    // The callers need the result, so a request to run detached is overridden.
    sudo.detached = false;
    return sudo;
}
} // namespace

CommandResult RUNAPPROOTRESULTADO(const Command &command)
{
    return runCommand(comandoSudo(command));
}

QString RUNAPPROOT(const Command &command)
{
    return QString::fromLocal8Bit(ejecutarIniciado(comandoSudo(command)).standardError);
}

QString RUNAPPROOT(const QString &program, const QStringList &arguments, int timeoutMs)
{
    Command c;
    c.program = program;
    c.arguments = arguments;
    c.timeoutMs = timeoutMs;
    return RUNAPPROOT(c);
}

QString RUNAPP(const QString &program, const QString &parameter)
{
    Command c;
    c.program = program;
    c.arguments = {parameter};
    c.timeoutMs = -1;
    return QString::fromLocal8Bit(ejecutarIniciado(c).standardOutput);
}

void VERIFICARLIBSQLITE(const QString &library, const QString &origin)
{
    // exists() follows links and is false for one whose target is gone. isSymLink() catches that
    // case, where "ln -s" would fail because the name is taken.
    if (QFileInfo(library).exists() || QFileInfo(library).isSymLink())
        return;
    // The outcome is not checked, also when sudo cannot be started.
    try {
        RUNAPPROOT(QStringLiteral("ln"), {QStringLiteral("-s"), origin, library});
    } catch (const ErrorComando &) {
    }
}

} // namespace klov

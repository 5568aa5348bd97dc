#include "core/comandos.h"

#include "platform/dialogs.h"
#include "core/configuracion.h"

#include <QFileInfo>

namespace klov {

namespace {
std::function<QString()> &passwordSource()
{
    static std::function<QString()> source;
    return source;
}

QString sudoPassword()
{
    if (passwordSource())
        return passwordSource()();
    return ESTACION.PASSWORD_SUDO;
}
} // namespace

void setSudoPasswordSource(std::function<QString()> source)
{
    passwordSource() = std::move(source);
}

bool COMPROBARAPPABIERTA()
{
    Command ps;
    ps.program = QStringLiteral("ps");
    ps.arguments = {QStringLiteral("-A")};
    ps.timeoutMs = 30000;
    const QString salida = QString::fromLocal8Bit(runCommand(ps).standardOutput);
    const QString nombre = QString::fromLatin1(NOMBREPROCESOKLOV);
    const qsizetype primera = salida.indexOf(nombre);
    if (primera < 0)
        return false;
    if (salida.indexOf(nombre, primera + nombre.size()) < 0)
        return false;
    Dialogs::message(QStringLiteral("!!!La Aplicación KLOV Ya esta Abierta..¡¡¡"));
    return true;
}

CommandResult RUNAPPROOTRESULTADO(const Command &command)
{
    Command sudo = command;
    sudo.program = QStringLiteral("sudo");
    sudo.arguments = QStringList{QStringLiteral("-S"), command.program} + command.arguments;
    const QString password = sudoPassword();
    sudo.input = password.isEmpty() ? QByteArray() : (password + QLatin1Char('\n')).toUtf8();
    sudo.detached = false;
    return runCommand(sudo);
}

QString RUNAPPROOT(const Command &command)
{
    return QString::fromLocal8Bit(RUNAPPROOTRESULTADO(command).standardError);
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
    return QString::fromLocal8Bit(runCommand(c).standardOutput);
}

void VERIFICARLIBSQLITE(const QString &library, const QString &origin)
{
    if (QFileInfo(library).exists() || QFileInfo(library).isSymLink())
        return;
    RUNAPPROOT(QStringLiteral("ln"), {QStringLiteral("-s"), origin, library});
}

} // namespace klov

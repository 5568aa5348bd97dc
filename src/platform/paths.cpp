/*
 * Resolves the program folder afresh on each call: a folder set through setProgramDir wins, then
 * KLOV_HOME, then the executable's folder, then the current one. Each passes through withSlash, so
 * programPath can simply append.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace klov {

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}

QString withSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}
} // namespace

QString programDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    const QString env = qEnvironmentVariable("KLOV_HOME");
    if (!env.isEmpty())
        return withSlash(QDir(env).absolutePath());
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void setProgramDir(const QString &dir)
{
    // Empty input must bypass QDir, which would turn it into the current folder and keep the
    // override on.
    overrideDir() = dir.isEmpty() ? QString() : withSlash(QDir(dir).absolutePath());
}

QString programPath(const QString &relative)
{
    return programDir() + relative;
}

QString panelDevice()
{
    const QString env = qEnvironmentVariable("KLOV_PANEL");
    return env.isEmpty() ? QStringLiteral("/dev/ttyAMA2") : env;
}

} // namespace klov

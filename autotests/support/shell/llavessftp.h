#pragma once
// The host-key script "imp-ssh-keys" as the station writes it, run for real in a test folder:
// the station users' known-hosts files and the event log are files of that folder, and the owner
// change (which needs the station's users) is left out.
#include "shell/arranque/provision.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace klov::testing {

// The known-hosts file of a station user ("muv" or "tharn") that the script of carpeta writes.
inline QString llavesDeUsuario(const QString &carpeta, const QString &usuario)
{
    return QDir(carpeta).filePath(usuario);
}

// Writes the script into carpeta as the executable file "imp-ssh-keys"; true when written.
inline bool escribirScriptLlaves(const QString &carpeta)
{
    QByteArray script = SCRIPT_IMPSSHKEYS();
    script.replace("/home/.KLOV/Log/log_eventos", QDir(carpeta).filePath(QStringLiteral("log")).toUtf8());
    script.replace("/home/muv/.ssh/known_hosts", llavesDeUsuario(carpeta, QStringLiteral("muv")).toUtf8());
    script.replace("/home/tharn/.ssh/known_hosts", llavesDeUsuario(carpeta, QStringLiteral("tharn")).toUtf8());
    script.replace("chown ", "true ");
    QFile f(QDir(carpeta).filePath(QStringLiteral("imp-ssh-keys")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(script) != script.size())
        return false;
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace klov::testing

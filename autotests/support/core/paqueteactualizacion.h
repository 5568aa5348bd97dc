#pragma once
// Update packages for the tests: real ".tgz" archives built with /bin/tar from a list of members,
// and a recording command runner that really runs tar and the root copy of the autostart file
// (so the files can be checked) while the power helper, "sync", "ps" and "lsb_release" are only
// recorded and answered.
#include "core/actualizacion/traspaso.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace klov::testing {

struct MiembroPaquete {
    enum Tipo { Archivo, Carpeta, EnlaceSimbolico, EnlaceDuro, Tuberia };
    QString nombre;     // path inside the archive (may be hostile: "../x", "/tmp/x")
    QByteArray contenido; // file content, or the link's target
    Tipo tipo = Archivo;
};

// Builds destino (a ".tgz", or with compresion another tar option such as "--bzip2") from the
// members, in their order, with /bin/tar. Names that tar would
// strip ("../", "/") are stored as written.
inline bool construirPaquete(const QString &destino, const QList<MiembroPaquete> &miembros,
                             const QString &compresion = QStringLiteral("--gzip"))
{
    QTemporaryDir raiz;
    QStringList nombres;
    for (const MiembroPaquete &m : miembros) {
        const bool hostil = m.nombre.startsWith(QLatin1Char('/')) || m.nombre.contains(QLatin1String(".."));
        // Hostile names are made in a nested work folder so that "../x" stays inside raiz.
        const QString base = raiz.path() + QStringLiteral("/a/b/c/");
        QDir().mkpath(base);
        const QString ruta = m.nombre.startsWith(QLatin1Char('/')) ? m.nombre : base + m.nombre;
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        switch (m.tipo) {
        case MiembroPaquete::Archivo: {
            QFile f(ruta);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            f.write(m.contenido);
            break;
        }
        case MiembroPaquete::Carpeta:
            QDir().mkpath(ruta);
            break;
        case MiembroPaquete::EnlaceSimbolico:
            QFile::remove(ruta);
            if (!QFile::link(QString::fromUtf8(m.contenido), ruta))
                return false;
            break;
        case MiembroPaquete::Tuberia:
            if (::mkfifo(ruta.toLocal8Bit().constData(), 0644) != 0)
                return false;
            break;
        case MiembroPaquete::EnlaceDuro:
            if (::link((base + QString::fromUtf8(m.contenido)).toLocal8Bit().constData(), ruta.toLocal8Bit().constData()) != 0)
                return false;
            break;
        }
        Q_UNUSED(hostil);
        nombres << m.nombre;
    }
    QProcess tar;
    tar.setWorkingDirectory(raiz.path() + QStringLiteral("/a/b/c"));
    QStringList args{QStringLiteral("--create"), compresion, QStringLiteral("--absolute-names"),
                     QStringLiteral("--no-recursion"), QStringLiteral("--no-unquote"), QStringLiteral("--file"), destino};
    args << nombres;
    tar.start(QStringLiteral("/bin/tar"), args);
    return tar.waitForFinished(30000) && tar.exitStatus() == QProcess::NormalExit && tar.exitCode() == 0;
}

// A package for the descriptor lines and files: the descriptor, "leeme.txt" (unless sinLeeme) and
// every file, each folder of a nested file listed first.
inline QList<MiembroPaquete> miembrosPaquete(const QStringList &descriptor,
                                             const QList<std::pair<QString, QByteArray>> &archivos,
                                             bool sinLeeme = false)
{
    QList<MiembroPaquete> out;
    QByteArray d;
    for (const QString &l : descriptor)
        d += l.toUtf8() + '\n';
    out << MiembroPaquete{QStringLiteral("descrip_install.txt"), d};
    QStringList carpetas;
    for (const auto &a : archivos) {
        const QStringList partes = a.first.split(QLatin1Char('/'));
        for (int i = 1; i < partes.size(); ++i) {
            const QString c = partes.mid(0, i).join(QLatin1Char('/'));
            if (!carpetas.contains(c)) {
                carpetas << c;
                out << MiembroPaquete{c, {}, MiembroPaquete::Carpeta};
            }
        }
        out << MiembroPaquete{a.first, a.second};
    }
    if (!sinLeeme)
        out << MiembroPaquete{QStringLiteral("leeme.txt"), "ok\n"};
    return out;
}

// Records every command; runs tar for real (as dry mode does), performs "sudo -S cp <a> <b>" as a plain copy, answers
// "ps -A" with psSalida, and only records the rest (power helper, sync).
class RunnerActualizacion : public RecordingRunner {
public:
    RunnerActualizacion()
    {
        answer = [this](const Command &c) {
            CommandResult r;
            r.started = true;
            r.exitCode = 0;
            if (c.program == QLatin1String(PROGRAMA_TAR)) {
                DryRunner seco; // tar is a helper of the updater's own: it runs also under KLOV_SYSTEM=dry
                return seco.run(c);
            }
            if (c.program == QLatin1String("sudo") && c.arguments.value(1) == QLatin1String("cp")
                && c.arguments.size() == 4) {
                if (fallarCopiaRoot || copiasRootQueFallan > 0) {
                    --copiasRootQueFallan;
                    r.exitCode = 1;
                    return r;
                }
                QFile::remove(c.arguments.at(3));
                r.exitCode = QFile::copy(c.arguments.at(2), c.arguments.at(3)) ? 0 : 1;
                return r;
            }
            if (c.program == QLatin1String("ps"))
                r.standardOutput = psSalida;
            if (c.program == QLatin1String("lsb_release"))
                r.standardOutput = lsbSalida;
            return r;
        };
    }
    QByteArray psSalida = "  PID TTY          TIME CMD\n    1 ?        00:00:01 systemd\n";
    QByteArray lsbSalida = "Distributor ID:\tUbuntu\nDescription:\tUbuntu 14.04.5 LTS\nRelease:\t14.04\nCodename:\ttrusty\n";
    bool fallarCopiaRoot = false;
    int copiasRootQueFallan = 0; // the next root copies that fail

    int veces(const QString &linea) const { return int(lines().count(linea)); }
};

} // namespace klov::testing

#pragma once
// A program folder with an installed station (version 2.0.0.6), its autostart file inside the
// folder, the updater's commands recorded (tar runs for real), its message boxes answered and a
// fake clock driving its timers. Used by the updater's tests and by the whole-update-road test.
#include "core/actualizacion/traspaso.h"
#include "paqueteactualizacion.h"
#include "platform/clock.h"
#include "testsupport.h"
#include "updater/form1.h"

#include <QDir>
#include <memory>

namespace klov::testing {

inline const QByteArray ESCRITORIO_AUTOSTART = "@lxpanel --profile Lubuntu\n@pcmanfm --desktop --profile lubuntu\n";

class BancoActualizador {
public:
    BancoActualizador()
    {
        dir.write("KLOVLinux", "estacion 2.0.0.6");
        dir.write("recursos/a.txt", "a vieja");
        dir.write("descrip_install.txt", "2.0.0.6\narch:KLOVLinux\narch:recursos/a.txt\n");
        dir.write("inicioklov.txt", "2.0.0.6\n");
        dir.write("etc/autostart", ESCRITORIO_AUTOSTART + "@/home/.KLOV/KLOVLinux\n");
        setArchivoAutostart(dir.file("etc/autostart"));
    }
    ~BancoActualizador() { setArchivoAutostart(QString()); }

    // The package of version 2.0.0.7: replaces the station and a picture, adds a folder and a file.
    static QStringList descriptorNuevo()
    {
        return {"2.0.0.7", "arch:KLOVLinux", "arch:recursos/a.txt", "dir:nuevo", "nuevo/b.txt"};
    }
    static QList<std::pair<QString, QByteArray>> archivosNuevos()
    {
        return {{"KLOVLinux", "estacion 2.0.0.7"}, {"recursos/a.txt", "a nueva"}, {"nuevo/b.txt", "b"}};
    }

    // Puts a package into "Update/" and the update order beside it.
    bool ponerPaquete(const QList<MiembroPaquete> &miembros, const QString &nombre = QStringLiteral("klov_2.0.0.7.tgz"),
                      const QString &version = QStringLiteral("2.0.0.7"))
    {
        QDir().mkpath(dir.file("Update"));
        return construirPaquete(dir.file("Update/" + nombre), miembros)
            && escribirLineasTraspaso(dir.file("actualizacion.act"), {version, nombre});
    }
    bool ponerPaqueteNuevo() { return ponerPaquete(miembrosPaquete(descriptorNuevo(), archivosNuevos())); }

    // Starts the updater as a login would (the start decision included).
    std::unique_ptr<TForm1> abrir(const QStringList &argumentos = {})
    {
        auto f = std::make_unique<TForm1>(clock, argumentos, QStringLiteral("clave-sudo"));
        f->terminarPrograma = [this] { ++terminaciones; };
        f->FormActivate();
        return f;
    }
    void tic(int n = 1) { clock.advance(1000LL * n); }
    int reinicios() const { return runner.veces(QStringLiteral("/home/.pow/power reiniciar")); }
    QByteArray autostart() const { return dir.read("etc/autostart"); }
    bool existe(const QString &relativa) const { return QFileInfo::exists(dir.file(relativa)); }

    TempProgramDir dir;
    RunnerActualizacion runner;
    DialogRecorder dialogos;
    FakeClock clock;
    int terminaciones = 0;
};

} // namespace klov::testing

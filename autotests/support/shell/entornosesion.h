#pragma once
// What the session-step tests (exam start, new exam session, examinee intake) set up before each
// case: the session's units back to their start-up values, a fresh program folder with the
// database and the region catalogue "Regional/CO/CO.inc", a recording runner, a dialog recorder,
// fake remote services, scripted session windows, a fake clock (2026-03-10 09:30) and the main
// window's panels. A test class derives from EntornoSesion (after QObject), calls
// abrirEntornoSesion() in init() and cerrarEntornoSesion() in cleanup(). Header-only.
#include "platform/clock.h"
#include "results/almacen/basedatos.h"
#include "sesionfakes.h"
#include "shell/sesion/iniciarpruebas.h"
#include "testsupport.h"

#include <QFile>
#include <QLabel>
#include <QWidget>
#include <memory>

namespace klov::testing {

// The region catalogue shipped with the program.
inline QByteArray catalogo()
{
    QFile f(QStringLiteral(KLOV_SOURCE_DIR "/resources/Regional/CO/CO.inc"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class EntornoSesion {
protected:
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<RecordingRunner> runner;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<FakeServicios> srv;
    std::unique_ptr<VentanasGuionadas> ventanas;
    std::unique_ptr<FakeClock> reloj;
    VentanaSesion ventana;
    QWidget menu, lateral;
    QLabel estado;

    QString share() const { return dir->path() + QStringLiteral("share/"); }

    void abrirEntornoSesion()
    {
        reiniciarUnidadesSesion();
        dir = std::make_unique<TempProgramDir>();
        runner = std::make_unique<RecordingRunner>();
        dialogs = std::make_unique<DialogRecorder>();
        srv = std::make_unique<FakeServicios>();
        ventanas = std::make_unique<VentanasGuionadas>();
        reloj = std::make_unique<FakeClock>(0, QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)));
        SESIONPASOS.reloj = reloj.get();
        VERIFICARCREAR_DB();
        dir->write(QStringLiteral("Regional/CO/CO.inc"), catalogo());
        ventana = VentanaSesion{};
        ventana.Panel_Menu = &menu;
        ventana.Panel_lateral = &lateral;
        ventana.Label_ErrorConecRed = &estado;
    }

    void cerrarEntornoSesion()
    {
        ventanas.reset();
        srv.reset();
        dialogs.reset();
        runner.reset();
        dir.reset();
        reiniciarUnidadesSesion();
    }
};

} // namespace klov::testing

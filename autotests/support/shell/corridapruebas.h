#pragma once
#include <algorithm>
// A whole test run through the real components, for the multiple reactions, braking, two-hand and
// speed perception tests: the sequencer shows the real window (offscreen), the real panel link talks
// over a pseudo-terminal to the panel emulator, and the window's result writer stores into a
// fresh program folder. Header-only.
//
// CorridaPrueba drives a test whose panel frames answer the station's "X"/"V" (reactions,
// braking): the window's timers run on a FakeClock that moves only while the link is quiet, and
// a script (a callback that sees the test's state) decides which inputs the emulator sends.
// CorridaContinua drives the speed test, whose display frames after "FY" come from the emulator
// at its frame rate in real time: the fake clock then follows the real clock (times a factor).
#include "core/servicios.h"
#include "panelemu/panelemulator.h"
#include "platform/paths.h"
#include "pruebafixture.h"
#include "results/almacen/basedatos.h"
#include "shell/sesion/ctrpruebas.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "core/settpru.h"
#include "pantallas.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>

namespace klov::testing {

class CorridaBase {
public:
    TempProgramDir dir;
    FakeClock clock{0, QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0))};
    RecordingTones tonos;
    FakeRandom random{7};
    PanelEmulator emu;
    std::unique_ptr<PanelLink> link;
    QString error;
    QStringList comandos; // what the station sent, in order
    int lineaSettpruElegida = 7;

    // Fresh program folder with pictures, database, share folder "red/" and an open progress
    // file choosing the test; the link opened on the emulator and reset.
    bool preparar(int prueba)
    {
        PANELLINK.reset();
        MDIPRINCIPAL.reset();
        INTERCAMBIO.reset();
        if (!instalarRecursosPrueba(dir.path()))
            return fallar(QStringLiteral("pictures not drawn"));
        crearEsquemaBaseDatos();
        QDir().mkpath(dir.path() + QStringLiteral("red"));
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = dir.path() + QStringLiteral("red/");
        QStringList lineas = settpru::lineasIniciales();
        lineas[0] = QStringLiteral("0");
        lineas[settpru::lineaElegida(prueba)] = QStringLiteral("1");
        settpru::escribir(lineas);
        if (!emu.open())
            return fallar(emu.errorString());
        link = std::make_unique<PanelLink>();
        if (!link->open(emu.slavePath()))
            return fallar(QStringLiteral("cannot open ") + emu.slavePath());
        QObject::connect(&emu, &PanelEmulator::commandReceived, [this](const QByteArray &c) {
            comandos << QString::fromLatin1(c);
            // What the panel answers: "P" after "X"/"V", "O" after "F", a knob frame after "A".
            if (c == "X" || c == "V" || c == "F")
                m_esperados += 1;
            else if (c == "A" || c == "B")
                m_esperados += 6;
        });
        resetPanelProtocol();
        return esperarEnlace();
    }

    // Runs step `paso` of the sequencer with the window made by `crear`, driven by `conducir`.
    template <typename Ventana>
    bool correrPaso(int paso, std::function<Ventana *(QWidget *, PruebaEntorno)> crear,
                    std::function<bool(Ventana *)> conducir)
    {
        const FabricaPrueba original = *fabricaPrueba(paso);
        registrarPrueba(paso, FabricaPrueba{[&](QWidget *owner) -> QDialog * {
                                                PruebaEntorno e = PruebaEntorno::estacion();
                                                e.clock = &clock;
                                                e.tonos = &tonos;
                                                e.crearTonos = nullptr;
                                                e.random = &random;
                                                e.guardarLogEvent = false;
                                                return crear(owner, e);
                                            },
                                            original.asignarGlobal, original.nombre});
        bool ok = true;
        setMostrarModal([&](QDialog *w) {
            w->show();
            w->setWindowState(Qt::WindowNoState);
            w->setGeometry(0, 0, 1024, 768);
            QCoreApplication::processEvents();
            ok = conducir(static_cast<Ventana *>(w));
        });
        bool *flags[] = {&MDIPRINCIPAL.HACERATENCION, &MDIPRINCIPAL.HACERREACCIONES, &MDIPRINCIPAL.HACERFRENADO,
                         &MDIPRINCIPAL.HACERBIMANUAL, &MDIPRINCIPAL.HACERBIMANUALGRUESA, &MDIPRINCIPAL.HACERPERCEPCION};
        for (int i = 0; i < 6; ++i)
            *flags[i] = i == paso - 1;
        MDIPRINCIPAL.CONTROLPRUEBAS = 1;
        CTRPRUEBAS();
        setMostrarModal(nullptr);
        registrarPrueba(paso, original);
        return ok;
    }

    // Inputs: each frame is taken by the station before the next is sent.
    bool presionar(int mascara, int tiempo)
    {
        emu.press(mascara, tiempo);
        m_propios += 6;
        return esperarEnlace();
    }
    bool soltar(int tiempo)
    {
        emu.release(tiempo);
        m_propios += 6;
        return esperarEnlace();
    }
    bool tocar(int mascara, int tiempo)
    {
        return presionar(mascara, tiempo) && soltar(tiempo + 90);
    }
    // New knob values (knob mode) or lever values (lever mode), in one frame. The frame carries a
    // fixed small time, so that its first byte is never taken for "O" or "P".
    bool perillas(int izquierda, int derecha)
    {
        if (emu.mode() == PanelEmulator::LeverMode)
            emu.setLevers(izquierda, derecha, false);
        else
            emu.setKnobs(izquierda, derecha, false);
        emu.send(PanelEmulator::frame(emu.buttons(), 100, izquierda, derecha));
        m_propios += 6;
        return esperarEnlace();
    }

    // Waits until the link has taken every answer the station's commands and our inputs ask for.
    bool esperarEnlace(int ms = 5000)
    {
        QDeadlineTimer limite(ms);
        while (link->bytesReceived() < m_esperados + m_propios || link->bytesWaiting() > 0) {
            if (limite.hasExpired())
                return fallar(QStringLiteral("the panel did not answer (bytes %1 of %2; last commands %3)")
                                  .arg(link->bytesReceived())
                                  .arg(m_esperados + m_propios)
                                  .arg(comandos.mid(comandos.size() - 12).join(QLatin1Char(' '))));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents();
        return true;
    }

    bool fallar(const QString &e)
    {
        if (error.isEmpty())
            error = e;
        return false;
    }

protected:
    quint64 m_esperados = 0;
    quint64 m_propios = 0;
};


// Counts every sync byte the panel link dispatches (through the component-check receiver, which
// is on the sync list and otherwise unused in a test run), and how many of them came while the
// speed test's window was the link's receiver.
class ContadorSync : public PanelEventTarget {
public:
    // Call after the link is reset (the reset clears the receivers).
    void activar() { setPanelReceiver(PanelReceiver::TesteoComponentes, this); }
    ~ContadorSync() override { clearPanelReceiver(PanelReceiver::TesteoComponentes); }
    void WAITSYNC() override
    {
        ++total;
        if (panelReceiver(PanelReceiver::Percepcion) && ventanaAbierta && ventanaAbierta())
            ++conVentana;
    }
    quint64 total = 0;
    quint64 conVentana = 0;
    // The window is open (not yet closed by its final screen or F2).
    std::function<bool()> ventanaAbierta;
};

// Real-time driving for the speed test: the emulator streams "P" at its frame rate after "FY";
// the window's timers (pause, feedback, tones) run on the fake clock, which follows the real
// clock times `factor`.
struct Reloj {
    FakeClock &clock;
    int factor = 10;
    qint64 pasoMaximo = 20; // fake ms
    QElapsedTimer real{};
    qint64 hecho = 0;
    void seguir()
    {
        if (!real.isValid())
            real.start();
        // At most a short step per call: after a stall of the machine the fake clock catches up
        // over several calls, so the caller still sees every state that lasts longer than a step
        // (one jump would fire several timers and pass states the run checks).
        const qint64 objetivo = real.elapsed() * factor;
        if (objetivo > hecho) {
            const qint64 paso = std::min<qint64>(objetivo - hecho, pasoMaximo);
            clock.advance(paso);
            hecho += paso;
        }
    }
};

// Sends an input frame and waits until the link has dispatched it (the stream keeps running).
// The fake clock stands still
// meanwhile: a short state (the 100 ms evaluation feedback) cannot pass unseen while the serial
// side is slow; the clock catches up afterwards in short steps.
inline bool enviarYEsperar(PanelEmulator &emu, int mascara, int tiempo, bool presion, int ms = 3000)
{
    if (presion)
        emu.press(mascara, tiempo);
    else
        emu.release(tiempo);
    QDeadlineTimer limite(ms);
    while (PANELLINK.POINTBOTONPUSH != presion || PANELLINK.POINTBOTON != (presion ? mascara : 0)) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}


// With carpeta set (by tools/capturas), saves a PNG of each screen once (offscreen grab). With
// pantallas.prueba set, every screen is checked (autotests/support/platform/pantallas.h).
struct Capturas {
    QString carpeta;
    QString prefijo;
    QSet<QString> hechas;
    Pantallas pantallas;
    void tomar(QWidget *w, const QString &clave)
    {
        pantallas.mirar(w, clave);
        if (carpeta.isEmpty() || clave.isEmpty() || hechas.contains(clave))
            return;
        hechas.insert(clave);
        QDir().mkpath(carpeta);
        w->grab().save(QDir(carpeta).filePath(prefijo + clave + QStringLiteral(".png")));
    }
};

// The flat file of the exam folder and of the share folder.
inline QByteArray leerDatExamen(const TempProgramDir &dir, const QString &carpeta, const QString &archivo)
{
    QFile f(dir.path() + QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + u'/'
            + carpeta + u'/' + archivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace klov::testing

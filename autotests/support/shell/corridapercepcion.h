#pragma once
// A speed perception run through the real components: the sequencer shows the real window
// (offscreen), the real panel link reads the panel emulator, which streams "P" at its frame rate
// after "FY" in real time while the script's presses and knob frames arrive in between. The
// window's timers run on a fake clock that follows the real one (times a factor). Header-only.
#include "corridapruebas.h"
#include "pantallasfase.h"
#include "battery/percepcion/percepcion.h"

namespace klov::testing {

class CorridaPercepcion : public CorridaBase {
public:
    // One run's press: the step (sync bytes into the run) at which to press, 0 for none; the
    // panel time sent with it is the step's time at 60 frames a second. The stream is held at
    // that step until the press has been taken and its screen looked at, so the press lands on
    // exactly that step and the feedback is looked at before any later frame (a blinking
    // marker) changes it, however slow the machine.
    QList<int> plan;
    int fps = 120;
    bool perillas = true; // knob frames between the sync bytes while the disc moves
    bool soloEnsayo = false; // close the window with F2 (answered Yes) on the practice results

    struct Recorrido {
        bool izqDer, baja;
        int pasos, pos, posEsperada;
        int presion; // step of the press as planned (0 none)
    };
    QList<Recorrido> recorridos;
    quint64 syncsVentana = 0, syncsLogica = 0, pasosTotales = 0, syncsEnMovimiento = 0;
    qint64 msStream = 0;
    ContadorSync contador;
    Capturas capturas;

    static int tiempoDe(int paso) { return paso * 1000 / 60; }

    bool correr()
    {
        emu.setFps(fps);
        contador.activar();
        QElapsedTimer stream;
        QObject::connect(&emu, &PanelEmulator::commandReceived, [&](const QByteArray &c) {
            if (c == "FY" && !stream.isValid())
                stream.start();
            if (c == "F" && stream.isValid() && msStream == 0)
                msStream = stream.elapsed();
        });
        const bool ok = correrPaso<TFormPercepcion>(
            6, [](QWidget *o, PruebaEntorno e) { return new TFormPercepcion(o, e); },
            [&](TFormPercepcion *w) { return conducir(*w->percepcion(), w); });
        // Let the last bytes in flight arrive, then every "P" the emulator wrote must have been
        // dispatched by the link.
        QDeadlineTimer fin(1000);
        while (!fin.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return ok;
    }

private:
    static QString clave(const PercepcionLogica &l)
    {
        switch (l.ESTADO) {
        case prueba::INICIADO: return QStringLiteral("01_titulo");
        case prueba::PANTALLAINICIOENSAYO: return QStringLiteral("02_instrucciones_ensayo");
        case prueba::PANTALLARESULTADOFASEENSAYO: return QStringLiteral("07_resultados_ensayo");
        case prueba::PANTALLAINICIOPRUEBA: return QStringLiteral("08_instrucciones_evaluacion");
        case prueba::PANTALLAFINALPRUEBA: return QStringLiteral("10_fin_prueba");
        case prueba::ENPRUEBA:
            return l.ACTIVARESCENA && l.PASOSRECORRIDO == 120 ? QStringLiteral("09_evaluacion_en_movimiento") : QString();
        case prueba::ENENSAYO: break;
        default: return QString();
        }
        if (l.ACTIVARESCENA && l.PASOSRECORRIDO >= 60 && l.PASOSRECORRIDO < 64)
            return QStringLiteral("03_vehiculo_en_movimiento");
        if (l.CONTROLFASE == percepcion::MENSAJEESTIMULO) {
            const QList<percepcion::TextoMensaje> t = l.textosMensaje();
            const QString primero = t.isEmpty() ? QString() : t[0].texto;
            if (primero == QLatin1String("Bien!"))
                return QStringLiteral("04_bien");
            if (t.size() > 1 && t[1].texto.startsWith(QLatin1String("No Anticipe")))
                return QStringLiteral("05_no_anticipe");
            if (t.size() > 1 && t[1].texto.startsWith(QLatin1String("Debe Responder")))
                return QStringLiteral("06_debe_responder");
        }
        return QString();
    }

    bool conducir(PercepcionLogica &l, QWidget *w)
    {
        contador.ventanaAbierta = [&l] { return !l.cerrada(); };
        struct Fin {
            ContadorSync &c;
            PanelEmulator &emu;
            ~Fin()
            {
                c.ventanaAbierta = nullptr;
                emu.setSyncHold(nullptr);
            }
        } fin{contador, emu};
        Reloj reloj{clock};
        int presionado = -1;    // run whose press was sent
        int medido = -1;        // run whose end was measured
        bool retenido = false;  // a press was sent; the stream waits until its screen is looked at
        auto pasoDe = [&](int corrida) { return corrida < plan.size() ? plan[corrida] : 290; };
        // No display frame beyond the planned step of the run's press: the frames the link holds
        // and has not yet dispatched count as steps already made.
        emu.setSyncHold([&] {
            if (retenido)
                return true;
            const int corrida = int(comandos.count(QStringLiteral("FY"))) - 1;
            if (corrida < 0 || !l.ACTIVARESCENA || presionado >= corrida || pasoDe(corrida) <= 0)
                return false;
            return l.PASOSRECORRIDO + link->bytesWaiting() >= pasoDe(corrida);
        });
        double x = 0;
        int pasosX = 0;
        int ultimaPerilla = 0;
        QDeadlineTimer limite(120000);
        while (!limite.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            reloj.seguir();
            if (l.cerrada()) {
                syncsVentana = contador.conVentana;
                syncsLogica = l.SYNCSRECIBIDOS;
                syncsEnMovimiento = l.SYNCSENMOVIMIENTO;
                return true;
            }
            capturas.tomar(w, clave(l));
            retenido = false;
            const int corrida = int(comandos.count(QStringLiteral("FY"))) - 1;
            if (soloEnsayo && l.ESTADO == prueba::PANTALLARESULTADOFASEENSAYO) {
                DialogRecorder si;
                l.Edit_KeyDownKeyDown(prueba::TECLA_F2);
                continue;
            }
            if (pantallaDeFase(l.ESTADO)) {
                if (!enviarYEsperar(emu, 1, 0, true) || !enviarYEsperar(emu, 1, 0, false))
                    return fallar(QStringLiteral("a phase-screen press was not dispatched"));
                continue;
            }
            if (l.ACTIVARESCENA && corrida >= 0) {
                // Follow the disc independently: one step per sync byte.
                if (pasosX > l.PASOSRECORRIDO || l.PASOSRECORRIDO == 0) {
                    pasosX = 0;
                    x = l.POSINICIAL;
                }
                while (pasosX < l.PASOSRECORRIDO) {
                    x += l.SENTIDOIZQDER ? l.velocidad() : -l.velocidad();
                    ++pasosX;
                }
                const int paso = pasoDe(corrida);
                if (paso > 0 && presionado < corrida && l.PASOSRECORRIDO >= paso) {
                    presionado = corrida;
                    retenido = true;
                    if (!enviarYEsperar(emu, 1, tiempoDe(paso), true)
                        || !enviarYEsperar(emu, 1, tiempoDe(paso) + 50, false))
                        return fallar(QStringLiteral("a press was not dispatched"));
                    continue;
                }
                if (perillas && l.PASOSRECORRIDO >= ultimaPerilla + 15) {
                    ultimaPerilla = l.PASOSRECORRIDO;
                    emu.setKnobs(100 + ultimaPerilla % 50, 150 - ultimaPerilla % 40); // a frame, no button change
                }
            }
            if (!l.ACTIVARESCENA && l.CONTROLFASE == percepcion::MENSAJEESTIMULO && corrida > medido) {
                medido = corrida;
                ultimaPerilla = 0;
                while (pasosX < l.PASOSRECORRIDO) {
                    x += l.SENTIDOIZQDER ? l.velocidad() : -l.velocidad();
                    ++pasosX;
                }
                recorridos << Recorrido{l.SENTIDOIZQDER, l.VELOCIDAD_BAJA, l.PASOSRECORRIDO, l.POS,
                                        percepcion::redondearPar(x), pasoDe(corrida)};
                pasosTotales += quint64(l.PASOSRECORRIDO);
                pasosX = 0;
            }
        }
        return fallar(QStringLiteral("the test did not end (state %1, runs %2)").arg(l.ESTADO).arg(recorridos.size()));
    }
};

} // namespace klov::testing

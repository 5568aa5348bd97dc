#pragma once
// A whole concentrated attention run through the real station code: the sequencer shows the real
// window (offscreen), the real panel link talks over a pseudo-terminal to the panel emulator,
// which answers every "X" with "P" and then, for each stimulus on show, sends the scripted input
// at a known panel time; the window's timers run on a FakeClock that the driver moves forward
// whenever the link is quiet. Every input frame is sent only after the station has handled the
// one before (two frames in one receive event would dispatch only the last). Header-only (used by
// the end-to-end test and the frame benchmark).
#include "core/servicios.h"
#include "panelemu/panelemulator.h"
#include "platform/paths.h"
#include "pantallasfase.h"
#include "pruebafixture.h"
#include "results/almacen/basedatos.h"
#include "core/baremos.h"
#include "shell/sesion/ctrpruebas.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "core/settpru.h"
#include "battery/atencion/atencion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>

namespace klov::testing {

class CorridaAtencion {
public:
    struct Respuesta {
        int mascara;    // 0: no press at all (missing response)
        int tiempoMs;   // panel time of the press
    };

    TempProgramDir dir;
    FakeClock clock{0, QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0))};
    RecordingTones tonos;
    PanelEmulator emu;
    std::unique_ptr<PanelLink> link;
    QList<Respuesta> respuestas;     // one per stimulus onset, in order: 12 trial stimuli, then 60
    bool incidentesEnsayo = false;   // trial: a wrong answer, an anticipation, a held button
    // Called after every receive event and clock step, with a key naming the screen on show.
    std::function<void(TFormAtencion *, const QString &clave)> pantalla;
    // The same, only when the link is quiet and the events are processed (the screen settled).
    std::function<void(TFormAtencion *, const QString &clave)> pantallaAsentada;
    // Called when the window is shown (before the run).
    std::function<void(TFormAtencion *)> alMostrar;
    // Called with every command the test window writes to the panel, when it writes it.
    std::function<void(const QByteArray &)> alEnviar;
    QString error;
    QStringList comandos;            // what the station sent, in order
    TFormAtencion *ventana = nullptr;

    static qint32 mascaraCorrecta(qint32 estimulo) { return 1 << (estimulo - 1); }

    bool preparar()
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
        lineas[7] = QStringLiteral("1");
        settpru::escribir(lineas);
        if (!emu.open())
            return fallar(emu.errorString());
        link = std::make_unique<PanelLink>();
        if (!link->open(emu.slavePath()))
            return fallar(QStringLiteral("cannot open ") + emu.slavePath());
        QObject::connect(&emu, &PanelEmulator::commandReceived, [this](const QByteArray &c) {
            comandos << QString::fromLatin1(c);
            // Bytes the panel answers with: "P" after "X" and "V", "O" after "F", a knob frame
            // after "A".
            if (c == "X" || c == "V" || c == "F")
                m_esperados += 1;
            else if (c == "A")
                m_esperados += 6;
        });
        // Screens are looked at after every receive event: a stimulus frame is painted on its
        // "P" and answered by the next event.
        QObject::connect(link.get(), &PanelLink::eventProcessed, [this] { mirarPantalla(); });
        resetPanelProtocol();
        return esperarEnlace();
    }

    // Runs the attention test through the sequencer; false with error on a hang or a fault.
    bool correr()
    {
        const FabricaPrueba original = *fabricaPrueba(1);
        registrarPrueba(1, FabricaPrueba{[this](QWidget *owner) -> QDialog * {
                                             PruebaEntorno e = PruebaEntorno::estacion();
                                             e.clock = &clock;
                                             e.tonos = &tonos;
                                             e.crearTonos = nullptr;
                                             e.guardarLogEvent = false;
                                             m_enlace.base = e.panel;
                                             m_enlace.alEnviar = &alEnviar;
                                             e.panel = &m_enlace;
                                             return new TFormAtencion(owner, e);
                                         },
                                         original.asignarGlobal, original.nombre});
        bool ok = true;
        setMostrarModal([&](QDialog *w) {
            ventana = static_cast<TFormAtencion *>(w);
            w->show();
            w->setWindowState(Qt::WindowNoState);
            w->setGeometry(0, 0, 1024, 768);
            QCoreApplication::processEvents();
            if (alMostrar)
                alMostrar(ventana);
            ok = conducir(ventana);
            ventana = nullptr;
        });
        MDIPRINCIPAL.HACERATENCION = true;
        MDIPRINCIPAL.CONTROLPRUEBAS = 1;
        CTRPRUEBAS();
        setMostrarModal(nullptr);
        registrarPrueba(1, original);
        return ok;
    }

private:
    // Counts what the test writes to the panel, so the driver waits until the emulator has read it.
    struct EnlaceContado : PanelSink {
        PanelSink *base = nullptr;
        std::function<void(const QByteArray &)> *alEnviar = nullptr;
        qsizetype escritos = 1; // the "F" of the link reset
        void sendPanel(const QByteArray &command) override
        {
            escritos += command.size();
            if (alEnviar && *alEnviar)
                (*alEnviar)(command);
            if (base)
                base->sendPanel(command);
        }
    } m_enlace;
    quint64 m_esperados = 0;     // bytes the station's commands ask for
    quint64 m_enviadosPorMi = 0; // bytes of the driver's own inputs
    qsizetype m_respuestasUsadas = 0;
    quint64 m_ultimoInicio = ~quint64(0);

    bool fallar(const QString &e)
    {
        error = e;
        return false;
    }

    // Waits until the link has taken every answer the station's commands and our inputs ask for.
    bool esperarEnlace()
    {
        QDeadlineTimer limite(5000);
        while (emu.received().size() < m_enlace.escritos || link->bytesReceived() < m_esperados + m_enviadosPorMi
               || link->bytesWaiting() > 0) {
            if (limite.hasExpired())
                return fallar(QStringLiteral("the panel did not answer (bytes %1 of %2; state %3/%4/%5; last commands %6)")
                                  .arg(link->bytesReceived())
                                  .arg(m_esperados + m_enviadosPorMi)
                                  .arg(ventana ? ventana->logica()->ESTADO : -1)
                                  .arg(ventana ? ventana->logica()->CONTROLESTIMULO : -1)
                                  .arg(ventana ? ventana->logica()->ESTADOESTIMULO : -1)
                                  .arg(comandos.mid(comandos.size() - 12).join(QLatin1Char(' '))));
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents();
        return true;
    }

    // A press and its release, each taken by the station before the next input is sent (two
    // frames in one receive event would dispatch only the last).
    bool tocar(int mascara, int tiempo)
    {
        emu.press(mascara, tiempo);
        m_enviadosPorMi += 6;
        if (!esperarEnlace())
            return false;
        emu.release(tiempo + 90);
        m_enviadosPorMi += 6;
        return esperarEnlace();
    }

    void mirarPantalla(bool asentada = false)
    {
        if (!ventana || ventana->logica()->cerrada())
            return;
        const QString k = clave(*ventana->logica());
        if (k.isEmpty())
            return;
        if (pantalla)
            pantalla(ventana, k);
        if (asentada && pantallaAsentada)
            pantallaAsentada(ventana, k);
    }

    QString clave(const PruebaLogica &l) const
    {
        using namespace prueba;
        switch (l.ESTADO) {
        case INICIADO: return QStringLiteral("01_titulo");
        case PANTALLAINICIOENSAYO: return QStringLiteral("02_instrucciones_ensayo");
        case PANTALLARESULTADOFASEENSAYO: return QStringLiteral("08_resultados_ensayo");
        case PANTALLAINICIOPRUEBA: return QStringLiteral("09_instrucciones_evaluacion");
        case PANTALLAFINALPRUEBA: return QStringLiteral("11_fin_prueba");
        case ENENSAYO:
        case ENPRUEBA:
            break;
        default: return QString();
        }
        if (l.PINTARESTIMULO)
            return QString(); // a frame is waiting for the panel's sync byte
        const bool ensayo = l.ESTADO == ENENSAYO;
        if (l.ESTADOESTIMULO == ENESTIMULO) {
            static const char *nombres[] = {"", "tono", "triangulo", "rectangulo", "elipse"};
            if (!ensayo)
                return QStringLiteral("10_evaluacion_estimulo");
            return QStringLiteral("03_estimulo_") + QString::fromLatin1(nombres[l.NUM_ESTIMULO & 7]);
        }
        if (l.ESTADOESTIMULO == ENMENSAJEESTIMULO && ensayo) {
            if (l.UNDIDOMAXIMO)
                return QStringLiteral("07_suelte_los_botones");
            if (l.ANTICIPO_)
                return QStringLiteral("06_no_anticipe");
            if (l.ACIERTO_)
                return QStringLiteral("04_bien");
            if (l.NOACERTOENSAYO)
                return QStringLiteral("05_debe_responder");
        }
        return QString();
    }

    bool conducir(TFormAtencion *w)
    {
        using namespace prueba;
        PruebaLogica &l = *w->logica();
        bool hechoAnticipo = !incidentesEnsayo, hechoSostenido = !incidentesEnsayo;
        bool sosteniendo = false;
        for (int vuelta = 0; vuelta < 400000; ++vuelta) {
            if (!esperarEnlace())
                return false;
            mirarPantalla(true);
            if (l.cerrada())
                return true;
            if (pantallaDeFase(l.ESTADO)) {
                if (!tocar(1, 0))
                    return false;
                continue;
            }
            if ((l.ESTADO == ENENSAYO || l.ESTADO == ENPRUEBA) && l.ESTADOESTIMULO == ENESTIMULO && !l.PINTARESTIMULO
                && l.MEMOMILISEGUNDOS1 != m_ultimoInicio) {
                // A stimulus is on the screen: the scripted answer.
                m_ultimoInicio = l.MEMOMILISEGUNDOS1;
                if (m_respuestasUsadas >= respuestas.size())
                    return fallar(QStringLiteral("more stimuli than scripted answers"));
                const Respuesta r = respuestas[m_respuestasUsadas++];
                if (r.mascara != 0 && !tocar(r.mascara, r.tiempoMs))
                    return false;
                continue;
            }
            if (l.ESTADO == ENENSAYO && l.NOACERTOENSAYO && !l.UNDIDOMAXIMO) {
                // The trial waits for the right input after the scripted wrong answer.
                if (!tocar(mascaraCorrecta(l.NUM_ESTIMULO), 777))
                    return false;
                continue;
            }
            if (l.ESTADO == ENENSAYO && !hechoAnticipo && l.CONTEOSERIES == 0 && l.CONTEOESTIMULO == 2
                && l.ESTADOESTIMULO == ENPAUSAESTIMULO && l.CONTROLESTIMULO == DELAYPAUSA && !l.PINTARESTIMULO) {
                hechoAnticipo = true;
                if (!tocar(PIEDER, 0))
                    return false;
                continue;
            }
            if (l.ESTADO == ENENSAYO && !hechoSostenido && l.CONTEOSERIES == 1 && l.CONTEOESTIMULO == 1
                && l.ESTADOESTIMULO == ENPAUSAESTIMULO && l.CONTROLESTIMULO == DELAYPAUSA && !l.PINTARESTIMULO) {
                hechoSostenido = true;
                sosteniendo = true;
                emu.press(MANOIZQ, 0);
                m_enviadosPorMi += 6;
                continue;
            }
            if (sosteniendo && l.UNDIDOMAXIMO) {
                sosteniendo = false;
                emu.release(1300);
                m_enviadosPorMi += 6;
                continue;
            }
            if (qEnvironmentVariableIsSet("KLOV_CORRIDA_TRAZA") && vuelta % 500 == 0)
                qDebug("t=%lld estado=%d paso=%d estimulo=%d", clock.tickMs(), l.ESTADO, l.CONTROLESTIMULO, l.ESTADOESTIMULO);
            clock.advance(10);
        }
        return fallar(QStringLiteral("the test did not end"));
    }
};

} // namespace klov::testing

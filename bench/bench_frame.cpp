// Frame path of a whole attention run and a whole multiple reactions run: from the panel's sync
// byte "P" reaching the test window (dispatched by the panel link) to the frame painted on screen
// (the frame made and the part of the panel it changes repainted synchronously into the window's
// contents, as the offscreen platform holds them): median, p99 and worst over every frame of the
// run (first frames and phase screens included), and over the first ten frames apart;
// and, for context, from the station's "X"/"V" to the painted frame (includes the round trip
// through the pseudo-terminal to the panel emulator). The runs are the real windows (offscreen),
// the real link and the emulator; the tests' timers run on a fake clock, so a run takes seconds.
//
//     build/bench_frame [runs]      (default 1 run of each test; figures for each run)
#include "corridaatencion.h"
#include "corridapruebas.h"
#include "battery/reacciones/reacciones.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace klov;
using klov::testing::CorridaAtencion;

namespace {

class Medidor : public PanelEventTarget {
public:
    TFormPrueba *ventana = nullptr;
    QElapsedTimer reloj;
    std::vector<double> sincronia, idaYVuelta, sincroniaEstimulo;
    qint64 enviadoNs = -1;
    bool estimulo = false;

    Medidor() { reloj.start(); }
    void ONPRESIONAR(quint32 t) override { ventana->ONPRESIONAR(t); }
    void ONSOLTAR(quint32 t) override { ventana->ONSOLTAR(t); }
    void WAITSYNC() override
    {
        const int antes = ventana->logica()->framesPintados;
        const qint64 t0 = reloj.nsecsElapsed();
        ventana->WAITSYNC();
        const qint64 t1 = reloj.nsecsElapsed();
        if (ventana->logica()->framesPintados == antes)
            return;
        sincronia.push_back((t1 - t0) / 1000.0);
        if (estimulo)
            sincroniaEstimulo.push_back((t1 - t0) / 1000.0);
        if (enviadoNs >= 0)
            idaYVuelta.push_back((t1 - enviadoNs) / 1000.0);
        enviadoNs = -1;
    }
    void enviado(const QByteArray &cmd)
    {
        if (cmd == "X" || cmd == "V") {
            enviadoNs = reloj.nsecsElapsed();
            estimulo = cmd == "X";
        }
    }
};

void informe(const char *nombre, std::vector<double> v)
{
    if (v.empty()) {
        std::printf("  %-38s no frames\n", nombre);
        return;
    }
    std::sort(v.begin(), v.end());
    const double mediana = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    const double p99 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
    std::printf("  %-38s frames %4zu  median %8.1f us  p99 %8.1f us  worst %8.1f us\n", nombre, v.size(), mediana,
                p99, v.back());
}

void informeMedidor(const Medidor &m)
{
    informe("\"P\" dispatched -> frame painted", m.sincronia);
    informe("  first ten frames", std::vector<double>(m.sincronia.begin(),
                                                      m.sincronia.begin() + std::min<size_t>(10, m.sincronia.size())));
    informe("  stimulus frames only (\"X\")", m.sincroniaEstimulo);
    informe("\"X\"/\"V\" sent -> frame painted", m.idaYVuelta);
}

bool corridaAtencion()
{
    CorridaAtencion c;
    if (!c.preparar()) {
        std::fprintf(stderr, "bench_frame: %s\n", qPrintable(c.error));
        return false;
    }
    for (int i = 0; i < 72; ++i) {
        const qint32 est = atencion::ORDENESTIMULOS[size_t(i % 4 + 1)];
        c.respuestas << CorridaAtencion::Respuesta{CorridaAtencion::mascaraCorrecta(est), 300 + (i * 37) % 400};
    }
    Medidor m;
    c.alMostrar = [&](TFormAtencion *w) {
        m.ventana = w;
        setPanelReceiver(PanelReceiver::Atencion, &m);
    };
    c.alEnviar = [&](const QByteArray &cmd) { m.enviado(cmd); };
    QElapsedTimer total;
    total.start();
    if (!c.correr()) {
        std::fprintf(stderr, "bench_frame: %s\n", qPrintable(c.error));
        return false;
    }
    std::printf("attention run: %lld ms real, %lld ms on the test clock\n", total.elapsed(), c.clock.tickMs());
    informeMedidor(m);
    return true;
}

// The test window's panel commands go through the run's link; the bench sees them on the way.
struct PanelVisto : PanelSink {
    PanelSink *base = nullptr;
    Medidor *m = nullptr;
    void sendPanel(const QByteArray &command) override
    {
        m->enviado(command);
        if (base)
            base->sendPanel(command);
    }
};

bool corridaReacciones()
{
    using namespace klov::prueba;
    klov::testing::CorridaBase c;
    if (!c.preparar(settpru::Reacciones)) {
        std::fprintf(stderr, "bench_frame: %s\n", qPrintable(c.error));
        return false;
    }
    MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
    MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("1");
    Medidor m;
    PanelVisto visto;
    visto.m = &m;
    QElapsedTimer total;
    total.start();
    quint64 ultimoInicio = ~0ull;
    int respondidos = 0;
    const bool ok = c.correrPaso<TFormReacciones>(
        2,
        [&](QWidget *o, PruebaEntorno e) {
            visto.base = e.panel;
            e.panel = &visto;
            return new TFormReacciones(o, e);
        },
        [&](TFormReacciones *w) {
            m.ventana = w;
            setPanelReceiver(PanelReceiver::Reacciones, &m);
            ReaccionesLogica &l = *w->reacciones();
            for (int vuelta = 0; vuelta < 400000; ++vuelta) {
                if (!c.esperarEnlace())
                    return false;
                if (l.cerrada())
                    return true;
                switch (l.ESTADO) {
                case INICIADO:
                case PANTALLAINICIOENSAYO:
                case PANTALLARESULTADOFASEENSAYO:
                case PANTALLAINICIOPRUEBA:
                case PANTALLAFINALPRUEBA:
                    if (!c.tocar(1, 0))
                        return false;
                    continue;
                default:
                    break;
                }
                if (l.ESTADO == ENENSAYO && l.NOACERTOENSAYO && !l.PINTARESTIMULO) {
                    if (!c.tocar(reacciones::mascaraEsperada(l.NUM_ESTIMULO), 777))
                        return false;
                    continue;
                }
                if (l.ESTADOESTIMULO == ENESTIMULO && !l.PINTARESTIMULO && l.MEMOMILISEGUNDOS1 != ultimoInicio) {
                    // A stimulus on show: answered right (the no-go stimuli left alone), one in
                    // seven of the answer stimuli missed.
                    ultimoInicio = l.MEMOMILISEGUNDOS1;
                    const int mascara = reacciones::mascaraEsperada(l.NUM_ESTIMULO);
                    if (mascara && ++respondidos % 7 != 0 && !c.tocar(mascara, 300 + (respondidos * 37) % 400))
                        return false;
                    continue;
                }
                c.clock.advance(10);
            }
            return c.fallar(QStringLiteral("the test did not end"));
        });
    if (!ok) {
        std::fprintf(stderr, "bench_frame: %s\n", qPrintable(c.error));
        return false;
    }
    std::printf("reactions run: %lld ms real, %lld ms on the test clock\n", total.elapsed(), c.clock.tickMs());
    informeMedidor(m);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    for (int i = 0; i < corridas; ++i) {
        if (!corridaAtencion() || !corridaReacciones())
            return 1;
    }
    return 0;
}

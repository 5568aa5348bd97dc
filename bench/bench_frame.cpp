// Frame path of a whole attention run: from the panel's sync byte "P" reaching the test window
// (dispatched by the panel link) to the frame painted on screen (off-screen image drawn and the
// panel repainted synchronously), median and worst; and, for context, from the station's "X"/"V"
// to the painted frame (includes the round trip through the pseudo-terminal to the panel
// emulator). The run is the real window (offscreen), the real link and the emulator; the test's
// timers run on a fake clock, so the run takes seconds.
#include "corridaatencion.h"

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
    TFormAtencion *ventana = nullptr;
    QElapsedTimer reloj;
    std::vector<double> sincronia, idaYVuelta, sincroniaEstimulo;
    qint64 enviadoNs = -1;
    bool estimulo = false;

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
};

void informe(const char *nombre, std::vector<double> v)
{
    if (v.empty()) {
        std::printf("%-40s no frames\n", nombre);
        return;
    }
    std::sort(v.begin(), v.end());
    const double mediana = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    const double p95 = v[std::min(v.size() - 1, size_t(v.size() * 0.95))];
    std::printf("%-40s frames %4zu  median %8.1f us  p95 %8.1f us  worst %8.1f us\n", nombre, v.size(), mediana, p95,
                v.back());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    CorridaAtencion c;
    if (!c.preparar()) {
        std::fprintf(stderr, "bench_frame: %s\n", qPrintable(c.error));
        return 1;
    }
    for (int i = 0; i < 72; ++i) {
        const qint32 est = atencion::ORDENESTIMULOS[size_t(i % 4 + 1)];
        c.respuestas << CorridaAtencion::Respuesta{CorridaAtencion::mascaraCorrecta(est), 300 + (i * 37) % 400};
    }
    Medidor m;
    m.reloj.start();
    c.alMostrar = [&](TFormAtencion *w) {
        m.ventana = w;
        setPanelReceiver(PanelReceiver::Atencion, &m);
    };
    c.alEnviar = [&](const QByteArray &cmd) {
        if (cmd == "X" || cmd == "V") {
            m.enviadoNs = m.reloj.nsecsElapsed();
            m.estimulo = cmd == "X";
        }
    };
    QElapsedTimer total;
    total.start();
    if (!c.correr()) {
        std::fprintf(stderr, "bench_frame: %s\n", qPrintable(c.error));
        return 1;
    }
    std::printf("attention run: %lld ms real, %lld ms on the test clock\n", total.elapsed(), c.clock.tickMs());
    informe("\"P\" dispatched -> frame painted", m.sincronia);
    informe("  stimulus frames only (\"X\")", m.sincroniaEstimulo);
    informe("\"X\"/\"V\" sent -> frame painted", m.idaYVuelta);
    return 0;
}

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
// The fine two-hand test's road ticks are measured the same way (at the end of this file).
#include "corridaatencion.h"
#include "corridapruebas.h"
#include "pantallasfase.h"
#include "battery/reacciones/reacciones.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace klov;
using klov::testing::CorridaAtencion;
using klov::testing::pantallaDeFase;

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
                if (pantallaDeFase(l.ESTADO)) {
                    if (!c.tocar(1, 0))
                        return false;
                    continue;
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

namespace {
bool corridaBimanual();
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int corridas = argc > 1 ? std::max(1, atoi(argv[1])) : 1;
    for (int i = 0; i < corridas; ++i) {
        if (!corridaAtencion() || !corridaReacciones() || !corridaBimanual())
            return 1;
    }
    return 0;
}

// ---- The fine two-hand test ------------------------------------------------------------------
// A whole fine two-hand test (30 s trial run, 50 s evaluation run, on the generated roads and
// pictures) on the fake clock: from a road tick dispatched to its handler done (the road frame
// is painted synchronously within it, before the sensing), over every tick that paints a frame
// (the road panels shown: the instructions screens with the roads at their start rows and both
// runs), the first ten apart. The tick that ends the evaluation run also writes the results; it is
// reported apart.
#include "battery/bimanual/bimanual.h"

#include <cmath>

namespace {

class RelojBimanual : public Clock {
public:
    explicit RelojBimanual(FakeClock &base) : m_base(base) { m_reloj.start(); }
    qint64 tickMs() const override { return m_base.tickMs(); }
    QDateTime now() const override { return m_base.now(); }
    std::unique_ptr<Timer> createTimer() override { return m_base.createTimer(); }
    std::unique_ptr<Timer> createTickTimer() override { return std::make_unique<Tick>(this, m_base.createTickTimer()); }

    std::function<bool()> pinta;   // the road panels are on show
    std::function<bool()> guarda;  // the evaluation run is under way (its last tick writes the results)
    std::vector<double> cuadros;   // us per painted tick
    double finUs = -1;

private:
    class Tick : public Timer {
    public:
        Tick(RelojBimanual *r, std::unique_ptr<Timer> t) : m_r(r), m_t(std::move(t))
        {
            m_t->setCallback([this] {
                const bool pinta = m_r->pinta && m_r->pinta();
                const bool guarda = m_r->guarda && m_r->guarda();
                const qint64 t0 = m_r->m_reloj.nsecsElapsed();
                fire();
                const double us = (m_r->m_reloj.nsecsElapsed() - t0) / 1000.0;
                if (guarda && !m_r->guarda())
                    m_r->finUs = us;
                else if (pinta)
                    m_r->cuadros.push_back(us);
            });
        }
        void start(int ms) override { m_t->start(ms); }
        void stop() override { m_t->stop(); }
        bool isActive() const override { return m_t->isActive(); }
        int interval() const override { return m_t->interval(); }
        void setSingleShot(bool s) override { m_t->setSingleShot(s); }

    private:
        RelojBimanual *m_r;
        std::unique_ptr<Timer> m_t;
    };
    FakeClock &m_base;
    QElapsedTimer m_reloj;
};

// A knob value whose disc is on both roads of a table pair at their start row.
int valorEnCaminos(const bimanual::Parametros &p, const bimanual::TablaCamino &a, const bimanual::TablaCamino &b)
{
    const int fila = p.filaSensada(p.POSINICIAL);
    for (int d = 0; d <= 127; ++d)
        for (int w : {127 - d, 127 + d})
            if (w >= 0 && w <= 254 && bimanual::discoEnCamino(bimanual::filaCamino(a, fila), bimanual::columnaDisco(w))
                && bimanual::discoEnCamino(bimanual::filaCamino(b, fila), bimanual::columnaDisco(w)))
                return w;
    return 127;
}

bool corridaBimanual()
{
    using namespace klov::prueba;
    klov::testing::CorridaBase c;
    if (!c.preparar(settpru::BimanualFina)) {
        std::fprintf(stderr, "bench_frame: %s\n", qPrintable(c.error));
        return false;
    }
    MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
    MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("1");
    RelojBimanual reloj(c.clock);
    bimanual::Parametros p = bimanual::parametrosFina();
    p.LLENARTABLAS();
    const int ensayo = valorEnCaminos(p, p.CAMINOIZQ1, p.CAMINODER1);
    const int evaluacion = valorEnCaminos(p, p.CAMINOIZQ2, p.CAMINODER2);
    QElapsedTimer total;
    total.start();
    const bool ok = c.correrPaso<TFormBimanual>(
        4,
        [&](QWidget *o, PruebaEntorno e) {
            e.clock = &reloj;
            return new TFormBimanual(o, e, p);
        },
        [&](TFormBimanual *w) {
            BimanualLogica &l = *w->bimanual();
            reloj.pinta = [w] { return w->panel_Estimulo_Izq()->isVisible(); };
            reloj.guarda = [&l] { return l.ACTIVARFASEPRUEBA; };
            int paso = 0;
            for (int vuelta = 0; vuelta < 100000; ++vuelta) {
                if (!c.esperarEnlace())
                    return false;
                if (l.cerrada())
                    return true;
                const bool aviso = l.visible(QStringLiteral("Label_titulo3"));
                switch (l.ESTADO) {
                case INICIADO:
                    if (aviso && !c.tocar(1, 0))
                        return false;
                    if (aviso)
                        continue;
                    break;
                case PANTALLAINICIOENSAYO:
                case PANTALLAINICIOPRUEBA: {
                    const int v = l.ESTADO == PANTALLAINICIOENSAYO ? ensayo : evaluacion;
                    c.clock.advance(40); // a few frames of the instructions screen
                    if (!c.perillas(v, v) || !c.tocar(2, 0))
                        return false;
                    continue;
                }
                case PANTALLARESULTADOFASEENSAYO:
                    if (aviso && !c.tocar(4, 0))
                        return false;
                    if (aviso)
                        continue;
                    break;
                case ENENSAYO:
                case ENPRUEBA: {
                    // Knob frames every 40 ms: a slow sweep, wide enough to leave the roads.
                    const int centro = l.ESTADO == ENENSAYO ? ensayo : evaluacion;
                    const double s = std::sin(++paso * 0.05);
                    c.clock.advance(40);
                    if (!c.perillas(std::clamp(int(centro + 70 * s), 0, 254), std::clamp(int(centro - 70 * s), 0, 254)))
                        return false;
                    continue;
                }
                case PANTALLAFINALPRUEBA:
                    if (!c.tocar(1, 0))
                        return false;
                    continue;
                default:
                    break;
                }
                c.clock.advance(50);
            }
            return c.fallar(QStringLiteral("the test did not end"));
        });
    if (!ok) {
        std::fprintf(stderr, "bench_frame: %s\n", qPrintable(c.error));
        return false;
    }
    std::printf("fine two-hand run: %lld ms real, %lld ms on the test clock\n", total.elapsed(), c.clock.tickMs());
    informe("road tick dispatched -> frame painted", reloj.cuadros);
    informe("  first ten frames", std::vector<double>(reloj.cuadros.begin(),
                                                      reloj.cuadros.begin() + std::min<size_t>(10, reloj.cuadros.size())));
    std::printf("  run-ending tick (also writes the results) %.1f us\n", reloj.finUs);
    // Where the slowest ticks fall (tick number: us), to tell a phase's first ticks from the rest.
    std::vector<size_t> orden(reloj.cuadros.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = i;
    const size_t n = std::min<size_t>(5, orden.size());
    std::partial_sort(orden.begin(), orden.begin() + n, orden.end(),
                      [&](size_t a, size_t b) { return reloj.cuadros[a] > reloj.cuadros[b]; });
    std::printf("  slowest ticks:");
    for (size_t i = 0; i < n; ++i)
        std::printf(" %zu: %.1f us%s", orden[i], reloj.cuadros[orden[i]], i + 1 < n ? "," : "\n");
    return true;
}

} // namespace

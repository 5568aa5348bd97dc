// Road ticks of the fine two-hand test on the real window and the real precise timers, during a
// whole 50 s evaluation run: ticks achieved over ticks due, the lateness of each tick against its
// due time (the time the repeating timer planned for it), and the time one tick takes (scroll, draw both
// road panels and repaint them, sense). Knob frames go through the panel link's receive handler
// every 40 ms (the knob sweeps, so the discs leave their roads now and then). The trial run is cut
// to 2 s to keep the bench short; the evaluation run is the test's own 50 s. Run by hand:
//     build/bench_bimanual            (offscreen unless QT_QPA_PLATFORM says otherwise;
//                                      KLOV_CAPTURAS=<folder>: a picture of the run)
#include "core/servicios.h"
#include "panelemu/panelemulator.h"
#include "pruebafixture.h"
#include "results/basedatos.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "core/settpru.h"
#include "battery/bimanual/bimanual.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace klov;

namespace {

QElapsedTimer reloj;

// The station's clock, with timers that note when each expiry of the road timer came and how
// long its handler took.
class RelojMedido : public Clock {
public:
    struct Medidas {
        qint64 inicioNs = -1;       // when the road timer was started
        int intervalo = 0;
        std::vector<qint64> disparosNs; // every expiry
        std::vector<double> latenciaUs, duracionUs; // of the expiries during the evaluation run
        qint64 carreraDesdeNs = -1, carreraHastaNs = -1; // first and last tick of the run
        double finUs = 0;
        int saltados = 0;
    };
    std::function<bool()> enCarrera;
    int intervaloCamino = 13;
    Medidas m;

    qint64 tickMs() const override { return Clock::system().tickMs(); }
    QDateTime now() const override { return Clock::system().now(); }
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<TimerMedido>(this); }

private:
    class TimerMedido : public Timer {
    public:
        explicit TimerMedido(RelojMedido *r) : m_reloj(r)
        {
            m_timer.setTimerType(Qt::PreciseTimer);
            QObject::connect(&m_timer, &QTimer::timeout, [this] { expirar(); });
        }
        void start(int ms) override
        {
            m_camino = ms == m_reloj->intervaloCamino;
            if (m_camino) {
                m_reloj->m.inicioNs = reloj.nsecsElapsed();
                m_reloj->m.intervalo = ms;
                m_reloj->m.disparosNs.clear();
                m_debidoNs = m_reloj->m.inicioNs + qint64(ms) * 1000000;
            }
            m_timer.start(ms);
        }
        void stop() override { m_timer.stop(); }
        bool isActive() const override { return m_timer.isActive(); }
        int interval() const override { return m_timer.interval(); }
        void setSingleShot(bool s) override { m_timer.setSingleShot(s); }

    private:
        void expirar()
        {
            if (!m_camino) {
                fire();
                return;
            }
            Medidas &m = m_reloj->m;
            const qint64 t0 = reloj.nsecsElapsed();
            m.disparosNs.push_back(t0);
            // This tick's due time is the one the repeating timer planned: the last due time plus
            // the interval, or, after a tick later than a whole interval, that tick plus the interval.
            const qint64 paso = qint64(m.intervalo) * 1000000;
            const qint64 debido = m_debidoNs;
            m_debidoNs = debido + paso < t0 ? t0 + paso : debido + paso;
            const bool carrera = m_reloj->enCarrera && m_reloj->enCarrera();
            fire();
            const qint64 t1 = reloj.nsecsElapsed();
            if (!carrera)
                return;
            if (m.carreraDesdeNs < 0)
                m.carreraDesdeNs = t0;
            m.carreraHastaNs = t0;
            m.latenciaUs.push_back((t0 - debido) / 1000.0);
            if (debido + paso < t0)
                ++m.saltados; // the timer planned the next tick from this late one
            if (m_reloj->enCarrera())
                m.duracionUs.push_back((t1 - t0) / 1000.0);
            else
                m.finUs = (t1 - t0) / 1000.0; // the tick that ends the run also writes the results
        }
        RelojMedido *m_reloj;
        QTimer m_timer;
        qint64 m_debidoNs = 0;
        bool m_camino = false;
    };
};

struct Resumen {
    double mediana, p99, peor;
};
Resumen resumir(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0};
    return {v[v.size() / 2], v[std::min(v.size() - 1, size_t(std::ceil(v.size() * 0.99)) - 1)], v.back()};
}

// Runs the event loop until pred holds (looked at every 20 ms, the loop sleeps in between);
// false after ms.
template <typename P>
bool esperar(P pred, int ms)
{
    QEventLoop bucle;
    QElapsedTimer t;
    t.start();
    QTimer mirar;
    QObject::connect(&mirar, &QTimer::timeout, [&] {
        if (pred() || t.elapsed() > ms)
            bucle.quit();
    });
    mirar.start(20);
    if (!pred())
        bucle.exec();
    return pred();
}

// A knob value whose disc is on both roads of a table pair at their start row.
int valorEnCamino(const bimanual::Parametros &p, const bimanual::TablaCamino &a, const bimanual::TablaCamino &b)
{
    const int fila = p.filaSensada(p.POSINICIAL);
    for (int v = 127, d = 0; d <= 127; ++d)
        for (int w : {v - d, v + d})
            if (w >= 0 && w <= 254 && bimanual::discoEnCamino(bimanual::filaCamino(a, fila), bimanual::columnaDisco(w))
                && bimanual::discoEnCamino(bimanual::filaCamino(b, fila), bimanual::columnaDisco(w)))
                return w;
    return 127;
}

// One receive event of the panel link per frame, as the serial port's would be.
void frame(int botones, int tiempo, int izq, int der)
{
    const QByteArray b = PanelEmulator::frame(botones, tiempo, izq, der);
    panelReceiveEvent(b.constData(), b.size());
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    reloj.start();

    klov::testing::TempProgramDir dir;
    klov::testing::instalarRecursosPrueba(dir.path());
    klov::testing::DialogRecorder dialogos;
    crearEsquemaBaseDatos();
    settpru::escribir(settpru::lineasIniciales());
    QDir().mkpath(dir.path() + QStringLiteral("red"));
    INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = dir.path() + QStringLiteral("red/");
    PANELLINK.reset();
    PANELLINK.PUSH = 2;

    RelojMedido medido;
    klov::testing::RecordingTones tonos;
    PruebaEntorno e = PruebaEntorno::estacion();
    e.clock = &medido;
    e.tonos = &tonos;
    e.crearTonos = nullptr;
    e.guardarLogEvent = false;
    bimanual::Parametros p = bimanual::parametrosFina();
    p.TIEMPOENSAYOMS = 2000;
    medido.intervaloCamino = p.INTERVALOTIMER1;
    // Fill the tables first: the start value is found on them.
    p.LLENARTABLAS();
    const int centro = valorEnCamino(p, p.CAMINOIZQ2, p.CAMINODER2);
    const int centroEnsayo = valorEnCamino(p, p.CAMINOIZQ1, p.CAMINODER1);

    TFormBimanual w(nullptr, e, p);
    BimanualLogica &l = *w.bimanual();
    medido.enCarrera = [&l] { return l.ACTIVARFASEPRUEBA; };
    w.show();
    // The screen size of the station (the offscreen screen may maximise a first window).
    for (int i = 0; i < 3 && w.size() != QSize(1024, 768); ++i) {
        w.setWindowState(Qt::WindowNoState);
        w.setGeometry(0, 0, 1024, 768);
        QCoreApplication::processEvents();
    }
    MDIPRINCIPAL.BIMANUAL_ = &w;
    setPanelReceiver(PanelReceiver::Bimanual, &w);

    auto perillas = [](int izq, int der) { frame(0, 100, izq, der); };
    auto tocar = [&] {
        frame(1, 100, PANELLINK.POINTVIZQ, PANELLINK.POINTVDER);
        frame(0, 190, PANELLINK.POINTVIZQ, PANELLINK.POINTVDER);
    };
    auto aviso = [&] { return l.visible(QStringLiteral("Label_titulo3")); };
    bool ok = esperar([&] { return l.ESTADO == prueba::INICIADO && aviso(); }, 5000);
    perillas(centroEnsayo, centroEnsayo);
    tocar();
    tocar();
    ok = ok && l.ESTADO == prueba::ENENSAYO;
    ok = ok && esperar([&] { return l.ESTADO == prueba::PANTALLARESULTADOFASEENSAYO && aviso(); }, 10000);
    tocar();
    perillas(centro, centro);
    tocar();
    ok = ok && l.ENTRAR__ && l.ESTADO == prueba::ENPRUEBA;
    if (!ok) {
        std::fprintf(stderr, "bench_bimanual: the evaluation run did not start (ESTADO %d)\n", int(l.ESTADO));
        return 1;
    }
    // Knob frames every 40 ms: a slow sweep around the start value, wide enough to leave the road.
    QTimer barrido;
    barrido.setTimerType(Qt::PreciseTimer);
    int paso = 0;
    QObject::connect(&barrido, &QTimer::timeout, [&] {
        ++paso;
        const double s = std::sin(paso * 0.05);
        perillas(std::clamp(int(centro + 70 * s), 0, 254), std::clamp(int(centro - 70 * s), 0, 254));
    });
    barrido.start(40);
    // With KLOV_CAPTURAS=<folder>: a picture of the window 20 s into the run.
    QTimer captura;
    captura.setSingleShot(true);
    QObject::connect(&captura, &QTimer::timeout, [&] {
        const QString carpeta = qEnvironmentVariable("KLOV_CAPTURAS");
        QDir().mkpath(carpeta);
        w.grab().save(QDir(carpeta).filePath(QStringLiteral("bimanual_evaluacion_caminos_generados.png")));
    });
    if (qEnvironmentVariableIsSet("KLOV_CAPTURAS"))
        captura.start(20000);
    const bool fin = esperar([&] { return l.ESTADO == prueba::PANTALLAFINALPRUEBA || l.cerrada(); }, 70000);
    barrido.stop();
    if (!fin) {
        std::fprintf(stderr, "bench_bimanual: the evaluation run did not end\n");
        return 1;
    }

    const RelojMedido::Medidas &m = medido.m;
    const double carreraMs = (m.carreraHastaNs - m.carreraDesdeNs) / 1e6;
    const qint64 debidos = qint64(std::floor(carreraMs / m.intervalo)) + 1;
    const qint64 hechos = qint64(m.latenciaUs.size());
    std::vector<double> latencia = m.latenciaUs;
    // The event loop waits in whole milliseconds, so every tick of a 13 ms timer comes the same
    // fraction of a millisecond after its due time: the lateness beyond the smallest one is the
    // ticks' jitter.
    std::vector<double> desfase = latencia;
    const double minimo = desfase.empty() ? 0 : *std::min_element(desfase.begin(), desfase.end());
    for (double &v : desfase)
        v -= minimo;
    const Resumen jit = resumir(desfase);
    const Resumen lat = resumir(latencia);
    const auto lentos = std::count_if(m.duracionUs.begin(), m.duracionUs.end(), [](double v) { return v > 1000; });
    const Resumen dur = resumir(m.duracionUs);
    QFile carga(QStringLiteral("/proc/loadavg"));
    if (carga.open(QIODevice::ReadOnly))
        std::printf("machine load average: %s", carga.readLine().constData());
    std::printf("fine two-hand evaluation run: %.0f ms, tick %d ms, periods %d, rows %d .. %d\n", carreraMs, m.intervalo,
                int(l.ITEMSBIMANUAL_16MS.cuenta()), p.filaSensada(p.POSINICIAL), p.filaSensada(p.POSINICIAL) - int(hechos));
    std::printf("ticks achieved / due        %lld / %lld = %.4f   (target >= 0.999)\n", hechos, debidos,
                double(hechos) / double(debidos));
    std::printf("tick lateness               median %7.1f us  p99 %7.1f us  worst %7.1f us   (target p99 <= 1000 us)\n",
                lat.mediana, lat.p99, lat.peor);
    std::printf("  beyond the smallest (%.1f us)  median %7.1f us  p99 %7.1f us  worst %7.1f us\n", minimo, jit.mediana,
                jit.p99, jit.peor);
    std::printf("tick time (scroll,draw,sense) median %7.1f us  p99 %7.1f us  worst %7.1f us   (target worst <= 1000 us)\n",
                dur.mediana, dur.p99, dur.peor);
    std::printf("ticks over 1 ms: %lld of %zu; ticks later than a whole interval: %d; run-ending tick (also "
                "writes the results) %.1f us\n",
                qint64(lentos), m.duracionUs.size(), m.saltados, m.finUs);
    clearPanelReceiver(PanelReceiver::Bimanual);
    MDIPRINCIPAL.BIMANUAL_ = nullptr;
    return 0;
}

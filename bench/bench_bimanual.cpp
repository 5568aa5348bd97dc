// Road ticks of the fine two-hand test on the real window and the real timers, during a whole 50 s
// evaluation run: ticks achieved over ticks due, the lateness of each tick against its due time,
// the time one tick takes (scroll, draw both road panels and repaint them, sense) and the process's
// CPU time over the run. Knob frames go through the panel link's receive handler
// every 40 ms (the knob sweeps, so the discs leave their roads now and then). The trial run is cut
// to 2 s to keep the bench short; the evaluation run is the test's own 50 s. The due time of the
// n-th tick is start + n * interval (for the repeating QTimer: the time the timer planned for it). Run by hand:
//     build/bench_bimanual [hilo|qtimer|anticipado]
//         hilo        the station's tick timer (default)
//         qtimer      a repeating precise QTimer, for comparison
//         anticipado  a precise QTimer set 1 ms early and a sleep to the due time, for comparison
//     (offscreen unless QT_QPA_PLATFORM says otherwise; KLOV_CAPTURAS=<folder>: a picture of the run)
#include "core/servicios.h"
#include "panelemu/panelemulator.h"
#include "pruebafixture.h"
#include "results/almacen/basedatos.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "core/settpru.h"
#include "battery/bimanual/bimanual.h"
#include "platform/ticktimer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <sys/resource.h>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace klov;

namespace {

qint64 ahoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuUs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

// Where the road ticks come from.
enum class Fuente {
    Hilo,       // the station's tick timer (a timing thread sleeping to each due time)
    QtPreciso,  // a repeating precise QTimer (the event loop's millisecond wake-ups)
    Anticipado, // a precise QTimer set a little early, then a short sleep to the due time
};

// A repeating precise QTimer; the due time of an expiry is the one the timer planned: the last
// due time plus the interval, or, after a tick later than a whole interval, that tick plus the
// interval.
class TimerQtPreciso : public Timer {
public:
    TimerQtPreciso()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 t0 = ahoraNs();
            const qint64 paso = qint64(m_timer.interval()) * 1000000;
            debidoNs = m_siguienteNs;
            m_siguienteNs = debidoNs + paso < t0 ? t0 + paso : debidoNs + paso;
            fire();
        });
    }
    void start(int ms) override
    {
        m_siguienteNs = ahoraNs() + qint64(ms) * 1000000;
        m_timer.start(ms);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }
    void setSingleShot(bool s) override { m_timer.setSingleShot(s); }
    qint64 debidoNs = 0;

private:
    QTimer m_timer;
    qint64 m_siguienteNs = 0;
};

// A single-shot precise QTimer armed about a millisecond before each due time (start + n *
// interval), then a sleep on the event loop's thread up to the due time. A due time already passed
// when a tick is handled is merged into it.
class TimerAnticipado : public Timer {
public:
    TimerAnticipado()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { expirar(); });
    }
    void start(int ms) override
    {
        m_intervalo = ms;
        m_inicioNs = ahoraNs();
        m_n = 0;
        m_activo = true;
        armar();
    }
    void stop() override
    {
        m_activo = false;
        m_timer.stop();
    }
    bool isActive() const override { return m_activo; }
    int interval() const override { return m_intervalo; }
    void setSingleShot(bool) override {}
    qint64 debidoNs = 0;

private:
    qint64 paso() const { return qint64(std::max(1, m_intervalo)) * 1000000; }
    void armar()
    {
        ++m_n;
        const qint64 falta = m_inicioNs + m_n * paso() - ahoraNs();
        m_timer.start(int(std::max<qint64>(0, falta / 1000000 - 1)));
    }
    void expirar()
    {
        debidoNs = m_inicioNs + m_n * paso();
        const timespec t{time_t(debidoNs / 1000000000), long(debidoNs % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
        }
        while (m_inicioNs + (m_n + 1) * paso() <= ahoraNs())
            ++m_n; // due times already passed
        fire();
        if (m_activo)
            armar();
    }
    QTimer m_timer;
    qint64 m_inicioNs = 0, m_n = 0;
    int m_intervalo = 0;
    bool m_activo = false;
};

// The station's clock; the road timer (the tick timer) notes when each of its expiries came
// against its due time and how long its handler took.
class RelojMedido : public Clock {
public:
    struct Medidas {
        int intervalo = 0;
        std::vector<double> latenciaUs, duracionUs; // of the expiries during the evaluation run
        qint64 carreraDesdeNs = -1, carreraHastaNs = -1; // first and last tick of the run
        double cpuDesdeUs = 0, cpuHastaUs = 0;           // process CPU time at those ticks
        double finUs = 0;
        int saltados = 0;
    };
    std::function<bool()> enCarrera;
    Fuente fuente = Fuente::Hilo;
    Medidas m;

    qint64 tickMs() const override { return Clock::system().tickMs(); }
    QDateTime now() const override { return Clock::system().now(); }
    std::unique_ptr<Timer> createTimer() override { return Clock::system().createTimer(); }
    std::unique_ptr<Timer> createTickTimer() override { return std::make_unique<TimerMedido>(this); }

private:
    class TimerMedido : public Timer {
    public:
        explicit TimerMedido(RelojMedido *r) : m_reloj(r)
        {
            switch (r->fuente) {
            case Fuente::Hilo: {
                auto t = std::make_unique<TickTimer>();
                TickTimer *p = t.get();
                m_debido = [p] { return p->dueNs(); };
                m_interno = std::move(t);
                break;
            }
            case Fuente::QtPreciso: {
                auto t = std::make_unique<TimerQtPreciso>();
                TimerQtPreciso *p = t.get();
                m_debido = [p] { return p->debidoNs; };
                m_interno = std::move(t);
                break;
            }
            case Fuente::Anticipado: {
                auto t = std::make_unique<TimerAnticipado>();
                TimerAnticipado *p = t.get();
                m_debido = [p] { return p->debidoNs; };
                m_interno = std::move(t);
                break;
            }
            }
            m_interno->setCallback([this] { expirar(); });
        }
        void start(int ms) override
        {
            m_reloj->m.intervalo = ms;
            m_interno->start(ms);
        }
        void stop() override { m_interno->stop(); }
        bool isActive() const override { return m_interno->isActive(); }
        int interval() const override { return m_interno->interval(); }
        void setSingleShot(bool s) override { m_interno->setSingleShot(s); }

    private:
        void expirar()
        {
            Medidas &m = m_reloj->m;
            const qint64 t0 = ahoraNs();
            const qint64 debido = m_debido();
            const bool carrera = m_reloj->enCarrera && m_reloj->enCarrera();
            fire();
            const qint64 t1 = ahoraNs();
            if (!carrera)
                return;
            if (m.carreraDesdeNs < 0) {
                m.carreraDesdeNs = t0;
                m.cpuDesdeUs = cpuUs();
            }
            m.carreraHastaNs = t0;
            m.cpuHastaUs = cpuUs();
            m.latenciaUs.push_back((t0 - debido) / 1000.0);
            if (t0 - debido >= qint64(m.intervalo) * 1000000)
                ++m.saltados;
            if (m_reloj->enCarrera())
                m.duracionUs.push_back((t1 - t0) / 1000.0);
            else
                m.finUs = (t1 - t0) / 1000.0; // the tick that ends the run also writes the results
        }
        RelojMedido *m_reloj;
        std::unique_ptr<Timer> m_interno;
        std::function<qint64()> m_debido;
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
    const QByteArray fuente = argc > 1 ? QByteArray(argv[1]) : QByteArray("hilo");
    if (fuente == "qtimer")
        medido.fuente = Fuente::QtPreciso;
    else if (fuente == "anticipado")
        medido.fuente = Fuente::Anticipado;
    else if (fuente != "hilo") {
        std::fprintf(stderr, "usage: bench_bimanual [hilo|qtimer|anticipado]\n");
        return 2;
    }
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
    // The lateness beyond the smallest one is the ticks' jitter (the event loop's own timers wake
    // on whole milliseconds, so every tick of a 13 ms QTimer comes about the same fraction of a
    // millisecond after its due time).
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
    std::printf("tick source: %s\n", fuente == "hilo"     ? "the station's tick timer (timing thread)"
                                     : fuente == "qtimer" ? "repeating precise QTimer"
                                                          : "precise QTimer 1 ms early + sleep to the due time");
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
    std::printf("process CPU during the run  %.1f %%\n", carreraMs > 0 ? (m.cpuHastaUs - m.cpuDesdeUs) / (carreraMs * 10) : 0);
    clearPanelReceiver(PanelReceiver::Bimanual);
    MDIPRINCIPAL.BIMANUAL_ = nullptr;
    return 0;
}

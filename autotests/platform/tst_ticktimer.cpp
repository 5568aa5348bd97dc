// The real clock's tick timer: ticks on the grid start + n * interval, never before their due
// time, a tick that falls due while the one before it waits merged into it, and nothing
// delivered after a stop.
#include "platform/clock.h"
#include "platform/ticktimer.h"

#include <QtTest>
#include <chrono>
#include <thread>

using namespace klov;

namespace {

qint64 ahoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr qint64 kMs = 1000000;

// Lets the event loop run for n intervals of a precise Qt timer (a tick timer that delivered
// anything in that time would have done so by then).
void dejarPasar(int intervaloMs, int n)
{
    QTimer referencia;
    referencia.setTimerType(Qt::PreciseTimer);
    int vistos = 0;
    QObject::connect(&referencia, &QTimer::timeout, [&] { ++vistos; });
    referencia.start(intervaloMs);
    QTRY_VERIFY_WITH_TIMEOUT(vistos >= n, 20000);
}

} // namespace

class TstTickTimer : public QObject {
    Q_OBJECT
private slots:
    void systemClockGivesTickTimers()
    {
        auto t = Clock::system().createTickTimer();
        QVERIFY(dynamic_cast<TickTimer *>(t.get()));
        // The fake clock's tick timers are its ordinary timers, on its own time.
        FakeClock fake;
        auto f = fake.createTickTimer();
        int n = 0;
        f->setCallback([&] { ++n; });
        f->start(13);
        fake.advance(130);
        QCOMPARE(n, 10);
    }

    // Over a second of 1 ms ticks: each on its grid point, never before it, every grid point
    // handled or merged (none lost, none twice), and the ticks keep to the wall clock's rate: how
    // late they come does not grow with their number. Lateness is bounded by its median, far above
    // the few microseconds the timer takes, so that a loaded machine's stray late wake-ups do not
    // decide; a timer that paced itself from its own wake-ups would fall some tens of
    // microseconds further behind at each tick (medians near 20 and 60 ms), while a loaded or
    // emulated machine keeps its median wake-up well inside 10 ms.
    void ticksStayOnTheirGridOnTimeAndAtTheirRate()
    {
        TickTimer t;
        struct Tick {
            qint64 debido, llegada;
            quint64 fusionados;
        };
        std::vector<Tick> ticks;
        ticks.reserve(2000);
        // The station's own event loop, not a test wait that sleeps between its looks.
        QEventLoop bucle;
        t.setCallback([&] {
            ticks.push_back({t.dueNs(), ahoraNs(), t.merged()});
            if (ticks.back().debido - t.startNs() >= 1000 * kMs)
                bucle.quit();
        });
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &bucle, &QEventLoop::quit);
        limite.start(60000);
        t.start(1);
        QVERIFY(t.isActive());
        QCOMPARE(t.interval(), 1);
        bucle.exec();
        t.stop();
        QVERIFY(limite.isActive());
        std::vector<qint64> retrasos;
        qint64 anterior = 0;
        for (size_t i = 0; i < ticks.size(); ++i) {
            const qint64 desdeInicio = ticks[i].debido - t.startNs();
            QCOMPARE(desdeInicio % kMs, 0);
            const qint64 n = desdeInicio / kMs;
            QVERIFY(n > anterior);
            QVERIFY(ticks[i].llegada >= ticks[i].debido);
            // Grid points up to this one: handled before it, merged, or this one.
            QVERIFY2(qint64(i + 1 + ticks[i].fusionados) >= n, qPrintable(QString::number(n)));
            anterior = n;
            retrasos.push_back(ticks[i].llegada - ticks[i].debido);
        }
        QVERIFY(ticks.size() >= 100);
        // Both halves' medians: a lateness that grows with the tick's number fails the second.
        const auto mediana = [](std::vector<qint64> v) {
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        const size_t mitad = retrasos.size() / 2;
        const qint64 primera = mediana({retrasos.begin(), retrasos.begin() + mitad});
        const qint64 segunda = mediana({retrasos.begin() + mitad, retrasos.end()});
        QVERIFY2(primera < 10 * kMs && segunda < 10 * kMs,
                 qPrintable(QStringLiteral("median lateness %1 / %2 ns").arg(primera).arg(segunda)));
    }

    void aBusyLoopGetsOneTickAndTheGridHolds()
    {
        TickTimer t;
        std::vector<qint64> debidos;
        t.setCallback([&] {
            debidos.push_back(t.dueNs());
            if (debidos.size() == 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(25)); // six more ticks fall due
        });
        t.start(4);
        QTRY_VERIFY_WITH_TIMEOUT(debidos.size() >= 4, 5000);
        t.stop();
        // The ticks that fell due during the busy handler came as one, the next on the grid.
        QVERIFY(t.merged() >= 4);
        QVERIFY(debidos[2] - debidos[1] >= 24 * kMs);
        for (qint64 d : debidos)
            QCOMPARE((d - t.startNs()) % (4 * kMs), 0);
    }

    void nothingComesAfterAStop()
    {
        TickTimer t;
        int n = 0;
        t.setCallback([&] {
            ++n;
            t.stop(); // stopped from its own tick
        });
        t.start(2);
        QTRY_COMPARE_WITH_TIMEOUT(n, 1, 5000);
        QVERIFY(!t.isActive());
        // A tick posted but not handled yet when the timer stops is dropped.
        int m = 0;
        t.setCallback([&] { ++m; });
        t.start(2);
        // Busy until one tick waits in the event queue and a later one was merged into it.
        QElapsedTimer espera;
        espera.start();
        while (t.merged() == 0 && espera.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QVERIFY(t.merged() > 0);
        t.stop();
        QCoreApplication::sendPostedEvents(&t);
        dejarPasar(2, 10);
        QCOMPARE(m, 0);
        // Started again: a new grid from the new start.
        t.start(3);
        QTRY_VERIFY_WITH_TIMEOUT(m >= 2, 5000);
        t.stop();
        QCOMPARE((t.dueNs() - t.startNs()) % (3 * kMs), 0);
    }

    void aSingleShotTicksOnce()
    {
        TickTimer t;
        int n = 0;
        t.setSingleShot(true);
        t.setCallback([&] { ++n; });
        t.start(3);
        QTRY_COMPARE_WITH_TIMEOUT(n, 1, 5000);
        QVERIFY(!t.isActive());
        dejarPasar(3, 10);
        QCOMPARE(n, 1);
        QCOMPARE(t.dueNs() - t.startNs(), 3 * kMs);
    }
};

QTEST_GUILESS_MAIN(TstTickTimer)
#include "tst_ticktimer.moc"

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

    void ticksStayOnTheirGridAndNeverComeEarly()
    {
        TickTimer t;
        struct Tick {
            qint64 debido, llegada;
        };
        std::vector<Tick> ticks;
        t.setCallback([&] { ticks.push_back({t.dueNs(), ahoraNs()}); });
        t.start(4);
        QVERIFY(t.isActive());
        QCOMPARE(t.interval(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 20, 5000);
        t.stop();
        for (size_t i = 0; i < ticks.size(); ++i) {
            const qint64 desdeInicio = ticks[i].debido - t.startNs();
            QCOMPARE(desdeInicio % (4 * kMs), 0);
            QVERIFY(desdeInicio >= 4 * kMs);
            QVERIFY(ticks[i].llegada >= ticks[i].debido);
            if (i > 0)
                QVERIFY(ticks[i].debido > ticks[i - 1].debido);
        }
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
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        t.stop();
        QTest::qWait(20);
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
        QTest::qWait(20);
        QCOMPARE(n, 1);
        QCOMPARE(t.dueNs() - t.startNs(), 3 * kMs);
    }
};

QTEST_GUILESS_MAIN(TstTickTimer)
#include "tst_ticktimer.moc"

/*
 * Provides time and timers in two forms: one backed by the real monotonic clock and Qt, the other
 * by a tick that moves only when told to. Fake timers register with their FakeClock, which reads
 * their due times directly and runs their callbacks synchronously inside advance() or
 * advanceToNextTimer(). No event loop is needed for the fake side.
 */
#include "platform/clock.h"
#include "platform/ticktimer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace klov {

namespace {
class QtTimer : public Timer {
public:
    QtTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
    }
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int interval() const override { return m_timer.interval(); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }

private:
    QTimer m_timer;
};

qint64 monotonicNs()
{
    // Started once, on the first call, so readings count from that moment and are unaffected by
    // wall clock changes.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed();
}
} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

SystemClock::SystemClock() : m_startNs(monotonicNs()) {}

qint64 SystemClock::tickMs() const
{
    return monotonicNs() / 1000000;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

std::unique_ptr<Timer> SystemClock::createTimer()
{
    return std::make_unique<QtTimer>();
}

std::unique_ptr<Timer> SystemClock::createTickTimer()
{
    return std::make_unique<TickTimer>();
}

class FakeTimer : public Timer {
public:
    explicit FakeTimer(FakeClock *clock) : m_clock(clock) { m_clock->m_timers.push_back(this); }
    ~FakeTimer() override
    {
        if (m_clock)
            std::erase(m_clock->m_timers, this);
    }
    void start(int intervalMs) override
    {
        m_interval = std::max(0, intervalMs);
        m_due = m_clock->m_tick + m_interval;
        // A fresh sequence number on every start puts a restarted timer behind others due at the
        // same tick.
        m_order = ++m_clock->m_sequence;
        m_active = true;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }

    void expire()
    {
        if (m_singleShot)
            m_active = false;
        else {
            // Steps from the previous due time, not the current tick, so periods don't drift. The
            // minimum of 1 ms keeps a repeating zero-interval timer from holding advance() in an
            // endless loop.
            m_due += std::max(1, m_interval);
            m_order = ++m_clock->m_sequence;
        }
        // Fires last, so a start() or stop() made by the callback overrides the state set above.
        fire();
    }

    FakeClock *m_clock;
    qint64 m_due = 0;
    quint64 m_order = 0;
    int m_interval = 0;
    bool m_active = false;
    bool m_singleShot = false;
};

FakeClock::FakeClock(qint64 startTickMs, const QDateTime &wall) : m_tick(startTickMs), m_startTick(startTickMs), m_wall(wall) {}

FakeClock::~FakeClock()
{
    // Detaches surviving timers so their destructors don't touch the destroyed list.
    for (FakeTimer *t : m_timers)
        t->m_clock = nullptr;
}

std::unique_ptr<Timer> FakeClock::createTimer()
{
    return std::make_unique<FakeTimer>(this);
}

int FakeClock::activeTimers() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(), [](FakeTimer *t) { return t->m_active; }));
}

static FakeTimer *nextDue(const std::vector<FakeTimer *> &timers)
{
    FakeTimer *best = nullptr;
    for (FakeTimer *t : timers) {
        if (!t->m_active)
            continue;
        // Earliest due time wins; ties go to the lower sequence number.
        if (!best || t->m_due < best->m_due || (t->m_due == best->m_due && t->m_order < best->m_order))
            best = t;
    }
    return best;
}

void FakeClock::advance(qint64 ms)
{
    const qint64 target = m_tick + std::max<qint64>(0, ms);
    while (true) {
        // Searched afresh each pass because callbacks may start, stop or destroy timers. With a
        // repeating 10 ms timer started at tick 0, advance(35) fires at 10, 20 and 30, then leaves
        // the tick at 35.
        FakeTimer *t = nextDue(m_timers);
        if (!t || t->m_due > target)
            break;
        m_tick = std::max(m_tick, t->m_due);
        t->expire();
    }
    m_tick = target;
}

bool FakeClock::advanceToNextTimer()
{
    FakeTimer *t = nextDue(m_timers);
    if (!t)
        return false;
    m_tick = std::max(m_tick, t->m_due);
    t->expire();
    return true;
}

} // namespace klov

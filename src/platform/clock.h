#pragma once
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>

namespace klov {

// A one-shot or repeating timer whose time base is the clock that made it.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void start(int intervalMs) = 0; // (re)starts with this interval
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    // Called on each expiry (on the GUI thread for the real clock).
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

protected:
    void fire()
    {
        if (m_callback)
            m_callback();
    }

private:
    std::function<void()> m_callback;
};

// Time source for the station's logic: a monotonic millisecond tick (onsets, phase lengths),
// the wall clock (log lines, file names) and timers on the same time base.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 tickMs() const = 0;
    virtual QDateTime now() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;
    // A repeating timer for a fixed-rate tick (a road scrolling row by row): its n-th expiry is due
    // at start + n * interval on this clock's time base, whatever the lateness of the expiries
    // before it, and comes as soon after its due time as the machine allows. An expiry that falls
    // due while the one before it has not been handled yet is merged into that one.
    virtual std::unique_ptr<Timer> createTickTimer() { return createTimer(); }

    // The process-wide real clock (QElapsedTimer + precise QTimers).
    static Clock &system();
};

class SystemClock : public Clock {
public:
    SystemClock();
    qint64 tickMs() const override;
    QDateTime now() const override;
    std::unique_ptr<Timer> createTimer() override;
    std::unique_ptr<Timer> createTickTimer() override; // a TickTimer (platform/ticktimer.h)

private:
    qint64 m_startNs;
};

// Test clock: time moves only through advance(); due timers fire in time order.
class FakeClock : public Clock {
public:
    explicit FakeClock(qint64 startTickMs = 0, const QDateTime &wall = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)));
    ~FakeClock() override;
    qint64 tickMs() const override { return m_tick; }
    QDateTime now() const override { return m_wall.addMSecs(m_tick - m_startTick); }
    std::unique_ptr<Timer> createTimer() override;

    // Moves time forward by ms, firing every timer that falls due on the way, at its due time.
    void advance(qint64 ms);
    // Moves to the next due timer and fires it; false when no timer is active.
    bool advanceToNextTimer();
    int activeTimers() const;

private:
    friend class FakeTimer;
    qint64 m_tick;
    qint64 m_startTick;
    QDateTime m_wall;
    std::vector<class FakeTimer *> m_timers;
    quint64 m_sequence = 0;
};

} // namespace klov

#pragma once
// The real clock's fixed-rate tick: a small timing thread sleeps on the monotonic clock to a
// moment a little before each due time (start + n * interval; the thread's timer slack at its
// lowest) and posts the tick to the thread that owns the timer, whose event loop takes it at once
// and waits the few microseconds left to the due time. The event loop's own timers wake on whole
// milliseconds; these ticks come within microseconds of their due times and never drift.
#include "platform/clock.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace klov {

class TickTimer : public QObject, public Timer {
public:
    TickTimer();
    ~TickTimer() override;
    void start(int intervalMs) override;
    void stop() override;
    bool isActive() const override { return m_active; }
    int interval() const override { return m_interval; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }

    // Monotonic time (std::chrono::steady_clock, ns) of the last start and the due time of the
    // tick being handled now (measurements).
    qint64 startNs() const { return m_startNs; }
    qint64 dueNs() const { return m_dueNs; }
    // Ticks merged into one still waiting or being handled, since the last start.
    quint64 merged() const { return m_merged.load(std::memory_order_relaxed); }

protected:
    bool event(QEvent *e) override;

private:
    void run(quint64 generation, qint64 startNs, qint64 intervalNs, bool singleShot);
    void join();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;       // guarded by m_mutex
    std::atomic<bool> m_pending{false}; // a tick is posted and its handler has not returned yet
    std::atomic<quint64> m_merged{0};
    quint64 m_generation = 0;      // ticks posted before the last start or stop are dropped
    qint64 m_startNs = 0, m_dueNs = 0;
    int m_interval = 0;
    bool m_active = false, m_singleShot = false;
};

} // namespace klov

#include "platform/ticktimer.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace klov {

namespace {

const QEvent::Type kTick = QEvent::Type(QEvent::registerEventType());

// The thread posts each tick this long before its due time, so that its own wake-up and the event
// loop's take place before the due time; the event loop then waits the rest of it out (a short
// spin, bounded by this margin). Both wake-ups take some tens of microseconds on a development
// machine.
constexpr qint64 kAdelantoNs = 300000;

class TickEvent : public QEvent {
public:
    TickEvent(quint64 generation, qint64 dueNs) : QEvent(kTick), generation(generation), dueNs(dueNs) {}
    const quint64 generation;
    const qint64 dueNs;
};

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

TickTimer::TickTimer() = default;

TickTimer::~TickTimer()
{
    join();
}

void TickTimer::start(int intervalMs)
{
    join();
    m_interval = std::max(0, intervalMs);
    m_active = true;
    ++m_generation;
    m_pending.store(false);
    m_merged.store(0);
    m_startNs = steadyNs();
    m_stopping = false;
    m_thread = std::thread(&TickTimer::run, this, m_generation, m_startNs, qint64(std::max(1, m_interval)) * 1000000,
                           m_singleShot);
}

void TickTimer::stop()
{
    join();
    m_active = false;
    ++m_generation;
    m_pending.store(false);
}

void TickTimer::join()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void TickTimer::run(quint64 generation, qint64 startNs, qint64 intervalNs, bool singleShot)
{
#ifdef __linux__
    // The kernel may otherwise wake this thread up to 50 us after its due time to batch wake-ups.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    std::unique_lock<std::mutex> lock(m_mutex);
    for (qint64 n = 1;; ++n) {
        const qint64 due = startNs + n * intervalNs;
        const auto when =
            std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due - std::min(kAdelantoNs, intervalNs / 2)));
        if (m_wake.wait_until(lock, when, [this] { return m_stopping; }))
            return;
        if (!m_pending.exchange(true))
            QCoreApplication::postEvent(this, new TickEvent(generation, due), Qt::HighEventPriority);
        else
            m_merged.fetch_add(1, std::memory_order_relaxed);
        if (singleShot)
            return;
    }
}

bool TickTimer::event(QEvent *e)
{
    if (e->type() != kTick)
        return QObject::event(e);
    const auto *t = static_cast<TickEvent *>(e);
    if (t->generation != m_generation || !m_active)
        return true; // posted before a stop or a new start
    m_dueNs = t->dueNs;
    while (steadyNs() < m_dueNs) {
        // The rest of the early margin: never before the due time.
    }
    if (m_singleShot)
        m_active = false;
    // Ticks that fall due while this one is handled (a slow handler, a message box it shows) are
    // merged into it, as the event loop's own timers do not fire again from inside their handler.
    const quint64 generation = m_generation;
    fire();
    if (generation == m_generation)
        m_pending.store(false);
    return true;
}

} // namespace klov

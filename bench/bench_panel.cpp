// Panel link measurements:
//  1. frames decoded and dispatched per second by the receive handler (one frame an event),
//     against the line's 640 frames/s (38400 baud, 10 bits a byte, 6 bytes a frame);
//  2. the same through the pseudo-terminal of the panel emulator (port reads included);
//  3. the time from a "P" written by the emulator to the WAITSYNC entry point of the test window.
// Usage: bench_panel [frames] [syncs]
#include "panelemu/panelemulator.h"
#include "core/panellink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace klov;

namespace {

constexpr double kLineFramesPerSecond = 38400.0 / 10.0 / 6.0;

// Uses the monotonic clock, so a time stored on the emulator's thread can be subtracted from one
// taken on another thread, and a change of the system clock can't distort the difference.
qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Tallies dispatched events. The two plain counters are read only by the thread that runs the main
// function, while the sync members are atomic because the driver thread of part 3 polls them
// during the run.
class Counter : public PanelEventTarget {
public:
    void ONPRESIONAR(quint32) override { ++presses; }
    void ONSOLTAR(quint32) override { ++releases; }
    void WAITSYNC() override
    {
        // The time goes in before the count is raised: the driver waits for the count and then
        // reads the time, so the reverse order could hand it the time of an earlier sync.
        syncNs.store(nowNs());
        syncs.fetch_add(1);
    }
    quint64 presses = 0, releases = 0;
    std::atomic<quint64> syncs{0};
    std::atomic<qint64> syncNs{0};
};

// Builds frames that alternate between a nonzero first argument, cycling through 1 to 15, and 0: i
// = 0, 1, 2, 3 give 1, 0, 2, 0, and i = 30 starts again at 1. The time wraps at 20000, so its
// largest value is 19999 = 0x4E1F, just under the limit given below.
QByteArray pressReleaseStream(int frames)
{
    QByteArray out;
    out.reserve(frames * 6);
    for (int i = 0; i < frames; ++i)
        // Times below 0x4F00: a frame never starts with a byte taken for "O" or "P".
        out += PanelEmulator::frame(i % 2 ? 0 : 1 + (i / 2) % 15, i % 20000, i % 255, 254 - i % 255);
    return out;
}

void report(const char *what, int frames, qint64 ns)
{
    // Needs a nonzero duration. For example, 1000000 frames in 500 ms are 2000000 frames/s, or
    // 3125 times the line rate.
    const double perSecond = frames / (double(ns) / 1e9);
    std::printf("%-44s %9d frames in %8.2f ms: %12.0f frames/s = %8.1f x line rate (%.0f frames/s)\n", what, frames,
                double(ns) / 1e6, perSecond, perSecond / kLineFramesPerSecond, kLineFramesPerSecond);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An argument that isn't a number is read as 0 by atoi and so raised to the minimum, here 1000
    // frames and below 10 syncs.
    const int frames = argc > 1 ? std::max(1000, atoi(argv[1])) : 1000000;
    const int syncRounds = argc > 2 ? std::max(10, atoi(argv[2])) : 2000;

    // 1. The receive handler alone.
    {
        PANELLINK.reset();
        Counter counter;
        setPanelReceiver(PanelReceiver::Reacciones, &counter);
        resetPanelProtocol();
        // Built before the timer starts, so that making the frames isn't part of the measured
        // time.
        const QByteArray stream = pressReleaseStream(frames);
        QElapsedTimer t;
        t.start();
        for (qsizetype at = 0; at < stream.size(); at += 6)
            panelReceiveEvent(stream.constData() + at, 6);
        const qint64 ns = t.nsecsElapsed();
        report("receive handler, one frame an event", frames, ns);
        // A frame must end as exactly one press or one release, so the two counts together have to
        // equal the frames fed in.
        if (counter.presses + counter.releases != quint64(frames))
            std::printf("  unexpected dispatch count %llu\n", (unsigned long long)(counter.presses + counter.releases));
        // The counter is local to this block, so it is unregistered before it goes out of scope.
        clearPanelReceiver(PanelReceiver::Reacciones);
    }

    // The emulator runs on its own thread, as a panel would be a separate device.
    PanelEmulator *emu = new PanelEmulator;
    if (!emu->open()) {
        std::fprintf(stderr, "emulator: %s\n", qPrintable(emu->errorString()));
        return 1;
    }
    QThread emuThread;
    // From here on, functions invoked with the emulator as context run on its thread; calls that
    // touch it therefore go through invokeMethod.
    emu->moveToThread(&emuThread);
    emuThread.start();
    PANELLINK.reset();
    PanelLink link;
    if (!link.open(emu->slavePath()))
        return 1;
    Counter counter;
    setPanelReceiver(PanelReceiver::Atencion, &counter);
    resetPanelProtocol();

    // 2. Through the pseudo-terminal: the emulator writes as fast as the station reads.
    {
        const int n = std::min(frames, 200000);
        const QByteArray stream = pressReleaseStream(n);
        QElapsedTimer t;
        const quint64 before = link.bytesReceived();
        t.start();
        // Queued to the other thread, so this call returns at once and reading overlaps with
        // writing. The stream is captured by value and stays valid however late the function runs.
        // Each write takes 300 bytes, so 200000 frames need 4000 writes.
        QMetaObject::invokeMethod(emu, [emu, stream] {
            for (qsizetype at = 0; at < stream.size(); at += 6 * 50)
                emu->writeNow(stream.mid(at, 6 * 50));
        });
        // Finished only when the whole stream has arrived and no byte is still waiting to be
        // handled; arrival alone would stop the clock too early.
        while (link.bytesReceived() - before < quint64(stream.size()) || link.bytesWaiting() > 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            if (t.elapsed() > 60000) {
                std::printf("  pseudo-terminal run did not finish\n");
                break;
            }
        }
        const qint64 ns = t.nsecsElapsed();
        report("through the pseudo-terminal, 50 a write", n, ns);
        std::printf("  receive events: %llu (at most 20 bytes each)\n", (unsigned long long)link.receiveEvents());
    }

    // 3. "P" to WAITSYNC.
    std::vector<qint64> latencies;
    latencies.reserve(size_t(syncRounds));
    std::atomic<bool> done{false};
    // The driver needs its own thread because the main thread has to keep processing events
    // meanwhile. The blocking call waits for the emulator's thread, which also keeps the reference
    // to the local sentNs valid.
    std::thread driver([&] {
        QThread::msleep(100);
        for (int i = 0; i < syncRounds; ++i) {
            const quint64 target = counter.syncs.load() + 1;
            std::atomic<qint64> sentNs{0};
            QMetaObject::invokeMethod(emu, [emu, &sentNs] {
                sentNs.store(nowNs());
                emu->writeNow(QByteArrayLiteral("P"));
            }, Qt::BlockingQueuedConnection);
            const qint64 deadline = nowNs() + 1000000000LL;
            // Polling adds nothing to the measured latency, since the end time is taken inside
            // WAITSYNC and not when this loop notices it.
            while (counter.syncs.load() < target && nowNs() < deadline)
                std::this_thread::yield();
            if (counter.syncs.load() >= target)
                latencies.push_back(counter.syncNs.load() - sentNs.load());
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        done.store(true);
    });
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // The latencies vector is filled by the driver without a lock, so it may be read only after
    // this join.
    driver.join();

    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        // Picks the sample at the truncated rank and converts ns to us. With 2000 samples, q =
        // 0.99 gives 1979.01 and so index 1979, and q = 1 gives the last, largest one.
        auto at = [&](double q) { return double(latencies[size_t(q * double(latencies.size() - 1))]) / 1000.0; };
        std::printf("%-44s %9zu syncs: median %.1f us, p90 %.1f us, p99 %.1f us, max %.1f us\n",
                    "\"P\" written to WAITSYNC entered", latencies.size(), at(0.5), at(0.9), at(0.99), at(1.0));
    }
    if (latencies.size() != size_t(syncRounds))
        std::printf("  %zu syncs were not delivered within 1 s\n", size_t(syncRounds) - latencies.size());

    clearPanelReceiver(PanelReceiver::Atencion);
    link.close();
    // The emulator is closed on its own thread, and the blocking call makes sure of that before
    // the thread is told to quit. The deferred deletion is carried out at the latest as that
    // thread finishes.
    QMetaObject::invokeMethod(emu, [emu] { emu->close(); emu->deleteLater(); }, Qt::BlockingQueuedConnection);
    emuThread.quit();
    emuThread.wait();
    return 0;
}

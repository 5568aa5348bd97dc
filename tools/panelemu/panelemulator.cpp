// Panel emulator (pseudo-terminal speaking the panel protocol).
#include "panelemu/panelemulator.h"

#include <algorithm>

#include <QFile>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace klov {

namespace {

constexpr int kMaxPanelTime = 0xFEFF; // 0xFEFE + the carry bit: the largest time a frame can carry
constexpr size_t kMaxQueuedSyncs = 64; // display frames the station has not taken are dropped beyond this
// After a write the bytes need a moment to reach the station's side of the terminal; only then
// does an empty input queue mean that the station has taken them.
constexpr qint64 kSettleMs = 2;

QString errnoText(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

PanelEmulator::PanelEmulator(QObject *parent)
    : QObject(parent)
{
    m_since.start();
    m_panelClock.start();
    m_pumpTimer = new QTimer(this);
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pumpTimer, &QTimer::timeout, this, &PanelEmulator::pump);
    m_streamTimer = new QTimer(this);
    m_streamTimer->setSingleShot(true);
    m_streamTimer->setTimerType(Qt::PreciseTimer);
    connect(m_streamTimer, &QTimer::timeout, this, &PanelEmulator::streamTick);
    m_scriptTimer = new QTimer(this);
    m_scriptTimer->setSingleShot(true);
    m_scriptTimer->setTimerType(Qt::PreciseTimer);
    connect(m_scriptTimer, &QTimer::timeout, this, &PanelEmulator::runScript);
}

PanelEmulator::~PanelEmulator()
{
    close();
}

bool PanelEmulator::open()
{
    close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0) {
        m_error = errnoText("posix_openpt");
        return false;
    }
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = errnoText("grantpt/unlockpt");
        close();
        return false;
    }
    const char *name = ::ptsname(m_master);
    if (!name) {
        m_error = errnoText("ptsname");
        close();
        return false;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // The emulator keeps the station's side open itself: the terminal then survives the station
    // closing and reopening it, and the emulator can see how much the station has not read yet.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slave < 0) {
        m_error = errnoText("open slave");
        close();
        return false;
    }
    termios tio {};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B38400);
        ::cfsetospeed(&tio, B38400);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PanelEmulator::onReadable);
    return true;
}

void PanelEmulator::close()
{
    m_pumpTimer->stop();
    m_streamTimer->stop();
    m_scriptTimer->stop();
    m_streaming = false;
    m_scriptRunning = false;
    m_queue.clear();
    m_xAnswers.clear();
    delete m_notifier;
    m_notifier = nullptr;
    if (!m_linkPath.isEmpty()) {
        QFile::remove(m_linkPath);
        m_linkPath.clear();
    }
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = -1;
    m_master = -1;
    m_slavePath.clear();
}

bool PanelEmulator::makeLink(const QString &linkPath)
{
    if (!isOpen()) {
        m_error = QStringLiteral("the pseudo-terminal is not open");
        return false;
    }
    const QByteArray link = QFile::encodeName(linkPath);
    ::unlink(link.constData());
    if (::symlink(QFile::encodeName(m_slavePath).constData(), link.constData()) != 0) {
        m_error = errnoText("symlink");
        return false;
    }
    m_linkPath = linkPath;
    return true;
}

QByteArray PanelEmulator::frame(int buttons, int timeMs, int valueLeft, int valueRight)
{
    const int t = qBound(0, timeMs, kMaxPanelTime);
    int high = t / 256;
    int low = t % 256;
    int code = buttons & 0x0F;
    if (low == 0xFF) { // 0xFF is the terminator: send one less and the carry bit
        low = 0xFE;
        code |= 0x80;
    }
    QByteArray f(6, '\0');
    f[0] = char(high);
    f[1] = char(low);
    f[2] = char(code);
    f[3] = char(qBound(0, valueLeft, 254));
    f[4] = char(qBound(0, valueRight, 254));
    f[5] = char(0xFF);
    return f;
}

int PanelEmulator::panelTimeMs() const
{
    return int(qMin<qint64>(m_panelClock.elapsed(), kMaxPanelTime));
}

int PanelEmulator::clampedPanelTime(int timeMs) const
{
    return timeMs < 0 ? panelTimeMs() : qMin(timeMs, kMaxPanelTime);
}

void PanelEmulator::send(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !isOpen())
        return;
    m_queue.push_back(Chunk{bytes, 0, false});
    pump();
}

void PanelEmulator::writeNow(const QByteArray &bytes)
{
    if (!isOpen())
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            // The terminal is full: wait a little for the station to read, then give up.
            pollfd p {m_master, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0) {
                m_error = QStringLiteral("the station does not read: %1 bytes dropped").arg(bytes.size() - done);
                break;
            }
        } else if (n < 0 && errno != EINTR) {
            m_error = errnoText("write");
            break;
        }
    }
    m_lastWriteMs = m_since.elapsed();
}

bool PanelEmulator::stationHasTaken() const
{
    if (m_since.elapsed() - m_lastWriteMs < kSettleMs)
        return false;
    int waiting = 0;
    if (::ioctl(m_slave, FIONREAD, &waiting) != 0)
        return true;
    return waiting == 0;
}

void PanelEmulator::schedulePump(int ms)
{
    if (!m_pumpTimer->isActive() || m_pumpTimer->remainingTime() > ms)
        m_pumpTimer->start(qMax(0, ms));
}

void PanelEmulator::pump()
{
    while (!m_queue.empty() && isOpen()) {
        auto it = m_queue.begin();
        if (it->sync && m_syncHold && m_syncHold()) {
            it = std::find_if(m_queue.begin(), m_queue.end(), [](const Chunk &c) { return !c.sync; });
            if (it == m_queue.end()) {
                schedulePump(1);
                return;
            }
        }
        const qint64 now = m_since.elapsed();
        const qint64 due = m_lastWriteMs + it->delayMs;
        if (due > now) {
            schedulePump(int(due - now));
            return;
        }
        if (!stationHasTaken()) {
            schedulePump(1);
            return;
        }
        const Chunk chunk = *it;
        m_queue.erase(it);
        writeNow(chunk.bytes);
        if (chunk.sync)
            ++m_syncsSent;
    }
}

void PanelEmulator::press(int buttons, int timeMs)
{
    m_buttons = buttons & 0x0F;
    send(frame(m_buttons, clampedPanelTime(timeMs), currentLeft(), currentRight()));
}

void PanelEmulator::release(int timeMs)
{
    m_buttons = 0;
    send(frame(0, clampedPanelTime(timeMs), currentLeft(), currentRight()));
}

void PanelEmulator::setKnobs(int left, int right, bool sendNow)
{
    m_knobL = qBound(0, left, 254);
    m_knobR = qBound(0, right, 254);
    if (sendNow && m_mode == KnobMode)
        send(frame(m_buttons, panelTimeMs(), currentLeft(), currentRight()));
}

void PanelEmulator::setLevers(int left, int right, bool sendNow)
{
    m_leverL = qBound(0, left, 254);
    m_leverR = qBound(0, right, 254);
    if (sendNow && m_mode == LeverMode)
        send(frame(m_buttons, panelTimeMs(), currentLeft(), currentRight()));
}

void PanelEmulator::answerNextX(int buttons, int pressTimeMs, int releaseTimeMs, int holdMs)
{
    holdMs = qMax(0, holdMs);
    if (releaseTimeMs < 0)
        releaseTimeMs = pressTimeMs + holdMs;
    m_xAnswers.push_back(XAnswer{buttons & 0x0F, qBound(0, pressTimeMs, kMaxPanelTime),
                                 qBound(0, releaseTimeMs, kMaxPanelTime), holdMs});
}

void PanelEmulator::setFps(int fps)
{
    m_fps = qBound(1, fps, 1000);
    if (m_streaming) {
        m_streamStartMs = m_since.elapsed();
        m_streamFrames = 0;
    }
}

void PanelEmulator::streamTick()
{
    if (!m_streaming || !isOpen())
        return;
    const qint64 now = m_since.elapsed();
    const quint64 due = quint64((now - m_streamStartMs) * m_fps / 1000);
    while (m_streamFrames < due) {
        ++m_streamFrames;
        size_t queuedSyncs = 0;
        for (const Chunk &c : m_queue)
            queuedSyncs += c.sync ? 1 : 0;
        if (queuedSyncs < kMaxQueuedSyncs || (m_syncHold && m_syncHold()))
            m_queue.push_back(Chunk{QByteArrayLiteral("P"), 0, true});
    }
    pump();
    const qint64 nextDue = m_streamStartMs + qint64((m_streamFrames + 1) * 1000 / quint64(m_fps));
    m_streamTimer->start(int(qMax<qint64>(0, nextDue - now)));
}

void PanelEmulator::onReadable()
{
    char buf[256];
    QByteArray data;
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            data.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (data.isEmpty())
        return;
    m_received.append(data);
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        // "F" and "FY" share their first letter; the station writes "FY" in one write.
        if (c == 'F' && i + 1 < data.size() && data.at(i + 1) == 'Y') {
            handleCommand(QByteArrayLiteral("FY"));
            ++i;
        } else {
            handleCommand(QByteArray(1, c));
        }
    }
}

void PanelEmulator::handleCommand(const QByteArray &command)
{
    m_commands.append(command);
    if (command == "F") {
        // The panel's reset: the display-frame stream stops, frames not yet taken are dropped.
        m_streaming = false;
        m_streamTimer->stop();
        for (auto it = m_queue.begin(); it != m_queue.end();)
            it = it->sync ? m_queue.erase(it) : it + 1;
        if (m_answerPresence)
            send(QByteArrayLiteral("O"));
    } else if (command == "FY") {
        restartPanelClock();
        m_streaming = true;
        m_streamStartMs = m_since.elapsed();
        m_streamFrames = 0;
        m_streamTimer->start(1000 / m_fps);
    } else if (command == "X" || command == "V") {
        if (m_answerSync)
            m_queue.push_back(Chunk{QByteArrayLiteral("P"), 0, true});
        if (command == "X") {
            restartPanelClock();
            if (!m_xAnswers.empty()) {
                const XAnswer a = m_xAnswers.front();
                m_xAnswers.pop_front();
                m_buttons = a.buttons;
                m_queue.push_back(Chunk{frame(a.buttons, a.pressTimeMs, currentLeft(), currentRight()), 0, false});
                m_buttons = 0;
                m_queue.push_back(Chunk{frame(0, a.releaseTimeMs, currentLeft(), currentRight()), a.holdMs, false});
            }
        }
        pump();
    } else if (command == "A" || command == "B") {
        m_mode = command == "A" ? KnobMode : LeverMode;
        send(frame(m_buttons, panelTimeMs(), currentLeft(), currentRight()));
    }
    emit commandReceived(command);
    if (m_scriptRunning && !m_awaiting.isEmpty() && command == m_awaiting) {
        m_awaiting.clear();
        QTimer::singleShot(0, this, &PanelEmulator::runScript);
    }
}

void PanelEmulator::clearReceived()
{
    m_received.clear();
    m_commands.clear();
}

bool PanelEmulator::parseScript(const QString &text, QList<Step> *steps, QString *error)
{
    QList<Step> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        QList<int> nums;
        bool numbersOk = true;
        const bool hexArgs = w.at(0) == QLatin1String("raw");
        for (int i = 1; i < w.size() && !hexArgs && w.at(0) != QLatin1String("await"); ++i) {
            bool ok = false;
            nums.append(w.at(i).toInt(&ok));
            numbersOk = numbersOk && ok;
        }
        if (!numbersOk)
            return fail(QStringLiteral("not a number"));
        const QString &verb = w.at(0);
        Step s;
        auto need = [&](int min, int max) { return nums.size() >= min && nums.size() <= max; };
        if (verb == QLatin1String("wait") && need(1, 1)) {
            s.kind = Step::Wait;
            s.ms = nums[0];
        } else if (verb == QLatin1String("press") && need(1, 2)) {
            s.kind = Step::Press;
            s.buttons = nums[0];
            s.timeMs = nums.size() > 1 ? nums[1] : -1;
        } else if (verb == QLatin1String("release") && need(0, 1)) {
            s.kind = Step::Release;
            s.timeMs = nums.isEmpty() ? -1 : nums[0];
        } else if ((verb == QLatin1String("knobs") || verb == QLatin1String("levers")) && need(2, 2)) {
            s.kind = verb == QLatin1String("knobs") ? Step::Knobs : Step::Levers;
            s.left = nums[0];
            s.right = nums[1];
        } else if (verb == QLatin1String("sync") && need(0, 0)) {
            s.kind = Step::Sync;
        } else if (verb == QLatin1String("presence") && need(0, 0)) {
            s.kind = Step::Presence;
        } else if (verb == QLatin1String("raw") && w.size() > 1) {
            s.kind = Step::Raw;
            for (int i = 1; i < w.size(); ++i) {
                bool ok = false;
                const int b = w.at(i).toInt(&ok, 16);
                if (!ok || b < 0 || b > 255)
                    return fail(QStringLiteral("not a byte: ") + w.at(i));
                s.bytes.append(char(b));
            }
        } else if (verb == QLatin1String("x") && need(2, 4)) {
            s.kind = Step::AnswerX;
            s.buttons = nums[0];
            s.timeMs = nums[1];
            s.ms = nums.size() > 2 ? nums[2] : 100;
            s.releaseTimeMs = nums.size() > 3 ? nums[3] : -1;
        } else if (verb == QLatin1String("await") && w.size() == 2) {
            s.kind = Step::WaitCommand;
            s.bytes = w.at(1).toLatin1();
        } else {
            return fail(QStringLiteral("unknown step: ") + line.simplified());
        }
        out.append(s);
    }
    if (steps)
        *steps = out;
    return true;
}

bool PanelEmulator::loadScript(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QList<Step> steps;
    if (!parseScript(QString::fromUtf8(f.readAll()), &steps, error))
        return false;
    playScript(steps);
    return true;
}

void PanelEmulator::playScript(const QList<Step> &steps)
{
    m_script = steps;
    m_scriptIndex = 0;
    m_scriptRunning = true;
    m_awaiting.clear();
    m_scriptTimer->start(0);
}

void PanelEmulator::runScript()
{
    while (m_scriptRunning && m_awaiting.isEmpty()) {
        if (m_scriptIndex >= m_script.size()) {
            m_scriptRunning = false;
            emit scriptFinished();
            return;
        }
        const Step s = m_script.at(m_scriptIndex++);
        switch (s.kind) {
        case Step::Wait:
            m_scriptTimer->start(qMax(0, s.ms));
            return;
        case Step::Press:
            press(s.buttons, s.timeMs);
            break;
        case Step::Release:
            release(s.timeMs);
            break;
        case Step::Knobs:
            setKnobs(s.left, s.right);
            break;
        case Step::Levers:
            setLevers(s.left, s.right);
            break;
        case Step::Sync:
            sendSync();
            break;
        case Step::Presence:
            sendPresence();
            break;
        case Step::Raw:
            send(s.bytes);
            break;
        case Step::AnswerX:
            answerNextX(s.buttons, s.timeMs, s.releaseTimeMs, s.ms);
            m_awaiting = QByteArrayLiteral("X");
            return;
        case Step::WaitCommand:
            m_awaiting = s.bytes;
            return;
        }
    }
}

} // namespace klov

#pragma once
// Panel emulator: a pseudo-terminal that speaks the control panel's protocol, for the station's
// tests and for running the station without a panel.
//
// The station opens slavePath() (or a symlink made with makeLink()) as its panel device. The
// emulator answers the station's commands as the panel does:
//   "F"        presence byte "O"; stops the display-frame stream
//   "X", "V"   sync byte "P" (after "X" the panel clock restarts: press times count from here)
//   "FY"       panel clock restarts; then "P" once per display frame at fps() until the next "F"
//   "A", "B"   knob mode / lever mode; a frame with the mode's current values follows
//   "v"        nothing
// and sends 6-byte input frames: time high byte, time low byte, input code (bit 0 left hand,
// bit 1 right hand, bit 2 left pedal, bit 3 right pedal, bit 7 add one to the time), left value,
// right value, 0xFF.
//
// Every chunk the emulator sends is written only after the station has taken the previous one
// from the port, so each chunk reaches the station as a receive event of its own (a press and the
// following release are never merged into one event). send() with several frames in one chunk
// gives one read with several frames.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace klov {

class PanelEmulator : public QObject {
    Q_OBJECT
public:
    enum Mode { KnobMode, LeverMode };

    // One step of a script (see parseScript()).
    struct Step {
        enum Kind { Wait, Press, Release, Knobs, Levers, Sync, Presence, Raw, AnswerX, WaitCommand };
        Kind kind = Wait;
        int ms = 0;           // Wait: pause; AnswerX: hold time before the release
        int buttons = 0;      // Press, AnswerX
        int timeMs = -1;      // Press, Release, AnswerX: panel time (-1: time on the panel clock)
        int releaseTimeMs = -1; // AnswerX: panel time of the release (-1: press time + hold)
        int left = 0, right = 0; // Knobs, Levers
        QByteArray bytes;     // Raw bytes; WaitCommand: the command awaited
    };

    explicit PanelEmulator(QObject *parent = nullptr);
    ~PanelEmulator() override;

    // Opens the pseudo-terminal (raw mode). False with errorString() on failure.
    bool open();
    void close();
    bool isOpen() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }
    // Makes (or replaces) a symlink at linkPath that points at slavePath().
    bool makeLink(const QString &linkPath);
    QString errorString() const { return m_error; }

    // The panel's 6-byte input frame. timeMs 0 to 65279 (larger values are sent as 65279); a time
    // whose low byte would be 0xFF is sent as low byte 0xFE with bit 7 of the input code set.
    // buttons 0 to 15; values 0 to 254 (larger values are sent as 254).
    static QByteArray frame(int buttons, int timeMs, int valueLeft, int valueRight);

    // ---- Panel to station
    void send(const QByteArray &bytes); // one chunk, queued behind the chunks not yet taken
    void sendPresence() { send(QByteArrayLiteral("O")); }
    void sendSync() { send(QByteArrayLiteral("P")); }
    // A frame with these inputs and the current mode's values; timeMs -1: the panel clock.
    void press(int buttons, int timeMs = -1);
    void release(int timeMs = -1);
    // Current knob / lever values; sent at once in a frame when that mode is current and send is true.
    void setKnobs(int left, int right, bool send = true);
    void setLevers(int left, int right, bool send = true);
    int knob(bool left) const { return left ? m_knobL : m_knobR; }
    int lever(bool left) const { return left ? m_leverL : m_leverR; }
    Mode mode() const { return m_mode; }
    int buttons() const { return m_buttons; }
    // Writes at once, bypassing the queue (measurements).
    void writeNow(const QByteArray &bytes);

    // ---- Answers
    void setAnswerPresence(bool on) { m_answerPresence = on; } // "O" after "F" (default on)
    void setAnswerSync(bool on) { m_answerSync = on; }         // "P" after "X"/"V" (default on)
    // The next "X" is answered with "P", then a press of buttons at panel time pressTimeMs, then
    // (holdMs later) the release at panel time releaseTimeMs (-1: pressTimeMs + holdMs).
    // Answers queue up: each "X" takes the next one.
    void answerNextX(int buttons, int pressTimeMs, int releaseTimeMs = -1, int holdMs = 20);
    int pendingXAnswers() const { return int(m_xAnswers.size()); }

    // ---- Display-frame stream after "FY"
    void setFps(int fps);
    int fps() const { return m_fps; }
    bool streaming() const { return m_streaming; }
    quint64 syncsSent() const { return m_syncsSent; }
    // While `hold` answers true, display frames are not written (they wait in the queue, none is
    // dropped); presses, releases and knob frames sent meanwhile go ahead of them. A scripted run
    // holds the stream at a chosen display frame to send its press exactly there. Empty: never.
    void setSyncHold(std::function<bool()> hold) { m_syncHold = std::move(hold); }
    // Milliseconds since the last "X" frame or "FY" (the time the panel reports with a press).
    int panelTimeMs() const;

    // ---- Script
    // One step a line; "#" starts a comment. Times in ms, masks and values as decimal numbers.
    //   wait MS                     pause
    //   press MASK [TIME]           inputs MASK pressed (TIME: panel time; default the panel clock)
    //   release [TIME]              all inputs released
    //   knobs LEFT RIGHT            knob values (a frame follows in knob mode)
    //   levers LEFT RIGHT           lever values (a frame follows in lever mode)
    //   sync                        a "P"
    //   presence                    an "O"
    //   raw HEX HEX ...             bytes as they are
    //   x MASK TIME [HOLD [RTIME]]  wait for the next "X", answer it: "P", press MASK at panel
    //                               time TIME, release HOLD ms later (default 100) at RTIME
    //   await CMD                   wait until the station sends CMD ("F", "FY", "A", ...)
    static bool parseScript(const QString &text, QList<Step> *steps, QString *error);
    bool loadScript(const QString &path, QString *error);
    void playScript(const QList<Step> &steps);
    bool scriptRunning() const { return m_scriptRunning; }

    // ---- What the station sent
    QByteArray received() const { return m_received; }
    QList<QByteArray> commands() const { return m_commands; }
    void clearReceived();

signals:
    void commandReceived(const QByteArray &command);
    void scriptFinished();

private:
    void onReadable();
    void handleCommand(const QByteArray &command);
    void pump();
    void schedulePump(int ms);
    void streamTick();
    void runScript();
    int clampedPanelTime(int timeMs) const;
    int currentLeft() const { return m_mode == KnobMode ? m_knobL : m_leverL; }
    int currentRight() const { return m_mode == KnobMode ? m_knobR : m_leverR; }
    void restartPanelClock() { m_panelClock.start(); }
    bool stationHasTaken() const;

    struct Chunk {
        QByteArray bytes;
        int delayMs = 0;   // at least this long after the previous write
        bool sync = false;
    };
    struct XAnswer {
        int buttons, pressTimeMs, releaseTimeMs, holdMs;
    };

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
    QString m_error;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_pumpTimer = nullptr;
    QTimer *m_streamTimer = nullptr;
    QTimer *m_scriptTimer = nullptr;
    QElapsedTimer m_since;
    QElapsedTimer m_panelClock;
    qint64 m_lastWriteMs = -1000;

    std::deque<Chunk> m_queue;
    std::function<bool()> m_syncHold;
    std::deque<XAnswer> m_xAnswers;
    QByteArray m_received;
    QList<QByteArray> m_commands;

    Mode m_mode = KnobMode;
    int m_buttons = 0;
    int m_knobL = 127, m_knobR = 127, m_leverL = 127, m_leverR = 127;
    bool m_answerPresence = true;
    bool m_answerSync = true;

    int m_fps = 60;
    bool m_streaming = false;
    qint64 m_streamStartMs = 0;
    quint64 m_streamFrames = 0;
    quint64 m_syncsSent = 0;

    QList<Step> m_script;
    int m_scriptIndex = 0;
    bool m_scriptRunning = false;
    QByteArray m_awaiting;   // script waits for this command ("X" for an x step)
};

} // namespace klov

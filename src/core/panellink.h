#pragma once
// Control-panel serial link: the station's side of the panel (two hand buttons, two pedals, two
// knobs or two levers) on its serial port. The receive handler reassembles the panel's 6-byte
// input frames, decodes them into the panel fields below and calls the entry points of the open
// test window (or of the component check) through PanelEventTarget.
//
// Panel to station:  "O" presence, "P" display sync, 6-byte input frames ending in 0xFF.
// Station to panel:  "F", "A", "B", "X", "V", "v", "FY" (written as text, no terminator).
#include "platform/sinks.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

class QSerialPort;

namespace klov {

// What a test window (or the component check) receives from the panel. Every entry point has an
// empty default, so a window implements only the ones its test uses. During a call the window
// reads PANELLINK.POINTBOTON, POINTVIZQ, POINTVDER and POINTBOTONPUSH (POINTBOTONPUSH still
// holds its value from before this press or release).
class PanelEventTarget {
public:
    virtual ~PanelEventTarget() = default;
    // An input was pressed, or the set of pressed inputs changed while one is held.
    // CAPTURETIEMPO: the time in ms the panel measured (from the last "X" frame, or from "FY").
    virtual void ONPRESIONAR(quint32 CAPTURETIEMPO) { Q_UNUSED(CAPTURETIEMPO); }
    // All inputs released. CAPTURETIEMPO is the panel's time of the release; only the braking
    // test uses it, the others ignore it.
    virtual void ONSOLTAR(quint32 CAPTURETIEMPO) { Q_UNUSED(CAPTURETIEMPO); }
    // The panel sent its display-sync byte "P".
    virtual void WAITSYNC() {}
    // Knob or lever values changed (two-hand road run or component check).
    virtual void CHANGEPERILLAS() {}
};

// The receivers of panel events, in the order in which the link calls them. WAITSYNC goes to
// Atencion, Reacciones, Frenado, Percepcion, TesteoComponentes; ONPRESIONAR and ONSOLTAR to all
// seven; CHANGEPERILLAS to Bimanual, BimanualGruesa, TesteoComponentes. A receiver that is not
// set (nullptr) is skipped.
enum class PanelReceiver {
    Atencion = 0,
    Reacciones,
    Frenado,
    Bimanual,
    BimanualGruesa,
    Percepcion,
    TesteoComponentes,
};
constexpr int PanelReceiverCount = 7;

// The test sequencer sets the running test's receiver while its window is shown, the settings
// window sets TesteoComponentes while the component check is shown; both clear it afterwards.
void setPanelReceiver(PanelReceiver receiver, PanelEventTarget *target);
void clearPanelReceiver(PanelReceiver receiver);
PanelEventTarget *panelReceiver(PanelReceiver receiver);

// Sets a receiver for the lifetime of the guard (clears it on destruction, also on an exception).
class PanelReceiverScope {
public:
    PanelReceiverScope(PanelReceiver receiver, PanelEventTarget *target);
    ~PanelReceiverScope();
    PanelReceiverScope(const PanelReceiverScope &) = delete;
    PanelReceiverScope &operator=(const PanelReceiverScope &) = delete;

private:
    PanelReceiver m_receiver;
};

// The decoded panel state and the link's own state (unit state of the main window).
struct PanelLinkUnit {
    // Decoded fields of the last frame
    quint8 POINTBYTE2 = 0;        // time, high byte as received
    quint8 POINTBYTE = 0;         // time, low byte as received
    quint16 POINTTIEMPO = 0;      // panel-measured time in ms
    qint32 POINTBOTON = 0;        // pressed inputs: 1 left hand, 2 right hand, 4 left pedal, 8 right pedal
    qint32 POINTVIZQ = 0;         // left knob or lever, 0 to 254
    qint32 POINTVDER = 0;         // right knob or lever, 0 to 254
    bool POINTBOTONPUSH = false;  // true after a press (or change) was dispatched, false after a release
    qint32 VERIFICARPANEL = 0;    // 1 once the presence byte "O" arrived

    // The port every station command goes through (the link itself once opened; tests may put a
    // fake here). nullptr: no link; use panelSend() to write safely.
    PanelSink *SDPOSERIALCONEX = nullptr;
    bool VSYNC = true;            // painting is tied to the panel's sync byte

    // Frame reassembly and dispatch
    qint32 TAMTRAMA = 6;          // frame length and ring size
    quint8 TRAMA[6] = {0, 0, 0, 0, 0, 0};
    qint32 CONTER_DATO = 0;       // ring write index, 0 to TAMTRAMA - 1
    bool FINALTRAMA = false;      // a frame was completed in the current receive event
    qint32 PUSH = 0;              // 2 all released, 1 an input held, 0 before the link reset (nothing dispatched)
    qint32 MEMOBOTON = 0;         // input mask of the last dispatched press
    qint32 MEMOPOINTVIZQ = 0;     // knob values last delivered to CHANGEPERILLAS
    qint32 MEMOPOINTVDER = 0;
    bool PERILLASBIMANUAL = false;      // two-hand road run: knob changes delivered, buttons held back
    bool MODOTESTEOCOMPONENTES = false; // component check open: knob and button changes delivered

    // Receivers (see PanelReceiver)
    PanelEventTarget *RECEPTORES[PanelReceiverCount] = {};

    void reset() { *this = PanelLinkUnit(); }
};

extern PanelLinkUnit PANELLINK;

// Writes a command through PANELLINK.SDPOSERIALCONEX; does nothing when there is no link.
void panelSend(const QByteArray &command);

// The link's protocol reset of start-up step 1: VERIFICARPANEL := 0, TAMTRAMA := 6, "F" to the
// panel, PUSH := 2, PERILLASBIMANUAL := false, POINTBYTE := POINTBYTE2 := 0, empty ring.
void resetPanelProtocol();

// One receive event on the given bytes (the bytes waiting at the port, in order): handles a
// leading "P" alone, or takes at most 20 bytes into the ring, decodes completed frames and
// dispatches the last one. Returns how many bytes it took (0 for no bytes); the caller keeps the
// rest for the next event.
qsizetype panelReceiveEvent(const char *data, qsizetype size);

// The serial port of the panel and its receive handler.
class PanelLink : public QObject, public PanelSink {
    Q_OBJECT
public:
    explicit PanelLink(QObject *parent = nullptr);
    ~PanelLink() override;

    // Opens the device at 38400 baud, 8N1, no flow control, and makes this link
    // PANELLINK.SDPOSERIALCONEX. When the port cannot be opened the operator is told
    // "Could not open device " + device (once) and false is returned; the station then runs
    // without a panel (VERIFICARPANEL stays 0).
    bool open(const QString &device);
    bool open(); // on klov::panelDevice()
    void close();
    bool isOpen() const;
    QString device() const { return m_device; }

    // Writes the command's bytes to the port (nothing when the port is closed).
    void sendPanel(const QByteArray &command) override;

    // The receive handler: one receive event on the bytes waiting. Bytes it leaves (after a "P"
    // or beyond 20) are handled by a new event queued at once.
    void SdpoSerial1RxData();

    // Counters for tests and measurements.
    quint64 bytesReceived() const { return m_bytesReceived; }
    quint64 receiveEvents() const { return m_events; }
    qsizetype bytesWaiting() const { return m_waiting.size() - m_offset; }

signals:
    // After each receive event that took bytes.
    void eventProcessed();

private:
    void readPort();
    void pullPort();
    void scheduleEvent();

    QSerialPort *m_port = nullptr;
    QString m_device;
    QByteArray m_waiting;
    qsizetype m_offset = 0;
    bool m_scheduled = false;
    quint64 m_bytesReceived = 0;
    quint64 m_events = 0;
};

} // namespace klov

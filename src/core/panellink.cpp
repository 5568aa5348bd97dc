#include "core/panellink.h"

#include "platform/dialogs.h"
#include "platform/paths.h"

#include <QMetaObject>
#include <QSerialPort>

namespace klov {

PanelLinkUnit PANELLINK;

namespace {

// One receive event takes at most this many bytes, so the GUI thread gets back to its loop
// between bursts.
constexpr qsizetype kBytesPerEvent = 20;
constexpr quint8 kTerminator = 0xFF;
constexpr char kPresence = 'O';
constexpr char kSync = 'P';

constexpr PanelReceiver kSyncList[] = {PanelReceiver::Atencion, PanelReceiver::Reacciones,
                                       PanelReceiver::Frenado, PanelReceiver::Percepcion,
                                       PanelReceiver::TesteoComponentes};
constexpr PanelReceiver kButtonList[] = {PanelReceiver::Atencion, PanelReceiver::Reacciones,
                                         PanelReceiver::Frenado, PanelReceiver::Bimanual,
                                         PanelReceiver::BimanualGruesa, PanelReceiver::Percepcion,
                                         PanelReceiver::TesteoComponentes};
constexpr PanelReceiver kKnobList[] = {PanelReceiver::Bimanual, PanelReceiver::BimanualGruesa,
                                       PanelReceiver::TesteoComponentes};

// The receiver is looked up again for every call, so a receiver cleared by an earlier call of the
// same dispatch is not called.
template<typename List, typename Call>
void dispatch(const List &list, Call call)
{
    for (PanelReceiver r : list) {
        if (PanelEventTarget *target = PANELLINK.RECEPTORES[int(r)])
            call(target, r);
    }
}

int ringSlot(int i)
{
    const int n = PANELLINK.TAMTRAMA;
    return ((i % n) + n) % n;
}

void decodeFrame(int terminatorSlot)
{
    PanelLinkUnit &u = PANELLINK;
    u.POINTVDER = u.TRAMA[ringSlot(terminatorSlot - 1)];
    u.POINTVIZQ = u.TRAMA[ringSlot(terminatorSlot - 2)];
    u.POINTBOTON = u.TRAMA[ringSlot(terminatorSlot - 3)];
    u.POINTBYTE = u.TRAMA[ringSlot(terminatorSlot - 4)];
    u.POINTBYTE2 = u.TRAMA[ringSlot(terminatorSlot - 5)];
    u.POINTTIEMPO = quint16(256 * u.POINTBYTE2 + u.POINTBYTE);
    if (u.POINTBOTON >= 128) {
        u.POINTTIEMPO = quint16((u.POINTTIEMPO + 1) % 65536);
        u.POINTBOTON -= 128;
    }
    u.FINALTRAMA = true;
}

void putInRing(quint8 byte)
{
    PanelLinkUnit &u = PANELLINK;
    if (u.TAMTRAMA != 6) // the ring has six slots; anything else is a corrupted state
        u.TAMTRAMA = 6;
    if (u.CONTER_DATO < 0 || u.CONTER_DATO >= u.TAMTRAMA)
        u.CONTER_DATO = 0;
    u.TRAMA[u.CONTER_DATO] = byte;
    if (byte == kTerminator)
        decodeFrame(u.CONTER_DATO);
    u.CONTER_DATO = (u.CONTER_DATO + 1) % u.TAMTRAMA;
}

void dispatchFrame()
{
    PanelLinkUnit &u = PANELLINK;
    // Knob or lever values first, then the buttons of the same frame.
    if (u.PERILLASBIMANUAL || u.MODOTESTEOCOMPONENTES) {
        if (u.POINTVDER != u.MEMOPOINTVDER || u.POINTVIZQ != u.MEMOPOINTVIZQ) {
            dispatch(kKnobList, [](PanelEventTarget *t, PanelReceiver) { t->CHANGEPERILLAS(); });
            u.MEMOPOINTVDER = u.POINTVDER;
            u.MEMOPOINTVIZQ = u.POINTVIZQ;
        }
    }
    if (!u.PERILLASBIMANUAL || u.MODOTESTEOCOMPONENTES) {
        const quint32 tiempo = u.POINTTIEMPO;
        if (u.POINTBOTON != 0 && u.PUSH == 2) {
            dispatch(kButtonList, [tiempo](PanelEventTarget *t, PanelReceiver) { t->ONPRESIONAR(tiempo); });
            u.PUSH = 1;
            u.MEMOBOTON = u.POINTBOTON;
            u.POINTBOTONPUSH = true;
        } else if (u.POINTBOTON == 0 && u.PUSH == 1) {
            // Only the braking test uses the release time.
            dispatch(kButtonList, [tiempo](PanelEventTarget *t, PanelReceiver) { t->ONSOLTAR(tiempo); });
            u.PUSH = 2;
            u.MEMOBOTON = 0;
            u.POINTBOTONPUSH = false;
        } else if (u.POINTBOTON != u.MEMOBOTON && u.PUSH == 1) {
            dispatch(kButtonList, [tiempo](PanelEventTarget *t, PanelReceiver) { t->ONPRESIONAR(tiempo); });
            u.PUSH = 1;
            u.MEMOBOTON = u.POINTBOTON;
            u.POINTBOTONPUSH = true;
        }
    }
}

} // namespace

void setPanelReceiver(PanelReceiver receiver, PanelEventTarget *target)
{
    PANELLINK.RECEPTORES[int(receiver)] = target;
}

void clearPanelReceiver(PanelReceiver receiver)
{
    PANELLINK.RECEPTORES[int(receiver)] = nullptr;
}

PanelEventTarget *panelReceiver(PanelReceiver receiver)
{
    return PANELLINK.RECEPTORES[int(receiver)];
}

PanelReceiverScope::PanelReceiverScope(PanelReceiver receiver, PanelEventTarget *target)
    : m_receiver(receiver)
{
    setPanelReceiver(receiver, target);
}

PanelReceiverScope::~PanelReceiverScope()
{
    clearPanelReceiver(m_receiver);
}

void panelSend(const QByteArray &command)
{
    if (PANELLINK.SDPOSERIALCONEX)
        PANELLINK.SDPOSERIALCONEX->sendPanel(command);
}

void resetPanelProtocol()
{
    PanelLinkUnit &u = PANELLINK;
    u.VERIFICARPANEL = 0;
    u.TAMTRAMA = 6;
    panelSend(QByteArrayLiteral("F"));
    u.PUSH = 2;
    u.PERILLASBIMANUAL = false;
    u.POINTBYTE = 0;
    u.POINTBYTE2 = 0;
    for (quint8 &b : u.TRAMA)
        b = 0;
    u.CONTER_DATO = 0;
    u.FINALTRAMA = false;
}

qsizetype panelReceiveEvent(const char *data, qsizetype size)
{
    if (size <= 0)
        return 0;
    PanelLinkUnit &u = PANELLINK;
    const char first = data[0];
    if (first == kSync) {
        dispatch(kSyncList, [](PanelEventTarget *t, PanelReceiver) { t->WAITSYNC(); });
        return 1;
    }
    if (first == kPresence)
        u.VERIFICARPANEL = 1;

    // Bytes after the first are ring data, whatever their value.
    const qsizetype taken = qMin(size, kBytesPerEvent);
    for (qsizetype i = 0; i < taken; ++i)
        putInRing(quint8(data[i]));

    if (u.FINALTRAMA)
        dispatchFrame();
    u.FINALTRAMA = false;
    return taken;
}

PanelLink::PanelLink(QObject *parent)
    : QObject(parent)
{
}

PanelLink::~PanelLink()
{
    close();
    if (PANELLINK.SDPOSERIALCONEX == this)
        PANELLINK.SDPOSERIALCONEX = nullptr;
}

bool PanelLink::open()
{
    return open(panelDevice());
}

bool PanelLink::open(const QString &device)
{
    close();
    m_device = device;
    m_port = new QSerialPort(this);
    m_port->setPortName(device);
    m_port->setBaudRate(QSerialPort::Baud38400);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    connect(m_port, &QSerialPort::readyRead, this, &PanelLink::readPort);
    // The link is the command sink even without a port: commands are then dropped.
    PANELLINK.SDPOSERIALCONEX = this;
    if (!m_port->open(QIODevice::ReadWrite)) {
        delete m_port;
        m_port = nullptr;
        Dialogs::message(QStringLiteral("Could not open device ") + device);
        return false;
    }
    return true;
}

void PanelLink::close()
{
    if (m_port) {
        m_port->close();
        delete m_port;
        m_port = nullptr;
    }
    m_waiting.clear();
    m_offset = 0;
}

bool PanelLink::isOpen() const
{
    return m_port && m_port->isOpen();
}

void PanelLink::sendPanel(const QByteArray &command)
{
    if (!isOpen())
        return;
    m_port->write(command);
}

void PanelLink::readPort()
{
    pullPort();
    SdpoSerial1RxData();
}

void PanelLink::pullPort()
{
    // The port does not signal again for bytes it already holds (nor while its signal is being
    // handled), so every event takes whatever the port has gathered.
    if (!m_port || m_port->bytesAvailable() <= 0)
        return;
    const QByteArray data = m_port->readAll();
    if (data.isEmpty())
        return;
    m_bytesReceived += quint64(data.size());
    if (m_offset > 0 && m_offset == m_waiting.size()) {
        m_waiting.clear();
        m_offset = 0;
    }
    m_waiting.append(data);
}

void PanelLink::SdpoSerial1RxData()
{
    // An entry point that opens a window of its own runs a nested event loop: data arriving then
    // waits until the current event is over (it is then handled by the event queued at the end
    // of the current one), as the panel's reader waits for the handler.
    static bool inEvent = false;
    if (inEvent)
        return;
    pullPort();
    if (bytesWaiting() <= 0)
        return;
    inEvent = true;
    struct Leave {
        bool &flag;
        ~Leave() { flag = false; }
    } leave{inEvent};
    const qsizetype taken = panelReceiveEvent(m_waiting.constData() + m_offset, bytesWaiting());
    m_offset += taken;
    ++m_events;
    if (m_offset >= m_waiting.size()) {
        m_waiting.clear();
        m_offset = 0;
    } else if (m_offset > 4096) {
        m_waiting.remove(0, m_offset);
        m_offset = 0;
    }
    pullPort();
    if (bytesWaiting() > 0)
        scheduleEvent();
    emit eventProcessed();
}

void PanelLink::scheduleEvent()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            SdpoSerial1RxData();
        },
        Qt::QueuedConnection);
}

} // namespace klov

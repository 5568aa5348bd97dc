#pragma once
// Panel fakes for tests that do not need the pseudo-terminal: a command sink that records what the
// station writes to the panel, and a feeder that runs the link's receive events on given bytes.
#include "panelemu/panelemulator.h"
#include "core/panellink.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace klov::testing {

// Put into PANELLINK.SDPOSERIALCONEX for the lifetime of the object.
class RecordingPanel : public PanelSink {
public:
    RecordingPanel() : m_previous(PANELLINK.SDPOSERIALCONEX) { PANELLINK.SDPOSERIALCONEX = this; }
    ~RecordingPanel() override
    {
        if (PANELLINK.SDPOSERIALCONEX == this)
            PANELLINK.SDPOSERIALCONEX = m_previous;
    }
    void sendPanel(const QByteArray &command) override { commands.append(command); }
    // "F,A,X,..." of every recorded command, in order.
    QString joined() const
    {
        QStringList out;
        for (const QByteArray &c : commands)
            out << QString::fromLatin1(c);
        return out.join(QLatin1Char(','));
    }
    QList<QByteArray> commands;

private:
    PanelSink *m_previous;
};

// Runs receive events on the bytes as if they had arrived in one read (a leading "P" alone, at
// most 20 bytes an event), until all are taken.
inline void feedPanel(const QByteArray &bytes)
{
    qsizetype at = 0;
    while (at < bytes.size())
        at += panelReceiveEvent(bytes.constData() + at, bytes.size() - at);
}

// The panel's 6-byte input frame (PanelEmulator::frame).
inline QByteArray panelFrame(int buttons, int timeMs, int left = 127, int right = 127)
{
    return PanelEmulator::frame(buttons, timeMs, left, right);
}

} // namespace klov::testing

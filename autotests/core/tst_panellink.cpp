// The panel link driven through the panel emulator's pseudo-terminal: frame decoding, the
// receive-event rules ("P" first, 20 bytes an event) and the dispatch rules.
#include "fakepanel.h"
#include "panelemu/panelemulator.h"
#include "core/panellink.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

using namespace klov;

namespace {

// Records every entry-point call with the panel fields the receiver sees during the call.
class RecordingTarget : public PanelEventTarget {
public:
    explicit RecordingTarget(QString name = QString(), QStringList *log = nullptr)
        : m_name(std::move(name)), m_log(log ? log : &own) {}
    void ONPRESIONAR(quint32 t) override
    {
        add(QStringLiteral("ONPRESIONAR %1 b=%2 push=%3").arg(t).arg(PANELLINK.POINTBOTON).arg(int(PANELLINK.POINTBOTONPUSH)));
        if (onPress)
            onPress();
    }
    void ONSOLTAR(quint32 t) override
    {
        add(QStringLiteral("ONSOLTAR %1 push=%2").arg(t).arg(int(PANELLINK.POINTBOTONPUSH)));
    }
    void WAITSYNC() override { add(QStringLiteral("WAITSYNC")); }
    void CHANGEPERILLAS() override
    {
        add(QStringLiteral("CHANGEPERILLAS %1,%2").arg(PANELLINK.POINTVIZQ).arg(PANELLINK.POINTVDER));
    }
    QStringList own;
    std::function<void()> onPress;

private:
    void add(const QString &s) { m_log->append(m_name.isEmpty() ? s : m_name + QLatin1Char(':') + s); }
    QString m_name;
    QStringList *m_log;
};

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(char(b));
    return out;
}

QByteArray frame(int buttons, int time, int l = 127, int r = 127)
{
    return PanelEmulator::frame(buttons, time, l, r);
}

enum class Start { AfterReset, BeforeReset, TwoHandRun, ComponentCheck };

} // namespace

Q_DECLARE_METATYPE(Start)

class TestPanelLink : public QObject {
    Q_OBJECT

private:
    PanelEmulator *emu = nullptr;
    PanelLink *link = nullptr;
    quint64 sent = 0;

    // Sends each chunk as its own read and waits until the link has handled all of it.
    void feed(const QList<QByteArray> &chunks)
    {
        for (const QByteArray &c : chunks) {
            emu->send(c);
            sent += quint64(c.size());
        }
        QTRY_COMPARE_WITH_TIMEOUT(link->bytesReceived(), sent, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(link->bytesWaiting(), qsizetype(0), 5000);
    }

    // The link's reset: "F" goes out and the emulator's presence answer has been taken.
    void resetLink()
    {
        resetPanelProtocol();
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.VERIFICARPANEL, 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(link->bytesWaiting(), qsizetype(0), 5000);
        sent = link->bytesReceived();
    }

private slots:
    void init()
    {
        PANELLINK.reset();
        emu = new PanelEmulator;
        QVERIFY2(emu->open(), qPrintable(emu->errorString()));
        link = new PanelLink;
        QVERIFY(link->open(emu->slavePath()));
        sent = 0;
    }

    void cleanup()
    {
        delete link;
        delete emu;
        link = nullptr;
        emu = nullptr;
        PANELLINK.reset();
    }

    void dispatch_data()
    {
        QTest::addColumn<Start>("start");
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("expected");
        using L = QList<QByteArray>;
        using S = QStringList;

        QTest::newRow("time and knob values") << Start::AfterReset << L{bytes({0x01, 0xF4, 0x01, 0x80, 0x80, 0xFF})}
                                             << S{"ONPRESIONAR 500 b=1 push=0"};
        QTest::newRow("bit 7 adds one to the time") << Start::AfterReset << L{bytes({0x01, 0xF3, 0x82, 0x00, 0x00, 0xFF})}
                                                    << S{"ONPRESIONAR 500 b=2 push=0"};
        QTest::newRow("frame split over two reads") << Start::AfterReset << L{bytes({0x01, 0xF4}), bytes({0x01, 0x80, 0x80, 0xFF})}
                                                    << S{"ONPRESIONAR 500 b=1 push=0"};
        QTest::newRow("frame split byte by byte")
            << Start::AfterReset << L{bytes({0x00}), bytes({0x64}), bytes({0x04}), bytes({0x01}), bytes({0x02}), bytes({0xFF})}
            << S{"ONPRESIONAR 100 b=4 push=0"};
        QTest::newRow("several frames in one read: only the last is dispatched")
            << Start::AfterReset << L{frame(1, 100) + frame(3, 200)} << S{"ONPRESIONAR 200 b=3 push=0"};
        QTest::newRow("sync byte alone") << Start::AfterReset << L{"P"} << S{"WAITSYNC"};
        QTest::newRow("sync bytes in one read each count") << Start::AfterReset << L{"PPP"} << S{"WAITSYNC", "WAITSYNC", "WAITSYNC"};
        QTest::newRow("sync first, frame after it in the same read")
            << Start::AfterReset << L{"P" + frame(4, 300)} << S{"WAITSYNC", "ONPRESIONAR 300 b=4 push=0"};
        QTest::newRow("sync after a partial frame")
            << Start::AfterReset << L{bytes({0x01, 0xF4, 0x01}), "P", bytes({0x80, 0x80, 0xFF})}
            << S{"WAITSYNC", "ONPRESIONAR 500 b=1 push=0"};
        // The time's high byte 0x50 first in an event is a sync; the frame then takes the byte
        // before it from the ring (the presence byte of the reset, 0x4F).
        QTest::newRow("time high byte P first in an event is taken for a sync")
            << Start::AfterReset << L{frame(1, 0x500A)} << S{"WAITSYNC", "ONPRESIONAR 20234 b=1 push=0"};
        QTest::newRow("P inside an event is frame data")
            << Start::AfterReset << L{bytes({0x00, 'P', 0x01, 0x10, 0x20, 0xFF})} << S{"ONPRESIONAR 80 b=1 push=0"};
        // 20 bytes: three frames and the time of a fourth; the "P" that follows starts a new event
        // and the rest of the fourth frame completes it in the event after that.
        QTest::newRow("20-byte cut: P after the cut is a sync")
            << Start::AfterReset
            << L{frame(1, 100) + frame(2, 200) + frame(4, 300) + bytes({0x01, 0x2C}) + "P" + bytes({0x08, 0x05, 0x06, 0xFF})}
            << S{"ONPRESIONAR 300 b=4 push=0", "WAITSYNC", "ONPRESIONAR 300 b=8 push=1"};
        QTest::newRow("20-byte cut: the bytes beyond are a new event")
            << Start::AfterReset << L{frame(1, 10) + frame(1, 20) + frame(2, 30) + frame(0, 40)}
            << S{"ONPRESIONAR 30 b=2 push=0", "ONSOLTAR 40 push=1"};
        QTest::newRow("press, changes while held, one release")
            << Start::AfterReset << L{frame(4, 10), frame(12, 20), frame(8, 30), frame(0, 40)}
            << S{"ONPRESIONAR 10 b=4 push=0", "ONPRESIONAR 20 b=12 push=1", "ONPRESIONAR 30 b=8 push=1", "ONSOLTAR 40 push=1"};
        QTest::newRow("the same mask twice is one press")
            << Start::AfterReset << L{frame(1, 10), frame(1, 20)} << S{"ONPRESIONAR 10 b=1 push=0"};
        QTest::newRow("release without a press dispatches nothing") << Start::AfterReset << L{frame(0, 10)} << S{};
        QTest::newRow("garbage before a frame is overwritten")
            << Start::AfterReset << L{bytes({0x11, 0x22, 0x33}) + frame(2, 700)} << S{"ONPRESIONAR 700 b=2 push=0"};
        QTest::newRow("before the link reset nothing is dispatched")
            << Start::BeforeReset << L{frame(1, 10), frame(0, 20)} << S{};
        QTest::newRow("two-hand run: knob changes only")
            << Start::TwoHandRun << L{frame(0, 0, 10, 20), frame(0, 5, 10, 20), frame(1, 9, 10, 20), frame(1, 9, 11, 20), frame(0, 9, 11, 20)}
            << S{"CHANGEPERILLAS 10,20", "CHANGEPERILLAS 11,20"};
        QTest::newRow("component check: knobs before buttons in one frame")
            << Start::ComponentCheck << L{frame(1, 100, 30, 40), frame(0, 150, 30, 41)}
            << S{"CHANGEPERILLAS 30,40", "ONPRESIONAR 100 b=1 push=0", "CHANGEPERILLAS 30,41", "ONSOLTAR 150 push=1"};
    }

    void dispatch()
    {
        QFETCH(Start, start);
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, expected);
        RecordingTarget target;
        PanelReceiverScope scope(start == Start::ComponentCheck ? PanelReceiver::TesteoComponentes
                                 : start == Start::TwoHandRun   ? PanelReceiver::Bimanual
                                                                : PanelReceiver::Frenado,
                                 &target);
        if (start != Start::BeforeReset)
            resetLink();
        PANELLINK.PERILLASBIMANUAL = start == Start::TwoHandRun;
        PANELLINK.MODOTESTEOCOMPONENTES = start == Start::ComponentCheck;
        feed(reads);
        QCOMPARE(target.own, expected);
    }

    void decodedFieldsAndPresence()
    {
        // Before the reset frames are still decoded into the fields.
        feed({bytes({0x01, 0xF3, 0x82, 0x05, 0xFE, 0xFF})});
        QCOMPARE(PANELLINK.POINTTIEMPO, quint16(500));
        QCOMPARE(PANELLINK.POINTBOTON, 2);
        QCOMPARE(PANELLINK.POINTBYTE2, quint8(0x01));
        QCOMPARE(PANELLINK.POINTBYTE, quint8(0xF3));
        QCOMPARE(PANELLINK.POINTVIZQ, 5);
        QCOMPARE(PANELLINK.POINTVDER, 254);
        QCOMPARE(PANELLINK.VERIFICARPANEL, 0);

        // "O" first in an event: presence; it also enters the ring.
        feed({"O"});
        QCOMPARE(PANELLINK.VERIFICARPANEL, 1);
        QCOMPARE(PANELLINK.CONTER_DATO, 1);
    }

    void resetSendsFAndPanelAnnouncesItself()
    {
        PANELLINK.VERIFICARPANEL = 1;
        PANELLINK.PERILLASBIMANUAL = true;
        PANELLINK.CONTER_DATO = 3;
        resetPanelProtocol();
        QCOMPARE(PANELLINK.VERIFICARPANEL, 0);
        QCOMPARE(PANELLINK.PUSH, 2);
        QCOMPARE(PANELLINK.PERILLASBIMANUAL, false);
        QCOMPARE(PANELLINK.CONTER_DATO, 0);
        // The emulator answers "F" with the presence byte.
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.VERIFICARPANEL, 1, 5000);
        QCOMPARE(emu->commands(), QList<QByteArray>{"F"});

        panelSend("X");
        PANELLINK.SDPOSERIALCONEX->sendPanel("FY");
        QTRY_COMPARE_WITH_TIMEOUT(emu->commands().size(), 3, 5000);
        QCOMPARE(emu->commands(), (QList<QByteArray>{"F", "X", "FY"}));
    }

    void receiverLists()
    {
        QStringList log;
        RecordingTarget aten(QStringLiteral("aten"), &log), bim(QStringLiteral("bim"), &log),
            comp(QStringLiteral("comp"), &log), fren(QStringLiteral("fren"), &log);
        PanelReceiverScope s1(PanelReceiver::TesteoComponentes, &comp);
        PanelReceiverScope s2(PanelReceiver::Bimanual, &bim);
        PanelReceiverScope s3(PanelReceiver::Atencion, &aten);
        PanelReceiverScope s4(PanelReceiver::Frenado, &fren);
        resetLink();
        PANELLINK.MODOTESTEOCOMPONENTES = true;
        feed({"P", frame(1, 50, 1, 2), frame(0, 60, 1, 2)});
        QCOMPARE(log, (QStringList{
                          "aten:WAITSYNC", "fren:WAITSYNC", "comp:WAITSYNC",
                          "bim:CHANGEPERILLAS 1,2", "comp:CHANGEPERILLAS 1,2",
                          "aten:ONPRESIONAR 50 b=1 push=0", "fren:ONPRESIONAR 50 b=1 push=0",
                          "bim:ONPRESIONAR 50 b=1 push=0", "comp:ONPRESIONAR 50 b=1 push=0",
                          "aten:ONSOLTAR 60 push=1", "fren:ONSOLTAR 60 push=1", "bim:ONSOLTAR 60 push=1",
                          "comp:ONSOLTAR 60 push=1"}));
        log.clear();
        clearPanelReceiver(PanelReceiver::Atencion);
        QCOMPARE(panelReceiver(PanelReceiver::Atencion), nullptr);
        feed({"P"});
        QCOMPARE(log, (QStringList{"fren:WAITSYNC", "comp:WAITSYNC"}));
    }

    void inputHeldWhenTwoHandRunEnds()
    {
        RecordingTarget target;
        PanelReceiverScope scope(PanelReceiver::Bimanual, &target);
        resetLink();
        PANELLINK.PERILLASBIMANUAL = true;
        feed({frame(2, 10, 127, 127)});
        QCOMPARE(PANELLINK.PUSH, 2);
        PANELLINK.PERILLASBIMANUAL = false;
        feed({frame(2, 20, 127, 127)});
        QCOMPARE(target.own, (QStringList{"CHANGEPERILLAS 127,127", "ONPRESIONAR 20 b=2 push=0"}));
    }

    void noEventWhileAReceiverWaitsInItsOwnLoop()
    {
        // A receiver that opens a box (a nested event loop) during a press: the release that
        // arrives meanwhile is handled only after the press handler returned.
        RecordingTarget target;
        PanelReceiverScope scope(PanelReceiver::Atencion, &target);
        resetLink();
        QStringList seenInside;
        target.onPress = [&] {
            if (target.own.size() > 1)
                return;
            emu->send(frame(0, 99));
            sent += 6;
            QTest::qWait(100); // the release reaches the port meanwhile
            seenInside = target.own;
        };
        feed({frame(1, 42)});
        QCOMPARE(seenInside, QStringList{"ONPRESIONAR 42 b=1 push=0"});
        QCOMPARE(target.own, (QStringList{"ONPRESIONAR 42 b=1 push=0", "ONSOLTAR 99 push=1"}));
    }

    void portThatCannotBeOpened()
    {
        testing::DialogRecorder dialogs;
        PanelLink missing;
        QVERIFY(!missing.open(QStringLiteral("/nonexistent/ttyAMA2")));
        QCOMPARE(dialogs.texts(), QStringList{"Could not open device /nonexistent/ttyAMA2"});
        QVERIFY(!missing.isOpen());
        // Commands are dropped, nothing breaks, and the panel never announces itself.
        QCOMPARE(PANELLINK.SDPOSERIALCONEX, &missing);
        resetPanelProtocol();
        panelSend("X");
        QCOMPARE(PANELLINK.VERIFICARPANEL, 0);
    }

    void panelDeviceFromEnvironment()
    {
        testing::DialogRecorder dialogs;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyPanel"));
        QVERIFY(emu->makeLink(path));
        QCOMPARE(QFileInfo(path).symLinkTarget(), emu->slavePath());
        qputenv("KLOV_PANEL", QFile::encodeName(path));
        PanelLink viaLink;
        const bool opened = viaLink.open();
        qunsetenv("KLOV_PANEL");
        QVERIFY(opened);
        QVERIFY(dialogs.texts().isEmpty());
        viaLink.sendPanel("V");
        QTRY_COMPARE_WITH_TIMEOUT(emu->commands(), QList<QByteArray>{"V"}, 5000);
    }

    void fakeFeederMatchesTheLink()
    {
        // The feeder other tests use runs the same receive events.
        RecordingTarget target;
        PanelReceiverScope scope(PanelReceiver::Reacciones, &target);
        resetLink();
        testing::feedPanel("P" + frame(1, 10) + frame(1, 11) + frame(1, 12) + frame(0, 13) + "P");
        // "P"; 20 bytes: frames 1-3 and two bytes of the fourth; the rest of the fourth with the
        // final "P", which is not first in its event and so is frame data.
        QCOMPARE(target.own, (QStringList{"WAITSYNC", "ONPRESIONAR 12 b=1 push=0", "ONSOLTAR 13 push=1"}));
    }
};

QTEST_GUILESS_MAIN(TestPanelLink)
#include "tst_panellink.moc"

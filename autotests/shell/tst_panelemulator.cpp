// The panel emulator: frame encoding, its answers to the station's commands (through the real
// panel link), scripts and the panelemu program.
#include "fakepanel.h"
#include "panelemu/panelemulator.h"
#include "panelemu/ventanapanel.h"
#include "core/panellink.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace klov;

namespace {

class Target : public PanelEventTarget {
public:
    void ONPRESIONAR(quint32 t) override
    {
        log << QStringLiteral("press %1 b=%2 l=%3 r=%4").arg(t).arg(PANELLINK.POINTBOTON).arg(PANELLINK.POINTVIZQ).arg(PANELLINK.POINTVDER);
        lastPressTime = t;
    }
    void ONSOLTAR(quint32 t) override { log << QStringLiteral("release %1").arg(t); }
    void WAITSYNC() override
    {
        ++syncs;
        if (logSyncs)
            log << QStringLiteral("sync");
    }
    void CHANGEPERILLAS() override { log << QStringLiteral("knobs %1,%2").arg(PANELLINK.POINTVIZQ).arg(PANELLINK.POINTVDER); }
    QStringList log;
    int syncs = 0;
    bool logSyncs = true;
    quint32 lastPressTime = 0;
};

} // namespace

class TestPanelEmulator : public QObject {
    Q_OBJECT

private:
    PanelEmulator *emu = nullptr;
    PanelLink *link = nullptr;
    Target target;

private slots:
    void init()
    {
        PANELLINK.reset();
        target = Target();
        emu = new PanelEmulator;
        QVERIFY2(emu->open(), qPrintable(emu->errorString()));
        link = new PanelLink;
        QVERIFY(link->open(emu->slavePath()));
        resetPanelProtocol();
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.VERIFICARPANEL, 1, 5000);
    }

    void cleanup()
    {
        delete link;
        delete emu;
        link = nullptr;
        emu = nullptr;
        PANELLINK.reset();
    }

    void frameEncoding_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("500 ms, left hand") << 1 << 500 << 128 << 128 << QByteArray::fromHex("01f4018080ff");
        QTest::newRow("low byte 0xFF uses the carry bit") << 2 << 0x01FF << 0 << 0 << QByteArray::fromHex("01fe820000ff");
        QTest::newRow("nothing pressed, time 0") << 0 << 0 << 254 << 0 << QByteArray::fromHex("000000fe00ff");
        QTest::newRow("values above 254 are sent as 254") << 15 << 10 << 300 << 255 << QByteArray::fromHex("000a0ffefeff");
        QTest::newRow("largest time") << 8 << 70000 << 1 << 2 << QByteArray::fromHex("fefe880102ff");
        QTest::newRow("only the four input bits") << 0x31 << 1 << 1 << 1 << QByteArray::fromHex("0001010101ff");
    }

    void frameEncoding()
    {
        QFETCH(int, buttons);
        QFETCH(int, time);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QByteArray, expected);
        QCOMPARE(PanelEmulator::frame(buttons, time, left, right).toHex(), expected.toHex());
    }

    void everyTimeSurvivesTheLink()
    {
        // Every time a frame can carry decodes back to itself, and no data byte is 0xFF. (A time
        // whose high byte is "P" is taken for a sync when the frame starts a receive event.)
        resetPanelProtocol();
        for (int t = 0; t <= 0xFEFF; ++t) {
            if (t / 256 == 'P')
                continue;
            const QByteArray f = PanelEmulator::frame(t % 2 ? 1 : 0, t, t % 255, 254 - t % 255);
            if (f.left(5).contains(char(0xFF)))
                QFAIL(qPrintable(QStringLiteral("0xFF inside the frame for time %1").arg(t)));
            testing::feedPanel(f);
            if (PANELLINK.POINTTIEMPO != t || PANELLINK.POINTBOTON != t % 2 || PANELLINK.POINTVIZQ != t % 255)
                QFAIL(qPrintable(QStringLiteral("time %1 decoded as %2").arg(t).arg(PANELLINK.POINTTIEMPO)));
        }
    }

    void answersXWithSyncPressAndRelease()
    {
        PanelReceiverScope scope(PanelReceiver::Frenado, &target);
        emu->answerNextX(4, 320, 450, 30);
        emu->answerNextX(1, 200);
        QCOMPARE(emu->pendingXAnswers(), 2);
        link->sendPanel("X");
        QTRY_COMPARE_WITH_TIMEOUT(target.log.size(), 3, 5000);
        link->sendPanel("V"); // "V" is answered with a sync only and takes no answer
        QTRY_COMPARE_WITH_TIMEOUT(target.log.size(), 4, 5000);
        link->sendPanel("X");
        QTRY_COMPARE_WITH_TIMEOUT(target.log.size(), 7, 5000);
        link->sendPanel("X"); // no answer left: the sync alone
        QTRY_COMPARE_WITH_TIMEOUT(target.log.size(), 8, 5000);
        QCOMPARE(target.log, (QStringList{"sync", "press 320 b=4 l=127 r=127", "release 450",
                                          "sync",
                                          "sync", "press 200 b=1 l=127 r=127", "release 220",
                                          "sync"}));
        QCOMPARE(emu->pendingXAnswers(), 0);
        QCOMPARE(emu->commands(), (QList<QByteArray>{"F", "X", "V", "X", "X"}));
    }

    void knobAndLeverModes()
    {
        PanelReceiverScope scope(PanelReceiver::TesteoComponentes, &target);
        PANELLINK.MODOTESTEOCOMPONENTES = true;
        emu->setKnobs(10, 20, false);
        emu->setLevers(30, 40, false);
        link->sendPanel("B");
        QTRY_COMPARE_WITH_TIMEOUT(target.log, QStringList{"knobs 30,40"}, 5000);
        QCOMPARE(emu->mode(), PanelEmulator::LeverMode);
        emu->setKnobs(11, 21); // not the current mode: nothing is sent
        emu->setLevers(31, 41);
        QTRY_COMPARE_WITH_TIMEOUT(target.log, (QStringList{"knobs 30,40", "knobs 31,41"}), 5000);
        link->sendPanel("A");
        QTRY_COMPARE_WITH_TIMEOUT(target.log, (QStringList{"knobs 30,40", "knobs 31,41", "knobs 11,21"}), 5000);
        emu->press(2, 77);
        QTRY_COMPARE_WITH_TIMEOUT(target.log.size(), 4, 5000);
        QCOMPARE(target.log.last(), QStringLiteral("press 77 b=2 l=11 r=21"));
    }

    void displayFramesAfterFY()
    {
        PanelReceiverScope scope(PanelReceiver::Percepcion, &target);
        target.logSyncs = false;
        emu->setFps(200);
        link->sendPanel("FY");
        QTRY_VERIFY_WITH_TIMEOUT(target.syncs >= 10, 5000);
        QVERIFY(emu->streaming());
        // A press without a time carries the panel's clock, counted from "FY".
        QTest::qWait(50);
        emu->press(1);
        QTRY_COMPARE_WITH_TIMEOUT(target.log.size(), 1, 5000);
        QVERIFY2(target.lastPressTime >= 50 && target.lastPressTime < 5000, qPrintable(target.log.join(';')));
        // "F" stops the stream and is answered with the presence byte.
        PANELLINK.VERIFICARPANEL = 0;
        link->sendPanel("F");
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.VERIFICARPANEL, 1, 5000);
        QVERIFY(!emu->streaming());
        const int syncs = target.syncs;
        QTest::qWait(60);
        QCOMPARE(target.syncs, syncs);
    }

    // A held stream writes no display frame beyond the one it is held at, however long it is held
    // (more frames fall due than the queue keeps otherwise); a press goes ahead of the waiting
    // frames, which follow once the hold ends.
    void heldDisplayFrames()
    {
        PanelReceiverScope scope(PanelReceiver::Percepcion, &target);
        bool retener = true;
        emu->setSyncHold([&] { return retener && target.syncs + link->bytesWaiting() >= 10; });
        emu->setFps(200);
        link->sendPanel("FY");
        QTRY_VERIFY_WITH_TIMEOUT(emu->panelTimeMs() >= 600, 5000); // 120 frames due
        // The ten frames written reach the receiver in their own time (a busy machine may not
        // have dispatched them yet); none beyond them is ever written.
        QTRY_COMPARE_WITH_TIMEOUT(target.syncs, 10, 5000);
        emu->press(1, 321);
        QTRY_COMPARE_WITH_TIMEOUT(target.log.count(QStringLiteral("sync")) + 1, target.log.size(), 5000);
        QCOMPARE(target.log.last(), QStringLiteral("press 321 b=1 l=127 r=127"));
        QCOMPARE(target.syncs, 10);
        retener = false;
        QTRY_VERIFY_WITH_TIMEOUT(target.syncs >= 120, 5000);
        emu->setSyncHold(nullptr);
    }

    void scriptParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result"); // kinds of the steps, or the error
        QTest::newRow("every step") << "# start\nwait 10\npress 3 250\npress 1\nrelease\nrelease 90 # comment\n"
                                       "knobs 1 2\nlevers 3 4\nsync\npresence\nraw 01 f4 ff\nx 4 320\nx 4 320 50 400\nawait FY\n"
                                    << true << "0,1,1,2,2,3,4,5,6,7,8,8,9";
        QTest::newRow("blank lines") << "\n\n   \n" << true << "";
        QTest::newRow("unknown step") << "wait 10\njump 3\n" << false << "line 2: unknown step: jump 3";
        QTest::newRow("not a number") << "press one\n" << false << "line 1: not a number";
        QTest::newRow("missing value") << "knobs 1\n" << false << "line 1: unknown step: knobs 1";
        QTest::newRow("bad byte") << "raw 1ff\n" << false << "line 1: not a byte: 1ff";
    }

    void scriptParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        QList<PanelEmulator::Step> steps;
        QString error;
        QCOMPARE(PanelEmulator::parseScript(text, &steps, &error), ok);
        if (!ok) {
            QCOMPARE(error, result);
            return;
        }
        QStringList kinds;
        for (const auto &s : steps)
            kinds << QString::number(int(s.kind));
        QCOMPARE(kinds.join(','), result);
        if (!steps.isEmpty()) {
            QCOMPARE(steps.at(1).buttons, 3);
            QCOMPARE(steps.at(1).timeMs, 250);
            QCOMPARE(steps.at(2).timeMs, -1);
            QCOMPARE(steps.at(9).bytes, QByteArray::fromHex("01f4ff"));
            QCOMPARE(steps.at(10).ms, 100);
            QCOMPARE(steps.at(11).releaseTimeMs, 400);
            QCOMPARE(steps.at(12).bytes, QByteArray("FY"));
        }
    }

    void scriptPlaysAgainstTheStation()
    {
        PanelReceiverScope scope(PanelReceiver::TesteoComponentes, &target);
        PANELLINK.MODOTESTEOCOMPONENTES = true;
        QList<PanelEmulator::Step> steps;
        QVERIFY(PanelEmulator::parseScript(QStringLiteral("await A\nknobs 5 6\nx 2 250 10\npress 8 700\nwait 20\nrelease 800\n"), &steps, nullptr));
        QSignalSpy finished(emu, &PanelEmulator::scriptFinished);
        emu->playScript(steps);
        QTest::qWait(30);
        QVERIFY(target.log.isEmpty()); // waits for "A"
        link->sendPanel("A");
        QTRY_COMPARE_WITH_TIMEOUT(target.log, (QStringList{"knobs 127,127", "knobs 5,6"}), 5000);
        link->sendPanel("X");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(target.log.size(), 7, 5000);
        QCOMPARE(target.log, (QStringList{"knobs 127,127", "knobs 5,6", "sync", "press 250 b=2 l=5 r=6", "release 260",
                                          "press 700 b=8 l=5 r=6", "release 800"}));
        QVERIFY(!emu->scriptRunning());
    }

    // The window a person presses: its buttons, keys and sliders reach the station as frames, and
    // it shows what the station sent.
    void windowControlsReachTheLink()
    {
        PanelReceiverScope scope(PanelReceiver::TesteoComponentes, &target);
        PANELLINK.MODOTESTEOCOMPONENTES = true;
        VentanaPanel w(emu);
        w.show();
        // Inputs without the panel time (it runs on the panel clock).
        auto sinTiempo = [this] {
            QStringList out;
            for (const QString &l : target.log)
                out << (l.startsWith(QLatin1String("press ")) ? QStringLiteral("press ") + l.section(QLatin1Char(' '), 2)
                        : l.startsWith(QLatin1String("release ")) ? QStringLiteral("release") : l);
            return out;
        };
        QStringList esperado;
#define ESPERA(...)                                                                                                   \
    do {                                                                                                              \
        esperado << __VA_ARGS__;                                                                                      \
        QTRY_COMPARE_WITH_TIMEOUT(sinTiempo(), esperado, 5000);                                                       \
    } while (false)

        link->sendPanel("A"); // as a test does when it starts: the knobs' first values
        ESPERA("knobs 127,127");

        // Mouse and keys, several inputs at once; an input held by both changes nothing when one lets go.
        QTest::mousePress(w.boton(VentanaPanel::ManoIzquierda), Qt::LeftButton);
        ESPERA("press b=1 l=127 r=127");
        QTest::keyPress(&w, Qt::Key_F);
        QTest::keyPress(&w, Qt::Key_J);
        ESPERA("press b=3 l=127 r=127");
        QVERIFY(w.boton(VentanaPanel::ManoDerecha)->isDown());
        QTest::mouseRelease(w.boton(VentanaPanel::ManoIzquierda), Qt::LeftButton);
        QTest::keyRelease(&w, Qt::Key_J);
        ESPERA("press b=1 l=127 r=127");
        QTest::keyRelease(&w, Qt::Key_F);
        ESPERA("release");
        QTest::keyPress(&w, Qt::Key_V);
        QTest::keyPress(&w, Qt::Key_N);
        ESPERA("press b=4 l=127 r=127" << "press b=12 l=127 r=127");
        QTest::mouseClick(w.boton(VentanaPanel::PedalDerecho), Qt::LeftButton); // held by its key too
        QTest::keyRelease(&w, Qt::Key_N);
        QTest::keyRelease(&w, Qt::Key_V);
        ESPERA("press b=4 l=127 r=127" << "release");
        QCOMPARE(w.entradas(), 0);

        // Knobs by slider; levers after "B", moved by held keys, the knobs' sliders left alone.
        w.perillaIzquierda()->setValue(40);
        ESPERA("knobs 40,127");
        link->sendPanel("B");
        ESPERA("knobs 127,127");
        QTRY_VERIFY_WITH_TIMEOUT(w.etiquetaModo()->text().contains(QStringLiteral("palancas")), 5000);
        QTest::keyPress(&w, Qt::Key_S);
        QTest::keyPress(&w, Qt::Key_K);
        QTRY_VERIFY_WITH_TIMEOUT(PANELLINK.POINTVIZQ >= 140 && PANELLINK.POINTVDER <= 114, 10000);
        QTest::keyRelease(&w, Qt::Key_S);
        QTest::keyRelease(&w, Qt::Key_K);
        QCOMPARE(w.palancaIzquierda()->value(), emu->lever(true));
        QCOMPARE(w.palancaDerecha()->value(), emu->lever(false));
        QTRY_COMPARE_WITH_TIMEOUT(int(PANELLINK.POINTVIZQ), w.palancaIzquierda()->value(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(int(PANELLINK.POINTVDER), w.palancaDerecha()->value(), 5000);
        QCOMPARE(w.perillaIzquierda()->value(), 40);
        QCOMPARE(w.perillaDerecha()->value(), 127);

        // What the station sent, repeats counted.
        link->sendPanel("X");
        link->sendPanel("X");
        link->sendPanel("X");
        QTRY_VERIFY_WITH_TIMEOUT(w.etiquetaComandos()->text().endsWith(QStringLiteral(": A  B  X ×3")), 5000);
#undef ESPERA
    }

    void panelemuProgram_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("scripted") << QStringList{};
        QTest::newRow("window") << QStringList{QStringLiteral("--window")};
    }
    void panelemuProgram()
    {
        QFETCH(QStringList, extra);
        QTemporaryDir dir;
        const QString linkPath = dir.filePath(QStringLiteral("ttyAMA2"));
        QProcess proc;
        klov::testing::iniciarPrograma(proc, QStringLiteral(KLOV_BINARY_DIR "/panelemu"), QStringList{QStringLiteral("--link"), linkPath, QStringLiteral("--fps"), QStringLiteral("60"), QStringLiteral("--quiet")} + extra);
        QVERIFY(proc.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(proc.canReadLine(), 5000);
        const QString slave = QString::fromLocal8Bit(proc.readLine()).trimmed();
        QVERIFY(slave.startsWith(QLatin1String("/dev/pts/")));
        QCOMPARE(QFileInfo(linkPath).symLinkTarget(), slave);

        PanelLink station;
        QVERIFY(station.open(linkPath));
        PanelReceiverScope scope(PanelReceiver::Atencion, &target);
        PANELLINK.VERIFICARPANEL = 0;
        station.sendPanel("F");
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.VERIFICARPANEL, 1, 5000);
        station.sendPanel("X");
        QTRY_COMPARE_WITH_TIMEOUT(target.log, QStringList{"sync"}, 5000);
        station.close();

        proc.terminate();
        QVERIFY(proc.waitForFinished(5000));
        QCOMPARE(proc.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(linkPath) && !QFileInfo(linkPath).isSymLink());

        QProcess bad;
        klov::testing::iniciarPrograma(bad, QStringLiteral(KLOV_BINARY_DIR "/panelemu"), {QStringLiteral("--fps"), QStringLiteral("zero")});
        QVERIFY(bad.waitForFinished(5000));
        QCOMPARE(bad.exitCode(), 2);
    }
};

QTEST_MAIN(TestPanelEmulator)
#include "tst_panelemulator.moc"

// Panel component check: the panel commands of the mode labels and of opening and closing, the
// squares and scales driven through the real panel link by the panel emulator (a frame lights
// its square, a knob or lever value moves its marker) and a missing panel picture.
#include "fakepanel.h"
#include "panelemu/panelemulator.h"
#include "platform/ventanas.h"
#include "core/configuracion.h"
#include "core/panellink.h"
#include "testsupport.h"
#include "battery/componentes/testeocomponentes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

namespace {
// grab renders the widget into an image, so colours are checked as painted rather than as stored;
// x and y are pixels of that image.
QColor pixel(QWidget *w, int x, int y)
{
    return w->grab().toImage().pixelColor(x, y);
}
const QColor NEGRO(0, 0, 0), AMARILLO(255, 255, 0), ROJO(255, 0, 0);
} // namespace

// The window is checked against a recorder of the commands it sends and then over the real link
// with an emulated panel. PANELLINK is global and keeps its last values, hence the reset before
// and after each test.
class TestTesteoComponentes : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<DialogRecorder> dialogs;

private slots:
    void init()
    {
        PANELLINK.reset();
        CONFIGURACION.reset();
        dir = std::make_unique<TempProgramDir>();
        dialogs = std::make_unique<DialogRecorder>();
        // The window looks for this picture in the program folder when it is created; without it,
        // creation ends in an error dialog and no mode command is sent. If the copy fails, Qt Test
        // does not run the test function.
        QDir().mkpath(dir->file("recursos"));
        QVERIFY(QFile::copy(QStringLiteral(KLOV_BINARY_DIR "/resources/recursos/CP&FS_MUV-Dorv.bmp"),
                            dir->file("recursos/CP&FS_MUV-Dorv.bmp")));
    }
    void cleanup()
    {
        setMostrarVentanaModal(nullptr);
        dialogs.reset();
        dir.reset();
        PANELLINK.reset();
    }

    void modeCommands()
    {
        // Declared outside the inner block so that it outlives the window and also records what
        // closing sends.
        RecordingPanel panel;
        {
            TFrTesteoComponentes w;
            QCOMPARE(w.size(), QSize(620, 484));
            QCOMPARE(panel.joined(), QStringLiteral("A"));
            QCOMPARE(w.Label_Perillas->palette().color(QPalette::WindowText), AMARILLO);
            QCOMPARE(w.Label_Palancas->palette().color(QPalette::WindowText), NEGRO);
            w.show();
            QTest::mouseClick(w.Label_Palancas, Qt::LeftButton);
            QVERIFY(w.modoPalancas());
            QCOMPARE(w.Label_Palancas->palette().color(QPalette::WindowText), AMARILLO);
            QCOMPARE(w.Label_Perillas->palette().color(QPalette::WindowText), NEGRO);
            QTest::mouseClick(w.Label_Perillas, Qt::LeftButton);
            // Opening sends "A" for knob mode. Each change then sends "F" and the new mode: "F,B"
            // for the levers, "F,A" back to the knobs.
            QCOMPARE(panel.joined(), QStringLiteral("A,F,B,F,A"));
            PANELLINK.MODOTESTEOCOMPONENTES = true;
            w.Button_VolverMenuAnterior->click();
            QVERIFY(!PANELLINK.MODOTESTEOCOMPONENTES);
        }
        QCOMPARE(panel.joined(), QStringLiteral("A,F,B,F,A,F")); // "F" once at closing
        QVERIFY(dialogs->requests.isEmpty());
    }

    void drivenByThePanelEmulator()
    {
        PanelEmulator emu;
        QVERIFY2(emu.open(), qPrintable(emu.errorString()));
        PanelLink link;
        QVERIFY(link.open(emu.slavePath()));
        resetPanelProtocol();
        // Waiting runs the event loop, which the link needs to receive the emulator's data; the
        // window is created only once the panel counts as verified.
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.VERIFICARPANEL, 1, 5000);

        TFrTesteoComponentes w;
        // Declared after the window, so it is destroyed first and does not keep pointing at a
        // window that is gone.
        PanelReceiverScope receptor(PanelReceiver::TesteoComponentes, &w);
        PANELLINK.MODOTESTEOCOMPONENTES = true;
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(emu.commands().contains("A"), 5000);
        auto *ind = w.panel_Frame_Indicativos;
        QCOMPARE(pixel(ind, 46, 46), AMARILLO);

        // Left hand and right foot held: two black squares; released: all yellow.
        emu.press(1 | 8);
        // The values are bits: 1 | 8 marks squares 1 and 4, and 2, used further down, marks square
        // 2.
        QTRY_VERIFY_WITH_TIMEOUT(w.IMGESTIMULO1_MARC && w.IMGESTIMULO4_MARC, 5000);
        QVERIFY(!w.IMGESTIMULO2_MARC && !w.IMGESTIMULO3_MARC);
        QCOMPARE(pixel(ind, 46, 46), NEGRO);
        QCOMPARE(pixel(ind, 502, 182), NEGRO);
        QCOMPARE(pixel(ind, 502, 46), AMARILLO);
        QCOMPARE(pixel(ind, 46, 182), AMARILLO);
        QCOMPARE(pixel(ind, 93, 46), pixel(ind, 94, 46)); // the square ends before x 93
        emu.release();
        QTRY_VERIFY_WITH_TIMEOUT(!w.IMGESTIMULO1_MARC && !w.IMGESTIMULO4_MARC, 5000);
        QCOMPARE(pixel(ind, 46, 46), AMARILLO);
        QCOMPARE(pixel(ind, 502, 182), AMARILLO);

        // Knob mode: 127 puts the left marker in the middle, 254 the right one at the edge.
        emu.setKnobs(127, 254);
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.POINTVDER, 254, 5000);
        // On a 274 by 66 panel the marker for 127 is a 41-pixel square centred on (137, 33).
        // Panel_testPerilla2 shows the left value and Panel_testPerilla1 the right one.
        QCOMPARE(MARCADORPERILLA(274, 66, 127), QRect(QPoint(117, 13), QPoint(157, 53)));
        QCOMPARE(pixel(w.Panel_testPerilla2, 137, 33), ROJO);
        QCOMPARE(pixel(w.Panel_testPerilla2, 20, 20), QColor(Qt::white));
        QCOMPARE(pixel(w.Panel_testPerilla1, 254, 33), ROJO);
        QCOMPARE(pixel(w.Panel_testPerilla1, 137, 20), QColor(Qt::white));

        // Lever mode: the levers move the markers, the knobs no longer do.
        QTest::mouseClick(w.Label_Palancas, Qt::LeftButton);
        // The mode change travels over the link, so the emulator gets time to switch before the
        // levers move.
        QTRY_COMPARE_WITH_TIMEOUT(emu.mode(), PanelEmulator::LeverMode, 5000);
        emu.setLevers(0, 60);
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.POINTVIZQ, 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(PANELLINK.POINTVDER, 60, 5000);
        QCOMPARE(pixel(w.Panel_testPerilla2, 20, 33), ROJO);
        QCOMPARE(pixel(w.Panel_testPerilla2, 137, 20), QColor(Qt::white));
        const int x = MARCADORPERILLA(274, 66, 60).center().x();
        QCOMPARE(pixel(w.Panel_testPerilla1, x, 33), ROJO);
        emu.setKnobs(200, 200);
        emu.press(2);
        QTRY_VERIFY_WITH_TIMEOUT(w.IMGESTIMULO2_MARC, 5000);
        // The press follows the knob change, so once square 2 is marked, a frame sent after that
        // change has been handled. Still reading 60 then means the knobs are ignored, not merely
        // late.
        QCOMPARE(PANELLINK.POINTVDER, 60);
        w.Button_VolverMenuAnterior->click();
        QTRY_VERIFY_WITH_TIMEOUT(emu.commands().endsWith(QByteArray("F")), 5000);
    }

    void missingPicture()
    {
        QFile::remove(dir->file("recursos/CP&FS_MUV-Dorv.bmp"));
        RecordingPanel panel;
        TFrTesteoComponentes w;
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY(dialogs->texts().first().contains(QStringLiteral("CP&FS_MUV-Dorv.bmp")));
        QVERIFY(panel.commands.isEmpty()); // creation ended before the mode command
        w.show();
        // Even when creation ends early, the squares are painted in their idle yellow.
        QCOMPARE(pixel(w.panel_Frame_Indicativos, 46, 46), AMARILLO);
    }
};

QTEST_MAIN(TestTesteoComponentes)
#include "tst_testeocomponentes.moc"

// Bar adjustment: the preview's bar geometry, the defaults button, "Aceptar" storing the settings
// and the file, closing otherwise storing nothing, and a new window showing the values last
// accepted.
#include "platform/ventanas.h"
#include "core/configuracion.h"
#include "testsupport.h"
#include "battery/componentes/ajustebarras.h"
#include "battery/componentes/testeocomponentes.h"

#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace klov;
using namespace klov::testing;

// The adjustment window is built directly, its spin boxes and buttons are operated, and the result
// is read in three places: the pixels of its preview panel, CONFIGURACION, and the file
// ajustebarrastest in a temporary program folder. init gives each test default settings and a new
// folder, so neither test depends on values the other accepted. The width 85 and gap 1 expected
// throughout are the defaults that the reset restores.
class TestAjusteBarras : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<DialogRecorder> dialogs;

    // Left edges of the black runs on the preview's row y 100.
    static QList<int> bordes(QWidget *panel)
    {
        const QImage img = panel->grab().toImage();
        QList<int> out;
        // Starting as not black makes a run that begins in column 0 count as an edge at 0. Only a
        // change from another colour to black is recorded, so a bar of 85 columns yields one
        // entry.
        bool negro = false;
        for (int x = 0; x < img.width(); ++x) {
            const bool n = img.pixelColor(x, 100) == QColor(Qt::black);
            if (n && !negro)
                out << x;
            negro = n;
        }
        return out;
    }

private slots:
    void init()
    {
        CONFIGURACION.reset();
        dir = std::make_unique<TempProgramDir>();
        dialogs = std::make_unique<DialogRecorder>();
    }
    void cleanup()
    {
        setMostrarVentanaModal(nullptr);
        dialogs.reset();
        dir.reset();
        CONFIGURACION.reset();
    }

    void preview()
    {
        QCOMPARE((QList<int>{XBARRA(85, 1, 0), XBARRA(85, 1, 1), XBARRA(85, 1, 2), XBARRA(85, 1, 3)}),
                 (QList<int>{105, 191, 277, 363}));
        // Four bars of 100 and three gaps of 100 need 700 columns, while the panel has 554, so a
        // centred group starts at about -73.
        QVERIFY(XBARRA(100, 100, 0) < 0); // wider than the panel: starts left of its edge
        TForm_AjusteBarrasTest w;
        QCOMPARE(w.size(), QSize(554, 293));
        QCOMPARE(w.windowTitle(), QStringLiteral("Ajuste de Barras del Test"));
        w.show();
        QCOMPARE(bordes(w.panel_Estimulo), (QList<int>{105, 191, 277, 363}));
        const QImage img = w.panel_Estimulo->grab().toImage();
        QCOMPARE(img.pixelColor(189, 100), QColor(Qt::black));  // 105 + 85 - 1
        QCOMPARE(img.pixelColor(190, 100), QColor(Qt::white));  // the gap
        QCOMPARE(img.pixelColor(150, 29), QColor(Qt::white));
        QCOMPARE(img.pixelColor(150, 30), QColor(Qt::black));
        QCOMPARE(img.pixelColor(150, 179), QColor(Qt::black));
        QCOMPARE(img.pixelColor(150, 180), QColor(Qt::white));
        w.SpinEdit_AnchoBarra->setValue(40);
        w.SpinEdit_Espacio->setValue(20);
        // Four bars of 40 and three gaps of 20 take 220 columns. Half of the remaining 334 is 167,
        // and each later bar starts 60 further on.
        QCOMPARE(bordes(w.panel_Estimulo), (QList<int>{167, 227, 287, 347}));
        w.SpinEdit_AnchoBarra->setValue(150);
        // The spin box limits the entry to its maximum, so 150 becomes 100.
        QCOMPARE(w.SpinEdit_AnchoBarra->value(), 100);
    }

    void acceptStores()
    {
        {
            TForm_AjusteBarrasTest w;
            w.SpinEdit_AnchoBarra->setValue(70);
            w.SpinEdit_Espacio->setValue(4);
            w.reject(); // closed otherwise: nothing stored
            QCOMPARE(CONFIGURACION.AJUSTEBARRASTESTANCHO, 85);
            QVERIFY(!QFile::exists(dir->file("ajustebarrastest")));
        }
        TForm_AjusteBarrasTest w;
        QCOMPARE(w.SpinEdit_AnchoBarra->value(), 85);
        w.SpinEdit_AnchoBarra->setValue(70);
        w.SpinEdit_Espacio->setValue(4);
        w.Button_Aceptar->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(CONFIGURACION.AJUSTEBARRASTESTANCHO, 70);
        QCOMPARE(CONFIGURACION.AJUSTEBARRASTESTESPACIO, 4);
        // The file holds the width first and the gap second, one number to a line, each ended by a
        // line feed.
        QCOMPARE(dir->read("ajustebarrastest"), QByteArray("70\n4\n"));

        TForm_AjusteBarrasTest otra;
        // This window is never shown, so the activation handler is called by hand before the
        // stored values are read from the spin boxes.
        otra.FormActivate();
        QCOMPARE(otra.SpinEdit_AnchoBarra->value(), 70);
        otra.Button_ResetValores->click();
        QCOMPARE(otra.SpinEdit_AnchoBarra->value(), 85);
        QCOMPARE(otra.SpinEdit_Espacio->value(), 1);
        QCOMPARE(CONFIGURACION.AJUSTEBARRASTESTANCHO, 70); // nothing stored by the defaults button
    }
};

QTEST_MAIN(TestAjusteBarras)
#include "tst_ajustebarras.moc"

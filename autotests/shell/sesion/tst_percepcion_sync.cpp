// The speed test's disc follows the panel's display frames: the panel emulator streams "P" at 60
// and at 120 frames a second after "FY" while presses and knob frames arrive between them; no
// "P" is lost on the way through the panel link, and every one moves the disc one step.
#include "corridapercepcion.h"

#include <QtTest>

using namespace klov;
using namespace klov::percepcion;

class TstPercepcionSync : public QObject {
    Q_OBJECT
private slots:
    void ningunSyncPerdido_data()
    {
        QTest::addColumn<int>("fps");
        QTest::newRow("60 frames a second") << 60;
        QTest::newRow("120 frames a second") << 120;
    }
    void ningunSyncPerdido()
    {
        QFETCH(int, fps);
        klov::testing::CorridaPercepcion c;
        QVERIFY2(c.preparar(settpru::Percepcion), qPrintable(c.error));
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("1");
        c.fps = fps;
        c.soloEnsayo = true;
        c.capturas.carpeta.clear();
        c.plan = {290, 200, 290, 200};
        QVERIFY2(c.correr(), qPrintable(c.error));
        qInfo("%d fps: %llu P sent in %lld ms, %llu while the disc moved", fps,
              static_cast<unsigned long long>(c.emu.syncsSent()), static_cast<long long>(c.msStream),
              static_cast<unsigned long long>(c.syncsEnMovimiento));
        QCOMPARE(c.contador.total, c.emu.syncsSent());       // the link dispatched every "P"
        QCOMPARE(c.syncsLogica, c.syncsVentana);             // the test received every "P" of its time
        QCOMPARE(c.syncsEnMovimiento, c.pasosTotales);       // one step per "P" while moving
        // The stream's rate is the machine's (bench_panel measures the link's); it is reported above.
        QCOMPARE(c.recorridos.size(), 4);
        for (const auto &r : c.recorridos) {
            QCOMPARE(r.pos, r.posEsperada); // start + steps x speed, rounded
            QCOMPARE(r.pasos, r.presion);   // the press on its planned step
        }
        // No results for a test closed with F2.
        QCOMPARE(settpru::leer()[18], QStringLiteral("0"));
    }
};

QTEST_MAIN(TstPercepcionSync)
#include "tst_percepcion_sync.moc"

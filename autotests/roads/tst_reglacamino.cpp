// The reading rule of the two-hand tests: disc column from a knob or lever value, and when a row
// holds the disc (strict comparisons on both sides).
#include "roads/reglacamino.h"

#include <QtTest>

using namespace klov;

class TstReglaCamino : public QObject {
    Q_OBJECT
private slots:
    void columnaDelDisco_data()
    {
        QTest::addColumn<int>("valor");
        QTest::addColumn<int>("x");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("127") << 127 << 160;
        QTest::newRow("254") << 254 << 321;
        QTest::newRow("1 (0.79 truncado)") << 1 << 1;
        QTest::newRow("38") << 38 << 48;
        QTest::newRow("37 (46.76)") << 37 << 46;
    }
    void columnaDelDisco()
    {
        QFETCH(int, valor);
        QFETCH(int, x);
        QCOMPARE(reglacamino::columnaDisco(valor), x);
    }

    // Rows by their inner edges: the first and last disc column on the road ({0, -1}: none).
    void posiciones_data()
    {
        QTest::addColumn<int>("c2");
        QTest::addColumn<int>("c3");
        QTest::addColumn<int>("primera");
        QTest::addColumn<int>("ultima");
        QTest::newRow("188..298: x 89 a 140") << 188 << 298 << 89 << 140;
        QTest::newRow("ancho 58: ninguna") << 200 << 258 << 0 << -1;
        QTest::newRow("ancho 59: solo c2 - 99") << 200 << 259 << 101 << 101;
        QTest::newRow("fila vacía (0, 0)") << 0 << 0 << 0 << -1;
        QTest::newRow("par cruzado") << 215 << 191 << 0 << -1;
        QTest::newRow("borde izquierdo fuera del panel") << 90 << 200 << 0 << 42;
        QTest::newRow("borde derecho más allá del panel") << 380 << 500 << 281 << 321;
    }
    void posiciones()
    {
        QFETCH(int, c2);
        QFETCH(int, c3);
        QFETCH(int, primera);
        QFETCH(int, ultima);
        FILACAMINO f{{0, 0, c2, c3, 0}};
        QCOMPARE(reglacamino::posiciones(f), (std::pair<int, int>{primera, ultima}));
        // A disc touching either edge column is off the road.
        if (ultima >= primera) {
            if (primera > 0)
                QVERIFY(!reglacamino::discoEnCamino(f, primera - 1));
            if (ultima < reglacamino::XMAXIMA)
                QVERIFY(!reglacamino::discoEnCamino(f, ultima + 1));
        }
    }
};

QTEST_GUILESS_MAIN(TstReglaCamino)
#include "tst_reglacamino.moc"

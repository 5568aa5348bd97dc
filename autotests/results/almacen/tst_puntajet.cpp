// T scores: truncation toward zero, the twelve norm pairs, and no score without a usable norm.
#include "results/almacen/puntajet.h"
#include "core/baremos.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace klov;

// Checks the T score, 10 * (dato - media) / estandar + 50 cut to an integer string, at two levels.
// Some tests pass mean and deviation straight to puntuacionT. Others fill the shared BAREMOS
// object and call PUNTUACIONT, which picks the norm by test name and first index. Since BAREMOS is
// global, it is reset before and after each test, and a test must set its norms before asking for
// a score.
class TestPuntajeT : public QObject {
    Q_OBJECT

private slots:
    // Norms left by an earlier test would give a score where a missing norm is expected.
    void init() { BAREMOS.reset(); }
    void cleanup() { BAREMOS.reset(); }

    void score_data()
    {
        QTest::addColumn<int>("dato");
        QTest::addColumn<double>("media");
        QTest::addColumn<double>("estandar");
        QTest::addColumn<QString>("expected");
        QTest::newRow("above the mean (59.106)") << 800 << 690.5 << 120.25 << "59";
        // 10 * (500 - 690.5) / 120.25 is -15.842, and adding 50 gives 34.158. The cut comes after
        // the 50 is added; cutting -15.842 to -15 first would give 35.
        QTest::newRow("below the mean (34.158)") << 500 << 690.5 << 120.25 << "34";
        QTest::newRow("equal to the mean") << 690 << 690.0 << 120.25 << "50";
        QTest::newRow("exact integer") << 99 << 0.0 << 10.0 << "149";
        QTest::newRow("59.9 gives 59") << 10 << 0.1 << 10.0 << "59";
        // 10 * -40 / 6 + 50 is -16.67. Rounding down would give -17, so this row tells truncation
        // from floor.
        QTest::newRow("-16.67 toward zero") << -40 << 0.0 << 6.0 << "-16";
        QTest::newRow("116.67") << 40 << 0.0 << 6.0 << "116";
        QTest::newRow("-4.55 toward zero") << -5455 << 0.0 << 1000.0 << "-4";
        // 10 * -505 / 100 + 50 is -0.5, which must lose its sign as well as its fraction.
        QTest::newRow("-0.5 gives 0") << -505 << 0.0 << 100.0 << "0";
        QTest::newRow("exact negative") << -60 << 0.0 << 10.0 << "-10";
        // An empty string means "no score". It compares equal to a null QString, so these rows
        // accept either form.
        QTest::newRow("zero deviation: no score") << 800 << 690.5 << 0.0 << "";
        QTest::newRow("negative deviation: no score") << 800 << 690.5 << -1.0 << "";
        // NaN makes every ordered comparison false, so a test such as "estandar <= 0" alone would
        // let it through.
        QTest::newRow("deviation not a number") << 800 << 690.5 << std::nan("") << "";
        QTest::newRow("mean not a number") << 800 << std::nan("") << 1.0 << "";
        // The quotient is about 2.1e310, past even the range of a double, so the result must be
        // checked before it is converted to an integer.
        QTest::newRow("beyond 32 bits: no score") << std::numeric_limits<qint32>::max() << 0.0 << 1e-300 << "";
        // 10 * 2000000 / 1 + 50: scores have no upper limit other than the integer range.
        QTest::newRow("large but in range") << 2000000 << 0.0 << 1.0 << "20000050";
    }
    void score()
    {
        QFETCH(int, dato);
        QFETCH(double, media);
        QFETCH(double, estandar);
        QFETCH(QString, expected);
        QCOMPARE(puntuacionT(dato, media, estandar), expected);
    }

    void truncatesInsteadOfRounding()
    {
        // 10 * (dato - 0) / 3 + 50 for dato 2 is 56.67: truncation gives 56, rounding would give 57.
        QCOMPARE(puntuacionT(2, 0.0, 3.0), QString("56"));
        // 10 * (-151) / 30 + 50 = -0.33 gives "0", never "-0".
        QCOMPARE(puntuacionT(-151, 0.0, 30.0), QString("0"));
    }

    // Every (test, index) pair reads its own norm globals; the other pairs give no score.
    void pairsReadTheirNorms_data()
    {
        QTest::addColumn<QString>("prueba");
        QTest::addColumn<int>("indice1");
        QTest::addColumn<QString>("expected");
        // Each pair's mean is set to 100 * its row number and its deviation to 10, so a raw value
        // of 100 * row gives "50" only for the right pair.
        QTest::newRow("atencion 0") << "atencion" << 0 << "AC_TMRR";
        QTest::newRow("atencion 2") << "atencion" << 2 << "AC_TMRA";
        QTest::newRow("atencion 4") << "atencion" << 4 << "AC_ERR";
        QTest::newRow("reaccion 0") << "reaccion" << 0 << "RM_TMRR";
        QTest::newRow("reaccion 2") << "reaccion" << 2 << "RM_TMRA";
        QTest::newRow("reaccion 4") << "reaccion" << 4 << "RM_ERR";
        QTest::newRow("frenado 0") << "frenado" << 0 << "RF_TPR";
        QTest::newRow("bimanual 0") << "bimanual" << 0 << "BF_TTE";
        QTest::newRow("bimanual 2") << "bimanual" << 2 << "BF_ERR";
        QTest::newRow("bimanualgruesa 0") << "bimanualgruesa" << 0 << "BG_TTE";
        QTest::newRow("bimanualgruesa 2") << "bimanualgruesa" << 2 << "BG_ERR";
        QTest::newRow("percepcion 0") << "percepcion" << 0 << "PV_TMD";
        // Test names match whatever their case, but only as whole names: the rows further down
        // refuse a prefix and a leading space.
        QTest::newRow("upper case") << "ATENCION" << 2 << "AC_TMRA";
        QTest::newRow("mixed case") << "Atencion" << 4 << "AC_ERR";
        QTest::newRow("mixed case two-hand") << "BiManualGruesa" << 2 << "BG_ERR";
        // An index that is valid for one test may be outside another: 2 exists for atencion but
        // not for frenado.
        QTest::newRow("frenado 2 outside") << "frenado" << 2 << "";
        QTest::newRow("atencion 1 outside") << "atencion" << 1 << "";
        QTest::newRow("percepcion 4 outside") << "percepcion" << 4 << "";
        QTest::newRow("unknown test") << "bimanualzuq" << 0 << "";
        QTest::newRow("prefix is not a name") << "bimanualg" << 0 << "";
        QTest::newRow("padded name") << " atencion" << 0 << "";
    }
    void pairsReadTheirNorms()
    {
        QFETCH(QString, prueba);
        QFETCH(int, indice1);
        QFETCH(QString, expected);
        struct Pair {
            const char *name;
            double *media;
            double *estandar;
        };
        // The pointers below lead into the global object itself, so writing through them changes
        // the norms that PUNTUACIONT reads.
        BaremosUnit &b = BAREMOS;
        const Pair pairs[] = {
            {"AC_TMRR", &b.AC_TMRR_MEDIA, &b.AC_TMRR_ESTANDAR},
            {"AC_TMRA", &b.AC_TMRA_MEDIA, &b.AC_TMRA_ESTANDAR},
            {"AC_ERR", &b.AC_ERR_MEDIA, &b.AC_ERR_ESTANDAR},
            {"RM_TMRR", &b.RM_TMRR_MEDIA, &b.RM_TMRR_ESTANDAR},
            {"RM_TMRA", &b.RM_TMRA_MEDIA, &b.RM_TMRA_ESTANDAR},
            {"RM_ERR", &b.RM_ERR_MEDIA, &b.RM_ERR_ESTANDAR},
            {"RF_TPR", &b.RF_TPR_MEDIA, &b.RF_TPR_ESTANDAR},
            {"BF_TTE", &b.BF_TTE_MEDIA, &b.BF_TTE_ESTANDAR},
            {"BF_ERR", &b.BF_ERR_MEDIA, &b.BF_ERR_ESTANDAR},
            {"BG_TTE", &b.BG_TTE_MEDIA, &b.BG_TTE_ESTANDAR},
            {"BG_ERR", &b.BG_ERR_MEDIA, &b.BG_ERR_ESTANDAR},
            {"PV_TMD", &b.PV_TMD_MEDIA, &b.PV_TMD_ESTANDAR},
        };
        // Means run from 100 to 1200 in table order. For AC_ERR, third in the table, dato becomes
        // 300 and scores 50; reading the fourth pair instead would give 10 * (300 - 400) / 10 + 50
        // = -50.
        int row = 1;
        int dato = 0;
        for (const Pair &p : pairs) {
            *p.media = 100.0 * row;
            *p.estandar = 10.0;
            // A name found in no pair leaves dato at 0, which scores 50 with none of these means,
            // so a misspelt row fails.
            if (expected == p.name)
                dato = 100 * row;
            ++row;
        }
        if (expected.isEmpty()) {
            // 100 is the mean of the first pair, so falling back to that norm by mistake would
            // show up as "50".
            QCOMPARE(PUNTUACIONT(prueba, indice1, indice1 + 1, 100), QString());
            // Every deviation is 10 at this point, so the missing score must come from the lookup
            // finding no norm, not from an unusable deviation.
            QVERIFY(!normaPuntuacionT(prueba, indice1));
            return;
        }
        QCOMPARE(PUNTUACIONT(prueba, indice1, indice1 + 1, dato), QString("50"));
        // One unit of deviation above the pair's own mean.
        QCOMPARE(PUNTUACIONT(prueba, indice1, indice1 + 1, dato + 10), QString("60"));
        // The second index never changes the result.
        for (int indice2 : {-7, 0, 1, 3, 5, 1000})
            QCOMPARE(PUNTUACIONT(prueba, indice1, indice2, dato + 10), QString("60"));
    }

    void missingNormsGiveNoScore()
    {
        // Norm file missing: every global stays 0, so no pair has a usable deviation.
        QCOMPARE(PUNTUACIONT("atencion", 0, 1, 500), QString());
        // The raw value equals the zero mean, yet the score must stay empty: a zero deviation is
        // refused before the 50 could be returned.
        QCOMPARE(PUNTUACIONT("percepcion", 0, 1, 0), QString());
        BAREMOS.RF_TPR_MEDIA = 600;
        // Used as it stands, this deviation would give 10 * 100 / -50 + 50 = 30, a believable but
        // meaningless score.
        BAREMOS.RF_TPR_ESTANDAR = -50;
        QCOMPARE(PUNTUACIONT("frenado", 0, 1, 700), QString());
    }

    void workedExampleThroughTheNorms()
    {
        BAREMOS.AC_TMRR_MEDIA = 690.5;
        BAREMOS.AC_TMRR_ESTANDAR = 120.25;
        QCOMPARE(PUNTUACIONT("atencion", 0, 1, 800), QString("59"));
        QCOMPARE(PUNTUACIONT("atencion", 0, 1, 500), QString("34"));
        BAREMOS.BF_TTE_MEDIA = 1000;
        BAREMOS.BF_TTE_ESTANDAR = 100;
        BAREMOS.BG_TTE_MEDIA = 2000;
        BAREMOS.BG_TTE_ESTANDAR = 200;
        // The same raw value goes to two tests whose names share a beginning: 10 * 500 / 100 + 50
        // = 100 here, and 10 * -500 / 200 + 50 = 25 for the other. Mixing up their norms would
        // swap the results.
        QCOMPARE(PUNTUACIONT("bimanual", 0, 1, 1500), QString("100"));
        QCOMPARE(PUNTUACIONT("bimanualgruesa", 0, 1, 1500), QString("25"));
    }
};

QTEST_GUILESS_MAIN(TestPuntajeT)
#include "tst_puntajet.moc"

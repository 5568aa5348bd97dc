// Concentrated attention test: stimulus order and pauses, tones, painting, the evaluation's
// summary and the rows its writer stores.
#include "pruebafixture.h"
#include "results/almacen/encoder.h"
#include "core/baremos.h"
#include "battery/atencion/atencion.h"

#include <QPainter>
#include <QtTest>

using namespace klov;
using namespace klov::prueba;
using klov::testing::BancoPrueba;

namespace {

// The real attention logic runs on the fixture's fake clock with recorded tones and panel
// messages, and this subclass keeps the result in memory where the original would store it. The
// helpers below drive a Banco through the trial into the evaluation, always answering the stimulus
// that is current. Other tests skip that path: they set the state fields and paint into an image,
// or fill a table of items and call resumirAtencion. Answer times come from the value handed to
// tap, so a test can answer at the onset without moving the clock and still record 410 ms.
class AtencionSinBD : public AtencionLogica {
public:
    using AtencionLogica::AtencionLogica;
    bool GUARDARRESULTADOS() override
    {
        guardado = resultado();
        // Reports success so that the logic goes on to its final screen as after a real save.
        return true;
    }
    ResultadoPrueba guardado;
};
using Banco = BancoPrueba<AtencionSinBD>;

template <typename Pred>
bool avanzarHasta(Banco &b, Pred pred, int maxMs = 10000)
{
    return b.hasta(pred, maxMs);
}
bool hastaEstimulo(Banco &b)
{
    return avanzarHasta(b, [&] { return b.l->ESTADOESTIMULO == ENESTIMULO; });
}
// Each stimulus is answered by the input bit one below its number: stimulus 1 by bit value 1,
// stimulus 4 by 8. If the onset never comes, QVERIFY marks the test failed but returns from this
// helper only, so the caller runs on.
void responderBien(Banco &b, quint32 panelMs = 400)
{
    QVERIFY(hastaEstimulo(b));
    b.tap(1 << (b.l->NUM_ESTIMULO - 1), panelMs);
}
// The twelve trial stimuli have to be answered and the trial's result screen reached first. One
// press and its release there lead into the evaluation, and the last check confirms it.
void iniciarEvaluacion(Banco &b)
{
    b.iniciarEnsayo();
    for (int i = 0; i < 12; ++i)
        responderBien(b);
    QVERIFY(avanzarHasta(b, [&] { return b.l->ESTADO == PANTALLARESULTADOFASEENSAYO; }));
    b.tap(1, 0);
    b.release();
    QCOMPARE(b.l->ESTADO, ENPRUEBA);
}
// Calls the paint method on an image of a fixed 554 x 220 size, so drawing can be checked pixel by
// pixel without a window.
QImage pintar(PruebaLogica &l)
{
    QImage img(554, 220, QImage::Format_RGB888);
    QPainter p(&img);
    l.panel_EstimuloPaint(p);
    return img;
}

// Builds a table row by hand: four outcome flags, the stimulus asked for, the one answered and the
// time in ms. The tests set exactly one flag, and use 0 as the answer and time where nothing was
// answered.
ITEMSREG item(bool acierto, bool error, bool anticipo, bool sin, qint32 ped, qint32 cont, qint32 t)
{
    ITEMSREG i;
    i.ACIERTO = acierto;
    i.RESPUESTAERRONEA = error;
    i.ANTICIPO = anticipo;
    i.SINRESPUESTA = sin;
    i.ESTIMULOPEDIDO = ped;
    i.ESTIMULOCONTESTADO = cont;
    i.TIEMPO = t;
    return i;
}

} // namespace

class TstAtencion : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MDIPRINCIPAL.reset();
        // The norms are global and filasDelEscritor changes them, so they go back to their initial
        // values before each test.
        BAREMOS = BaremosUnit();
    }

    void ordenYPausas()
    {
        // Trial, every stimulus answered at its onset: onsets are pause + 1000 ms feedback apart.
        Banco b;
        b.iniciarEnsayo();
        qint64 esperado = 0;
        QList<qint32> orden;
        for (int i = 0; i < 12; ++i) {
            // The first onset has only its pause before it; each later one also waits for the
            // feedback on the previous answer. The pauses are read from entry 1 onward, in step
            // with CONTEOESTIMULODELAY.
            esperado += atencion::DATOSVARIABLESDELAY[size_t(i + 1)] + (i ? DURACIONMENSAJE : 0);
            QVERIFY(hastaEstimulo(b));
            QCOMPARE(b.clock.tickMs(), esperado);
            orden << b.l->NUM_ESTIMULO;
            QCOMPARE(b.l->CONTEOESTIMULODELAY, i + 1);
            b.tap(1 << (b.l->NUM_ESTIMULO - 1), 300);
        }
        // The trial repeats the same group of four three times, and the tone, stimulus 1, comes
        // last in each.
        QCOMPARE(orden, (QList<qint32>{2, 4, 3, 1, 2, 4, 3, 1, 2, 4, 3, 1}));
        QCOMPARE(atencion::DATOSVARIABLESDELAY[60], 754);
        QCOMPARE(atencion::DATOSVARIABLESDELAY[21], 500);
    }

    void tonoEsElEstimulo1()
    {
        Banco b;
        b.iniciarEnsayo();
        // With the trial order 2, 4, 3, 1 the tone is the fourth stimulus, so three answers bring
        // it up.
        for (int i = 0; i < 3; ++i)
            responderBien(b);
        QVERIFY(hastaEstimulo(b));
        QCOMPARE(b.l->NUM_ESTIMULO, 1);
        QCOMPARE(b.tonos.log.last(), QStringLiteral("on1"));
        QCOMPARE(b.ultimoEnvio(), QByteArray("X")); // the tone is announced to the panel as well
        const QImage img = pintar(*b.l);
        QCOMPARE(img.pixelColor(275, 110), QColor(220, 220, 220)); // nothing drawn
        // The whole frame is compared with a plain grey one, which also catches a stray mark away
        // from the centre.
        QCOMPARE(img, [] { QImage g(554, 220, QImage::Format_RGB888); g.fill(QColor(220, 220, 220)); return g; }());
        QCOMPARE(b.l->delayIntervalo(), DURACIONESTIMULO);
        b.tap(MANOIZQ, 250);
        QCOMPARE(b.tonos.log.last(), QStringLiteral("off1"));
        QVERIFY(b.l->ACIERTO_);
        // Another stimulus's onset keeps the tone at gain 0.
        QVERIFY(hastaEstimulo(b));
        QCOMPARE(b.l->NUM_ESTIMULO, 2);
        QVERIFY(!b.tonos.on[1]);
    }

    void dibujos_data()
    {
        QTest::addColumn<int>("estimulo");
        QTest::addColumn<QPoint>("dentro");
        QTest::addColumn<QPoint>("fuera");
        QTest::addColumn<QColor>("color");
        QTest::newRow("triangle") << 2 << QPoint(275, 200) << QPoint(180, 20) << QColor(0, 128, 0);
        QTest::newRow("rectangle") << 3 << QPoint(180, 15) << QPoint(370, 205) << QColor(0, 0, 255);
        // The point (180, 15) is painted for the rectangle but must stay grey for the ellipse, so
        // it tells the two shapes apart at their shared corner.
        QTest::newRow("ellipse") << 4 << QPoint(275, 110) << QPoint(180, 15) << QColor(255, 255, 0);
    }
    void dibujos()
    {
        QFETCH(int, estimulo);
        QFETCH(QPoint, dentro);
        QFETCH(QPoint, fuera);
        QFETCH(QColor, color);
        Banco b;
        // The state is set directly, so painting is tested apart from the clock and the stimulus
        // order.
        b.l->ESTADOESTIMULO = ENESTIMULO;
        b.l->NUM_ESTIMULO = estimulo;
        const QImage img = pintar(*b.l);
        QCOMPARE(img.pixelColor(dentro), color);
        QCOMPARE(img.pixelColor(fuera), QColor(220, 220, 220));
    }

    void barrasModoVelocidad()
    {
        Banco b(false, true);
        QList<int> inicios;
        for (int n = 1; n <= 4; ++n) {
            b.l->ESTADOESTIMULO = ENESTIMULO;
            b.l->NUM_ESTIMULO = n;
            const QImage img = pintar(*b.l);
            // x0 and x1 become the first and last black column of row 75. If nothing is black both
            // stay -1, the width comes out as 1 and the comparison with 85 fails.
            int x0 = -1, x1 = -1;
            for (int x = 0; x < img.width(); ++x) {
                if (img.pixelColor(x, 75) == QColor(Qt::black)) {
                    if (x0 < 0)
                        x0 = x;
                    x1 = x;
                }
            }
            inicios << x0;
            QCOMPARE(x1 - x0 + 1, 85);
            QCOMPARE(img.pixelColor(x0, 149), QColor(Qt::black));
            QCOMPARE(img.pixelColor(x0, 150), QColor(Qt::white));
            QCOMPARE(img.pixelColor(5, 5), QColor(Qt::white));
        }
        // One bar is shown at a time, and these are the left edges of four centred bars of 85 with
        // gaps of 1: (554 - 343) / 2 = 105, then steps of 86.
        QCOMPARE(inicios, (QList<int>{105, 191, 277, 363}));
    }

    void retroalimentacionTextos()
    {
        // "Bien!" is blue, the error lines are red; the evaluation's feedback frame is empty.
        Banco b;
        b.l->ESTADOESTIMULO = ENMENSAJEESTIMULO;
        b.l->ACIERTO_ = true;
        QImage img = pintar(*b.l);
        // The exact glyph pixels depend on the font, so the test only looks for one pure blue
        // pixel in the middle of the panel.
        bool azul = false;
        for (int y = 70; y < 150 && !azul; ++y)
            for (int x = 200; x < 400 && !azul; ++x)
                azul = img.pixelColor(x, y) == QColor(0, 0, 255);
        QVERIFY(azul);
        // Only the phase flag changes here. The same right answer that drew a blue text in the
        // trial must now leave the frame plain.
        b.l->INICIOFASEPRUEBA = true;
        img = pintar(*b.l);
        QImage gris(554, 220, QImage::Format_RGB888);
        gris.fill(QColor(220, 220, 220));
        QCOMPARE(img, gris);
        b.l->UNDIDOMAXIMO = true; // "Suelte los Botones" also in the evaluation
        QVERIFY(pintar(*b.l) != gris);
    }

    void evaluacionSinPresiones()
    {
        Banco b;
        iniciarEvaluacion(b);
        QVERIFY(avanzarHasta(b, [&] { return b.l->ESTADO == PANTALLARESULTADOFASEPRUEBAS; }, 300000));
        QCOMPARE(b.l->ITEMS.cuenta(), 60);
        for (const ITEMSREG &it : b.l->ITEMS)
            QVERIFY(it.SINRESPUESTA);
        const ResumenAtencion r = resumirAtencion(b.l->ITEMS);
        QCOMPARE(r.TSINRESP, 60);
        // With no answered item there is nothing to average, and both means are 0.
        QCOMPARE(r.PTIEMPOS, 0);
        QCOMPARE(r.PTIEMPACIE, 0);
        QCOMPARE(r.totalErrores(), 60);
        QCOMPARE(b.l->guardado.items.size(), 60);
        // Column 5 holds the outcome, 6 the limb asked for and 7 the limb used. An answer of 0 is
        // written as "Nada".
        QCOMPARE(b.l->guardado.items[0].valores[5].toString(), QStringLiteral("Sin Respuesta"));
        QCOMPARE(b.l->guardado.items[0].valores[6].toString(), QStringLiteral("Mano Derecha"));
        QCOMPARE(b.l->guardado.items[0].valores[7].toString(), QStringLiteral("Nada"));
    }

    void dosAnticipos()
    {
        Banco b;
        iniciarEvaluacion(b);
        QList<qint32> orden;
        int anticipos = 0;
        // Each early press may happen once only. The position comes round again after it, and
        // without these flags the loop would press early there for ever.
        bool hecho3 = false, hecho9 = false;
        while (b.l->ESTADO == ENPRUEBA) {
            const bool en3 = b.l->CONTEOSERIES == 3 && b.l->CONTEOESTIMULO == 2 && !hecho3;
            const bool en9 = b.l->CONTEOSERIES == 9 && b.l->CONTEOESTIMULO == 4 && !hecho9;
            // Limits the early press to the pause before the stimulus, the stage in which an
            // answer counts as an anticipation.
            if (b.l->ESTADOESTIMULO == ENPAUSAESTIMULO && b.l->CONTROLESTIMULO == DELAYPAUSA && (en3 || en9)) {
                b.tap(MANOIZQ, 0);
                (en3 ? hecho3 : hecho9) = true;
                ++anticipos;
                orden << 0;
                // A tap can change the state without the clock moving, so the loop looks at the
                // state again before it advances a millisecond.
                continue;
            }
            if (b.l->ESTADOESTIMULO == ENESTIMULO) {
                orden << b.l->NUM_ESTIMULO;
                b.tap(1 << (b.l->NUM_ESTIMULO - 1), 410);
                continue;
            }
            b.advance(1);
        }
        QCOMPARE(anticipos, 2);
        // An anticipation adds an item of its own and its position is then presented again: 60
        // answered stimuli plus 2 early presses.
        QCOMPARE(b.l->ITEMS.cuenta(), 62);
        const ResumenAtencion r = resumirAtencion(b.l->ITEMS);
        QCOMPARE(r.TACIERTOS, 60);
        QCOMPARE(r.TANTICIPOS, 2);
        QCOMPARE(r.totalErrores(), 2);
        // All 60 right answers took 410 ms, so any other mean would show that the two
        // anticipations had been averaged in.
        QCOMPARE(r.PTIEMPACIE, 410);
        // Series 3 position 2 (the ellipse) and series 9 position 4 (the tone) came twice.
        QCOMPARE(orden.mid(12, 4), (QList<qint32>{2, 0, 4, 3}));
        // Series are counted from 0 with four stimuli each. Series 3 thus starts at entry 12, and
        // series 9 at 36 + 1 = 37 because the first early press has already added an entry.
        QCOMPARE(orden.mid(37, 5), (QList<qint32>{2, 4, 3, 0, 1}));
    }

    void medias_data()
    {
        QTest::addColumn<QList<int>>("aciertos");
        QTest::addColumn<QList<int>>("errores");
        QTest::addColumn<int>("ptiempos");
        QTest::addColumn<int>("ptiempacie");
        QTest::newRow("400.5 to even") << QList<int>{400, 401} << QList<int>{} << 400 << 400;
        QTest::newRow("401.5 to even") << QList<int>{401, 402} << QList<int>{} << 402 << 402;
        // PTIEMPOS averages right and wrong answers, (300 + 600) / 2 = 450, while PTIEMPACIE takes
        // the right ones alone.
        QTest::newRow("wrong answers count in PTIEMPOS") << QList<int>{300} << QList<int>{600} << 450 << 300;
        QTest::newRow("only wrong") << QList<int>{} << QList<int>{500, 501} << 500 << 0;
        QTest::newRow("nothing") << QList<int>{} << QList<int>{} << 0 << 0;
    }
    void medias()
    {
        QFETCH(QList<int>, aciertos);
        QFETCH(QList<int>, errores);
        QFETCH(int, ptiempos);
        QFETCH(int, ptiempacie);
        TablaItems<ITEMSREG> t;
        for (int v : aciertos)
            t.agregar(item(true, false, false, false, 1, 1, v));
        for (int v : errores)
            t.agregar(item(false, true, false, false, 1, 2, v));
        // The anticipation carries a time of 0 and must stay out of the means. Counted in, the row
        // with 300 and 600 would give 300 instead of 450.
        t.agregar(item(false, false, true, false, 0, 0, 0));
        const ResumenAtencion r = resumirAtencion(t);
        QCOMPARE(r.PTIEMPOS, ptiempos);
        QCOMPARE(r.PTIEMPACIE, ptiempacie);
        QCOMPARE(r.TANTICIPOS, 1);
    }

    void filasDelEscritor()
    {
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("12345678");
        MDIPRINCIPAL.NOMBREEVALUADO = QStringLiteral("Ana María");
        MDIPRINCIPAL.APELLIDOEVALUADO = QStringLiteral("Gómez");
        MDIPRINCIPAL.NUMEROCONSECUTIVO = 77;
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 154;
        // Deliberately different from the number above, so the expected rows prove that the item
        // and summary rows carry 154.
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 155;
        MDIPRINCIPAL.FECHAHORAUNIX = 1767225600;
        // The last three summary texts are scores of 10 * (value - mean) / deviation + 50 without
        // decimals: 534 gives 53.4 and so 53, 412 gives 45.25 and so 45, and 3 errors give 50.
        BAREMOS.AC_TMRR_MEDIA = 500;
        BAREMOS.AC_TMRR_ESTANDAR = 100;
        BAREMOS.AC_TMRA_MEDIA = 450;
        BAREMOS.AC_TMRA_ESTANDAR = 80;
        BAREMOS.AC_ERR_MEDIA = 3;
        BAREMOS.AC_ERR_ESTANDAR = 2;
        BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2");
        BAREMOS.RANGO_APROATENCION = QStringLiteral("TMRR <= 715");
        BAREMOS.RESUMEN_AC_TMRR_RANGO = QStringLiteral("<= 715");
        BAREMOS.RESUMEN_AC_TMRA_RANGO = QStringLiteral("<= 714");
        BAREMOS.RESUMEN_AC_ERR_RANGO = QStringLiteral("<= 8");
        Banco b;
        b.l->registrarItem(item(true, false, false, false, 1, 1, 412));
        b.l->registrarItem(item(false, true, false, false, 2, 4, 655));
        b.l->registrarItem(item(false, false, true, false, 0, 0, 0));
        b.l->registrarItem(item(false, false, false, true, 3, 0, 0));
        const ResultadoPrueba r = b.l->resultado();
        // After the document come the outcome code, the stimulus asked for, the one answered and
        // the time. The codes are 1 for right, 3 for wrong, 4 for an anticipation and 5 for no
        // answer.
        QCOMPARE(r.lineasDat, (QStringList{QStringLiteral("1767225600,\"CC\",\"12345678\",1,1,1,412"),
                                           QStringLiteral("1767225600,\"CC\",\"12345678\",3,2,4,655"),
                                           QStringLiteral("1767225600,\"CC\",\"12345678\",4,0,0,0"),
                                           QStringLiteral("1767225600,\"CC\",\"12345678\",5,3,0,0")}));
        QCOMPARE(r.items.size(), 4);
        // The first value is the item's index counted from 0, so the second item has 1, and the
        // time is stored as text.
        QCOMPARE(r.items[1].valores,
                 (QVariantList{1, 154, 77, QStringLiteral("CC"), QStringLiteral("12345678"), QStringLiteral("Error"),
                               QStringLiteral("Mano Derecha"), QStringLiteral("Pie Derecho"), QStringLiteral("655")}));
        QCOMPARE(r.items[2].valores[5].toString(), QStringLiteral("Anticipo"));
        QCOMPARE(r.items[3].valores[5].toString(), QStringLiteral("Sin Respuesta"));
        QCOMPARE(r.items[3].valores[6].toString(), QStringLiteral("Pie Izquierdo"));
        QCOMPARE(r.resumenes.size(), 1);
        // PTIEMPOS (412+655)/2 = 533.5 -> 534; PTIEMPACIE 412; errors 1+1+1 = 3.
        QCOMPARE(r.resumenes[0].valores,
                 (QVariantList{154, 77, QStringLiteral("CC"), QStringLiteral("12345678"), QStringLiteral("Ana María"),
                               QStringLiteral("Gómez"), QStringLiteral("2026-03-02 09:30:00"), 1, 1, 1, 1, 534, 412,
                               QStringLiteral("2"), QStringLiteral("TMRR <= 715"), QStringLiteral("<= 715"),
                               QStringLiteral("<= 714"), QStringLiteral("<= 8"), QStringLiteral("53"),
                               QStringLiteral("45"), QStringLiteral("50")}));
        QCOMPARE(r.lineaSettpru, 8);
        QCOMPARE(r.codigoCompartida, QStringLiteral("Codigo:0048"));
        QCOMPARE(r.archivoDat, QStringLiteral("atencion.dat"));
    }
};

QTEST_MAIN(TstAtencion)
#include "tst_atencion.moc"

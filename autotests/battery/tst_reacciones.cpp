// Multiple reactions test on a fake clock with direct panel events: series orders from the
// random source, the no-go stimuli, the trial wait, timing rules and the summary.
#include "pruebafixture.h"
#include "battery/reacciones/reacciones.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>

using namespace klov;
using namespace klov::prueba;
using klov::testing::BancoPrueba;

namespace {

// The writer replaced by a copy of the evaluation's items.
class ReaccionesSinBD : public ReaccionesLogica {
public:
    using ReaccionesLogica::ReaccionesLogica;
    // Returns true so the caller takes the save as done; with no database behind it, the tests
    // read the result from guardados and guardadosItems.
    bool GUARDARRESULTADOS() override
    {
        ++guardados;
        // Taken at the moment of saving, so a test can still summarise the phase's items once the
        // run is over.
        guardadosItems = itemsFase();
        return true;
    }
    int guardados = 0;
    QList<ITEMSREG> guardadosItems;
};

// A random source that counts the draws and returns scripted values first.
class RandomContado : public RandomSource {
public:
    // Scripted values are handed out in the order they were pushed. The bound n is only noted, not
    // applied to them, so a script must itself stay within 0 to n - 1.
    int random(int n) override
    {
        // Counted before the script is looked at, so draws past its end count too.
        ++llamadas;
        ultimoN = n;
        if (!script.empty()) {
            const int v = script.front();
            script.pop_front();
            return v;
        }
        // An exhausted script gives 0, which the series code reads as row 1. Banco({31}) therefore
        // plays row 31 first and row 1 for each later draw.
        return 0;
    }
    // Constant and not counted in llamadas, which covers the integer draws alone.
    double randomReal() override { return 0.0; }
    std::deque<int> script;
    int llamadas = 0;
    int ultimoN = 0;
};

// Test bench that owns the scripted random source and builds the logic on top of it. The base
// supplies the clock, the tones, the presses and the waiting; this type adds the choice of rows
// and the stepping from stimulus to stimulus.
struct Banco : BancoPrueba<ReaccionesSinBD> {
    RandomContado azar;
    // filas are table rows counted from 1, in draw order: the first three serve the trial and the
    // next five the evaluation, whose first series needs no draw. Rows left out fall back to row
    // 1.
    explicit Banco(std::initializer_list<int> filas = {}, bool modoVelocidad = false, bool guardarLog = false)
        : BancoPrueba<ReaccionesSinBD>(false, modoVelocidad)
    {
        for (int f : filas)
            azar.script.push_back(f - 1); // row f of the table
        // The environment is completed before the logic is constructed from it, so the logic
        // starts out with the scripted source instead of the default one.
        PruebaEntorno e = entorno(guardarLog, modoVelocidad);
        e.random = &azar;
        l = std::make_unique<ReaccionesSinBD>(e);
        l->FormCreate();
    }
    ReaccionesSinBD *r() const { return l.get(); }
    // True only inside the two phases that show stimuli; result and instruction screens give
    // false.
    bool corriendo() const { return l->ESTADO == ENENSAYO || l->ESTADO == ENPRUEBA; }
    // Runs the clock until a stimulus is showing and returns true, or returns false when the phase
    // ends first. That makes it usable as a loop condition over a whole phase. While a stimulus is
    // still showing its condition already holds, so callers must first wait for that one to go.
    bool hastaEstimulo()
    {
        // The wait also stops when the phase ends, as no further stimulus would come. The second
        // corriendo() then tells the two outcomes apart.
        return hasta([&] { return l->ESTADOESTIMULO == ENESTIMULO || !corriendo(); }) && corriendo();
    }
};

// The right input for a stimulus (0: leave it unanswered).
qint32 correcta(qint32 estimulo)
{
    return reacciones::mascaraEsperada(estimulo);
}

// Runs the current phase to its end; `politica` gives the input for each stimulus (0 none) and
// the stimuli shown are collected.
void correrFase(Banco &b, const std::function<qint32(qint32)> &politica, QList<qint32> *vistos = nullptr)
{
    // The loop ends by itself when hastaEstimulo() reports that the phase is over, so the same
    // helper serves the trial and the evaluation.
    while (b.hastaEstimulo()) {
        const qint32 e = b.l->NUM_ESTIMULO;
        if (vistos)
            *vistos << e;
        // A policy of 0 sends no press, and the stimulus runs on until its answer time is over.
        const qint32 m = politica(e);
        if (m) {
            // The clock moves 300 ms after the onset and the press carries the same 300, which is
            // why the summaries expect a mean of 300 for right answers.
            b.advance(300);
            b.tap(m, 300);
        }
        // Waits until this stimulus has gone. Without this step the next hastaEstimulo() would
        // find the same one and record it twice.
        QVERIFY(b.hasta([&] { return b.l->ESTADOESTIMULO != ENESTIMULO; }));
    }
}

// Brings a new bench to the start of the evaluation by answering the whole trial correctly. This
// uses up three scripted rows, so a script meant for the evaluation must begin with the trial's
// rows.
void aEvaluacion(Banco &b, QList<qint32> *vistos = nullptr)
{
    b.iniciarEnsayo();
    correrFase(b, correcta, vistos);
    QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEENSAYO);
    // The trial's result screen is left with a press followed by a release; only after both is the
    // evaluation expected to be running.
    b.tap(1, 0);
    b.release();
    QCOMPARE(b.l->ESTADO, ENPRUEBA);
}

// The six stimuli of a row of the order table, in presentation order.
QList<qint32> serieDeFila(int fila)
{
    // Expected sequence for a row counted from 1. The table holds values, not stimulus numbers, so
    // each one is translated: row 3 begins 6 2 3 5, which becomes stimuli 6, 4, 3, 5.
    QList<qint32> s;
    for (int slot = 0; slot < 6; ++slot)
        s << reacciones::estimuloDeValor(reacciones::defaultDato[size_t(fila - 1)][size_t(slot)]);
    return s;
}

using klov::testing::textosRegistro;

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data supplies the rows for
// the slot of the same name. The tests build their own bench or window, so none depends on another
// having run.
class TstReacciones : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so the global state left by
    // one does not reach the next.
    void init() { MDIPRINCIPAL.reset(); }

    void ordenesDeLasSeries()
    {
        // Trial: rows 5, 9, 19; evaluation: its first series repeats row 19, then 2, 30, 14, 22, 7.
        Banco b({5, 9, 19, 2, 30, 14, 22, 7});
        QVERIFY2(b.recursos, "pictures of recursos/ not drawn (picturetool)");
        QList<qint32> ensayo;
        aEvaluacion(b, &ensayo);
        QCOMPARE(ensayo, serieDeFila(5) + serieDeFila(9) + serieDeFila(19));
        // Checked with the evaluation already started: its first series has caused no draw.
        QCOMPARE(b.azar.llamadas, 3);
        QCOMPARE(b.azar.ultimoN, 31); // rows 1 to 31 are drawn, never row 32
        QList<qint32> prueba;
        correrFase(b, correcta, &prueba);
        QCOMPARE(b.r()->guardados, 1);
        QCOMPARE(prueba, serieDeFila(19) + serieDeFila(2) + serieDeFila(30) + serieDeFila(14) + serieDeFila(22)
                             + serieDeFila(7));
        // Five more draws for the second to sixth series: 3 + 5 = 8. A ninth would mean that the
        // first evaluation series was drawn instead of repeated.
        QCOMPARE(b.azar.llamadas, 8);
        // All right: 24 answers and 12 no-go stimuli left alone.
        const reacciones::ResumenReacciones s = reacciones::resumir(b.r()->guardadosItems);
        QCOMPARE(s.TACIERTOS, 36);
        QCOMPARE(s.errorTotal(), 0);
        // The mean covers the 24 timed answers. If the 12 no-go items counted with a time of 0, it
        // would drop to 24 * 300 / 36 = 200.
        QCOMPARE(s.PTIEMPACIE, 300);
    }

    void evaluacionSinNingunaPresion()
    {
        Banco b({1, 1, 1, 1, 1, 1, 1, 1});
        aEvaluacion(b);
        // No press at all, so each of the 36 stimuli ends by its time limit.
        correrFase(b, [](qint32) { return 0; });
        const QList<ITEMSREG> items = b.r()->guardadosItems;
        QCOMPARE(items.size(), 36);
        int sinResp = 0, acs = 0;
        for (const ITEMSREG &it : items) {
            // Exactly one of the two must be set: silence is either a miss or the right reaction,
            // depending on the stimulus.
            QVERIFY(it.SINRESPUESTA != it.ACIERTOSINRESPUESTA);
            if (it.SINRESPUESTA) {
                ++sinResp;
                QVERIFY(it.ESTIMULOPEDIDO >= 1 && it.ESTIMULOPEDIDO <= 4);
            } else {
                ++acs;
                QVERIFY(it.ESTIMULOPEDIDO == 5 || it.ESTIMULOPEDIDO == 6);
            }
        }
        // Six series with four answer stimuli and two no-go stimuli each: 24 misses and 12 right.
        QCOMPARE(sinResp, 24);
        QCOMPARE(acs, 12);
        const reacciones::ResumenReacciones s = reacciones::resumir(items);
        QCOMPARE(s.TACIERTOS, 12);
        QCOMPARE(s.TSINRESP, 24);
        // With no timed item both means are 0.
        QCOMPARE(s.PTIEMPOS, 0);
        QCOMPARE(s.PTIEMPACIE, 0);
        // Misses count in the error total, even though nothing was pressed.
        QCOMPARE(s.errorTotal(), 24);
        // Stored texts: "Acierto Sin Respuesta" with "Nada" for the no-go stimuli.
        const ResultadoPrueba r = reacciones::resultado(items, QDateTime(QDate(2026, 3, 2), QTime(9, 31, 5)));
        // Position of the first red diamond. The stored rows and the text lines follow the order
        // of items, so one index serves all three.
        const int i5 = int(std::find_if(items.begin(), items.end(), [](const ITEMSREG &it) { return it.ESTIMULOPEDIDO == 5; })
                           - items.begin());
        QCOMPARE(r.items[i5].valores[5].toString(), QStringLiteral("Acierto Sin Respuesta"));
        QCOMPARE(r.items[i5].valores[6].toString(), QStringLiteral("Nada"));
        // section() counts fields from 0, so this is the fourth field of the line.
        QCOMPARE(r.lineasDat[i5].section(u',', 3, 3), QStringLiteral("2"));
    }

    void presionEnElRomboRojo()
    {
        // Row 31 starts with value 5: the red diamond first.
        Banco b({31});
        b.iniciarEnsayo();
        QVERIFY(b.hastaEstimulo());
        QCOMPARE(b.l->NUM_ESTIMULO, 5);
        b.advance(250);
        b.tap(MANODER, 250);
        // tap() leaves the fake clock where it is, so this is the moment of the press, from which
        // the 1500 ms below are measured.
        const qint64 presion = b.clock.tickMs();
        QCOMPARE(b.l->ITEMS.cuenta(), 1);
        const ITEMSREG it = b.l->ITEMS[0];
        QVERIFY(it.RESPUESTAERRONEA);
        QCOMPARE(it.ESTIMULOPEDIDO, 5);
        // A press is stored as the stimulus it would have answered: the right hand counts as
        // stimulus 2.
        QCOMPARE(it.ESTIMULOCONTESTADO, 2);
        QCOMPARE(reacciones::nombreBD(it.ESTIMULOPEDIDO), QStringLiteral("Nada"));
        QCOMPARE(reacciones::nombreBD(it.ESTIMULOCONTESTADO), QStringLiteral("Mano Derecha"));
        // A no-go stimulus has no right input, so waiting for one could never end. The trial moves
        // on by time instead.
        QVERIFY(!b.l->NOACERTOENSAYO); // no wait for a "right" input
        QPoint pos;
        QCOMPARE(b.l->textoDebeResponder(5, pos), QStringLiteral("Debe Responder no haciendo nada"));
        QCOMPARE(pos, QPoint(50, 125));
        // 1000 ms of feedback, the 500 ms pause, then the next stimulus.
        QVERIFY(b.hastaEstimulo());
        QCOMPARE(b.clock.tickMs() - presion, 1500);
        // The wrong press has used up the position; the diamond is not repeated.
        QCOMPARE(b.l->CONTEOESTIMULO, 2);
    }

    void tonoGraveOmitidoEsperaConIndicadorIntermitente()
    {
        // Row 11 starts with value 2: the low tone (stimulus 4), answered with the right foot.
        Banco b({11});
        b.iniciarEnsayo();
        QVERIFY(b.hastaEstimulo());
        QCOMPARE(b.l->NUM_ESTIMULO, 4);
        QCOMPARE(b.ultimoEnvio(), QByteArray("X")); // announced like any stimulus
        // Index 2 is the low tone and index 1 the high one.
        QVERIFY(b.tonos.on[2]);
        QVERIFY(!b.tonos.on[1]);
        // The 2500 ms answer time runs out: the tone stops, the miss is recorded at once and the
        // trial starts waiting for the right input.
        b.advance(2500);
        QVERIFY(!b.tonos.on[2]);
        QVERIFY(b.l->NOACERTOENSAYO);
        QCOMPARE(b.l->ITEMS.cuenta(), 1);
        QVERIFY(b.l->ITEMS[0].SINRESPUESTA);
        // The low-tone indicator (board position (456, 136)) blinks every 600 ms; nothing advances.
        QCOMPARE(b.l->posicionIndicador(4), QPoint(456, 136));
        QList<bool> marcas;
        // Sampled at 600, 1200, 1800 and 2400 ms, giving on, off, on, off. The other indicators
        // must stay unmarked throughout.
        for (int i = 0; i < 4; ++i) {
            b.advance(600);
            marcas << b.l->IMGESTIMULO_MARC[4];
            QVERIFY(!b.l->IMGESTIMULO_MARC[1] && !b.l->IMGESTIMULO_MARC[2] && !b.l->IMGESTIMULO_MARC[3]);
        }
        QCOMPARE(marcas, (QList<bool>{true, false, true, false}));
        QCOMPARE(b.l->CONTEOESTIMULO, 1);
        b.tap(MANOIZQ, 100); // still wrong: recorded, still waiting
        QVERIFY(b.l->NOACERTOENSAYO);
        b.tap(PIEDER, 140);
        QVERIFY(!b.l->NOACERTOENSAYO);
        // One position has produced three items: the miss, the wrong hand and the right foot. The
        // item count can therefore exceed the number of stimuli in a trial.
        QCOMPARE(b.l->ITEMS.cuenta(), 3);
        QVERIFY(b.l->ITEMS[2].ACIERTO);
        QCOMPARE(b.l->ITEMS[2].ESTIMULOCONTESTADO, 4);
    }

    void tonosPorEstimulo_data()
    {
        // The row matters only through its first value, which decides the first stimulus shown.
        QTest::addColumn<int>("fila");
        QTest::addColumn<bool>("agudo");
        QTest::addColumn<bool>("grave");
        QTest::newRow("high tone (3) on the left foot") << 1 << false << false; // value 1 -> stimulus 2
        QTest::newRow("stimulus 3") << 2 << true << false;                      // value 3 -> stimulus 3
        QTest::newRow("stimulus 4") << 11 << false << true;                     // value 2 -> stimulus 4
    }
    void tonosPorEstimulo()
    {
        QFETCH(int, fila);
        QFETCH(bool, agudo);
        QFETCH(bool, grave);
        Banco b({fila});
        b.iniciarEnsayo();
        QVERIFY(b.hastaEstimulo());
        QCOMPARE(b.tonos.on[1], agudo);
        QCOMPARE(b.tonos.on[2], grave);
        // No time passes between the press and the next check, so the tones must stop with the
        // press itself and not at a later timer step.
        b.tap(correcta(b.l->NUM_ESTIMULO), 200);
        QVERIFY(!b.tonos.on[1] && !b.tonos.on[2]); // both silent at a press
    }

    // Time from a stimulus's onset (or an anticipation) to the next onset.
    void tiempos_data()
    {
        QTest::addColumn<bool>("evaluacion");
        QTest::addColumn<QString>("accion");
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("mismaPosicion");
        // The sums are answer time, feedback and pause. Feedback lasts 1000 ms in the trial and
        // 100 ms in the evaluation, and the pause is 500 ms in both.
        QTest::newRow("trial, right at 300") << false << "bien" << 300 + 1000 + 500 << false;
        QTest::newRow("evaluation, right at 300") << true << "bien" << 300 + 100 + 500 << false;
        QTest::newRow("evaluation, wrong at 300") << true << "mal" << 300 + 100 + 500 << false;
        QTest::newRow("evaluation, no response") << true << "nada" << 2500 + 100 + 500 << false;
        // Counted from the early press, so the 200 ms of pause already spent are not in the sum.
        // The position is kept, so its stimulus is still shown.
        QTest::newRow("trial, anticipation 200 ms into the pause") << false << "anticipo" << 300 + 1000 + 500 << true;
        QTest::newRow("evaluation, anticipation") << true << "anticipo" << 300 + 100 + 500 << true;
        // Silence takes the full 2500 ms even when it is the right reaction: 2500 + 100 + 500 =
        // 3100 ms.
        QTest::newRow("evaluation, no-go left alone") << true << "nogo" << 2500 + 100 + 500 << false;
    }
    void tiempos()
    {
        QFETCH(bool, evaluacion);
        QFETCH(QString, accion);
        QFETCH(int, ms);
        QFETCH(bool, mismaPosicion);
        // Row 3 (6 2 3 5 4 1): position 1 the green cross, 2 the low tone (right foot).
        Banco b({3, 3, 3, 3, 3, 3, 3, 3, 3});
        if (evaluacion)
            aEvaluacion(b);
        else
            b.iniciarEnsayo();
        QVERIFY(b.hastaEstimulo());
        // Three starting points: inside the pause after the first stimulus for an anticipation, on
        // the green cross for the no-go case, and on the low tone for the others.
        if (accion == QLatin1String("anticipo")) {
            // A press 200 ms into the pause of position 2.
            QVERIFY(b.hasta([&] { return b.l->ESTADOESTIMULO == ENPAUSAESTIMULO; }));
            b.advance(200);
        } else if (accion != QLatin1String("nogo")) {
            // Go on to position 2 (an answer stimulus).
            QCOMPARE(b.l->NUM_ESTIMULO, 6);
            // The cross has to run out first; otherwise hastaEstimulo() would stop on it again.
            QVERIFY(b.hasta([&] { return b.l->ESTADOESTIMULO == ENPAUSAESTIMULO; }));
            QVERIFY(b.hastaEstimulo());
            QCOMPARE(b.l->NUM_ESTIMULO, 4);
        }
        const qint32 pos = b.l->CONTEOESTIMULO;
        // The onset of the stimulus, or for an anticipation the moment of the press, as the clock
        // does not move before the tap.
        qint64 desde = b.clock.tickMs();
        if (accion == QLatin1String("bien") || accion == QLatin1String("mal")) {
            b.advance(300);
            b.tap(accion == QLatin1String("bien") ? PIEDER : MANOIZQ, 300);
        } else if (accion == QLatin1String("anticipo")) {
            b.tap(MANOIZQ, 0);
            QVERIFY(b.l->ITEMS[b.l->ITEMS.cuenta() - 1].ANTICIPO);
        }
        // Read after the press, so the anticipation case checks that the repeated pause leads to
        // the stimulus of this same position.
        const qint32 posAntes = b.l->CONTEOESTIMULO;
        QVERIFY(b.hasta([&] { return b.l->ESTADOESTIMULO != ENESTIMULO; }));
        QVERIFY(b.hastaEstimulo());
        QCOMPARE(b.clock.tickMs() - desde, qint64(ms));
        if (mismaPosicion)
            QCOMPARE(b.l->CONTEOESTIMULO, posAntes);
        else
            QCOMPARE(b.l->CONTEOESTIMULO, pos + 1);
    }

    void resumen_data()
    {
        QTest::addColumn<QList<ITEMSREG>>("items");
        QTest::addColumn<QList<int>>("esperado"); // TACIERTOS TERRORES TANTICIPOS TSINRESP PTIEMPOS PTIEMPACIE
        // Builders for timed items: bien is a right answer to stimulus 1, mal a wrong press on the
        // given stimulus.
        auto bien = [](int ms) { ITEMSREG i; i.ACIERTO = true; i.ESTIMULOPEDIDO = 1; i.ESTIMULOCONTESTADO = 1; i.TIEMPO = ms; return i; };
        auto mal = [](int est, int ms) { ITEMSREG i; i.RESPUESTAERRONEA = true; i.ESTIMULOPEDIDO = est; i.ESTIMULOCONTESTADO = 2; i.TIEMPO = ms; return i; };
        ITEMSREG acs; acs.ACIERTOSINRESPUESTA = true; acs.ESTIMULOPEDIDO = 6;
        ITEMSREG ant; ant.ANTICIPO = true;
        ITEMSREG sr; sr.SINRESPUESTA = true; sr.ESTIMULOPEDIDO = 3;
        // Halves go to the even neighbour: 400.5 gives 400 here and 401.5 gives 402 in the next
        // row. Plain rounding up would give 401 in this one.
        QTest::newRow("400 and 401 ms: 400.5 to even") << QList<ITEMSREG>{bien(400), bien(401)} << QList<int>{2, 0, 0, 0, 400, 400};
        QTest::newRow("401 and 402 ms: 401.5 to even") << QList<ITEMSREG>{bien(401), bien(402)} << QList<int>{2, 0, 0, 0, 402, 402};
        // The general mean takes right and wrong presses, (400 + 600) / 2 = 500, while the mean of
        // right answers takes only the 400. The cross left alone adds a second right item without
        // a time.
        QTest::newRow("a press on the no-go stimulus is an error with a time")
            << QList<ITEMSREG>{bien(400), mal(5, 600), acs} << QList<int>{2, 1, 0, 0, 500, 400};
        // Only the wrong press has a time, so the general mean is 301. The one right item is
        // untimed, which leaves the mean of right answers at 0.
        QTest::newRow("anticipations and misses have no time")
            << QList<ITEMSREG>{ant, sr, acs, mal(1, 301)} << QList<int>{1, 1, 1, 1, 301, 0};
        QTest::newRow("nothing") << QList<ITEMSREG>{} << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void resumen()
    {
        QFETCH(QList<ITEMSREG>, items);
        QFETCH(QList<int>, esperado);
        const reacciones::ResumenReacciones s = reacciones::resumir(items);
        // The outer parentheses are needed: without them the preprocessor would split the braced
        // list at its commas.
        QCOMPARE((QList<int>{s.TACIERTOS, s.TERRORES, s.TANTICIPOS, s.TSINRESP, s.PTIEMPOS, s.PTIEMPACIE}), esperado);
    }

    void pantallaDeResultadosDelEnsayo()
    {
        // One miss (then the right foot), a press on the cross, all else right.
        Banco b({11, 1, 1});
        b.iniciarEnsayo();
        bool primero = true;
        while (b.hastaEstimulo()) {
            const qint32 e = b.l->NUM_ESTIMULO;
            if (primero) {
                primero = false;
                // The late right answer still counts, so this first stimulus adds one error and
                // one right answer.
                b.advance(2500); // low tone missed: waits
                b.tap(PIEDER, 100);
            } else if (e == 6) {
                b.tap(MANOIZQ, 100);
            } else if (correcta(e)) {
                // Only the red diamond gets past this condition without a press, as its expected
                // input is 0.
                b.tap(correcta(e), 100);
            }
            QVERIFY(b.hasta([&] { return b.l->ESTADOESTIMULO != ENESTIMULO; }));
        }
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEENSAYO);
        QCOMPARE(b.l->control("Label_Resultados2A1").texto, QStringLiteral("Estimulos: 18"));
        // Unlike TACIERTOS in the summary, this count leaves out the no-go stimuli: the three
        // diamonds left alone appear neither here nor among the errors.
        QCOMPARE(b.l->control("Label_Resultados2A2").texto, QStringLiteral("Aciertos: 12")); // answers to 1..4
        QCOMPARE(b.l->control("Label_Resultados2A3").texto, QStringLiteral("Errores: 4"));   // 1 miss + 3 crosses
    }

    void dibujoDeEstimulos_data()
    {
        QTest::addColumn<bool>("velocidad");
        QTest::addColumn<int>("estimulo");
        QTest::addColumn<QPoint>("punto");
        QTest::addColumn<QColor>("color");
        QTest::newRow("blue rectangle") << false << 1 << QPoint(275, 110) << QColor(0, 0, 255);
        QTest::newRow("yellow ellipse") << false << 2 << QPoint(275, 110) << QColor(255, 255, 0);
        // A tone has no picture, so the point keeps the grey of the background.
        QTest::newRow("high tone: nothing") << false << 3 << QPoint(275, 110) << QColor(220, 220, 220);
        QTest::newRow("red diamond") << false << 5 << QPoint(275, 110) << QColor(255, 0, 0);
        QTest::newRow("green cross, arm") << false << 6 << QPoint(180, 110) << QColor(0, 128, 0);
        QTest::newRow("green cross, corner empty") << false << 6 << QPoint(180, 20) << QColor(220, 220, 220);
        QTest::newRow("bar 1 starts at 105") << true << 1 << QPoint(105, 10) << QColor(Qt::black);
        QTest::newRow("bar 4 starts at 363") << true << 4 << QPoint(363, 149) << QColor(Qt::black);
        // One pixel to the left of the bar in the row above; the pair fixes its left edge at
        // exactly 363.
        QTest::newRow("before bar 4") << true << 4 << QPoint(362, 10) << QColor(Qt::white);
        QTest::newRow("no bar for the diamond") << true << 5 << QPoint(275, 110) << QColor(Qt::white);
    }
    void dibujoDeEstimulos()
    {
        QFETCH(bool, velocidad);
        QFETCH(int, estimulo);
        QFETCH(QPoint, punto);
        QFETCH(QColor, color);
        Banco b({}, velocidad);
        // A new QImage has undefined content, so the expected background colours also prove that
        // the paint method fills the panel itself.
        QImage img(554, 220, QImage::Format_RGB888);
        // Number and state are set by hand, with no phase running, to paint one stimulus without
        // going through a series.
        b.l->NUM_ESTIMULO = estimulo;
        b.l->ESTADOESTIMULO = ENESTIMULO;
        QPainter p(&img);
        b.l->panel_EstimuloPaint(p);
        // The painter must be finished before the pixels are read back.
        p.end();
        QCOMPARE(img.pixelColor(punto), color);
    }

    void registroDeEventos_data()
    {
        QTest::addColumn<bool>("guardarLog");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("logging on") << true
                                    << QStringList{
                                           "Reacciones: Inicio Prueba , No.Consecutivo:0,No.Examen:\"0\",No.Doc:\"\" -> ",
                                           "Reacciones: SetTimerDelay -> DelayFinEvaluacion ",
                                           "Reacciones: OnTimer->ControlEstimulo=ResulFasePrueba -> ",
                                           "Reacciones: DelayFinEvaluacion -> SetTimerDelay ",
                                           "Reacciones: TimerDelayTimer->ControlEstimulo=DelayFinEvaluacion -> ",
                                           "Reacciones: OnTimer->ControlEstimulo=FinFasePrueba -> ",
                                           "Reacciones: OnSoltar->Estado=PantallaFinalPrueba -> ",
                                           "Reacciones: Cierre Prueba -> "};
        QTest::newRow("logging off: the two watchdog lines only")
            << false
            << QStringList{"Reacciones: SetTimerDelay -> DelayFinEvaluacion ",
                           "Reacciones: DelayFinEvaluacion -> SetTimerDelay "};
    }
    void registroDeEventos()
    {
        QFETCH(bool, guardarLog);
        QFETCH(QStringList, lineas);
        Banco b({}, false, guardarLog);
        aEvaluacion(b);
        correrFase(b, correcta);
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
        // The results stage gives way to the final screen by time alone, without a press.
        b.advance(1500);
        QCOMPARE(b.l->ESTADO, PANTALLAFINALPRUEBA);
        b.tap(MANOIZQ, 0);
        QVERIFY(b.l->cerrada());
        // The whole list is compared, so an extra, missing or misplaced line fails the test.
        QCOMPARE(textosRegistro(b.l->REGISTRO_LOCAL), lineas);
    }

    void ventana()
    {
        klov::testing::EntornoVentana v;
        TFormReacciones w(nullptr, v.entorno());
        QCOMPARE(w.windowTitle(), QStringLiteral("Reacciones Multiples"));
        QCOMPARE(w.etiqueta("Label_titulo1")->text(), QStringLiteral("Reacciones multiples"));
        QCOMPARE(w.etiqueta("Label_Fondo")->geometry(), QRect(213, 93, 598, 380));
        // The pointer is checked before the next line uses it.
        QVERIFY(w.etiqueta("Image_EstNoResponder1"));
        QVERIFY(!w.etiqueta("Image_EstNoResponder1")->pixmap().isNull());
        QCOMPARE(w.etiqueta("Label_Subtitulo2")->text(), QStringLiteral("No Responda a:"));
        w.logica()->ONSOLTAR(); // trial instructions: the "do not answer" pictures show
        // The window is never shown, so isVisible() would be false here. isVisibleTo() tells
        // whether the label would appear if the window did.
        QVERIFY(w.etiqueta("Image_EstNoResponder2")->isVisibleTo(&w));
        QVERIFY(w.etiqueta("Label_Subtitulo2")->isVisibleTo(&w));
        klov::testing::DialogRecorder dialogs;
        // The answer has to be ready before F2 is sent, as the dialog is answered from this list;
        // false stands for No.
        dialogs.answers = {false};
        w.logica()->Edit_KeyDownKeyDown(TECLA_F2);
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].text,
                 QStringLiteral("Desea Cerrar La Prueba Reacciones Multiples?\n\rSi: Finaliza la Prueba,\n\rNo: Continua con la prueba."));
        // Answering No must leave the test open.
        QVERIFY(!w.logica()->cerrada());
    }
};

// Supplies main() with the application object that the window test needs. The moc include that
// follows is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TstReacciones)
#include "tst_reacciones.moc"

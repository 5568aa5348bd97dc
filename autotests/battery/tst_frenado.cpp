// Braking reaction test on a fake clock with direct panel events: the pedal logic, the release
// time, the feedback, the timing rules and the results written once.
#include "pruebafixture.h"
#include "battery/frenado/frenado.h"

#include <QLabel>
#include <QPainter>
#include <QtTest>

using namespace klov;
using namespace klov::frenado;
using klov::testing::BancoPrueba;

namespace {

// The real logic with its results writer replaced, so a whole run can reach its end and be checked
// by the rows it would have saved. Returning true counts as a successful save and lets the end go
// on to the closing delay and the final screen.
class FrenadoSinBD : public FrenadoLogica {
public:
    using FrenadoLogica::FrenadoLogica;
    bool GUARDARRESULTADOS() override
    {
        ++guardados;
        // Copied at the moment of the save, so the test checks the items as they stood then,
        // whatever the run does with its table later. A second save would overwrite the copy, but
        // guardados would show it.
        guardadosItems = itemsFase();
        return true;
    }
    int guardados = 0;
    QList<ITEMSREGFRENADO> guardadosItems;
};

// Bench for a full braking run. The panel times given to press() and soltar() are plain arguments,
// separate from the fake clock that advance() moves, so a helper or script has to keep the two in
// step itself.
struct Banco : BancoPrueba<FrenadoSinBD> {
    explicit Banco(bool guardarLog = false, bool modoVelocidad = false)
        : BancoPrueba<FrenadoSinBD>(guardarLog, modoVelocidad)
    {
        // Every green phase 1247 ms (entry 1 of the table) unless a test scripts others.
        for (int i = 0; i < 200; ++i)
            random.script.push_back(0);
    }
    // Releases every input at panel time ms. boton is already 0 when ONSOLTAR runs, while push
    // keeps its old value until the call has returned.
    void soltar(quint32 ms)
    {
        boton = 0;
        l->ONSOLTAR(ms);
        push = false;
    }
    // Returns whether the stage was reached. Tests wrap it in QVERIFY; correr() drops the result,
    // so there a missed stage shows up only in the later comparisons.
    bool hastaEtapa(qint32 etapa) { return hasta([&] { return l->ESTADOESTIMULO == etapa; }); }
    void iniciar() // title -> practice instructions -> practice running
    {
        soltar(0);
        soltar(0);
    }
    // Result codes in table order, joined by commas: four hits give "1,1,1,1", and a run without
    // items gives an empty string.
    QString codigos() const
    {
        QStringList c;
        for (const ITEMSREGFRENADO &it : l->ITEMSFRENADO)
            c << QString::number(codigoResultado(it));
        return c.join(u',');
    }
    // One hit: accelerator down in the pause, released 300 ms into the red, brake at 450.
    void acierto(int soltarMs = 300, int frenoMs = 450)
    {
        QVERIFY(hastaEtapa(ENPAUSAESTIMULO));
        press(PEDALDERECHO, 0);
        QVERIFY(hastaEtapa(ENESTIMULOROJO));
        advance(soltarMs);
        soltar(quint32(soltarMs));
        advance(frenoMs - soltarMs);
        press(PEDALIZQUIERDO, quint32(frenoMs));
        soltar(quint32(frenoMs + 80));
        QVERIFY(l->ACIERTO_DOBLE);
    }
};

// Runs a small script on the bench: "w<ms>" wait, "p<mask>@<t>" press (or change) at panel time
// t, "r@<t>" release of all inputs, "g"/"R"/"f"/"n" wait for the green, red, feedback stage or
// a pause (the next trial's, or the current one when it restarted), "?" takes the feedback shown as "line|line".
QStringList correr(Banco &b, const QString &script)
{
    // Holds one entry for each "?" in the script, in order, so a test can check several messages
    // of one trial.
    QStringList vistos;
    for (const QString &t : script.split(u' ', Qt::SkipEmptyParts)) {
        const QChar c = t[0];
        if (c == u'w') {
            b.advance(t.mid(1).toInt());
        } else if (c == u'p') {
            // "p12@600" splits into mask 12 (8 for the accelerator plus 4 for the brake) and time
            // 600. Without "@" the time is 0.
            const QStringList a = t.mid(1).split(u'@');
            b.press(a[0].toInt(), a.value(1).toUInt());
        } else if (c == u'r') {
            // Skips the two characters "r@", so a release has to be written with its "@" to keep
            // all the digits of its time.
            b.soltar(t.mid(2).toUInt());
        } else if (c == u'g') {
            b.hastaEtapa(ENESTIMULOVERDE);
        } else if (c == u'R') {
            b.hastaEtapa(ENESTIMULOROJO);
        } else if (c == u'f') {
            b.hastaEtapa(ENMENSAJEESTIMULO);
        } else if (c == u'n') {
            b.hastaEtapa(ENPAUSAESTIMULO);
        } else if (c == u'?') {
            vistos << b.l->retroalimentacion().join(u'|');
        }
    }
    return vistos;
}

using klov::testing::textosRegistro;

} // namespace

// Each test builds its own bench or window, so no trial, item or log line passes from one to
// another.
class TstFrenado : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before each test function and each data row, so they all start from a
    // freshly reset MDIPRINCIPAL.
    void init() { MDIPRINCIPAL.reset(); }

    void casosDeUnEnsayo_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("items");      // result codes: 1 hit, 3 wrong, 4 anticipation, 5 none
        QTest::addColumn<QStringList>("textos"); // feedback at each "?"
        QTest::addColumn<int>("aciertos");       // hits counted when the next trial starts
        QTest::newRow("hit: Bien!") << "p8@0 R w300 r@300 w150 p4@450 ? r@500 n" << "1" << QStringList{"Bien!"} << 1;
        // The bench's green lasts 1247 ms, so waiting w1247 from its start brings the trial to the
        // end of the green with no pedal down.
        QTest::newRow("accelerator never pressed")
            << "g w1247 ? n" << "5" << QStringList{"Error|Debe Responder con pedal derecho"} << 0;
        QTest::newRow("accelerator released while green")
            << "p8@0 g w200 r@200 ? n" << "4" << QStringList{"Error|No Anticipe la respuesta"} << 0;
        // The two waits in the red, 100 and 3100 ms, add up to the 3200 ms limit. The release
        // alone does not make a hit: the item is stored as no response.
        QTest::newRow("released in the red, no brake within 3200 ms")
            << "p8@0 R w100 r@100 w3100 ? n" << "5" << QStringList{"Error|Debe Responder con pedal izquierdo"} << 0;
        // The item and the count part ways here: the hit stays in the table as code 1, but
        // CONTEOSERIES is back to 0 when the next trial starts.
        QTest::newRow("both pedals after the hit void it")
            << "p8@0 R w300 r@300 w150 p4@450 w100 p12@600 ? r@700 n" << "1" << QStringList{"Error|Suelte los Botones"} << 0;
        // The mask goes from 8 to 12 and then to 4. The message follows what is still held, first
        // both pedals and then the brake alone, and the trial restarts without leaving an item.
        QTest::newRow("brake while the accelerator is down: no item")
            << "p8@0 R w100 p12@100 ? w100 p4@200 ? r@300 n" << ""
            << QStringList{"Error|Suelte los Botones", "Error|Suelte el pedal Izquierdo"} << 0;
        QTest::newRow("hand button held when the green is due")
            << "p1@0 g w5000 ? r@0 n" << "3" << QStringList{"Error|Suelte los Botones"} << 0;
        // The mask changes from 8 to 4 in one event, so ONSOLTAR is never called between the
        // pedals and the brake counts as a wrong input, code 3.
        QTest::newRow("accelerator straight to brake, no release seen")
            << "p8@0 R w100 p4@100 ? r@200 n" << "3" << QStringList{"Error|Debe Responder con pedal izquierdo"} << 0;
        QTest::newRow("wrong hand in the green")
            << "p8@0 g w100 p2@100 ? r@150 n" << "3" << QStringList{"Error|Debe Responder con pedal derecho"} << 0;
    }
    void casosDeUnEnsayo()
    {
        QFETCH(QString, script);
        QFETCH(QString, items);
        QFETCH(QStringList, textos);
        QFETCH(int, aciertos);
        Banco b;
        QVERIFY2(b.recursos, "pictures of recursos/ not drawn (picturetool)");
        b.iniciar();
        QCOMPARE(b.l->ESTADO, prueba::ENENSAYO);
        // Has to come first: it plays the script, and the checks below read the state it leaves.
        QCOMPARE(correr(b, script), textos);
        QCOMPARE(b.codigos(), items);
        QCOMPARE(b.l->ESTADOESTIMULO, ENPAUSAESTIMULO); // the next trial (or the same again) runs
        QCOMPARE(b.l->CONTEOSERIES, aciertos);
        QCOMPARE(b.l->TIEMPOPARCIAL, 0); // no release time is carried into the next trial
    }

    void losTiemposDelAciertoVienenDelPanel()
    {
        Banco b;
        b.iniciar();
        b.acierto(287, 512);
        QCOMPARE(b.l->ITEMSFRENADO.cuenta(), 1);
        QCOMPARE(b.l->ITEMSFRENADO[0].TIEMPOPARCIAL, 287); // the release's time (ONSOLTAR)
        // The total runs from the start of the red, not from the release: 512, and not the 225 ms
        // between the two pedals.
        QCOMPARE(b.l->ITEMSFRENADO[0].TIEMPOTOTAL, 512);   // the brake's time (ONPRESIONAR)
    }

    void tiempos_data()
    {
        QTest::addColumn<int>("indice");
        QTest::addColumn<int>("verde");
        // The scripted draw counts from 0 and the green lasts 1000 ms plus the table entry: draw 0
        // takes entry 1, 247, and gives 1247 ms.
        QTest::newRow("entry 1: 247") << 0 << 1247;
        QTest::newRow("entry 32: 5, the shortest") << 31 << 1005;
        QTest::newRow("entry 33: 1982, the longest") << 32 << 2982;
    }
    void tiempos()
    {
        QFETCH(int, indice);
        QFETCH(int, verde);
        Banco b;
        b.random.script.clear();
        b.random.script = {indice, indice};
        b.iniciar();
        // The practice starts at this tick, so the 500 ms pause and the green are measured from
        // here: with entry 1 the red is due at 500 + 1247 = 1747 ms.
        const qint64 t0 = b.clock.tickMs();
        QCOMPARE(b.panel.sent.mid(1), (QList<QByteArray>{"F", "V"})); // "A" at creation, "F", the pause frame
        b.press(PEDALDERECHO, 0);
        QVERIFY(b.hastaEtapa(ENESTIMULOVERDE));
        QCOMPARE(b.clock.tickMs() - t0, 500);
        QCOMPARE(b.ultimoEnvio(), QByteArray("X"));
        QCOMPARE(b.l->DURACIONVERDE, verde);
        QVERIFY(b.hastaEtapa(ENESTIMULOROJO));
        QCOMPARE(b.clock.tickMs() - t0, 500 + verde);
        QCOMPARE(b.ultimoEnvio(), QByteArray("X")); // the red's first frame starts the panel's count
        const qint64 rojo = b.clock.tickMs();
        QVERIFY(b.hastaEtapa(ENMENSAJEESTIMULO));
        // The accelerator has been down since the pause and is not released, so the red runs to
        // its full limit.
        QCOMPARE(b.clock.tickMs() - rojo, 3200);
        const qint64 mensaje = b.clock.tickMs();
        // No clock time passes between taking mensaje and this release, so the 2000 ms below are
        // the whole feedback.
        b.soltar(3300);
        QVERIFY(b.hastaEtapa(ENPAUSAESTIMULO));
        QCOMPARE(b.clock.tickMs() - mensaje, 2000); // practice feedback
        QVERIFY(b.panel.sent.contains("v"));
    }

    void pantallaDeResultadosDelEnsayo()
    {
        Banco b;
        b.iniciar();
        correr(b, "g w1247 n");             // no response
        correr(b, "p8@0 g w100 r@100 n");   // anticipation
        correr(b, "p8@0 g w100 p1@100 r@150 n"); // wrong input
        // The three failed trials above have not ended the practice; three hits do. After the
        // third there is no further pause to wait for, hence the i < 2 check.
        for (int i = 0; i < 3; ++i) {
            b.acierto();
            if (i < 2)
                QVERIFY(b.hastaEtapa(ENPAUSAESTIMULO));
        }
        QVERIFY(b.hasta([&] { return b.l->ESTADO == prueba::PANTALLARESULTADOFASEENSAYO; }));
        // Six trials were run, yet the screen counts 3 stimuli: the trial without response and the
        // anticipation enter neither this figure nor the errors.
        QCOMPARE(b.l->control("Label_Resultados2A1").texto, QStringLiteral("Estimulos: 3"));
        QCOMPARE(b.l->control("Label_Resultados2A2").texto, QStringLiteral("Aciertos: 3"));
        QCOMPARE(b.l->control("Label_Resultados2A3").texto, QStringLiteral("Errores: 1")); // wrong inputs alone
        // Press and release on the results: the evaluation instructions; the practice items are gone.
        b.press(1, 0);
        b.soltar(0);
        QCOMPARE(b.l->ESTADO, prueba::PANTALLAINICIOPRUEBA);
        QCOMPARE(b.l->ITEMSFRENADO.cuenta(), 0);
    }

    void evaluacionDiezAciertosYResultadosUnaVez()
    {
        Banco b;
        b.iniciar();
        for (int i = 0; i < 3; ++i)
            b.acierto();
        QVERIFY(b.hasta([&] { return b.l->ESTADO == prueba::PANTALLARESULTADOFASEENSAYO; }));
        // The press arms the results screen, the first release moves on to the evaluation
        // instructions, and the second starts the evaluation.
        b.press(1, 0);
        b.soltar(0);
        b.soltar(0);
        QCOMPARE(b.l->ESTADO, prueba::ENPRUEBA);
        // In the evaluation the feedback lasts 100 ms and shows nothing.
        correr(b, "g w1247");
        // No pedal was pressed during the green, so this trial leaves the one item without
        // response that the summary counts below.
        QCOMPARE(b.l->ESTADOESTIMULO, ENMENSAJEESTIMULO);
        QVERIFY(b.l->retroalimentacion().isEmpty());
        const qint64 t = b.clock.tickMs();
        QVERIFY(b.hastaEtapa(ENPAUSAESTIMULO));
        QCOMPARE(b.clock.tickMs() - t, 100);
        for (int i = 0; i < 10; ++i)
            b.acierto(300 + i, 450 + i);
        // The tenth hit's feedback is over when both pedals go down and stay down.
        QVERIFY(b.hasta([&] { return b.l->ESTADO == prueba::PANTALLARESULTADOFASEPRUEBAS; }));
        QCOMPARE(b.l->guardados, 1);
        b.press(PEDALDERECHO | PEDALIZQUIERDO, 0); // ignored now: the results are being saved
        // Long enough for the closing delay to run out and bring the final screen, with both
        // pedals still held.
        b.advance(5000);
        QCOMPARE(b.l->guardados, 1);                // saved once, not again while both stay down
        QCOMPARE(b.l->ESTADO, prueba::PANTALLAFINALPRUEBA);
        const QList<ITEMSREGFRENADO> items = b.l->guardadosItems;
        // The missed trial and the ten hits. The three practice hits are not among them, as the
        // table was emptied between the phases.
        QCOMPARE(items.size(), 11);
        const ResumenFrenado s = resumir(items);
        QCOMPARE(s.TDETENCION, 10);
        QCOMPARE(s.TSINRESP, 1);
        QCOMPARE(s.PTIEMPOPAR, 304); // (300 + ... + 309) / 10 = 304.5, truncated
        // (450 + ... + 459) / 10 = 454.5, truncated like the release mean. The trial without
        // response does not lower either mean.
        QCOMPARE(s.PTIEMPTOTA, 454);
        b.soltar(0);
        QVERIFY(b.l->cerrada()); // a release on the final screen closes
    }

    void registroDeEventos_data()
    {
        QTest::addColumn<bool>("guardarLog");
        QTest::addColumn<QStringList>("lineas");
        // The order is part of the check: the line that sets the delay comes before the
        // ResulFasePrueba line, and the line that ends it before the TimerDelayTimer one.
        QTest::newRow("logging on") << true
                                    << QStringList{
                                           "Frenado: Inicio Prueba , No.Consecutivo:0,No.Examen:\"0\",No.Doc:\"\" -> ",
                                           "Frenado: SetTimerDelay -> DelayFinEvaluacion ",
                                           "Frenado: OnTimer->ControlEstimulo=ResulFasePrueba -> ",
                                           "Frenado: DelayFinEvaluacion -> SetTimerDelay ",
                                           "Frenado: TimerDelayTimer->ControlEstimulo=DelayFinEvaluacion -> ",
                                           "Frenado: OnTimer->ControlEstimulo=FinFasePrueba -> ",
                                           "Frenado: OnSoltar->Estado=PantallaFinalPrueba -> ",
                                           "Frenado: Cierre Prueba -> "};
        QTest::newRow("logging off: the two watchdog lines only")
            << false
            << QStringList{"Frenado: SetTimerDelay -> DelayFinEvaluacion ", "Frenado: DelayFinEvaluacion -> SetTimerDelay "};
    }
    // Plays a complete test, three practice hits and ten evaluation hits up to the closing
    // release, so that both rows compare the log of the same run.
    void registroDeEventos()
    {
        QFETCH(bool, guardarLog);
        QFETCH(QStringList, lineas);
        Banco b(guardarLog);
        b.iniciar();
        for (int i = 0; i < 3; ++i)
            b.acierto();
        QVERIFY(b.hasta([&] { return b.l->ESTADO == prueba::PANTALLARESULTADOFASEENSAYO; }));
        b.press(1, 0);
        b.soltar(0);
        b.soltar(0);
        for (int i = 0; i < 10; ++i)
            b.acierto();
        QVERIFY(b.hasta([&] { return b.l->ESTADO == prueba::PANTALLAFINALPRUEBA; }));
        b.soltar(0);
        QVERIFY(b.l->cerrada());
        QCOMPARE(textosRegistro(b.l->REGISTRO_LOCAL), lineas);
    }

    void ambosPedalesAlCerrarLaFaseExigenOtroAcierto()
    {
        Banco b;
        b.iniciar();
        b.acierto();
        b.acierto();
        b.acierto(); // third hit: the practice would end after this feedback
        // Comes during the third hit's feedback, after its pedals were released at 530, and voids
        // that hit before the phase can end.
        b.press(PEDALDERECHO | PEDALIZQUIERDO, 600);
        b.advance(5000); // both pedals stay down: the feedback step repeats, nothing else
        QCOMPARE(b.l->ESTADO, prueba::ENENSAYO);
        QCOMPARE(b.l->ESTADOESTIMULO, ENMENSAJEESTIMULO);
        b.soltar(700);
        QCOMPARE(b.l->ESTADOESTIMULO, ENPAUSAESTIMULO); // the trial restarts at once
        // The voided hit is taken off the count, 3 back to 2, so one more is needed. Its item
        // stays, which is why the table ends with four hits for a practice of three.
        QCOMPARE(b.l->CONTEOSERIES, 2);
        b.acierto();
        QVERIFY(b.hasta([&] { return b.l->ESTADO == prueba::PANTALLARESULTADOFASEENSAYO; }));
        QCOMPARE(b.codigos(), QStringLiteral("1,1,1,1"));
    }

    void tablaDeItemsAcotada()
    {
        Banco b(true);
        b.iniciar();
        // Each round releases 10 ms into the green. The shortest green is 1005 ms, so each is an
        // anticipation whatever length is drawn, even past the bench's 200 scripted draws.
        for (int i = 0; i < 320; ++i)
            correr(b, "p8@0 g w10 r@10 n"); // anticipations without end
        // The table stops growing at 301 items. The 19 anticipations left over are dropped, and
        // the full table is logged once, not once for each of them.
        QCOMPARE(b.l->ITEMSFRENADO.cuenta(), 301);
        int lineas = 0;
        for (const QString &l : b.l->REGISTRO_LOCAL)
            lineas += l.contains(QStringLiteral("Tabla de items llena")) ? 1 : 0;
        QCOMPARE(lineas, 1);
        QCOMPARE(b.l->ESTADO, prueba::ENENSAYO); // the test goes on
    }

    void dibujo_data()
    {
        QTest::addColumn<bool>("velocidad");
        QTest::addColumn<int>("etapa");
        QTest::addColumn<QPoint>("punto");
        QTest::addColumn<QColor>("color");
        QTest::newRow("green ball") << false << int(ENESTIMULOVERDE) << QPoint(275, 110) << QColor(0, 128, 0);
        QTest::newRow("red ball") << false << int(ENESTIMULOROJO) << QPoint(275, 110) << QColor(255, 0, 0);
        QTest::newRow("outside the ball") << false << int(ENESTIMULOROJO) << QPoint(180, 15) << QColor(220, 220, 220);
        QTest::newRow("speed mode: red bar at 303") << true << int(ENESTIMULOROJO) << QPoint(303, 149) << QColor(Qt::black);
        // The probe at x = 446 lies 59 pixels to the right of 387, so it checks the bar's width as
        // well as its place.
        QTest::newRow("speed mode: green bar at 387") << true << int(ENESTIMULOVERDE) << QPoint(446, 0) << QColor(Qt::black);
        QTest::newRow("speed mode: no green bar at 303") << true << int(ENESTIMULOVERDE) << QPoint(303, 10) << QColor(Qt::white);
    }
    void dibujo()
    {
        QFETCH(bool, velocidad);
        QFETCH(int, etapa);
        QFETCH(QPoint, punto);
        QFETCH(QColor, color);
        Banco b(false, velocidad);
        // The stage is set by hand and the paint called directly, so no trial has to run to reach
        // it.
        b.l->ESTADOESTIMULO = etapa;
        // QImage leaves new pixels uninitialised, so the background colours in the table must come
        // from the paint too.
        QImage img(554, 220, QImage::Format_RGB888);
        QPainter p(&img);
        b.l->panel_EstimuloPaint(p);
        p.end();
        QCOMPARE(img.pixelColor(punto), color);
    }

    void ventanaYCierre()
    {
        // Here the real window is built around the logic, where the other tests drive the logic
        // directly.
        klov::testing::EntornoVentana v;
        TFormFrenado w(nullptr, v.entorno());
        QCOMPARE(w.windowTitle(), QStringLiteral("Frenado"));
        QCOMPARE(w.etiqueta("Label_titulo1")->text(), QStringLiteral("Reacción al Frenado"));
        QCOMPARE(v.panel.sent, QList<QByteArray>{"A"});
        // The panel link's release reaches the test with its time.
        PanelEventTarget *t = &w;
        t->ONSOLTAR(0);
        QCOMPARE(w.frenado()->ESTADO, prueba::PANTALLAINICIOENSAYO);
        QCOMPARE(w.frenado()->MEMOMILISEGUNDOS, 0);
        // Set up before the key press so that the closing question is recorded and answered
        // instead of waiting for a user.
        klov::testing::DialogRecorder dialogs;
        w.logica()->Edit_KeyDownKeyDown(prueba::TECLA_F2);
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.requests[0].text.startsWith(QStringLiteral("Desea Cerrar La Prueba Reaccion al Frenado?\n\r")));
        QVERIFY(w.logica()->cerrada()); // Yes closes; nothing saved
        // Closing sends "F" as the last message to the panel, also when the test is left before
        // any run.
        QCOMPARE(v.panel.sent.last(), QByteArray("F"));
    }
};

QTEST_MAIN(TstFrenado)
#include "tst_frenado.moc"

// Speed perception test on a fake clock with direct panel events: one step per sync byte after
// "FY", the hit window counted in sync bytes, the feedback bands, the series rule, the exit
// marker, the region copies and the summary.
#include "pruebafixture.h"
#include "battery/percepcion/percepcion.h"

#include <QLabel>
#include <QtTest>

using namespace klov;
using namespace klov::percepcion;
using klov::testing::BancoPrueba;

namespace {

class PercepcionSinBD : public PercepcionLogica {
public:
    using PercepcionLogica::PercepcionLogica;
    bool GUARDARRESULTADOS() override
    {
        ++guardados;
        guardadosItems = itemsFase();
        return true;
    }
    int guardados = 0;
    QList<ITEMSREGPERCEPCION> guardadosItems;
};

struct Banco : BancoPrueba<PercepcionSinBD> {
    using BancoPrueba<PercepcionSinBD>::BancoPrueba;
    PercepcionSinBD *p() const { return l.get(); }
    // The pause before a run; returns with the disc moving ("FY" sent).
    bool arrancar()
    {
        for (int i = 0; i < 5000 && !p()->ACTIVARESCENA; ++i)
            advance(1);
        return p()->ACTIVARESCENA;
    }
    void syncs(int n)
    {
        for (int i = 0; i < n; ++i)
            sync();
    }
    // A hit n syncs into the run (press time: n frames at 60 per second).
    void acertarEn(int n)
    {
        QVERIFY(arrancar());
        syncs(n);
        tap(1, quint32(n * 1000 / 60));
    }
    QString sentido() const
    {
        return QString::fromLatin1(p()->SENTIDOIZQDER ? "LR" : "RL") + (p()->VELOCIDAD_BAJA ? "b" : "a");
    }
    QStringList textos() const
    {
        QStringList t;
        for (const TextoMensaje &m : p()->textosMensaje())
            t << m.texto;
        return t;
    }
    // Past the feedback to the next run's pause.
    void siguiente()
    {
        for (int i = 0; i < 5000 && p()->CONTROLFASE != DELAYINICIO; ++i)
            advance(1);
    }
};

QColor colorDe(unsigned bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

using klov::testing::textosRegistro;

} // namespace

class TstPercepcion : public QObject {
    Q_OBJECT
private slots:
    void init() { MDIPRINCIPAL.reset(); }

    void unPasoPorCadaSync()
    {
        Banco b;
        QVERIFY2(b.recursos, "pictures of recursos/ not drawn (picturetool)");
        QVERIFY(!b.p()->IMGFLECHA.isNull());
        b.iniciarEnsayo();
        QCOMPARE(b.p()->ESTADO, prueba::ENENSAYO);
        QCOMPARE(b.panel.sent, QList<QByteArray>{"A"}); // no "F" at the phase start
        b.advance(999);
        QVERIFY(!b.p()->ACTIVARESCENA);
        b.advance(1);
        QVERIFY(b.p()->ACTIVARESCENA);
        QCOMPARE(b.ultimoEnvio(), QByteArray("FY"));
        QVERIFY(b.tonos.on[1]); // the high tone for 80 ms at the start
        b.advance(79);
        QVERIFY(b.tonos.on[1]);
        b.advance(1);
        QVERIFY(!b.tonos.on[1]);
        b.advance(3000);
        QCOMPARE(b.p()->POS, POSINICIALIZQDER); // time alone moves nothing
        double x = POSINICIALIZQDER;
        for (int n = 1; n <= 200; ++n) {
            b.sync();
            x += VELOCIDADBAJA_PX;
            QCOMPARE(b.p()->POS, redondearPar(x));
        }
        QCOMPARE(b.p()->PASOSRECORRIDO, 200);
        QCOMPARE(b.p()->SYNCSENMOVIMIENTO, quint64(200));
        QVERIFY(!b.panel.sent.contains("X") && !b.panel.sent.contains("V"));
    }

    // Syncs before the press, by direction and speed (practice order: LR low, LR high, RL low,
    // RL high; the earlier stimuli are hit "well" to get there).
    void ventanaDeAcierto_data()
    {
        QTest::addColumn<int>("estimulo"); // 0..3 in the practice order
        QTest::addColumn<int>("syncs");
        QTest::addColumn<QString>("resultado"); // A hit, N anticipation
        QTest::addColumn<QString>("texto");
        QTest::newRow("LR low, 217 syncs: POS 631, still visible") << 0 << 217 << "N" << "No Anticipe la respuesta";
        QTest::newRow("LR low, 218 syncs: POS 634, wholly hidden") << 0 << 218 << "A" << "!Advertencia¡";
        QTest::newRow("LR low, 279 syncs: POS 796") << 0 << 279 << "A" << "Bien!";
        QTest::newRow("LR low, 308 syncs: POS 873") << 0 << 308 << "A" << "Bien!";
        QTest::newRow("LR low, 309 syncs: POS 876") << 0 << 309 << "A" << "!Tardo Mucho en Responder¡";
        QTest::newRow("LR high, 151 syncs: POS 632") << 1 << 151 << "N" << "No Anticipe la respuesta";
        QTest::newRow("LR high, 152 syncs: POS 636") << 1 << 152 << "A" << "!Advertencia¡";
        QTest::newRow("LR high, 194 syncs: Bien") << 1 << 194 << "A" << "Bien!";
        QTest::newRow("RL low, 217 syncs: POS 289") << 2 << 217 << "N" << "No Anticipe la respuesta";
        QTest::newRow("RL low, 218 syncs: POS 286") << 2 << 218 << "A" << "!Advertencia¡";
        QTest::newRow("RL low, 279 syncs: POS 124") << 2 << 279 << "A" << "Bien!";
        QTest::newRow("RL low, 309 syncs: POS 44") << 2 << 309 << "A" << "!Tardo Mucho en Responder¡";
        QTest::newRow("RL high, 214 syncs: POS 46") << 3 << 214 << "A" << "Bien!";
        QTest::newRow("RL high, 215 syncs: POS 43") << 3 << 215 << "A" << "!Tardo Mucho en Responder¡";
    }
    void ventanaDeAcierto()
    {
        QFETCH(int, estimulo);
        QFETCH(int, syncs);
        QFETCH(QString, resultado);
        QFETCH(QString, texto);
        Banco b;
        b.iniciarEnsayo();
        const int bien[4] = {290, 200, 290, 200};
        for (int i = 0; i < estimulo; ++i) {
            b.acertarEn(bien[i]);
            b.siguiente();
        }
        QCOMPARE(b.sentido(), (QStringList{"LRb", "LRa", "RLb", "RLa"}[estimulo]));
        const int antes = b.p()->ITEMSPERCEPCION.cuenta();
        b.acertarEn(syncs);
        QCOMPARE(b.p()->ITEMSPERCEPCION.cuenta(), antes + 1);
        const ITEMSREGPERCEPCION it = b.p()->ITEMSPERCEPCION[antes];
        QCOMPARE(it.ACIERTO, resultado == QLatin1String("A"));
        QCOMPARE(it.ANTICIPO, resultado == QLatin1String("N"));
        const int visible = b.p()->VELOCIDAD_BAJA ? 3625 : 2521;
        QCOMPARE(it.POSISION, it.ACIERTO ? syncs * 1000 / 60 - visible : 0);
        QCOMPARE(b.p()->CONTROLFASE, MENSAJEESTIMULO);
        QVERIFY(!b.p()->ACTIVARESCENA);
        QVERIFY(b.textos().contains(texto));
        QCOMPARE(b.tonos.on[2], it.ACIERTO); // the low tone on a hit, for 80 ms
        b.advance(80);
        QVERIFY(!b.tonos.on[2]);
        // A second press in the same run is ignored.
        b.tap(1, 9999);
        QCOMPARE(b.p()->ITEMSPERCEPCION.cuenta(), antes + 1);
        // After the feedback: a miss repeats the same stimulus, a hit goes on.
        const QString sentidoAntes = b.sentido();
        b.advance(3000 - 80 - 1);
        QCOMPARE(b.p()->CONTROLFASE, MENSAJEESTIMULO);
        b.siguiente();
        if (it.ANTICIPO)
            QCOMPARE(b.sentido(), sentidoAntes);
        else if (estimulo < 3)
            QCOMPARE(b.sentido(), (QStringList{"LRb", "LRa", "RLb", "RLa"}[estimulo + 1]));
    }

    void sinRespuestaHastaElFinal()
    {
        Banco b;
        b.iniciarEnsayo();
        QVERIFY(b.arrancar());
        b.advance(80);
        b.syncs(468);
        QVERIFY(b.p()->ACTIVARESCENA); // POS 1299
        QVERIFY(b.p()->ITEMSPERCEPCION.cuenta() == 0);
        b.sync(); // POS 1302: the run is over
        QVERIFY(!b.p()->ACTIVARESCENA);
        QCOMPARE(b.p()->ITEMSPERCEPCION.cuenta(), 1);
        QVERIFY(b.p()->ITEMSPERCEPCION[0].SINRESPUESTA);
        QVERIFY(b.p()->ITEMSPERCEPCION[0].SENTIDOIZQDER && b.p()->ITEMSPERCEPCION[0].VELOCIDADBAJA);
        QVERIFY(b.tonos.on[1]);
        QCOMPARE(b.textos(), (QStringList{"Error", "Debe Responder pulsando un botón"}));
        b.syncs(10);
        QCOMPARE(b.p()->POS, 1302); // no movement after the run
        b.advance(3000);
        QCOMPARE(b.p()->CONTROLFASE, DELAYINICIO);
        QCOMPARE(b.sentido(), QStringLiteral("LRb")); // the same stimulus again
        QCOMPARE(b.p()->POS, POSINICIALIZQDER);
    }

    void presionesIgnoradas()
    {
        Banco b;
        b.iniciarEnsayo();
        b.advance(500);
        b.tap(1, 100); // in the pause
        QCOMPARE(b.p()->ITEMSPERCEPCION.cuenta(), 0);
        b.acertarEn(290);
        b.tap(2, 6000); // in the feedback
        QCOMPARE(b.p()->ITEMSPERCEPCION.cuenta(), 1);
    }

    void ordenDeLosEstimulosYResultados()
    {
        Banco b;
        b.iniciarEnsayo();
        b.acertarEn(100); // an anticipation: repeated with the same speed and direction
        b.siguiente();
        for (int i = 0; i < 4; ++i) {
            b.acertarEn(b.p()->VELOCIDAD_BAJA ? 290 : 200);
            b.siguiente();
        }
        for (int i = 0; i < 5000 && b.p()->ESTADO != prueba::PANTALLARESULTADOFASEENSAYO; ++i)
            b.advance(1);
        QCOMPARE(b.p()->ESTADO, prueba::PANTALLARESULTADOFASEENSAYO);
        QCOMPARE(b.p()->control("Label_Resultados2A1").texto, QStringLiteral("Errores: 1"));
        QCOMPARE(b.p()->control("Label_Resultados2A2").texto, QString());
        b.tap(1, 0);
        QCOMPARE(b.p()->ESTADO, prueba::PANTALLAINICIOPRUEBA);
        b.release();
        QCOMPARE(b.p()->ESTADO, prueba::ENPRUEBA);
        QCOMPARE(b.p()->ITEMSPERCEPCION.cuenta(), 0);
        QStringList orden;
        while (b.p()->ESTADO == prueba::ENPRUEBA) {
            orden << b.sentido();
            b.acertarEn(b.p()->VELOCIDAD_BAJA ? 290 : 200);
            b.advance(100);
            for (int i = 0; i < 2000 && b.p()->CONTROLFASE != DELAYINICIO && b.p()->ESTADO == prueba::ENPRUEBA; ++i)
                b.advance(1);
        }
        QCOMPARE(orden, (QStringList{"LRb", "LRa", "LRb", "RLa", "RLb", "RLa"}));
        QCOMPARE(b.p()->guardados, 1);
        const QList<ITEMSREGPERCEPCION> items = b.p()->guardadosItems;
        QCOMPARE(items.size(), 6);
        // Low: 290 syncs = 4833 ms, 1208 after full occlusion; high: 200 = 3333 ms, 812.
        QCOMPARE(items[0].POSISION, 4833 - 3625);
        QCOMPARE(items[1].POSISION, 3333 - 2521);
        const ResumenPercepcion s = resumir(items);
        QCOMPARE(s.TACIERTOS, 6);
        // DELTAMS: low |1250 - 1208| = 42, high |869 - 812| = 57; mean 49.5 -> 50 (to even).
        QCOMPARE(s.TDESVPROM, 50);
        QVERIFY(qAbs(s.DISTPROMDE - (3 * 0.042 * 16 + 3 * 0.057 * 23) / 6) < 1e-12);
        QCOMPARE(b.p()->ESTADO, prueba::PANTALLARESULTADOFASEPRUEBAS);
        b.advance(1500);
        QCOMPARE(b.p()->ESTADO, prueba::PANTALLAFINALPRUEBA);
    }

    void registroDeEventos_data()
    {
        QTest::addColumn<bool>("guardarLog");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("logging on") << true
                                    << QStringList{
                                           "Percepcion: Inicio Prueba , No.Consecutivo:0,No.Examen:\"0\",No.Doc:\"\" -> ",
                                           "Percepcion: OnTimer->ControlEstimulo=IniFasePrueba -> ",
                                           "Percepción: SetTimerDelay -> DelayFinEvaluacion ",
                                           "Percepcion: OnTimer->ControlEstimulo=ResulFasePrueba -> ",
                                           "Percepción: DelayFinEvaluacion -> SetTimerDelay ",
                                           "Percepcion: TimerDelayTimer->ControlEstimulo=DelayFinEvaluacion -> ",
                                           "Percepcion: OnTimer->ControlEstimulo=FinFasePrueba -> ",
                                           "Percepcion: OnSoltar->Estado=PantallaFinalPrueba -> ",
                                           "Percepcion: Cierre Prueba -> "};
        QTest::newRow("logging off: the two watchdog lines only")
            << false
            << QStringList{"Percepción: SetTimerDelay -> DelayFinEvaluacion ",
                           "Percepción: DelayFinEvaluacion -> SetTimerDelay "};
    }
    void registroDeEventos()
    {
        QFETCH(bool, guardarLog);
        QFETCH(QStringList, lineas);
        Banco b(guardarLog);
        b.iniciarEnsayo();
        for (int i = 0; i < 4; ++i) {
            b.acertarEn(b.p()->VELOCIDAD_BAJA ? 290 : 200);
            b.siguiente();
        }
        for (int i = 0; i < 5000 && b.p()->ESTADO != prueba::PANTALLARESULTADOFASEENSAYO; ++i)
            b.advance(1);
        b.tap(1, 0);
        b.release();
        QCOMPARE(b.p()->ESTADO, prueba::ENPRUEBA);
        while (b.p()->ESTADO == prueba::ENPRUEBA) {
            b.acertarEn(b.p()->VELOCIDAD_BAJA ? 290 : 200);
            for (int i = 0; i < 2000 && b.p()->CONTROLFASE != DELAYINICIO && b.p()->ESTADO == prueba::ENPRUEBA; ++i)
                b.advance(1);
        }
        b.advance(1500);
        QCOMPARE(b.p()->ESTADO, prueba::PANTALLAFINALPRUEBA);
        b.tap(1, 0);
        QVERIFY(b.p()->cerrada());
        QCOMPARE(textosRegistro(b.p()->REGISTRO_LOCAL), lineas);
    }

    void marcadorDeSalida()
    {
        Banco b;
        b.iniciarEnsayo();
        const QPoint marca(POSCAJAIZQDER + 219, 173);
        const QColor verde = colorDe(0x008000), caja = colorDe(0x72D3FE);
        b.advance(500);
        b.sync(); // the disc waits at its start: lit
        QCOMPARE(b.p()->IMGPANEL.pixelColor(marca), verde);
        QVERIFY(b.arrancar());
        QList<QPair<int, bool>> vistos;
        for (int k = 1; k <= 130; ++k) {
            b.sync();
            if (k == 19 || k == 20 || k == 30 || k == 31 || k == 100 || k == 124 || k == 125)
                vistos << qMakePair(k, b.p()->IMGPANEL.pixelColor(marca) == verde);
            if (k > 1)
                QVERIFY(b.p()->IMGPANEL.pixelColor(marca) == verde || b.p()->IMGPANEL.pixelColor(marca) == caja);
        }
        // 20 syncs lit, 11 dark; dark once the disc is 250 px before the box (POS >= 384, k >= 124).
        QCOMPARE(vistos, (QList<QPair<int, bool>>{{19, true}, {20, false}, {30, false}, {31, true}, {100, true},
                                                  {124, false}, {125, false}}));
    }

    void elDiscoNoSeVeDetrasDeLaCaja()
    {
        Banco b;
        b.iniciarEnsayo();
        QVERIFY(b.arrancar());
        const QColor disco = colorDe(0x0000E3), caja = colorDe(0x72D3FE);
        b.syncs(100);
        QCOMPARE(b.p()->IMGPANEL.pixelColor(b.p()->POS + 20, 173), disco);
        b.syncs(150); // POS 719: behind the box
        QVERIFY(b.p()->POS > POSCAJAIZQDER);
        QCOMPARE(b.p()->IMGPANEL.pixelColor(b.p()->POS + 20, 173), caja);
        b.syncs(70); // POS 905: past the box, still not shown
        QCOMPARE(b.p()->IMGPANEL.pixelColor(b.p()->POS + 20, 173), QColor(Qt::white));
        // Left of the box only the strip beside it was copied: the disc's last visible place is clean.
        QCOMPARE(b.p()->IMGPANEL.pixelColor(POSCAJAIZQDER - 20, 173), QColor(Qt::white));
    }

    void flechaFaltante()
    {
        klov::testing::DialogRecorder dialogs;
        klov::testing::EntornoVentana v(false); // no pictures here
        PercepcionSinBD l(v.entorno());
        l.FormCreate();
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.requests[0].text.contains(QStringLiteral("flecha1.bmp")));
        QCOMPARE(l.ESTADO, prueba::INICIADO); // the window still opens; the marker has no arrow
        l.ONSOLTAR();
        QCOMPARE(l.ESTADO, prueba::PANTALLAINICIOENSAYO);
    }

    void tablaDeItemsAcotada()
    {
        Banco b(true);
        b.iniciarEnsayo();
        for (int i = 0; i < 320; ++i) {
            b.advance(1000); // the pause; the disc starts
            QVERIFY(b.p()->ACTIVARESCENA);
            b.sync();
            b.tap(1, 20); // an anticipation: the same stimulus again
            b.advance(3000);
        }
        QCOMPARE(b.p()->ITEMSPERCEPCION.cuenta(), 301);
        int lineas = 0;
        for (const QString &l : b.p()->REGISTRO_LOCAL)
            lineas += l.contains(QStringLiteral("Tabla de items llena")) ? 1 : 0;
        QCOMPARE(lineas, 1);
        QCOMPARE(b.p()->ESTADO, prueba::ENENSAYO);
    }

    void valoresYLinea_data()
    {
        QTest::addColumn<bool>("acierto");
        QTest::addColumn<bool>("baja");
        QTest::addColumn<int>("posision");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("deltac");
        QTest::newRow("low, 100 ms early") << true << true << 1150 << "1700000000,\"CC\",\"123\",1,100,16.00,1250,3625,1150,100" << "1.6";
        QTest::newRow("high, 37 ms late") << true << false << 906 << "1700000000,\"CC\",\"123\",1,37,23.00,869,2521,906,37" << "0.851";
        QTest::newRow("anticipation") << false << true << 0 << "1700000000,\"CC\",\"123\",4,0,16.00,1250,3625,0,0" << "0";
    }
    void valoresYLinea()
    {
        QFETCH(bool, acierto);
        QFETCH(bool, baja);
        QFETCH(int, posision);
        QFETCH(QString, linea);
        QFETCH(QString, deltac);
        ITEMSREGPERCEPCION it;
        it.ACIERTO = acierto;
        it.ANTICIPO = !acierto;
        it.VELOCIDADBAJA = baja;
        it.SENTIDOIZQDER = true;
        it.POSISION = posision;
        QCOMPARE(lineaDat(1700000000, QStringLiteral("CC"), QStringLiteral("123"), it), linea);
        const klov::testing::LocaleEstacion estacion(QStringLiteral("C"));
        QCOMPARE(textoResultado(valores(it).DELTAC), deltac);
    }

    // DELTAC and DISTPROMDE are written with the decimal separator of the station's locale.
    void numerosEnElLocaleDeLaEstacion_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("deltac");
        QTest::addColumn<QString>("distpromde");
        QTest::newRow("es_CO") << "es_CO" << "0,672|1,311|0" << "0,9915";
        QTest::newRow("C") << "C" << "0.672|1.311|0" << "0.9915";
    }
    void numerosEnElLocaleDeLaEstacion()
    {
        QFETCH(QString, locale);
        QFETCH(QString, deltac);
        QFETCH(QString, distpromde);
        const klov::testing::LocaleEstacion estacion(locale);
        MDIPRINCIPAL.reset();
        // A low-speed hit 42 ms early, a high-speed hit 57 ms early, an anticipation.
        ITEMSREGPERCEPCION bajo, alto, anticipo;
        bajo.ACIERTO = alto.ACIERTO = true;
        bajo.VELOCIDADBAJA = true;
        bajo.POSISION = 1250 - 42;
        alto.POSISION = 869 - 57;
        anticipo.ANTICIPO = true;
        const ResultadoPrueba r = resultado({bajo, alto, anticipo}, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QStringList textos;
        for (const SentenciaSql &s : r.items)
            textos << s.valores.last().toString(); // DELTAC
        QCOMPARE(textos.join(u'|'), deltac);
        QCOMPARE(r.resumenes.size(), 1);
        QCOMPARE(r.resumenes[0].valores[11].toString(), distpromde); // DISTPROMDE
    }

    void ventana()
    {
        klov::testing::EntornoVentana v;
        TFormPercepcion w(nullptr, v.entorno());
        QCOMPARE(w.windowTitle(), QStringLiteral("Percepcion"));
        QCOMPARE(w.etiqueta("Label_titulo1")->text(), QStringLiteral("Percepción de la velocidad"));
        QCOMPARE(w.panel_FrameIzq()->geometry(), QRect(32, 498, 960, 195));
        QCOMPARE(w.panel_Mensajes()->geometry(), QRect(163, 129, 697, 182));
        QVERIFY(!w.panel_FrameIzq()->isVisibleTo(&w));
        w.logica()->ONSOLTAR();
        QVERIFY(w.panel_FrameIzq()->isVisibleTo(&w));
        QVERIFY(!w.findChild<QWidget *>("panel_Frame_Indicativos")->isVisibleTo(&w));
        klov::testing::DialogRecorder dialogs;
        dialogs.answers = {false};
        w.logica()->Edit_KeyDownKeyDown(prueba::TECLA_F2);
        QVERIFY(dialogs.requests[0].text.startsWith(QStringLiteral("Desea Cerrar La Prueba Percepción de la Velocidad?\n\r")));
    }
};

QTEST_MAIN(TstPercepcion)
#include "tst_percepcion.moc"

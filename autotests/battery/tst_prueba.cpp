// Timing rules of the test skeleton, driven on a fake clock with direct panel events (the
// attention test's logic, with its result writer replaced by a counter).
#include "pruebafixture.h"
#include "battery/atencion/atencion.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <stdexcept>

using namespace klov;
using namespace klov::prueba;
using klov::testing::BancoPrueba;

namespace {

class AtencionSinBD : public AtencionLogica {
public:
    using AtencionLogica::AtencionLogica;
    bool GUARDARRESULTADOS() override
    {
        ++guardados;
        if (lanzar)
            throw std::runtime_error("disco lleno");
        return guardarOk;
    }
    int guardados = 0;
    bool guardarOk = true;
    bool lanzar = false;
};

// The window side as the logic sees it: counts what it is asked to paint, paints the stimulus
// area into an image, and closes like the window does.
class VistaPrueba : public PruebaVista {
public:
    explicit VistaPrueba(PruebaLogica *l) : logica(l), imagen(554, 220, QImage::Format_RGB888) {}
    void pintarEstimulo() override
    {
        ++estimulos;
        QPainter p(&imagen);
        logica->panel_EstimuloPaint(p);
    }
    void pintarTablero() override { ++tableros; }
    void cerrar() override
    {
        ++cierres;
        logica->FormClose();
    }
    PruebaLogica *logica;
    QImage imagen;
    int estimulos = 0, tableros = 0, cierres = 0;
};

using Banco = BancoPrueba<AtencionSinBD>;

// Advances 1 ms at a time until pred holds; returns false after maxMs.
template <typename Pred>
bool avanzarHasta(Banco &b, Pred pred, int maxMs = 10000)
{
    return b.hasta(pred, maxMs);
}

bool hastaEstimulo(Banco &b)
{
    return avanzarHasta(b, [&] { return b.l->ESTADOESTIMULO == ENESTIMULO; });
}

qint32 mascaraDe(qint32 estimulo)
{
    return 1 << (estimulo - 1);
}

// Answers the next stimulus right (press and release at once).
void responderBien(Banco &b, quint32 panelMs = 400)
{
    QVERIFY(hastaEstimulo(b));
    b.tap(mascaraDe(b.l->NUM_ESTIMULO), panelMs);
}

void completarEnsayo(Banco &b)
{
    b.iniciarEnsayo();
    for (int i = 0; i < 12; ++i)
        responderBien(b);
    QVERIFY(avanzarHasta(b, [&] { return b.l->ESTADO == PANTALLARESULTADOFASEENSAYO; }));
}

void iniciarEvaluacion(Banco &b)
{
    completarEnsayo(b);
    b.tap(1, 0); // press and release on the trial results
    QCOMPARE(b.l->ESTADO, PANTALLAINICIOPRUEBA);
    b.release();
    QCOMPARE(b.l->ESTADO, ENPRUEBA);
}

} // namespace

class TstPrueba : public QObject {
    Q_OBJECT
private slots:
    void init() { MDIPRINCIPAL.reset(); }

    // The BMP pictures are read without loading the image format plug-ins (first in this test,
    // before anything else reads a picture); a picture of another format is still read.
    void picturesReadWithoutFormatPlugins()
    {
        auto pluginCargado = [] {
            QFile mapas(QStringLiteral("/proc/self/maps"));
            return mapas.open(QIODevice::ReadOnly) && mapas.readAll().contains("/imageformats/");
        };
        QVERIFY(!pluginCargado());
        {
            Banco b;
            QVERIFY(b.recursos);
            QVERIFY(!b.l->IMGESTIMULO_I[1].isNull());
        }
        QVERIFY2(!pluginCargado(), "reading the BMP pictures loaded the image format plug-ins");
        QTemporaryDir d;
        QImage jpeg(8, 6, QImage::Format_RGB32);
        jpeg.fill(Qt::white);
        QVERIFY(jpeg.save(d.filePath(QStringLiteral("jpeg.bmp")), "JPG"));
        QImage leida;
        QVERIFY(prueba::cargarImagen(leida, d.filePath(QStringLiteral("jpeg.bmp"))));
        QCOMPARE(leida.size(), QSize(8, 6));
        QVERIFY(!prueba::cargarImagen(leida, d.filePath(QStringLiteral("falta.bmp"))));
    }

    void creacion()
    {
        Banco b;
        QVERIFY2(b.recursos, "pictures of recursos/ not drawn (picturetool)");
        QCOMPARE(b.l->ESTADO, INICIADO);
        QCOMPARE(b.panel.sent, QList<QByteArray>{"A"});
        QVERIFY(b.l->visible("Label_titulo1"));
        QVERIFY(!b.l->visible("panel_Estimulo"));
        QVERIFY(!b.l->visible("Label_Fondo"));
        QCOMPARE(b.l->IMGESCENA.size(), QSize(555, 240));
        QVERIFY(!b.l->IMGESTIMULO_II[4].isNull());
    }

    void imagenFaltante()
    {
        klov::testing::DialogRecorder dialogs;
        klov::testing::EntornoVentana v(false);
        AtencionSinBD l(v.entorno());
        l.FormCreate(); // no pictures in this program folder
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.requests[0].text.contains(QStringLiteral("CP&FS_MUV-Dorv.bmp")));
        QCOMPARE(l.ESTADO, 0);          // the rest of the creation is skipped
        QVERIFY(v.panel.sent.isEmpty());   // no "A"
        l.ONSOLTAR();                    // a window in state 0 ignores the panel
        QCOMPARE(l.ESTADO, 0);
    }

    void cuadrosSiguenSincronia()
    {
        Banco b;
        VistaPrueba vista(b.l.get());
        b.l->setVista(&vista);
        b.iniciarEnsayo();
        QCOMPARE(b.panel.sent.mid(1), (QList<QByteArray>{"F", "V"})); // pause frame
        QVERIFY(hastaEstimulo(b));
        QCOMPARE(b.clock.tickMs(), 1277); // first pause of the table
        QCOMPARE(b.ultimoEnvio(), QByteArray("X"));
        const int antes = vista.estimulos;
        QVERIFY(b.l->PINTARESTIMULO);
        b.advance(5);
        QCOMPARE(vista.estimulos, antes); // nothing painted before the panel's "P"
        b.sync();
        QCOMPARE(vista.estimulos, antes + 1);
        b.sync();
        QCOMPARE(vista.estimulos, antes + 1); // one frame per request
        // The triangle is on the stimulus panel.
        QCOMPARE(vista.imagen.pixelColor(275, 150), QColor(0, 128, 0));
        QCOMPARE(vista.imagen.pixelColor(20, 20), QColor(220, 220, 220));
        // The response time is the panel's, not the station's.
        b.advance(900);
        b.tap(MANODER, 437);
        QCOMPARE(b.l->ITEMS.cuenta(), 1);
        QCOMPARE(b.l->ITEMS[0].TIEMPO, 437);
        QCOMPARE(b.l->ITEMS[0].TIEMPO1, 1277);
        QVERIFY(b.l->ITEMS[0].ACIERTO);
        QCOMPARE(b.ultimoEnvio(), QByteArray("V"));
        b.sync();
        // After the answer's frame the stimulus panel is painted again: its grey background
        // stays and the triangle is gone.
        QCOMPARE(vista.imagen.pixelColor(20, 20), QColor(220, 220, 220));
        QVERIFY(vista.imagen.pixelColor(275, 150) != QColor(0, 128, 0));
    }

    void botonSostenido_data()
    {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("pausa");
        QTest::newRow("1.1 s: 11 ticks") << 11 << false;
        QTest::newRow("12th tick") << 12 << true;
    }
    void botonSostenido()
    {
        QFETCH(int, ticks);
        QFETCH(bool, pausa);
        Banco b;
        b.iniciarEnsayo();
        QVERIFY(hastaEstimulo(b));
        QCOMPARE(b.clock.tickMs(), 1277);
        b.press(MANODER, 300); // right answer, held; Timer3 ticks at 1300, 1400, ...
        b.advance(1300 + (ticks - 1) * 100 - 1277);
        QCOMPARE(b.l->UNDIDOMAXIMO, pausa);
        if (!pausa) {
            b.advance(99);
            QVERIFY(!b.l->UNDIDOMAXIMO);
            b.advance(1);
            QVERIFY(b.l->UNDIDOMAXIMO);
        }
        // The pause fell on position 2's pause: no delay runs until all inputs are released.
        QCOMPARE(b.l->CONTEOESTIMULO, 2);
        QCOMPARE(b.l->ESTADOESTIMULO, ENMENSAJEESTIMULO);
        QCOMPARE(b.ultimoEnvio(), QByteArray("V"));
        QVERIFY(!b.l->delayActivo());
        b.advance(5000);
        QCOMPARE(b.l->ESTADOESTIMULO, ENMENSAJEESTIMULO);
        b.release();
        // Position 2 is presented again from its pause.
        QVERIFY(!b.l->UNDIDOMAXIMO);
        QCOMPARE(b.l->CONTEOESTIMULO, 2);
        QCOMPARE(b.l->CONTROLESTIMULO, DELAYPAUSA);
        QCOMPARE(b.l->delayIntervalo(), 1072);
        QCOMPARE(b.l->ITEMS.cuenta(), 1);
    }

    void botonSostenidoTrasAcierto()
    {
        // A right answer held into its own feedback: on the release the position goes on.
        Banco b;
        b.iniciarEnsayo();
        QVERIFY(hastaEstimulo(b));
        b.advance(23); // 1300: press just after a tick
        b.press(MANODER, 300);
        b.advance(1);
        // Twelve ticks outlast the 1000 ms feedback, so start the count where a longer hold
        // (an input held since before the stimulus) would have it.
        b.l->CONTERUNDIDO = 11;
        b.advance(100);
        QVERIFY(b.l->UNDIDOMAXIMO);
        QVERIFY(b.l->FINALESTIMULO && b.l->ACIERTO_);
        b.release();
        QCOMPARE(b.l->CONTROLESTIMULO, DELAYMENSAJE);
        QCOMPARE(b.l->CONTEOESTIMULO, 1);
        QCOMPARE(b.l->delayIntervalo(), DURACIONMENSAJE);
    }

    void retroalimentacion_data()
    {
        QTest::addColumn<bool>("evaluacion");
        QTest::addColumn<int>("duracion");
        QTest::newRow("trial") << false << 1000;
        QTest::newRow("evaluation") << true << 100;
    }
    void retroalimentacion()
    {
        QFETCH(bool, evaluacion);
        QFETCH(int, duracion);
        Banco b;
        if (evaluacion)
            iniciarEvaluacion(b);
        else
            b.iniciarEnsayo();
        QVERIFY(hastaEstimulo(b));
        const int pos = b.l->CONTEOESTIMULO;
        b.tap(mascaraDe(b.l->NUM_ESTIMULO), 350);
        QCOMPARE(b.l->CONTROLESTIMULO, DELAYMENSAJE);
        QCOMPARE(b.l->delayIntervalo(), duracion);
        b.advance(duracion - 1);
        QCOMPARE(b.l->CONTEOESTIMULO, pos);
        b.advance(1);
        QCOMPARE(b.l->CONTEOESTIMULO, pos + 1);
        QCOMPARE(b.l->CONTROLESTIMULO, DELAYPAUSA);
        QVERIFY(b.panel.sent.contains("v"));
    }

    void anticipo_data()
    {
        QTest::addColumn<int>("posicion");
        QTest::newRow("position 1") << 1;
        QTest::newRow("position 4") << 4;
    }
    void anticipo()
    {
        QFETCH(int, posicion);
        Banco b;
        b.iniciarEnsayo();
        for (int i = 1; i < posicion; ++i)
            responderBien(b);
        QVERIFY(avanzarHasta(b, [&] { return b.l->CONTEOESTIMULO == posicion && b.l->ESTADOESTIMULO == ENPAUSAESTIMULO; }));
        const int items = b.l->ITEMS.cuenta();
        const int pausa = b.l->delayIntervalo();
        b.advance(50);
        b.tap(PIEIZQ, 0);
        QCOMPARE(b.l->ITEMS.cuenta(), items + 1);
        const ITEMSREG it = b.l->ITEMS[items];
        QVERIFY(it.ANTICIPO && !it.ACIERTO && !it.RESPUESTAERRONEA && !it.SINRESPUESTA);
        QCOMPARE(it.ESTIMULOPEDIDO, 0);
        QCOMPARE(it.TIEMPO, 0);
        QCOMPARE(b.l->ESTADOESTIMULO, ENMENSAJEESTIMULO);
        QVERIFY(b.l->delayActivo()); // the pause keeps running
        b.tap(MANOIZQ, 0);            // a second press in this pause is ignored
        QCOMPARE(b.l->ITEMS.cuenta(), items + 1);
        b.advance(pausa - 50);        // pause over: feedback, same position held back
        QCOMPARE(b.l->CONTROLESTIMULO, DELAYMENSAJE);
        QVERIFY(b.l->RETENERPOSICION);
        b.advance(DURACIONMENSAJE);
        QCOMPARE(b.l->CONTEOESTIMULO, posicion);
        QCOMPARE(b.l->CONTEOSERIES, 0);
        responderBien(b);
        QCOMPARE(b.l->NUM_ESTIMULO, atencion::ORDENESTIMULOS[size_t(posicion)]);
        b.advance(DURACIONMENSAJE);
        QCOMPARE(b.l->CONTEOESTIMULO, posicion == 4 ? 1 : posicion + 1);
        QCOMPARE(b.l->CONTEOSERIES, posicion == 4 ? 1 : 0);
    }

    void sinRespuesta_data()
    {
        QTest::addColumn<bool>("evaluacion");
        QTest::newRow("trial") << false;
        QTest::newRow("evaluation") << true;
    }
    void sinRespuesta()
    {
        QFETCH(bool, evaluacion);
        Banco b;
        if (evaluacion)
            iniciarEvaluacion(b);
        else
            b.iniciarEnsayo();
        QVERIFY(hastaEstimulo(b));
        const int items = b.l->ITEMS.cuenta();
        const qint32 estimulo = b.l->NUM_ESTIMULO;
        b.advance(2499);
        QCOMPARE(b.l->ITEMS.cuenta(), items);
        b.advance(1);
        QCOMPARE(b.l->ITEMS.cuenta(), items + 1);
        const ITEMSREG it = b.l->ITEMS[items];
        QVERIFY(it.SINRESPUESTA && !it.ACIERTO && !it.ANTICIPO && !it.RESPUESTAERRONEA);
        QCOMPARE(it.ESTIMULOPEDIDO, estimulo);
        QCOMPARE(it.ESTIMULOCONTESTADO, 0);
        QCOMPARE(it.TIEMPO, 0);
        if (evaluacion) {
            QCOMPARE(b.l->delayIntervalo(), DURACIONMENSAJEPRUEBA);
            b.advance(100);
            QCOMPARE(b.l->CONTEOESTIMULO, 2);
        } else {
            // The trial waits, without a time limit, for the right input; the indicator blinks.
            QVERIFY(b.l->NOACERTOENSAYO);
            QVERIFY(!b.l->delayActivo());
            b.advance(600);
            QVERIFY(b.l->IMGESTIMULO_MARC[size_t(estimulo)]);
            b.advance(600);
            QVERIFY(!b.l->IMGESTIMULO_MARC[size_t(estimulo)]);
            b.advance(60000);
            QCOMPARE(b.l->CONTEOESTIMULO, 1);
            b.tap(mascaraDe(estimulo), 9000);
            QVERIFY(!b.l->NOACERTOENSAYO);
            QVERIFY(b.l->ACIERTO_);
            QCOMPARE(b.l->ITEMS.cuenta(), items + 2);
            QCOMPARE(b.l->delayIntervalo(), DURACIONMENSAJE);
        }
    }

    void correccionEnsayo()
    {
        // Three wrong presses and the right one: four items, three of them under "Errores".
        Banco b;
        b.iniciarEnsayo();
        QVERIFY(hastaEstimulo(b));
        b.tap(MANOIZQ, 300);
        b.tap(PIEIZQ, 500);
        b.tap(MANOIZQ | MANODER, 700); // several inputs: wrong, the code stays the last single one
        QCOMPARE(b.l->ITEMS[2].ESTIMULOCONTESTADO, 3);
        QVERIFY(b.l->ITEMS[2].RESPUESTAERRONEA);
        b.tap(MANODER, 900);
        QCOMPARE(b.l->ITEMS.cuenta(), 4);
        QVERIFY(b.l->ITEMS[3].ACIERTO);
        for (int i = 1; i < 12; ++i)
            responderBien(b);
        QVERIFY(avanzarHasta(b, [&] { return b.l->ESTADO == PANTALLARESULTADOFASEENSAYO; }));
        QCOMPARE(b.l->control("Label_Resultados2A1").texto, QStringLiteral("Estimulos: 12"));
        QCOMPARE(b.l->control("Label_Resultados2A2").texto, QStringLiteral("Aciertos: 12"));
        QCOMPARE(b.l->control("Label_Resultados2A3").texto, QStringLiteral("Errores: 3"));
        QVERIFY(b.l->visible("Label_Resultados1A"));
        QCOMPARE(b.l->control("Label_titulo3").top, 568);
    }

    void pantallaResultadosSoltar()
    {
        // A release whose press began before the trial results screen does not start the
        // evaluation; a new press and release does.
        Banco b;
        b.iniciarEnsayo();
        for (int i = 0; i < 11; ++i)
            responderBien(b);
        QVERIFY(hastaEstimulo(b));
        b.press(mascaraDe(b.l->NUM_ESTIMULO), 300);
        b.advance(DURACIONMENSAJE);
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEENSAYO);
        b.release();
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEENSAYO);
        b.press(PIEDER, 0);
        b.release();
        QCOMPARE(b.l->ESTADO, PANTALLAINICIOPRUEBA);
        QCOMPARE(b.l->ITEMS.cuenta(), 0); // the trial's items are dropped
        QCOMPARE(b.l->control("Label_titulFase").texto, QStringLiteral("Fase de Evaluación"));
        QVERIFY(!b.l->visible("panel_Frame_Indicativos"));
    }

    void preguntaF2_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void preguntaF2()
    {
        QFETCH(bool, si);
        klov::testing::DialogRecorder dialogs;
        dialogs.answers = {si};
        Banco b;
        VistaPrueba vista(b.l.get());
        b.l->setVista(&vista);
        b.iniciarEnsayo();
        b.advance(600); // 677 ms of the first pause left
        b.l->Edit_KeyDownKeyDown(112); // F1: nothing
        QVERIFY(dialogs.requests.isEmpty());
        b.l->Edit_KeyDownKeyDown(TECLA_F2);
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests[0].kind, Dialogs::Kind::YesNo);
        QCOMPARE(dialogs.requests[0].title, QStringLiteral("Desea Cerrar esta Prueba?"));
        QCOMPARE(dialogs.requests[0].text, QStringLiteral("Desea Cerrar La Prueba Atención Concentrada?\n\rSi: "
                                                          "Finaliza la Prueba,\n\rNo: Continua con la prueba."));
        QCOMPARE(vista.cierres, si ? 1 : 0);
        QCOMPARE(b.l->cerrada(), si);
        if (si) {
            QCOMPARE(b.ultimoEnvio(), QByteArray("F"));
            b.advance(10000); // nothing runs any more
            QCOMPARE(b.l->ESTADOESTIMULO, ENPAUSAESTIMULO);
        } else {
            QVERIFY(b.l->delayActivo());
            b.advance(676);
            QCOMPARE(b.l->ESTADOESTIMULO, ENPAUSAESTIMULO);
            b.advance(1);
            QCOMPARE(b.l->ESTADOESTIMULO, ENESTIMULO);
        }
        QCOMPARE(b.l->guardados, 0);
    }

    void finYVigilancia_data()
    {
        QTest::addColumn<bool>("sostenido");
        QTest::newRow("delay ends") << false;
        QTest::newRow("held-button pause in the delay") << true;
    }
    void finYVigilancia()
    {
        QFETCH(bool, sostenido);
        Banco b;
        VistaPrueba vista(b.l.get());
        b.l->setVista(&vista);
        iniciarEvaluacion(b);
        for (int i = 0; i < 59; ++i)
            responderBien(b);
        QVERIFY(hastaEstimulo(b));
        b.press(mascaraDe(b.l->NUM_ESTIMULO), 333);
        if (!sostenido)
            b.release();
        b.advance(DURACIONMENSAJEPRUEBA);
        const qint64 t9 = b.clock.tickMs();
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
        QCOMPARE(b.l->guardados, 1);
        QCOMPARE(b.l->ITEMS.cuenta(), 60);
        QCOMPARE(b.l->CONTROLESTIMULO, DELAYFINEVALUACION);
        QVERIFY(b.l->SETBACKUPSTIMER);
        QCOMPARE(b.l->REGISTRO_LOCAL.size(), 1);
        QVERIFY(b.l->REGISTRO_LOCAL[0].startsWith(QStringLiteral("Atención: SetTimerDelay -> DelayFinEvaluacion 2026-03-02 ")));
        if (!sostenido) {
            b.advance(1499);
            QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
            b.advance(1);
            QCOMPARE(b.l->ESTADO, PANTALLAFINALPRUEBA);
            QVERIFY(!b.l->SETBACKUPSTIMER);
            QVERIFY(b.l->REGISTRO_LOCAL[1].startsWith(QStringLiteral("Atención: DelayFinEvaluacion -> SetTimerDelay ")));
        } else {
            b.advance(1600);
            QVERIFY(b.l->UNDIDOMAXIMO);
            QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS); // the delay was stopped
            b.advance(2400 - 1600);
            QCOMPARE(b.l->ESTADO, PANTALLAFINALPRUEBA); // the watchdog, about 2.2 s after step 9
            QVERIFY(b.clock.tickMs() - t9 <= 2400);
            b.release(); // the release on the final screen closes
            QCOMPARE(vista.cierres, 1);
            return;
        }
        QCOMPARE(b.l->control("Label_titulo2").texto, QStringLiteral("Fin de la Prueba"));
        QCOMPARE(b.l->control("Label_titulo3").texto, QStringLiteral("Presione un botón para continuar"));
        QVERIFY(b.l->visible("Label_titulo3"));
        QVERIFY(!b.l->visible("panel_Estimulo"));
        b.press(1, 0);
        QCOMPARE(vista.cierres, 0);
        b.advance(3000); // held on the final screen: closes on the release
        b.release();
        QCOMPARE(vista.cierres, 1);
        QCOMPARE(b.ultimoEnvio(), QByteArray("F"));
        // Logging off: the per-test file with the two always-written lines stays.
        QVERIFY(QFile::exists(b.l->ARCHTEMPLOG_LOCAL));
        QVERIFY(b.l->ARCHTEMPLOG_LOCAL.contains(QStringLiteral("LogBuzon/Error_2026-03-02_093000.txt")));
    }

    void fallaAlGuardar()
    {
        // A writer that failed leaves the window on its empty screen (F2 closes it).
        Banco b;
        b.l->guardarOk = false;
        iniciarEvaluacion(b);
        for (int i = 0; i < 60; ++i)
            responderBien(b);
        b.advance(DURACIONMENSAJEPRUEBA);
        QCOMPARE(b.l->guardados, 1);
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
        b.advance(10000);
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
        QVERIFY(!b.l->delayActivo());
    }

    void errorEnUnTemporizador()
    {
        // An error raised in a timer handler (here the writer, run by the delay's step) is shown;
        // the rest of that handler is skipped and the window goes on: the held-button watch
        // still runs and F2 still closes it.
        klov::testing::DialogRecorder dialogs;
        dialogs.answers = {true};
        Banco b;
        VistaPrueba vista(b.l.get());
        b.l->setVista(&vista);
        b.l->lanzar = true;
        iniciarEvaluacion(b);
        for (int i = 0; i < 60; ++i)
            responderBien(b);
        b.advance(DURACIONMENSAJEPRUEBA);
        QCOMPARE(b.l->guardados, 1);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("disco lleno")});
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
        b.press(MANOIZQ, 0);
        b.advance(1300);
        QVERIFY(b.l->UNDIDOMAXIMO);
        b.release();
        b.l->Edit_KeyDownKeyDown(TECLA_F2);
        QCOMPARE(vista.cierres, 1);
    }

    void registroConLog()
    {
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 154;
        MDIPRINCIPAL.NUMEROCONSECUTIVO = 77;
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("12345678");
        QStringList principal;
        Banco b(true);
        // The bench made the logic before this hook could be set; make a fresh one.
        PruebaEntorno e = b.entorno(true, false);
        e.registroPrincipal = [&](const QStringList &lines) { principal = lines; };
        AtencionSinBD l(e);
        l.FormCreate();
        QCOMPARE(l.REGISTRO_LOCAL.size(), 1);
        QCOMPARE(l.REGISTRO_LOCAL[0],
                 QStringLiteral("Atencion: Inicio Prueba , No.Consecutivo:154,No.Examen:\"77\",No.Doc:\"12345678\" -> "
                                "2026-03-02 09:30:00"));
        QVERIFY(QFile::exists(l.ARCHTEMPLOG_LOCAL));
        l.FormClose();
        QCOMPARE(principal.size(), 2);
        QCOMPARE(principal[1], QStringLiteral("Atencion: Cierre Prueba -> 2026-03-02 09:30:00"));
        QVERIFY(!QFile::exists(l.ARCHTEMPLOG_LOCAL));
    }

    void sostenidoEnEsperaDeEnsayo()
    {
        // A held-button pause during the trial's wait for the right input, then the release:
        // the position starts again and the cycle goes on (a press in the next pause is an
        // anticipation, a second one is ignored, and the stimulus follows the pause).
        Banco b;
        b.iniciarEnsayo();
        QVERIFY(hastaEstimulo(b));
        b.advance(2500);
        QVERIFY(b.l->NOACERTOENSAYO);
        b.press(MANOIZQ, 0); // wrong, and held
        QVERIFY(avanzarHasta(b, [&] { return b.l->UNDIDOMAXIMO; }, 1300));
        b.release();
        QVERIFY(!b.l->NOACERTOENSAYO);
        QCOMPARE(b.l->CONTEOESTIMULO, 1);
        QCOMPARE(b.l->ESTADOESTIMULO, ENPAUSAESTIMULO);
        b.tap(PIEDER, 0);
        b.tap(PIEDER, 0);
        QVERIFY(b.l->delayActivo());
        QVERIFY(avanzarHasta(b, [&] { return b.l->ESTADOESTIMULO == ENESTIMULO; }, 5000));
        QCOMPARE(b.l->CONTEOESTIMULO, 1);
        QCOMPARE(b.l->NUM_ESTIMULO, 2);
    }

    void tablaDeItemsAcotada()
    {
        Banco b;
        b.iniciarEnsayo();
        QVERIFY(hastaEstimulo(b));
        for (int i = 0; i < 400; ++i)
            b.tap(MANOIZQ, quint32(i)); // wrong presses while the trial waits
        QCOMPARE(b.l->ITEMS.cuenta(), 301);
        QCOMPARE(b.l->REGISTRO_LOCAL.filter(QStringLiteral("Tabla de items llena")).size(), 1);
        b.tap(MANODER, 500); // the right input still ends the wait
        QVERIFY(b.l->ACIERTO_);
        QCOMPARE(b.l->ITEMS.cuenta(), 301);
    }
};

QTEST_MAIN(TstPrueba)
#include "tst_prueba.moc"

// Two-hand coordination tests on a fake clock with scripted knob values: the on-road rule, the
// off-road periods (one hand, both, the edges of the road, a period from 0 ms, a period open at
// the end of the run), the tones, the run start check, the bounded row and period list, F2 during
// a run, the phases and event log of both tests, and the result writer's rows and flat file.
#include "core/servicios.h"
#include "platform/daylog.h"
#include "pruebafixture.h"
#include "results/almacen/basedatos.h"
#include "core/settpru.h"
#include "battery/bimanual/bimanual.h"
#include "battery/bimanualgruesa/bimanualgruesa.h"

#include <QApplication>
#include <QLabel>
#include <QSqlRecord>
#include <QtTest>

using namespace klov;
using namespace klov::bimanual;
using klov::testing::DialogRecorder;
using klov::testing::TempProgramDir;
using klov::testing::textosRegistro;

namespace {

// A small straight road on both sides: edges 188 and 298 (the disc is on it for x 89 .. 140,
// knob values 71 .. 111); 400 rows.
constexpr int kFilas = 400;
FILACAMINO tIzq1[kFilas], tIzq2[kFilas], tDer1[kFilas], tDer2[kFilas];
bool cargarImagenesPrueba = false;

void llenar()
{
    for (FILACAMINO *t : {tIzq1, tIzq2, tDer1, tDer2})
        for (int r = 0; r < kFilas; ++r)
            t[r] = FILACAMINO{{188, 298, 188, 298, 0}};
}

// The fine or the coarse test's constants on the small tables, with short runs.
Parametros parametros(bool gruesa = false, qint32 ensayo = 3000, qint32 prueba = 5000)
{
    Parametros p = gruesa ? parametrosGruesa() : parametrosFina();
    p.LLENARTABLAS = llenar;
    p.CAMINOIZQ1 = {tIzq1, kFilas};
    p.CAMINOIZQ2 = {tIzq2, kFilas};
    p.CAMINODER1 = {tDer1, kFilas};
    p.CAMINODER2 = {tDer2, kFilas};
    p.POSINICIAL = 200;
    p.TIEMPOENSAYOMS = ensayo;
    p.TIEMPOPRUEBAMS = prueba;
    p.CARGARIMAGENES = &cargarImagenesPrueba;
    // Pictures that are never in recursos/: the roads are drawn from these tables.
    p.IMGIZQ1 = QStringLiteral("prueba_izq1.bmp");
    p.IMGDER1 = QStringLiteral("prueba_der1.bmp");
    p.IMGIZQ2 = QStringLiteral("prueba_izq2.bmp");
    p.IMGDER2 = QStringLiteral("prueba_der2.bmp");
    return p;
}

constexpr qint32 kCentro = 91; // knob value of x 115: well on the road

// The logic with the writer replaced by a recorder of what it would store.
class BimanualSinBD : public BimanualLogica {
public:
    using BimanualLogica::BimanualLogica;
    bool GUARDARRESULTADOS() override
    {
        ++guardados;
        guardadosPeriodos = ITEMSBIMANUAL.lista();
        return escribir ? BimanualLogica::GUARDARRESULTADOS() : true;
    }
    bool escribir = false; // through the real writer
    int guardados = 0;
    QList<ITEMSREGBIMANUAL> guardadosPeriodos;
};

struct Banco {
    TempProgramDir dir;
    FakeClock clock{0, QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0))};
    klov::testing::RecordingPanel panel;
    klov::testing::RecordingTones tonos;
    qint32 izq = kCentro, der = kCentro;
    bool perillas = false;
    bool recursos = false;
    std::unique_ptr<BimanualSinBD> l;

    explicit Banco(Parametros p = parametros(), bool guardarLog = false)
    {
        recursos = klov::testing::instalarRecursosPrueba(dir.path());
        PruebaEntorno e;
        e.clock = &clock;
        e.panel = &panel;
        e.tonos = &tonos;
        e.pointVIzq = [this] { return izq; };
        e.pointVDer = [this] { return der; };
        e.fijarPerillas = [this](bool on) { perillas = on; };
        e.apagarPerillas = [this] { perillas = false; };
        e.guardarLogEvent = guardarLog;
        l = std::make_unique<BimanualSinBD>(e, std::move(p));
        l->FormCreate();
    }
    // A knob frame: the link delivers it during a run only.
    void mover(qint32 i, qint32 d)
    {
        izq = i;
        der = d;
        if (perillas)
            l->CHANGEPERILLAS();
    }
    void soltar() { l->ONSOLTAR(); }
    void tocar()
    {
        l->ONPRESIONAR(0);
        l->ONSOLTAR();
    }
    // Title (after both picture ticks) -> trial instructions -> trial run.
    void iniciarEnsayo()
    {
        clock.advance(2000);
        soltar();
        soltar();
    }
    qint64 inicio() const { return qint64(l->TIEMPOINICIOCAMINO); }
    // Moves the clock to t ms after the run start.
    void hastaMs(qint64 t) { clock.advance(inicio() + t - clock.tickMs()); }
    bool hastaEstado(qint32 estado, int maxMs = 200000)
    {
        for (int i = 0; i < maxMs && l->ESTADO != estado; ++i)
            clock.advance(1);
        return l->ESTADO == estado;
    }
};

QString periodos(const QList<ITEMSREGBIMANUAL> &l)
{
    QStringList out;
    for (const ITEMSREGBIMANUAL &it : l)
        out << QStringLiteral("%1,%2,%3").arg(it.TIPO).arg(it.INICIO).arg(it.DURACION);
    return out.join(u' ');
}

QStringList filasTexto(const QString &sql)
{
    DbConnection db;
    QSqlQuery q = db.select(sql);
    QStringList out;
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < q.record().count(); ++i)
            c << q.value(i).toString();
        out << c.join(u'|');
    }
    return out;
}

QByteArray leer(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TstBimanual : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        MDIPRINCIPAL.reset();
        cargarImagenesPrueba = false;
    }

    void columnaDelDisco_data()
    {
        QTest::addColumn<int>("valor");
        QTest::addColumn<int>("x");
        QTest::newRow("0: left edge of the panel") << 0 << 0;
        QTest::newRow("127") << 127 << 160;
        QTest::newRow("254: right edge on column 378") << 254 << 321;
        QTest::newRow("71") << 71 << 89;
        QTest::newRow("111") << 111 << 140;
    }
    void columnaDelDisco()
    {
        QFETCH(int, valor);
        QFETCH(int, x);
        QCOMPARE(columnaDisco(valor), x);
    }

    void reglaDeCamino_data()
    {
        QTest::addColumn<int>("lado1");
        QTest::addColumn<int>("lado2");
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("enCamino");
        QTest::newRow("x = column 2 - 100: on the left edge") << 188 << 298 << 88 << false;
        QTest::newRow("x = column 2 - 99") << 188 << 298 << 89 << true;
        QTest::newRow("x = column 3 - 158") << 188 << 298 << 140 << true;
        QTest::newRow("x = column 3 - 157: on the right edge") << 188 << 298 << 141 << false;
        QTest::newRow("width 58 holds no position") << 200 << 258 << 101 << false;
        QTest::newRow("width 59 holds x = column 2 - 99") << 200 << 259 << 101 << true;
        QTest::newRow("an empty row holds nothing") << 0 << 0 << 0 << false;
    }
    void reglaDeCamino()
    {
        QFETCH(int, lado1);
        QFETCH(int, lado2);
        QFETCH(int, x);
        QFETCH(bool, enCamino);
        QCOMPARE(discoEnCamino(FILACAMINO{{0, 0, lado1, lado2, 0}}, x), enCamino);
    }

    // Scripts of knob values during the trial run ("t:L,R" = at t ms after the start the knobs
    // read L and R) and the periods of the list when the run is over (3000 ms).
    void periodosFueraDelCamino_data()
    {
        QTest::addColumn<QString>("guion");
        QTest::addColumn<QString>("periodos");
        QTest::addColumn<QString>("errores");
        QTest::newRow("on the road, edges included") << "100:71,111 900:111,71 1500:91,91" << "" << "Errores: 0";
        QTest::newRow("left hand off once") << "500:70,91 800:91,91" << "1,500,300" << "Errores: 1";
        QTest::newRow("right hand off past the right edge") << "500:91,112 1250:91,111" << "2,500,750" << "Errores: 1";
        QTest::newRow("both off, then the right stays off")
            << "1200:0,254 1500:91,254 2000:91,91" << "3,1200,300 1,1200,300 2,1200,800" << "Errores: 2";
        QTest::newRow("both back at once: joint, left, right") << "400:0,0 700:91,91" << "3,400,300 1,400,300 2,400,300"
                                                             << "Errores: 2";
        QTest::newRow("off and back in the same millisecond counts 1 ms") << "600:0,91 600:91,91" << "1,600,1"
                                                                          << "Errores: 1";
        QTest::newRow("off from 0 ms, the hand still counts later periods")
            << "0:0,91 400:91,91 600:0,91 700:91,91" << "1,0,400 1,600,100" << "Errores: 2";
        QTest::newRow("off when the run ends: closed at its last sensing")
            << "2500:91,254" << "2,2500,%1" << "Errores: 1";
    }
    void periodosFueraDelCamino()
    {
        QFETCH(QString, guion);
        QFETCH(QString, periodos);
        QFETCH(QString, errores);
        Banco b;
        QVERIFY2(b.recursos, "pictures of recursos/ not drawn (picturetool)");
        b.iniciarEnsayo();
        QCOMPARE(b.l->ESTADO, prueba::ENENSAYO);
        QVERIFY(b.perillas);
        for (const QString &paso : guion.split(u' ')) {
            const QStringList a = paso.split(u':');
            const QStringList v = a[1].split(u',');
            b.hastaMs(a[0].toInt());
            b.mover(v[0].toInt(), v[1].toInt());
        }
        QVERIFY(b.hastaEstado(prueba::PANTALLARESULTADOFASEENSAYO));
        QVERIFY(!b.perillas);
        if (periodos.contains(u'%'))
            periodos = periodos.arg(b.l->MILISEGUNDOS - 2500);
        QCOMPARE(::periodos(b.l->ITEMSBIMANUAL.lista()), periodos);
        QCOMPARE(b.l->control(QStringLiteral("Label_Resultados2A1")).texto, errores);
        QCOMPARE(b.l->POS, 200); // back at the start row
    }

    void laCarreraTerminaPorTiempo_data()
    {
        QTest::addColumn<bool>("gruesa");
        QTest::addColumn<int>("intervalo");
        QTest::newRow("fine, 13 ms a row") << false << 13;
        QTest::newRow("coarse, 11 ms a row") << true << 11;
        QTest::newRow("coarse on a slow machine, 40 ms a row") << true << 40;
    }
    void laCarreraTerminaPorTiempo()
    {
        QFETCH(bool, gruesa);
        QFETCH(int, intervalo);
        Parametros p = parametros(gruesa, 3000, 9000);
        p.INTERVALOTIMER1 = intervalo;
        Banco b(p);
        b.iniciarEnsayo();
        QVERIFY(b.hastaEstado(prueba::PANTALLARESULTADOFASEENSAYO));
        b.clock.advance(2000); // the evaluation pictures, then the prompt
        b.tocar();
        QCOMPARE(b.l->ESTADO, prueba::PANTALLAINICIOPRUEBA);
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::ENPRUEBA);
        const quint64 ticks0 = b.l->ticksTimer1;
        b.hastaMs(4000);
        b.mover(kCentro, 0); // the right disc stays off to the end
        QVERIFY(b.hastaEstado(prueba::PANTALLAFINALPRUEBA));
        // The run ends at the tick after the first sensing that found the run's length: the ticks
        // up to 9000 ms, the one past it and the ending one, one row a tick.
        QVERIFY(b.l->MILISEGUNDOS >= 9000 && b.l->MILISEGUNDOS < 9000 + intervalo);
        const quint64 filas = b.l->ticksTimer1 - ticks0;
        QVERIFY2(filas >= quint64(9000 / intervalo) + 1 && filas <= quint64(9000 / intervalo) + 3,
                 qPrintable(QString::number(filas)));
        QCOMPARE(periodos(b.l->guardadosPeriodos), QStringLiteral("2,4000,%1").arg(b.l->MILISEGUNDOS - 4000));
        QCOMPARE(b.l->POS, 200);
    }

    void tonosDeCadaMano()
    {
        Banco b;
        b.iniciarEnsayo();
        b.hastaMs(500);
        b.mover(0, 91);
        QCOMPARE(b.tonos.log, QStringList{"on1"});
        QVERIFY(b.l->timerSonidoActivo(TONOALTO));
        b.hastaMs(1000);
        b.mover(91, 254);
        QCOMPARE(b.tonos.log, (QStringList{"on1", "on2"})); // the high tone goes on until its next tick
        b.clock.advance(100);
        QCOMPARE(b.tonos.log, (QStringList{"on1", "on2", "off1"}));
        QVERIFY(!b.l->timerSonidoActivo(TONOALTO));
        QVERIFY(b.hastaEstado(prueba::PANTALLARESULTADOFASEENSAYO));
        QCOMPARE(b.tonos.log, (QStringList{"on1", "on2", "off1", "off2"})); // the run's end stops it at once
        // Knobs moved outside a run: nothing recorded, no tone.
        b.mover(0, 0);
        b.clock.advance(500);
        QCOMPARE(b.tonos.log.size(), 4);
        QCOMPARE(periodos(b.l->ITEMSBIMANUAL.lista()).section(u' ', 0, 0), QStringLiteral("1,500,500"));
        QCOMPARE(b.l->ITEMSBIMANUAL.cuenta(), 2);
    }

    void laCarreraEmpiezaConAmbosDiscosEnElCamino()
    {
        Banco b;
        b.clock.advance(2000);
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::PANTALLAINICIOENSAYO);
        QVERIFY(b.l->timer1Activo());
        b.izq = 91;
        b.der = 112; // right disc on the right edge column
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::PANTALLAINICIOENSAYO);
        QVERIFY(!b.perillas);
        b.der = 111; // one column inward
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::ENENSAYO);
        QVERIFY(b.perillas);
        QCOMPARE(b.l->filaLeida(), 200 + 181);
    }

    void laFilaLeidaQuedaEnLaTabla()
    {
        // Ticks far ahead of the clock (a timer that fires early) take the road window above the
        // picture; the row read stays row 0, and the drawing shows the background there.
        Banco b;
        b.iniciarEnsayo();
        for (int i = 0; i < 1000; ++i)
            b.l->Timer1Timer();
        QVERIFY(b.l->POS < -700);
        QCOMPARE(b.l->filaLeida(), 0);
        QCOMPARE(b.l->ESTADO, prueba::ENENSAYO);
        QCOMPARE(b.l->IMGPANELIZQ.pixelColor(5, 5), QColor(220, 220, 220));
        QCOMPARE(filaCamino(TablaCamino{tIzq1, kFilas}, -5)[2], 188);
        QCOMPARE(filaCamino(TablaCamino{tIzq1, kFilas}, kFilas + 3)[3], 298);
    }

    void laListaDePeriodosEstaAcotada()
    {
        Banco b(parametros(false, 10000), true);
        b.iniciarEnsayo();
        for (int i = 0; i < 600; ++i) {
            b.hastaMs(10 + 15 * i);
            b.mover(0, 91);
            b.clock.advance(5);
            b.mover(91, 91);
        }
        QCOMPARE(b.l->ITEMSBIMANUAL.cuenta(), MAXPERIODOS);
        int lineas = 0;
        for (const QString &l : b.l->REGISTRO_LOCAL)
            lineas += l.contains(QStringLiteral("Tabla de items llena")) ? 1 : 0;
        QCOMPARE(lineas, 1);
        QCOMPARE(b.l->ESTADO, prueba::ENENSAYO);
        // The trial's error count takes in the periods past the full list.
        QVERIFY(b.hastaEstado(prueba::PANTALLARESULTADOFASEENSAYO));
        QCOMPARE(b.l->control(QStringLiteral("Label_Resultados2A1")).texto, QStringLiteral("Errores: 600"));
    }

    void f2DuranteLaCarreraDevuelveLosBotones()
    {
        Banco b;
        b.iniciarEnsayo();
        QVERIFY(b.perillas);
        DialogRecorder dialogs;
        b.l->Edit_KeyDownKeyDown(prueba::TECLA_F2);
        QCOMPARE(dialogs.requests.size(), 1);
        QVERIFY(dialogs.requests[0].text.startsWith(QStringLiteral("Desea Cerrar La Prueba Bimanual?\n\r")));
        QVERIFY(b.l->cerrada());
        QVERIFY(!b.perillas);
        QCOMPARE(b.panel.sent.last(), QByteArray("F"));
        QVERIFY(!b.l->timer1Activo());
        QCOMPARE(b.l->guardados, 0);
    }

    // Both tests through all their phases: the mode command, the pictures' two ticks, the trial,
    // its results, the evaluation, the results written once, the final screen, the event log.
    void fasesYRegistro_data()
    {
        QTest::addColumn<bool>("gruesa");
        QTest::addColumn<QByteArray>("modo");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("fine") << false << QByteArray("A")
                              << QStringList{"Bimanual: Inicio Prueba , No.Consecutivo:0,No.Examen:\"0\",No.Doc:\"\" -> ",
                                             "Bimanual: OnTimer->ControlEstimulo=ResulFasePrueba  -> ",
                                             "Bimanual: OnTimer->ControlEstimulo=FinFasePrueba  -> ",
                                             "Bimanual: OnSoltar->Estado=PantallaFinalPrueba -> ",
                                             "Bimanual: Cierre Prueba -> "};
        QTest::newRow("coarse") << true << QByteArray("B")
                                << QStringList{"BimanualGruesa: Inicio Prueba , No.Consecutivo:0,No.Examen:\"0\",No.Doc:\"\" -> ",
                                               "BimanualGruesa: OnTimer->ControlEstimulo=ResulFasePrueba -> ",
                                               "BimanualGruesa: OnTimer->ControlEstimulo=FinFasePrueba -> ",
                                               "BimanualGruesa: OnSoltar->Estado=PantallaFinalPrueba -> ",
                                               "bimanualGruesa: Cierre Prueba -> "};
    }
    void fasesYRegistro()
    {
        QFETCH(bool, gruesa);
        QFETCH(QByteArray, modo);
        QFETCH(QStringList, lineas);
        Banco b(parametros(gruesa), true);
        QCOMPARE(b.panel.sent, QList<QByteArray>{modo});
        QCOMPARE(b.l->ESTADO, 0);
        QCOMPARE(b.l->CONTROLESTIMULO, -1);
        b.soltar();
        QCOMPARE(b.l->ESTADO, 0); // nothing counts while loading
        b.clock.advance(1000);
        QCOMPARE(b.l->ESTADO, prueba::INICIADO);
        QVERIFY(!b.l->visible(QStringLiteral("Label_titulo3")));
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::INICIADO); // the prompt is not shown yet
        b.clock.advance(1000);
        QVERIFY(b.l->visible(QStringLiteral("Label_titulo3")));
        b.soltar();
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::ENENSAYO);
        QVERIFY(!b.l->visible(QStringLiteral("Label_Fondo")));
        QVERIFY(b.l->visible(QStringLiteral("panel_Frame_Indicativos")));
        b.hastaMs(100);
        b.mover(0, 0);
        b.hastaMs(300);
        b.mover(kCentro, kCentro);
        QVERIFY(b.hastaEstado(prueba::PANTALLARESULTADOFASEENSAYO));
        QCOMPARE(b.l->control(QStringLiteral("Label_Resultados2A1")).texto, QStringLiteral("Errores: 2"));
        QVERIFY(!b.l->visible(QStringLiteral("Label_titulo3")));
        QVERIFY(b.l->visible(b.l->parametros().LABELCARGANDO));
        b.tocar(); // the evaluation pictures are not loaded yet
        QCOMPARE(b.l->ESTADO, prueba::PANTALLARESULTADOFASEENSAYO);
        b.clock.advance(2000);
        QVERIFY(b.l->visible(QStringLiteral("Label_titulo3")));
        b.soltar(); // a release without its press on this screen
        QCOMPARE(b.l->ESTADO, prueba::PANTALLARESULTADOFASEENSAYO);
        b.tocar();
        QCOMPARE(b.l->ESTADO, prueba::PANTALLAINICIOPRUEBA);
        QCOMPARE(b.l->control(QStringLiteral("Label_titulFase")).texto, QStringLiteral("Fase de Evaluación"));
        QCOMPARE(b.l->ITEMSBIMANUAL.cuenta(), 0); // the trial's periods are gone
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::ENPRUEBA);
        QVERIFY(!b.l->visible(QStringLiteral("panel_Frame_Indicativos")));
        QVERIFY(!b.l->visible(QStringLiteral("Label_Fondo")));
        QVERIFY(!b.l->visible(QStringLiteral("Label_Instruccion1")));
        QVERIFY(b.l->visible(QStringLiteral("panel_Estimulo_Izq")));
        b.hastaMs(1000);
        b.mover(kCentro, 0);
        b.hastaMs(1400);
        b.mover(kCentro, kCentro);
        QVERIFY(b.hastaEstado(prueba::PANTALLAFINALPRUEBA));
        QCOMPARE(b.l->guardados, 1);
        QCOMPARE(periodos(b.l->guardadosPeriodos), QStringLiteral("2,1000,400"));
        QCOMPARE(b.l->control(QStringLiteral("Label_titulo2")).texto, QStringLiteral("Fin de la Prueba"));
        b.clock.advance(3000);
        QCOMPARE(b.l->guardados, 1);
        b.soltar();
        QVERIFY(b.l->cerrada());
        QCOMPARE(b.panel.sent.last(), QByteArray("F"));
        QCOMPARE(textosRegistro(b.l->REGISTRO_LOCAL), lineas);
    }

    void laImagenDelCaminoSeMuestraFilaPorFila()
    {
        Banco b;
        QImage img(479, 600, QImage::Format_RGB888);
        img.fill(QColor(10, 20, 30));
        for (int x = 0; x < 479; ++x)
            img.setPixelColor(x, 200, QColor(200, 0, 200)); // picture row 200: the first one shown
        QVERIFY(img.save(b.dir.path() + QStringLiteral("recursos/prueba_izq1.bmp"), "BMP"));
        b.clock.advance(1000);
        QCOMPARE(b.l->IMGPANELIZQ.pixelColor(5, 0), QColor(200, 0, 200));
        QCOMPARE(b.l->IMGPANELIZQ.pixelColor(5, 1), QColor(10, 20, 30));
        const QString dia = QString::fromUtf8(leer(DayLog::pathForToday()));
        QVERIFY(!dia.contains(QStringLiteral("prueba_izq1.bmp")));
        QCOMPARE(dia.count(QStringLiteral("prueba_der1.bmp")), 1); // the right one is still drawn from its table
        // The disc follows the knob; where it was, the picture shows again (in the picture too).
        const int centro = columnaDisco(kCentro) + 29;
        QCOMPARE(b.l->IMGPANELIZQ.pixelColor(centro, 181), QColor(Qt::red));
        b.clock.advance(1000);
        b.soltar(); // trial instructions: the road timer runs
        b.izq = 0;
        b.clock.advance(13);
        QCOMPARE(b.l->IMGPANELIZQ.pixelColor(centro, 181), QColor(10, 20, 30));
        QCOMPARE(b.l->IMGPANELIZQ.pixelColor(29, 181), QColor(Qt::red));
        QCOMPARE(b.l->CAMINOIZQ.pixelColor(centro + 100, 200 + 181), QColor(10, 20, 30));
    }

    // The inputs count at once on the title of the next window of the same test.
    void laSegundaVentanaAceptaElTituloAlCargar()
    {
        cargarImagenesPrueba = true;
        Banco b;
        b.clock.advance(1000);
        QCOMPARE(b.l->ESTADO, prueba::INICIADO);
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::PANTALLAINICIOENSAYO);
    }

    void ventana()
    {
        klov::testing::EntornoVentana v;
        qint32 izq = 10;
        PruebaEntorno e = v.entorno();
        e.pointVIzq = [&] { return izq; };
        e.pointVDer = [] { return kCentro; };
        bool perillas = false;
        e.fijarPerillas = [&](bool on) { perillas = on; };
        const QString log = DayLog::pathForToday();
        TFormBimanual w(nullptr, e, parametros());
        QCOMPARE(w.windowTitle(), QStringLiteral("Bimanual"));
        QCOMPARE(w.panel_Estimulo_Izq()->geometry(), QRect(99, 226, 379, 353));
        QCOMPARE(w.panel_Estimulo_Der()->geometry(), QRect(546, 226, 379, 353));
        QCOMPARE(w.etiqueta("Label_titulo1")->text(), QStringLiteral("Bi-manual"));
        QVERIFY(w.etiqueta("Label_Cargando"));
        QCOMPARE(v.panel.sent, QList<QByteArray>{"A"});
        v.clock.advance(2000);
        // No road picture in recursos/: the road is drawn from its table, noted once in the day log.
        const QImage &frame = w.bimanual()->IMGPANELIZQ;
        QCOMPARE(frame.pixelColor(200 - 100, 10), QColor(110, 110, 110)); // on the road
        QCOMPARE(frame.pixelColor(20, 10), QColor(120, 170, 90));         // beside it
        QCOMPARE(frame.pixelColor(10 * 321 / 254 + 29, 152 + 29), QColor(Qt::red)); // the disc
        const QString dia = QString::fromUtf8(leer(log));
        QCOMPARE(dia.count(QStringLiteral("prueba_izq1.bmp")), 1);
        QCOMPARE(dia.count(QStringLiteral("prueba_der1.bmp")), 1);
        PanelEventTarget *t = &w;
        t->ONSOLTAR(0);
        QVERIFY(w.panel_Estimulo_Izq()->isVisibleTo(&w));
        t->ONSOLTAR(0); // the left disc is off its road: no run
        QCOMPARE(w.bimanual()->ESTADO, prueba::PANTALLAINICIOENSAYO);
        izq = kCentro;
        t->ONSOLTAR(0);
        QCOMPARE(w.bimanual()->ESTADO, prueba::ENENSAYO);
        QVERIFY(perillas);
    }

    void ventanaGruesa()
    {
        klov::testing::EntornoVentana v;
        TFormBimanualGruesa w(nullptr, v.entorno());
        QCOMPARE(w.windowTitle(), QStringLiteral("FormBimanualGruesa"));
        QCOMPARE(w.panel_Estimulo_Izq()->geometry(), QRect(99, 272, 379, 229));
        QCOMPARE(w.etiqueta("Label_titulo1")->text(), QStringLiteral("Bi-manual Gruesa"));
        QVERIFY(w.etiqueta("Label1"));
        QCOMPARE(v.panel.sent, QList<QByteArray>{"B"});
        QCOMPARE(w.bimanual()->filaLeida(), 8919);
        QCOMPARE(ARREGLOSCAMINOSARMAS::CAMINODER2[9290][4], 0);
    }
};

// The result writer on a fresh program folder and database.
class TstBimanualEscritor : public QObject {
    Q_OBJECT
    std::unique_ptr<TempProgramDir> dir;

    // The database, share folder and progress file of the program folder at ruta.
    static void prepararCarpeta(const QString &ruta)
    {
        crearEsquemaBaseDatos();
        QDir().mkpath(ruta + QStringLiteral("red"));
        INTERCAMBIO.CARPETACOMPARTIDA_LOCAL = ruta + QStringLiteral("red/");
        settpru::escribir(settpru::lineasIniciales());
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
        dir = std::make_unique<TempProgramDir>();
        MDIPRINCIPAL.reset();
        INTERCAMBIO.reset();
        BAREMOS = BaremosUnit();
        MDIPRINCIPAL.TIPODOC = QStringLiteral("CC");
        MDIPRINCIPAL.NUMERODOCUMENTO = QStringLiteral("12345678");
        MDIPRINCIPAL.NOMBREEVALUADO = QStringLiteral("Ana");
        MDIPRINCIPAL.APELLIDOEVALUADO = QStringLiteral("Gómez");
        MDIPRINCIPAL.NUMEROCONSECUTIVO = 4711;
        MDIPRINCIPAL.NUMEROINTEXAMENGUARDAR = 154;
        MDIPRINCIPAL.NUMEROINTERNOEXAMEN = 154;
        MDIPRINCIPAL.FECHAHORAUNIX = 1767225600;
        BAREMOS.VERSION_BAREMO_ACTUAL = QStringLiteral("2");
        BAREMOS.RANGO_APROBIMANUAL = QStringLiteral("(Salidas <= 9),(T.T.E <= 3068)");
        BAREMOS.RESUMEN_BF_TTE_RANGO = QStringLiteral("<= 3068");
        BAREMOS.RESUMEN_BF_ERR_RANGO = QStringLiteral("<= 9");
        BAREMOS.RANGO_APROZUQBIMANUAL = QStringLiteral(" ");
        BAREMOS.BF_TTE_MEDIA = 2000;
        BAREMOS.BF_TTE_ESTANDAR = 500;
        BAREMOS.BF_ERR_MEDIA = 5;
        BAREMOS.BF_ERR_ESTANDAR = 2;
        prepararCarpeta(dir->path());
    }
    void cleanup()
    {
        dir.reset();
        QLocale::setDefault(QLocale::c());
    }

    // The percentages with the decimal separator of the station's locale.
    void filasYArchivo_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("porcentajes");
        QTest::addColumn<QString>("porcentajesZuq");
        QTest::newRow("es_CO") << "es_CO" << "4,936|0,8|4,116" << "4,954|0,8|4,116";
        QTest::newRow("C") << "C" << "4.936|0.8|4.116" << "4.954|0.8|4.116";
    }
    void filasYArchivo()
    {
        QFETCH(QString, locale);
        QFETCH(QString, porcentajes);
        QFETCH(QString, porcentajesZuq);
        const klov::testing::LocaleEstacion estacion(locale);
        // Left 9 ms (short), left 10, left 380, right 2000, joint 2058, left 70; a 2.468 s total.
        const QList<ITEMSREGBIMANUAL> lista{{1, 100, 9},  {1, 200, 10},  {3, 4210, 2058},
                                            {1, 4210, 2058}, {2, 4300, 400}, {1, 9000, 400}};
        const QDateTime fecha(QDate(2026, 3, 2), QTime(9, 31, 5));
        QList<ITEMSREGBIMANUAL> kept;
        DialogRecorder dialogs;
        QVERIFY(guardarResultados(resultado(parametrosFina(), lista, ConteoPeriodos::de(lista), fecha, &kept)));
        QVERIFY(dialogs.requests.isEmpty());
        QCOMPARE(kept.size(), 5);
        QCOMPARE(filasTexto(QStringLiteral("select ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, IZQINICIO, IZQLAPSO, "
                                           "DERINICIO, DERLAPSO, CONJINICIO, CONJLAPSO from bd_bimanual order by ITEM")),
                 (QStringList{"0|154|4711|CC|12345678|200|10|4300|400|4210|2058",
                              "1|154|4711|CC|12345678|4210|2058|0|0|0|0",
                              "2|154|4711|CC|12345678|9000|400|0|0|0|0"}));
        const QString columnas = QStringLiteral(
            "NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, APELLIDO, FECHA, SIZQ, SDER, SCONJUNT, STOTAL, TIZQ, "
            "TDER, TCONJUNT, TTOTAL, PIZQ, PDER, PCONJUNT, VER_BAREMO, RANGO_APRO, TTE_RANGO, ERR_RANGO, VALORT_TTE, "
            "VALORT_ERR");
        // TTOTAL 2468 + 400 = 2868: T = trunc(10 * 868 / 500 + 50) = 67; STOTAL 4: T = trunc(10 * -1 / 2 + 50) = 45.
        QCOMPARE(filasTexto(QStringLiteral("select ") + columnas + QStringLiteral(" from bd_bimanual_resumen")),
                 QStringList{"154|4711|CC|12345678|Ana|Gómez|2026-03-02 09:31:05|3|1|1|4|2468|400|2058|2868|" + porcentajes
                             + "|2|(Salidas <= 9),(T.T.E <= 3068)|<= 3068|<= 9|67|45"});
        QCOMPARE(filasTexto(QStringLiteral("select ") + columnas + QStringLiteral(" from bd_bimanual_zuq_resumen")),
                 QStringList{"154|4711|CC|12345678|Ana|Gómez|2026-03-02 09:31:05|4|1|1|5|2477|400|2058|2877|"
                             + porcentajesZuq + "|2| ||||"});
        DbConnection db;
        QSqlQuery q = db.select(QStringLiteral("select VALORT_TTE, TTE_RANGO from bd_bimanual_zuq_resumen"));
        QVERIFY(q.next());
        QVERIFY(!q.value(0).isNull()); // empty texts, not null
        QVERIFY(!q.value(1).isNull());
        const QByteArray dat = "1767225600,\"CC\",\"12345678\",1,200,10,50000\r\n"
                               "1767225600,\"CC\",\"12345678\",3,4210,2058,50000\r\n"
                               "1767225600,\"CC\",\"12345678\",1,4210,2058,50000\r\n"
                               "1767225600,\"CC\",\"12345678\",2,4300,400,50000\r\n"
                               "1767225600,\"CC\",\"12345678\",1,9000,400,50000\r\n";
        const QString examen = dir->path() + QStringLiteral("BD2/") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
            + QStringLiteral("/CC12345678_154/bimanual.dat");
        QCOMPARE(leer(examen), dat);
        QCOMPARE(leer(dir->path() + QStringLiteral("red/bimanual.dat")), dat);
        QCOMPARE(settpru::leer()[14], QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOBIMANUFINA, 1);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155);
    }

    void sinPeriodos()
    {
        QVERIFY(guardarResultados(resultado(parametrosGruesa(), {}, {}, QDateTime(QDate(2026, 3, 2), QTime(9, 0)))));
        QCOMPARE(filasTexto(QStringLiteral("select ITEM, IZQINICIO, IZQLAPSO, DERINICIO, DERLAPSO, CONJINICIO, "
                                           "CONJLAPSO from bd_bimanualgruesa")),
                 QStringList{"0|0|0|0|0|0|0"});
        for (const char *t : {"bd_bimanualgruesa_resumen", "bd_bimanualgruesa_zuq_resumen"})
            QCOMPARE(filasTexto(QStringLiteral("select SIZQ, SDER, SCONJUNT, STOTAL, TIZQ, TTOTAL, PIZQ, PDER, PCONJUNT from ")
                                + QString::fromLatin1(t)),
                     QStringList{"0|0|0|0|0|0|0|0|0"});
        QCOMPARE(leer(dir->path() + QStringLiteral("red/bimanualgruesa.dat")),
                 QByteArray("1767225600,\"CC\",\"12345678\",0,0,0,90000\r\n"));
        QCOMPARE(settpru::leer()[16], QStringLiteral("1"));
        QCOMPARE(MDIPRINCIPAL.CONTEOGUARDADOBIMANUGRUESA, 1);
        QCOMPARE(MDIPRINCIPAL.NUMEROINTERNOEXAMEN, 155);
    }

    // An evaluation whose flickering left knob fills the period list, then a long stretch off:
    // the summaries count every period of the run; the event rows and the flat file hold the
    // listed ones.
    void cadaPeriodoCuentaConLaListaLlena()
    {
        Banco b(parametros(false, 3000, 20000));
        b.l->escribir = true;
        prepararCarpeta(b.dir.path());
        b.iniciarEnsayo();
        QVERIFY(b.hastaEstado(prueba::PANTALLARESULTADOFASEENSAYO));
        b.clock.advance(2000);
        b.tocar();
        b.soltar();
        QCOMPARE(b.l->ESTADO, prueba::ENPRUEBA);
        // 600 left periods, 12 ms and 5 ms in turn; then the left hand off 13 s to 18 s, the
        // right one too from 14 s to 15 s.
        for (int i = 0; i < 600; ++i) {
            b.hastaMs(10 + 20 * i);
            b.mover(0, kCentro);
            b.clock.advance(i % 2 ? 5 : 12);
            b.mover(kCentro, kCentro);
        }
        QCOMPARE(b.l->ITEMSBIMANUAL.cuenta(), MAXPERIODOS);
        for (const auto &[ms, izq, der] : {std::array{13000, 0, kCentro}, std::array{14000, 0, 254},
                                           std::array{15000, 0, kCentro}, std::array{18000, kCentro, kCentro}}) {
            b.hastaMs(ms);
            b.mover(izq, der);
        }
        QVERIFY(b.hastaEstado(prueba::PANTALLAFINALPRUEBA));
        QCOMPARE(b.l->guardados, 1);
        const QString columnas = QStringLiteral(" SIZQ, SDER, SCONJUNT, STOTAL, TIZQ, TDER, TCONJUNT, TTOTAL ");
        // At least 10 ms: 300 flickers of 12 ms and the 5 s stretch on the left.
        QCOMPARE(filasTexto(QStringLiteral("select") + columnas + QStringLiteral(", PIZQ, PDER from bd_bimanual_resumen")),
                 QStringList{"301|1|1|302|8600|1000|1000|9600|43|5"});
        QCOMPARE(filasTexto(QStringLiteral("select") + columnas + QStringLiteral("from bd_bimanual_zuq_resumen")),
                 QStringList{"601|1|1|602|10100|1000|1000|11100"});
        // The list's first 501 periods: 251 of them of 12 ms, side by side in the event rows.
        const QStringList eventos = filasTexto(QStringLiteral(
            "select ITEM, IZQINICIO, IZQLAPSO, DERINICIO, DERLAPSO, CONJINICIO, CONJLAPSO from bd_bimanual order by ITEM"));
        QCOMPARE(eventos.size(), 251);
        QCOMPARE(eventos.first(), QStringLiteral("0|10|12|0|0|0|0"));
        QCOMPARE(eventos.last(), QStringLiteral("250|10010|12|0|0|0|0"));
        QCOMPARE(leer(b.dir.path() + QStringLiteral("red/bimanual.dat")).count("\r\n"), 251);
    }

    void largoCeroSeAvisa()
    {
        Parametros p = parametrosFina();
        p.TIEMPOPRUEBAMS = 0;
        QStringList avisos;
        const ResultadoPrueba r = resultado(p, {{1, 100, 50}}, ConteoPeriodos::de({{1, 100, 50}}), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), nullptr, &avisos);
        QCOMPARE(avisos, (QStringList{"Error División por Cero. Codigo:0052", "Error División por Cero. Codigo:0053"}));
        QCOMPARE(r.resumenes.size(), 2);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TstBimanual t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TstBimanualEscritor t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}
#include "tst_bimanual.moc"

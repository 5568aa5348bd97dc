// The end of a run, shared by every test of the battery and reached from each test's own steps:
// the evaluation's save (written once; a failed write leaves the empty screen), the closing delay
// and its watchdog, the final screen and its log lines, and the release that closes. One table
// over the six tests, each with its own numbering of the end steps. And the phase screens the
// panel's events walk, the base's for every test: a test of its own gives only its steps.
#include "pruebafixture.h"
#include "testsupport.h"
#include "battery/atencion/atencion.h"
#include "battery/bimanual/bimanual.h"
#include "battery/bimanualgruesa/bimanualgruesa.h"
#include "battery/frenado/frenado.h"
#include "battery/percepcion/percepcion.h"
#include "battery/reacciones/reacciones.h"

#include <QtTest>
#include <functional>
#include <memory>

using namespace klov;
using namespace klov::prueba;
using klov::testing::FakeRandom;
using klov::testing::TempProgramDir;

namespace {

// A test's logic with the writer replaced by a counter that succeeds or fails.
template <typename Logica>
class SinBD : public Logica {
public:
    using Logica::Logica;
    bool GUARDARRESULTADOS() override
    {
        ++guardados;
        return escribe;
    }
    int guardados = 0;
    bool escribe = true;
};

struct Contador {
    int *guardados = nullptr;
    bool *escribe = nullptr;
};

// The two-hand tests' constants with no road tables (the roads drawn from the empty tables).
bimanual::Parametros sinCaminos(bimanual::Parametros p)
{
    p.LLENARTABLAS = nullptr;
    p.CAMINOIZQ1 = p.CAMINOIZQ2 = p.CAMINODER1 = p.CAMINODER2 = {};
    p.POSINICIAL = 200;
    p.CARGARIMAGENES = nullptr;
    p.IMGIZQ1 = p.IMGDER1 = p.IMGIZQ2 = p.IMGDER2 = QStringLiteral("sin_imagen.bmp");
    return p;
}

using Fabrica = std::function<std::unique_ptr<PruebaLogica>(const PruebaEntorno &, Contador &)>;
} // namespace
Q_DECLARE_METATYPE(Fabrica)
namespace {

template <typename Logica, typename... Args>
Fabrica fabrica(Args... args)
{
    return [=](const PruebaEntorno &e, Contador &c) {
        auto l = std::make_unique<SinBD<Logica>>(e, args...);
        c.guardados = &l->guardados;
        c.escribe = &l->escribe;
        return std::unique_ptr<PruebaLogica>(std::move(l));
    };
}

// A test of its own: its screens, runs and gates only note that they ran, and at which ESTADO.
class Recorrido : public PruebaLogica {
public:
    Recorrido(const PruebaEntorno &e, bool pasoFijaEstado)
        : PruebaLogica(e, {.NOMBRELOG = QStringLiteral("Recorrido"), .usaTimer3 = false, .usaTablero = false})
    {
        auto nota = [this](const char *paso) {
            return [this, paso] { pasos << QStringLiteral("%1@%2").arg(QLatin1String(paso)).arg(ESTADO); };
        };
        // Steps 1 and 2: the runs, which wait for a release; 3 to 5: the end.
        auto corrida = [this, pasoFijaEstado, nota](const char *paso, qint32 fase) {
            return PasoCorrida{[this, pasoFijaEstado, nota, paso, fase] {
                if (pasoFijaEstado)
                    ESTADO = fase;
                nota(paso)();
            }};
        };
        definirCorrida({{1, corrida("corrida ensayo", ENENSAYO)}, {2, corrida("corrida prueba", ENPRUEBA)}},
                       {.RESULFASEENSAYO = 3, .RESULFASEPRUEBA = 4, .DELAYFINEVALUACION = -1, .PANTALLAFINAL = 5});
        definirFases({.alInicioEnsayo = nota("instrucciones ensayo"),
                      .alEnsayo =
                          [this, nota] {
                              nota("ensayo")();
                              CONTROLESTIMULO = 1;
                          },
                      .alInicioPrueba = nota("instrucciones prueba"),
                      .alPrueba =
                          [this, nota] {
                              nota("prueba")();
                              CONTROLESTIMULO = 2;
                          },
                      .vaciarItems = nota("vaciar"),
                      .respuesta = nota("respuesta"),
                      .soltarEnCorrida =
                          [this, nota] {
                              nota("soltar")();
                              pasos << QStringLiteral("tiempo %1").arg(MEMOMILISEGUNDOS);
                              terminarFase(INICIOFASEPRUEBA);
                          },
                      .antesDeEvento = [this] { return admite; },
                      .puedeIniciarCorrida =
                          [this, nota] {
                              nota("puede")();
                              return lista;
                          },
                      .pasoFijaEstado = pasoFijaEstado,
                      .tiempoSoltar = true});
    }
    qint32 estimuloPosicion() override { return 0; }
    void dibujarEstimulo(QPainter &, qint32) override {}
    bool GUARDARRESULTADOS() override { return true; }

    QStringList pasos;
    bool admite = true; // antesDeEvento
    bool lista = true;  // puedeIniciarCorrida
};

class VistaCierre : public PruebaVista {
public:
    explicit VistaCierre(PruebaLogica *l) : m_l(l) {}
    void cerrar() override
    {
        ++cierres;
        m_l->FormClose();
    }
    int cierres = 0;

private:
    PruebaLogica *m_l;
};

struct Banco {
    TempProgramDir dir;
    FakeClock clock{0, QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0))};
    klov::testing::RecordingPanel panel;
    klov::testing::RecordingTones tonos;
    FakeRandom random;
    Contador contador;
    std::unique_ptr<PruebaLogica> l;
    std::unique_ptr<VistaCierre> vista;

    explicit Banco(const Fabrica &f)
    {
        klov::testing::instalarRecursosPrueba(dir.path());
        PruebaEntorno e;
        e.clock = &clock;
        e.panel = &panel;
        e.tonos = &tonos;
        e.random = &random;
        e.pointBoton = [] { return 0; };
        e.pointBotonPush = [] { return false; };
        e.pointVIzq = [] { return 91; };
        e.pointVDer = [] { return 91; };
        e.guardarLogEvent = true;
        l = f(e, contador);
        vista = std::make_unique<VistaCierre>(l.get());
        l->setVista(vista.get());
        l->FormCreate();
        clock.advance(2000); // the two-hand tests load their pictures meanwhile
    }
    // The evaluation's run is over, as the test's own last step ends it.
    void finEvaluacion()
    {
        l->ESTADO = ENPRUEBA;
        l->INICIOFASEPRUEBA = true;
        l->terminarFase(true);
    }
    // The event log since the creation, without the times.
    QStringList registro() const
    {
        QStringList out;
        for (int i = 1; i < l->REGISTRO_LOCAL.size(); ++i)
            out << l->REGISTRO_LOCAL[i].chopped(19);
        return out;
    }
};

} // namespace

class TstFinCorrida : public QObject {
    Q_OBJECT
private:
    void tabla()
    {
        QTest::addColumn<Fabrica>("fabrica");
        QTest::addColumn<int>("cierre");     // the closing delay (ms), 0: none
        QTest::addColumn<QString>("flecha"); // what ends the end's log lines
        QTest::newRow("atencion") << fabrica<AtencionLogica>() << DURACIONCIERREEVAL << QStringLiteral(" -> ");
        QTest::newRow("reacciones") << fabrica<ReaccionesLogica>() << DURACIONCIERREEVAL << QStringLiteral(" -> ");
        QTest::newRow("frenado") << fabrica<FrenadoLogica>() << DURACIONCIERREEVAL << QStringLiteral(" -> ");
        QTest::newRow("percepcion") << fabrica<PercepcionLogica>() << DURACIONCIERREEVAL << QStringLiteral(" -> ");
        QTest::newRow("bimanual") << fabrica<BimanualLogica>(sinCaminos(bimanual::parametrosFina())) << 0
                                  << QStringLiteral("  -> ");
        QTest::newRow("bimanual gruesa") << fabrica<BimanualLogica>(sinCaminos(bimanual::parametrosGruesa())) << 0
                                         << QStringLiteral(" -> ");
    }

private slots:
    void finYCierre_data() { tabla(); }
    void finYCierre()
    {
        QFETCH(Fabrica, fabrica);
        QFETCH(int, cierre);
        QFETCH(QString, flecha);
        Banco b(fabrica);
        const QString log = b.l->NOMBRELOG(), acento = b.l->NOMBRELOGACENTO();
        b.finEvaluacion();
        QCOMPARE(*b.contador.guardados, 1);
        QStringList esperado;
        if (cierre > 0) {
            QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
            QCOMPARE(b.l->CONTROLESTIMULO, b.l->finCorrida().DELAYFINEVALUACION);
            QVERIFY(b.l->delayActivo());
            b.clock.advance(cierre - 1);
            QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
            b.clock.advance(1);
            esperado << acento + QStringLiteral(": SetTimerDelay -> DelayFinEvaluacion ")
                     << log + QStringLiteral(": OnTimer->ControlEstimulo=ResulFasePrueba") + flecha
                     << acento + QStringLiteral(": DelayFinEvaluacion -> SetTimerDelay ")
                     << log + QStringLiteral(": TimerDelayTimer->ControlEstimulo=DelayFinEvaluacion") + flecha;
        } else {
            esperado << log + QStringLiteral(": OnTimer->ControlEstimulo=ResulFasePrueba") + flecha;
        }
        esperado << log + QStringLiteral(": OnTimer->ControlEstimulo=FinFasePrueba") + flecha;
        QCOMPARE(b.l->ESTADO, PANTALLAFINALPRUEBA);
        QCOMPARE(b.l->CONTROLESTIMULO, b.l->finCorrida().PANTALLAFINAL);
        QCOMPARE(b.registro(), esperado);
        QVERIFY(b.l->visible(QStringLiteral("Label_titulo2")));
        QCOMPARE(b.l->control(QStringLiteral("Label_titulo2")).texto, QStringLiteral("Fin de la Prueba"));
        QVERIFY(!b.l->visible(QStringLiteral("Label_Resultados1A")));
        // Nothing more comes: neither a second save nor another screen.
        b.clock.advance(10000);
        QCOMPARE(*b.contador.guardados, 1);
        QCOMPARE(b.registro(), esperado);
        // The release on the final screen closes the test, and the panel is told last.
        b.panel.sent.clear();
        b.l->ONSOLTAR();
        QCOMPARE(b.vista->cierres, 1);
        QVERIFY(b.l->cerrada());
        QCOMPARE(b.panel.sent, QList<QByteArray>{"F"});
        // A closed test takes no more events.
        b.l->ONPRESIONAR(0);
        b.l->ONSOLTAR();
        QCOMPARE(b.vista->cierres, 1);
        QCOMPARE(b.l->ESTADO, PANTALLAFINALPRUEBA);
        QCOMPARE(b.registro().size(), esperado.size() + 2);
    }

    // The phase screens are the base's: a test that gives only its own steps is walked through
    // them by the panel's events, each step once and in order, with the base's gates; a test whose
    // run enters the phase itself sees the start screen's ESTADO in its start.
    void pantallasFase_data()
    {
        QTest::addColumn<bool>("pasoFijaEstado");
        QTest::newRow("la base fija ESTADO") << false;
        QTest::newRow("el paso fija ESTADO") << true;
    }
    void pantallasFase()
    {
        QFETCH(bool, pasoFijaEstado);
        Banco b(fabrica<Recorrido>(pasoFijaEstado));
        auto *r = static_cast<Recorrido *>(b.l.get());
        auto evento = [&](bool presion, quint32 tiempo, qint32 estado) {
            if (presion)
                r->ONPRESIONAR(tiempo);
            else
                r->ONSOLTAR(tiempo);
            QCOMPARE(r->ESTADO, estado);
        };
        const QString inicioCorrida = QString::number(pasoFijaEstado ? PANTALLAINICIOENSAYO : ENENSAYO);
        const QString inicioPrueba = QString::number(pasoFijaEstado ? PANTALLAINICIOPRUEBA : ENPRUEBA);
        QCOMPARE(r->ESTADO, INICIADO);
        r->ITEMS.agregar(ITEMSREG{});
        evento(true, 1, INICIADO); // a press on a screen that is no run's: nothing
        evento(false, 2, PANTALLAINICIOENSAYO);
        QCOMPARE(r->ITEMS.cuenta(), 0);
        r->lista = false;
        evento(false, 3, PANTALLAINICIOENSAYO); // the run may not start yet
        r->lista = true;
        evento(false, 4, ENENSAYO);
        QVERIFY(!r->INICIOFASEPRUEBA);
        evento(true, 5, ENENSAYO);
        evento(false, 6, PANTALLARESULTADOFASEENSAYO);
        evento(false, 7, PANTALLARESULTADOFASEENSAYO); // not armed by a press
        r->admite = false;
        evento(true, 8, PANTALLARESULTADOFASEENSAYO); // ignored: arms nothing
        evento(false, 9, PANTALLARESULTADOFASEENSAYO);
        r->admite = true;
        evento(false, 10, PANTALLARESULTADOFASEENSAYO);
        evento(true, 11, PANTALLARESULTADOFASEENSAYO);
        QVERIFY(r->ACTIVARPASOBOTONUP);
        evento(false, 12, PANTALLAINICIOPRUEBA);
        QVERIFY(!r->ACTIVARPASOBOTONUP);
        evento(false, 13, ENPRUEBA);
        QVERIFY(r->INICIOFASEPRUEBA);
        evento(true, 14, ENPRUEBA);
        evento(false, 15, PANTALLAFINALPRUEBA);
        QCOMPARE(*b.contador.guardados, 1);
        const QStringList pasos = r->pasos;
        evento(false, 16, PANTALLAFINALPRUEBA);
        QCOMPARE(b.vista->cierres, 1);
        QCOMPARE(b.registro().mid(b.registro().size() - 2),
                 QStringList({QStringLiteral("Recorrido: OnSoltar->Estado=PantallaFinalPrueba -> "),
                              QStringLiteral("Recorrido: Cierre Prueba -> ")}));
        // Closed: no step runs again.
        evento(true, 17, PANTALLAFINALPRUEBA);
        evento(false, 18, PANTALLAFINALPRUEBA);
        QCOMPARE(b.vista->cierres, 1);
        const QStringList esperado = {
            QStringLiteral("vaciar@2"),
            QStringLiteral("instrucciones ensayo@2"),
            QStringLiteral("puede@2"),
            QStringLiteral("puede@2"),
            QStringLiteral("ensayo@") + inicioCorrida,
            QStringLiteral("corrida ensayo@3"),
            QStringLiteral("respuesta@3"),
            QStringLiteral("soltar@3"),
            QStringLiteral("tiempo 6"),
            QStringLiteral("vaciar@5"),
            QStringLiteral("instrucciones prueba@5"),
            QStringLiteral("puede@5"),
            QStringLiteral("prueba@") + inicioPrueba,
            QStringLiteral("corrida prueba@6"),
            QStringLiteral("respuesta@6"),
            QStringLiteral("soltar@6"),
            QStringLiteral("tiempo 15"),
        };
        QCOMPARE(pasos, esperado);
        QCOMPARE(r->pasos, esperado);
    }

    void escrituraFallida_data() { tabla(); }
    void escrituraFallida()
    {
        QFETCH(Fabrica, fabrica);
        Banco b(fabrica);
        *b.contador.escribe = false;
        b.finEvaluacion();
        QCOMPARE(*b.contador.guardados, 1);
        // The empty screen stays: no closing delay, no watchdog, no final screen; a release
        // does nothing.
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
        QVERIFY(!b.l->delayActivo());
        b.clock.advance(10000);
        b.l->ONSOLTAR();
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
        QCOMPARE(*b.contador.guardados, 1);
        QCOMPARE(b.vista->cierres, 0);
        QVERIFY(b.registro().isEmpty());
        for (const char *n : {"Label_titulo1", "Label_titulo2", "Label_titulo3", "Label_titulFase", "Label_Resultados1A"})
            QVERIFY2(!b.l->visible(QString::fromLatin1(n)), n);
    }

    void vigilancia_data() { tabla(); }
    void vigilancia()
    {
        QFETCH(Fabrica, fabrica);
        QFETCH(int, cierre);
        if (cierre == 0)
            QSKIP("the final screen follows the save at once");
        Banco b(fabrica);
        b.finEvaluacion();
        // The closing delay is lost: the watchdog brings the final screen on its 12th tick.
        b.l->SETTIMERDELAYDISABLE();
        b.clock.advance(2000);
        QCOMPARE(b.l->ESTADO, PANTALLARESULTADOFASEPRUEBAS);
        b.clock.advance(400);
        QCOMPARE(b.l->ESTADO, PANTALLAFINALPRUEBA);
        QCOMPARE(*b.contador.guardados, 1);
        QVERIFY(b.registro().last().startsWith(b.l->NOMBRELOG() + QStringLiteral(": OnTimer->ControlEstimulo=FinFasePrueba")));
    }
};

QTEST_MAIN(TstFinCorrida)
#include "tst_fincorrida.moc"

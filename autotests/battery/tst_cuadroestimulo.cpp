// The stimulus panel of the test windows on screen: a frame shown on the panel's sync byte is
// repainted only where it differs from the last one, so after any frame followed by any other the
// screen must hold exactly the new frame, as a fresh full paint of it draws it. A changed screen
// (controls shown or hidden) is on screen as soon as the logic has changed it, before any event
// is processed. The board (panel_Frame_Indicativos) is painted from the test's pictures: white,
// the panel picture at (99, 25) and the indicators, normal or marked.
#include "pruebafixture.h"
#include "pantallas.h"
#include "battery/atencion/atencion.h"
#include "battery/reacciones/reacciones.h"

#include <QPainter>
#include <QScreen>
#include <QtTest>
#include <functional>
#include <memory>

using namespace klov;
using namespace klov::prueba;

namespace {

// What decides a frame of the common stimulus panel.
struct Estado {
    const char *nombre;
    qint32 estadoEstimulo;
    qint32 estimulo;
    bool evaluacion = false;
    bool acierto = false;
    bool anticipo = false;
    bool undido = false;
};

void poner(PruebaLogica &l, const Estado &e)
{
    l.ESTADOESTIMULO = e.estadoEstimulo;
    l.NUM_ESTIMULO = e.estimulo;
    l.INICIOFASEPRUEBA = e.evaluacion;
    l.ACIERTO_ = e.acierto;
    l.ANTICIPO_ = e.anticipo;
    l.UNDIDOMAXIMO = e.undido;
}

// The frames a run shows: the pause, every stimulus, every feedback screen of both phases.
QList<Estado> estados(int estimulos)
{
    QList<Estado> v{{"pausa", ENPAUSAESTIMULO, 0}};
    for (int n = 1; n <= estimulos; ++n)
        v << Estado{"estimulo", ENESTIMULO, n};
    v << Estado{"bien", ENMENSAJEESTIMULO, 2, false, true};
    for (int n = 1; n <= 4; ++n)
        v << Estado{"debe responder", ENMENSAJEESTIMULO, n};
    v << Estado{"no anticipe", ENMENSAJEESTIMULO, 1, false, false, true};
    v << Estado{"suelte", ENMENSAJEESTIMULO, 3, false, false, false, true};
    v << Estado{"evaluacion, sin mensaje", ENMENSAJEESTIMULO, 2, true, true};
    v << Estado{"evaluacion, suelte", ENMENSAJEESTIMULO, 4, true, false, false, true};
    return v;
}

// A sequence of 0 .. k-1 in which every ordered pair (a, b), a == b too, follows once.
QList<int> todosLosPares(int k)
{
    QList<int> seq;
    std::vector<int> a(size_t(2 * k), 0);
    std::function<void(int, int)> db = [&](int t, int p) {
        if (t > 2) {
            if (2 % p == 0)
                for (int j = 1; j <= p; ++j)
                    seq << a[size_t(j)];
        } else {
            a[size_t(t)] = a[size_t(t - p)];
            db(t + 1, p);
            for (int j = a[size_t(t - p)] + 1; j < k; ++j) {
                a[size_t(t)] = j;
                db(t + 1, t);
            }
        }
    };
    db(1, 1);
    seq << seq.first(); // the pair from the last back to the first
    return seq;
}

// The window of the attention test (1) or the reactions test (2), on screen at 1024 x 768.
std::unique_ptr<TFormPrueba> ventanaEnPantalla(int prueba, const PruebaEntorno &e)
{
    std::unique_ptr<TFormPrueba> w;
    if (prueba == 1)
        w = std::make_unique<TFormAtencion>(nullptr, e);
    else
        w = std::make_unique<TFormReacciones>(nullptr, e);
    w->show();
    w->setWindowState(Qt::WindowNoState);
    w->setGeometry(0, 0, 1024, 768);
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    QTest::qWait(50);
    return w;
}

} // namespace

class TstCuadroEstimulo : public QObject {
    Q_OBJECT
private slots:
    void cadaCuadroTrasCadaOtro_data()
    {
        QTest::addColumn<int>("prueba");
        QTest::addColumn<bool>("velocidad");
        QTest::newRow("attention") << 1 << false;
        QTest::newRow("attention, response-speed mode") << 1 << true;
        QTest::newRow("reactions") << 2 << false;
        QTest::newRow("reactions, response-speed mode") << 2 << true;
    }
    void cadaCuadroTrasCadaOtro()
    {
        QFETCH(int, prueba);
        QFETCH(bool, velocidad);
        klov::testing::EntornoVentana v;
        PruebaEntorno e = v.entorno();
        e.modoTestVelRespuesta = velocidad;
        const std::unique_ptr<TFormPrueba> w = ventanaEnPantalla(prueba, e);
        QVERIFY(w);
        PruebaLogica &l = *w->logica();
        // The panel shown: on screen at once (the first frame, the empty pause, repaints nothing).
        l.setControl(QStringLiteral("panel_Estimulo"), true);
        w->aplicarControles();
        QWidget *panel = w->panel_Estimulo();
        QVERIFY(panel->isVisible());
        const QRect enVentana(panel->mapTo(w.get(), QPoint(0, 0)), panel->size());

        const QList<Estado> lista = estados(prueba == 1 ? 4 : 6);
        const QList<int> seq = todosLosPares(int(lista.size()));
        QCOMPARE(seq.size(), lista.size() * lista.size() + 1);
        int anterior = -1;
        for (int i : seq) {
            const Estado &s = lista[i];
            poner(l, s);
            w->pintarEstimulo();
            // A fresh full paint of the frame: a stimulus drawn straight by the test's drawing.
            QImage esperado(panel->size(), QImage::Format_RGB32);
            {
                QPainter p(&esperado);
                if (s.estadoEstimulo == ENESTIMULO) {
                    p.fillRect(esperado.rect(), l.colorFondoEstimulo());
                    l.dibujarEstimulo(p, s.estimulo);
                } else {
                    l.panel_EstimuloPaint(p);
                }
            }
            const QImage pantalla = w->screen()
                                        ->grabWindow(w->winId(), enVentana.x(), enVentana.y(), enVentana.width(),
                                                     enVentana.height())
                                        .toImage()
                                        .convertToFormat(QImage::Format_RGB32);
            const QString donde = QStringLiteral("%1 (%2) after %3")
                                      .arg(QLatin1String(s.nombre))
                                      .arg(s.estimulo)
                                      .arg(anterior < 0 ? QStringLiteral("the empty panel")
                                                        : QLatin1String(lista[anterior].nombre)
                                                   + QStringLiteral(" (%1)").arg(lista[anterior].estimulo));
            QVERIFY2(pantalla == esperado, qPrintable(QStringLiteral("screen differs: ") + donde));
            QVERIFY2(w->imagenEstimulo().convertToFormat(QImage::Format_RGB32) == esperado,
                     qPrintable(QStringLiteral("panel image differs: ") + donde));
            anterior = i;
        }
    }

    void tableroEnPantalla_data()
    {
        QTest::addColumn<int>("prueba");
        QTest::newRow("attention") << 1;
        QTest::newRow("reactions") << 2;
    }
    void tableroEnPantalla()
    {
        QFETCH(int, prueba);
        klov::testing::EntornoVentana v;
        const std::unique_ptr<TFormPrueba> w = ventanaEnPantalla(prueba, v.entorno());
        QVERIFY(w);
        PruebaLogica &l = *w->logica();
        l.setControl(QStringLiteral("panel_Frame_Indicativos"), true);
        w->aplicarControles();
        QWidget *panel = w->panel_Frame_Indicativos();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->size(), QSize(555, 240));
        const QRect enVentana(panel->mapTo(w.get(), QPoint(0, 0)), panel->size());
        const auto enPantalla = [&] {
            return w->screen()
                ->grabWindow(w->winId(), enVentana.x(), enVentana.y(), enVentana.width(), enVentana.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QPoint lugares[5] = {{}, {0, 0}, {456, 0}, {0, 136}, {456, 136}};
        QImage imagenPanel;
        QVERIFY(prueba::cargarImagen(imagenPanel, l.RECUR_DIR_ATEN + l.ARCH_TABLERO() + QStringLiteral(".bmp")));
        QVERIFY(l.IMGTABLERO.isNull()); // drawn into the board image, then let go
        const auto esperado = [&] {
            QImage img(555, 240, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.drawImage(QPoint(99, 25), imagenPanel);
            for (int i = 1; i <= 4; ++i)
                p.drawImage(lugares[i], l.IMGESTIMULO_MARC[size_t(i)] ? l.IMGESTIMULO_II[size_t(i)] : l.IMGESTIMULO_I[size_t(i)]);
            return img;
        };
        QVERIFY(l.IMGESTIMULO_I[1] != l.IMGESTIMULO_II[1]); // a mark shows
        QVERIFY(enPantalla() == esperado());
        for (int marcado : {1, 4, 0, 2, 3}) {
            l.IMGESTIMULO_MARC.fill(false);
            if (marcado > 0)
                l.IMGESTIMULO_MARC[size_t(marcado)] = true;
            l.DIBUJADOESCENA();
            QVERIFY2(enPantalla() == esperado(), qPrintable(QStringLiteral("indicator %1 marked").arg(marcado)));
            // A part painted again (an overlapping paint, an expose) is the same board.
            panel->repaint(QRect(400, 100, 130, 90));
            QVERIFY2(enPantalla() == esperado(), qPrintable(QStringLiteral("part repainted, %1 marked").arg(marcado)));
        }
    }

    // The title, the trial instructions and the trial's first stimulus screen, reached through
    // the panel's release: each is on screen when the release returns.
    void pantallaCambiadaEnSeguida_data()
    {
        QTest::addColumn<int>("prueba");
        QTest::newRow("attention") << 1;
        QTest::newRow("reactions") << 2;
    }
    void pantallaCambiadaEnSeguida()
    {
        QFETCH(int, prueba);
        klov::testing::EntornoVentana v;
        const std::unique_ptr<TFormPrueba> w = ventanaEnPantalla(prueba, v.entorno());
        QVERIFY(w);
        PruebaLogica &l = *w->logica();
        const auto enPantalla = [&] { return klov::testing::Pantallas::enPantalla(w.get()); };
        const auto render = [&] { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QCOMPARE(l.ESTADO, INICIADO);
        QVERIFY(enPantalla() == render());
        l.ONSOLTAR();
        QCOMPARE(l.ESTADO, PANTALLAINICIOENSAYO);
        QVERIFY2(enPantalla() == render(), "trial instructions");
        l.ONSOLTAR();
        QCOMPARE(l.ESTADO, ENENSAYO);
        QVERIFY(w->panel_Estimulo()->isVisible());
        QVERIFY2(enPantalla() == render(), "trial screen");
    }
};

QTEST_MAIN(TstCuadroEstimulo)
#include "tst_cuadroestimulo.moc"

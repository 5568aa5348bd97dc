// The two-hand windows on a 1280 x 1024 screen without a window manager (an offscreen screen of
// that size, the window held at the geometry the station gives it): each window covers the screen's available area as every test window does, Panel1
// is centred in it, and every control of the title and instruction screens lies inside the
// window, whole.
#include "caminosrectos.h"
#include "pruebafixture.h"
#include "battery/bimanual/bimanual.h"
#include "battery/bimanualgruesa/bimanualgruesa.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace klov;
using namespace klov::bimanual;

namespace {

// Straight roads, a short trial run.
Parametros conCaminosRectos(Parametros p)
{
    p = klov::testing::conCaminosRectos(std::move(p));
    p.TIEMPOENSAYOMS = 1000;
    return p;
}

// The visible controls of the window that do not lie whole inside each of their parents up to
// the window, with where they lie in it.
QStringList fuera(QWidget *w)
{
    QStringList out;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(w))
            continue;
        QRect r = c->rect();
        for (QWidget *x = c; x != w; x = x->parentWidget()) {
            r.translate(x->pos());
            const QWidget *padre = x->parentWidget();
            if (!QRect(QPoint(0, 0), padre->size()).contains(r)) {
                out << QStringLiteral("%1 (%2,%3 %4x%5 in %6)")
                           .arg(c->objectName())
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())
                           .arg(padre->objectName());
                break;
            }
        }
    }
    return out;
}

} // namespace

class TstBimanualPantalla : public QObject {
    Q_OBJECT
private slots:
    void controlesDentroDeLaVentana_data()
    {
        QTest::addColumn<bool>("gruesa");
        QTest::newRow("fine") << false;
        QTest::newRow("coarse") << true;
    }
    void controlesDentroDeLaVentana()
    {
        QFETCH(bool, gruesa);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(area.size(), QSize(1280, 1024));
        klov::testing::EntornoVentana v;
        PruebaEntorno e = v.entorno();
        e.pointVIzq = [] { return 127; };
        e.pointVDer = [] { return 127; };
        std::unique_ptr<TFormBimanualComun> w;
        if (gruesa)
            w = std::make_unique<TFormBimanualGruesa>(nullptr, e, conCaminosRectos(parametrosGruesa()));
        else
            w = std::make_unique<TFormBimanual>(nullptr, e, conCaminosRectos(parametrosFina()));
        // Without a window manager the maximised state does nothing: the window keeps the
        // geometry the station gave it (the offscreen platform would maximise it by itself).
        const QRect pedida = w->geometry();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->setGeometry(pedida);
        QCOMPARE(w->geometry(), area);
        QWidget *panel1 = w->findChild<QWidget *>(QStringLiteral("Panel1"));
        QVERIFY(panel1);
        QCOMPARE(panel1->geometry(), QRect((1280 - 1024) / 2, 0, 1024, 768));

        BimanualLogica &l = *w->bimanual();
        PanelEventTarget *t = w.get();
        v.clock.advance(2000); // the trial pictures, then the prompt
        QCOMPARE(l.ESTADO, prueba::INICIADO);
        QVERIFY(l.visible(QStringLiteral("Label_titulo3")));
        QVERIFY2(fuera(w.get()).isEmpty(), qPrintable(fuera(w.get()).join(QStringLiteral("; "))));

        t->ONSOLTAR(0);
        QCOMPARE(l.ESTADO, prueba::PANTALLAINICIOENSAYO);
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("panel_Frame_Indicativos"))->isVisibleTo(w.get()));
        QVERIFY2(fuera(w.get()).isEmpty(), qPrintable(fuera(w.get()).join(QStringLiteral("; "))));

        t->ONSOLTAR(0);
        QCOMPARE(l.ESTADO, prueba::ENENSAYO);
        for (int i = 0; i < 5000 && l.ESTADO != prueba::PANTALLARESULTADOFASEENSAYO; ++i)
            v.clock.advance(1);
        QCOMPARE(l.ESTADO, prueba::PANTALLARESULTADOFASEENSAYO);
        v.clock.advance(2000); // the evaluation pictures, then the prompt
        t->ONPRESIONAR(0);
        t->ONSOLTAR(0);
        QCOMPARE(l.ESTADO, prueba::PANTALLAINICIOPRUEBA);
        QVERIFY2(fuera(w.get()).isEmpty(), qPrintable(fuera(w.get()).join(QStringLiteral("; "))));
    }
};

int main(int argc, char **argv)
{
    // An offscreen screen of 1280 x 1024, set before the application starts.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("pantalla.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(R"({"screens": [{"name": "pantalla", "x": 0, "y": 0, "width": 1280, "height": 1024,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            < 0)
        return 1;
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TstBimanualPantalla t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_bimanual_pantalla.moc"

// The road frames of the two-hand tests as the examinee sees them. The disc drawn into a road
// picture is the painter's ellipse pixel for pixel and, once taken away, leaves the picture as it
// was; over a run with moving knobs, the screen (the offscreen window's contents after each tick's
// repaint) shows in each road panel exactly the road window of the picture with the disc drawn on
// it by the painter.
#include "battery/bimanual/bimanual.h"
#include "battery/bimanualgruesa/bimanualgruesa.h"
#include "pantallas.h"
#include "pruebafixture.h"

#include <QPainter>
#include <QtTest>

using namespace klov;
using namespace klov::bimanual;

namespace {

// A picture in which every pixel differs from its neighbours: a row or column off shows.
QImage patron(int ancho, int alto, int semilla)
{
    QImage img(ancho, alto, QImage::Format_RGB32);
    for (int y = 0; y < alto; ++y) {
        auto *linea = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < ancho; ++x)
            linea[x] = qRgb((x * 5 + semilla) & 0xff, (y * 3) & 0xff, (x * 7 + y * 11 + semilla) & 0xff);
    }
    return img;
}

void pintarDisco(QImage &img, QPoint pos)
{
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::red);
    p.drawEllipse(QRect(pos, QSize(DDIAMETROVEHICULO - 1, DDIAMETROVEHICULO - 1)));
}

// A knob value whose disc is on a road at its start row.
int valorEnCamino(const Parametros &p, const TablaCamino &t)
{
    const int fila = p.filaSensada(p.POSINICIAL);
    for (int d = 0; d <= 127; ++d)
        for (int v : {127 - d, 127 + d})
            if (discoEnCamino(filaCamino(t, fila), columnaDisco(v)))
                return v;
    return -1;
}

} // namespace

class TstBimanualCuadro : public QObject {
    Q_OBJECT
private slots:
    void elDiscoEsElDelPintor_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::newRow("top left corner") << QPoint(0, 0);
        QTest::newRow("fine start row, knob 0") << QPoint(100, 3800 + 152);
        QTest::newRow("fine, knob 254") << QPoint(100 + 321, 3800 + 152);
        QTest::newRow("coarse start row, middle") << QPoint(100 + 160, 8800 + 90);
        QTest::newRow("last rows of the picture") << QPoint(273, 9300 - DDIAMETROVEHICULO);
    }
    void elDiscoEsElDelPintor()
    {
        QFETCH(QPoint, pos);
        const QImage limpia = patron(479, 9300, 1);
        QImage esperada = limpia;
        pintarDisco(esperada, pos);
        QImage img = limpia;
        Disco disco;
        disco.dibujar(img, pos);
        QVERIFY(disco.dibujado());
        QVERIFY(img == esperada);
        // Drawn again elsewhere: the first place comes back clean.
        disco.dibujar(img, QPoint(1, 1));
        QImage otra = limpia;
        pintarDisco(otra, QPoint(1, 1));
        QVERIFY(img == otra);
        disco.restaurar(img);
        QVERIFY(!disco.dibujado());
        QVERIFY(img == limpia);
    }

    void laPantallaMuestraElCaminoYElDisco_data()
    {
        QTest::addColumn<bool>("gruesa");
        QTest::newRow("fine") << false;
        QTest::newRow("coarse") << true;
    }
    void laPantallaMuestraElCaminoYElDisco()
    {
        QFETCH(bool, gruesa);
        klov::testing::EntornoVentana v;
        Parametros p = gruesa ? parametrosGruesa() : parametrosFina();
        bool cargar = false;
        p.CARGARIMAGENES = &cargar;
        p.LLENARTABLAS();
        const int centroIzq = valorEnCamino(p, p.CAMINOIZQ1), centroDer = valorEnCamino(p, p.CAMINODER1);
        QVERIFY(centroIzq >= 0 && centroDer >= 0);
        const int alto = p.POSINICIAL + p.ALTOCUADROCAMINO + 20;
        const QImage izq = patron(479, alto, 0), der = patron(479, alto, 90);
        QVERIFY(izq.save(v.dir.path() + QStringLiteral("recursos/") + p.IMGIZQ1, "BMP"));
        QVERIFY(der.save(v.dir.path() + QStringLiteral("recursos/") + p.IMGDER1, "BMP"));

        qint32 vIzq = centroIzq, vDer = centroDer;
        PruebaEntorno e = v.entorno();
        e.pointVIzq = [&] { return vIzq; };
        e.pointVDer = [&] { return vDer; };
        std::unique_ptr<TFormBimanualComun> w;
        if (gruesa)
            w = std::make_unique<TFormBimanualGruesa>(nullptr, e, p);
        else
            w = std::make_unique<TFormBimanual>(nullptr, e, p);
        w->show();
        // The screen size of the station (the offscreen screen may maximise a first window).
        for (int i = 0; i < 3 && w->size() != QSize(1024, 768); ++i) {
            w->setWindowState(Qt::WindowNoState);
            w->setGeometry(0, 0, 1024, 768);
            QCoreApplication::processEvents();
        }
        QCOMPARE(w->size(), QSize(1024, 768));
        BimanualLogica &l = *w->bimanual();
        v.clock.advance(2000); // pictures loaded, the prompt on show
        PanelEventTarget *t = w.get();
        t->ONSOLTAR(0);        // trial instructions: the roads at their start rows
        QCOMPARE(l.ESTADO, prueba::PANTALLAINICIOENSAYO);
        QCoreApplication::processEvents();

        auto mirar = [&](int tick) {
            const QImage pantalla = klov::testing::Pantallas::enPantalla(w.get());
            const QImage *caminos[] = {&izq, &der};
            QWidget *paneles[] = {w->panel_Estimulo_Izq(), w->panel_Estimulo_Der()};
            const qint32 valores[] = {vIzq, vDer};
            for (int i = 0; i < 2; ++i) {
                QImage esperado = caminos[i]->copy(OFFSETCAMINO, l.POS, ANCHOCUADROCAMINO, p.ALTOCUADROCAMINO);
                pintarDisco(esperado, QPoint(columnaDisco(valores[i]), p.ADJCENTRADOVERTVEHICULO));
                const QRect r(paneles[i]->mapTo(w.get(), QPoint(0, 0)), paneles[i]->size());
                if (!pantalla.rect().contains(r))
                    return QStringLiteral("the road panels are not on the screen");
                if (pantalla.copy(r) != esperado)
                    return QStringLiteral("tick %1, %2 road (row %3): the screen differs from the road window")
                        .arg(tick)
                        .arg(i ? QStringLiteral("right") : QStringLiteral("left"))
                        .arg(l.POS);
            }
            return QString();
        };
        QString diferencia = mirar(0);
        QVERIFY2(diferencia.isEmpty(), qPrintable(diferencia));
        t->ONSOLTAR(0); // both discs on their roads: the trial run starts
        QCOMPARE(l.ESTADO, prueba::ENENSAYO);
        const int primera = l.POS;
        for (int tick = 1; tick <= 120 && diferencia.isEmpty(); ++tick) {
            // The knobs sweep both ways; now and then a knob stands still for some ticks.
            if (tick % 7 != 0) {
                vIzq = std::clamp(centroIzq + (tick * 37) % 120 - 60, 0, 254);
                vDer = std::clamp(centroDer - (tick * 23) % 100 + 50, 0, 254);
            }
            v.clock.advance(p.INTERVALOTIMER1);
            diferencia = mirar(tick);
        }
        QVERIFY2(diferencia.isEmpty(), qPrintable(diferencia));
        QVERIFY(l.POS < primera - 100); // the roads scrolled
        // The pictures carry no disc but the one on show.
        QImage esperada = izq;
        pintarDisco(esperada, QPoint(columnaDisco(vIzq) + OFFSETCAMINO, l.POS + p.ADJCENTRADOVERTVEHICULO));
        QVERIFY(l.CAMINOIZQ == esperada);
    }
};

QTEST_MAIN(TstBimanualCuadro)
#include "tst_bimanual_cuadro.moc"

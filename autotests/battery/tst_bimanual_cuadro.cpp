// The road frames of the two-hand tests as the examinee sees them. The disc drawn into a road
// picture is the painter's ellipse pixel for pixel and, once taken away, leaves the picture as it
// was; over a run with moving knobs, the screen (the offscreen window's contents after each tick's
// repaint) shows in each road panel exactly the road window of the picture with the disc drawn on
// it by the painter.
#include "battery/bimanual/bimanual.h"
#include "battery/bimanualgruesa/bimanualgruesa.h"
#include "battery/etiquetaprueba.h"
#include "battery/lienzoimagen.h"
#include "pantallas.h"
#include "pruebafixture.h"

#include <QLabel>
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

    // Between two road windows of a picture, everything that differs lies in the changed part, and
    // on a flat picture that part is small.
    void elCambioCubreLoQueDifiere_data()
    {
        QTest::addColumn<int>("antes");
        QTest::addColumn<int>("ahora");
        QTest::newRow("one row up") << 500 << 499;
        QTest::newRow("one row down") << 499 << 500;
        QTest::newRow("same row") << 700 << 700;
        QTest::newRow("over the varied rows") << 1001 << 1000;
        QTest::newRow("a jump") << 100 << 1200;
        QTest::newRow("from above the picture") << -3 << 0;
        QTest::newRow("to the last rows") << 1599 - 353 << 1600 - 353;
    }
    void elCambioCubreLoQueDifiere()
    {
        QFETCH(int, antes);
        QFETCH(int, ahora);
        const int ancho = 479, alto = 1600, alta = 353;
        // A road drifting a pixel now and then, with a white line and a stripe; rows 1100 to 1110
        // are noise (too varied to hold as runs).
        QImage img(ancho, alto, QImage::Format_RGB32);
        quint32 azar = 12345;
        auto siguiente = [&] { return (azar = azar * 1103515245u + 12345u) >> 16; };
        int a = 200, b = 300;
        for (int y = 0; y < alto; ++y) {
            if (siguiente() % 3 == 0)
                a = std::clamp(a + int(siguiente() % 3) - 1, 110, 250);
            if (siguiente() % 3 == 0)
                b = std::clamp(b + int(siguiente() % 3) - 1, a + 40, 470);
            auto *l = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < ancho; ++x)
                l[x] = x < a || x > b ? qRgb(120, 170, 90) : qRgb(110, 110, 110);
            l[a] = l[b] = qRgb(255, 255, 255);
            if ((y / 40) % 2)
                l[(a + b) / 2] = qRgb(250, 250, 0);
            if (y >= 1100 && y <= 1110)
                for (int x = 0; x < ancho; x += 2)
                    l[x] = qRgb(x & 0xff, y & 0xff, 7);
        }
        FilasPintadas filas;
        filas.leer(img, OFFSETCAMINO, ANCHOCUADROCAMINO);
        QCOMPARE(filas.filas(), alto);
        const QRect discoAntes(30, 152, DDIAMETROVEHICULO, DDIAMETROVEHICULO), discoAhora(41, 152, DDIAMETROVEHICULO, DDIAMETROVEHICULO);
        const QRegion cambio = filas.cambio(antes, ahora, alta, {discoAntes, discoAhora});
        QVERIFY(cambio.contains(discoAntes) && cambio.contains(discoAhora));
        auto pixel = [&](int fila, int x) { return fila < 0 || fila >= alto ? 0u : img.pixel(OFFSETCAMINO + x, fila); };
        qint64 area = 0;
        for (const QRect &r : cambio)
            area += qint64(r.width()) * r.height();
        for (int y = 0; y < alta; ++y)
            for (int x = 0; x < ANCHOCUADROCAMINO; ++x)
                if (pixel(antes + y, x) != pixel(ahora + y, x) && !cambio.contains(QPoint(x, y)))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2 differs outside the changed part").arg(y).arg(x)));
        if (std::abs(antes - ahora) <= 1 && (antes + alta < 1100 || antes > 1110))
            QVERIFY2(area < qint64(ANCHOCUADROCAMINO) * alta / 5, qPrintable(QString::number(area)));
    }

    // A panel's image goes straight to the window only where the panel is in full view; the
    // copy shows on screen exactly as a repaint would.
    void elPanelSeMuestraSoloALaVista()
    {
        QWidget ventana;
        ventana.setGeometry(0, 0, 400, 300);
        auto *marco = new QWidget(&ventana);
        marco->setGeometry(20, 10, 300, 250);
        QImage img = patron(120, 100, 3);
        auto *panel = new LienzoImagen(marco, [&] { return &img; });
        panel->setGeometry(30, 40, 120, 100);
        auto *encima = new QWidget(marco);
        encima->setAutoFillBackground(true);
        encima->setGeometry(140, 130, 40, 40); // over the panel's bottom-right corner
        auto *debajo = new QWidget(marco);
        debajo->setGeometry(0, 0, 300, 250);
        debajo->lower(); // under the panel: drawn first
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCoreApplication::processEvents();
        const QRegion parte(QRect(5, 5, 50, 30));
        QVERIFY(!LienzoImagen::mostrarAhora({{panel, parte}})); // covered
        encima->hide();
        img = patron(120, 100, 77);
        QVERIFY(LienzoImagen::mostrarAhora({{panel, parte}}));
        const QImage pantalla = klov::testing::Pantallas::enPantalla(&ventana);
        QVERIFY(pantalla.copy(QRect(55, 55, 50, 30)) == img.copy(5, 5, 50, 30));
        QVERIFY(pantalla.copy(QRect(105, 55, 1, 1)) != img.copy(55, 5, 1, 1)); // outside the part: as it was
        panel->move(200, 200); // partly outside its parent
        QVERIFY(!LienzoImagen::mostrarAhora({{panel, parte}}));
        panel->move(30, 40);
        panel->hide();
        QVERIFY(!LienzoImagen::mostrarAhora({{panel, parte}}));
    }

    void laPantallaMuestraElCaminoYElDisco_data()
    {
        QTest::addColumn<bool>("gruesa");
        QTest::addColumn<bool>("plano");
        QTest::newRow("fine, every pixel its own") << false << false;
        QTest::newRow("coarse, every pixel its own") << true << false;
        QTest::newRow("fine, roads in flat colours") << false << true;
        QTest::newRow("coarse, roads in flat colours") << true << true;
    }
    void laPantallaMuestraElCaminoYElDisco()
    {
        QFETCH(bool, gruesa);
        QFETCH(bool, plano);
        klov::testing::EntornoVentana v;
        Parametros p = gruesa ? parametrosGruesa() : parametrosFina();
        bool cargar = false;
        p.CARGARIMAGENES = &cargar;
        p.LLENARTABLAS();
        const int centroIzq = valorEnCamino(p, p.CAMINOIZQ1), centroDer = valorEnCamino(p, p.CAMINODER1);
        QVERIFY(centroIzq >= 0 && centroDer >= 0);
        const int alto = p.POSINICIAL + p.ALTOCUADROCAMINO + 20;
        // Flat colours are the stations' own pictures: there a tick repaints only what moved.
        const QImage izq = plano ? caminoDesdeTabla(p.CAMINOIZQ1, alto) : patron(479, alto, 0);
        const QImage der = plano ? caminoDesdeTabla(p.CAMINODER1, alto) : patron(479, alto, 90);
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

        // The end of the run brings the results screen: the changes held while it is made are applied.
        for (int i = 0; i < 4000 && l.ESTADO != prueba::PANTALLARESULTADOFASEENSAYO; ++i)
            v.clock.advance(p.INTERVALOTIMER1);
        QCOMPARE(l.ESTADO, prueba::PANTALLARESULTADOFASEENSAYO);
        QVERIFY(!w->panel_Estimulo_Izq()->isVisible() && !w->panel_Estimulo_Der()->isVisible());
        auto *errores = w->findChild<QLabel *>(QStringLiteral("Label_Resultados2A1"));
        QVERIFY(errores && errores->isVisible());
        QVERIFY2(errores->text().startsWith(QStringLiteral("Errores: ")), qPrintable(errores->text()));
        // Its heading, and the notice that follows once the evaluation's roads are loaded, were
        // drawn when the window was made: they are copied, not laid out, within the frame.
        auto *encabezado = w->findChild<EtiquetaPrueba *>(QStringLiteral("Label_Resultados1A"));
        QVERIFY(encabezado && encabezado->isVisible() && encabezado->usaPreparada());
        auto *aviso = w->findChild<EtiquetaPrueba *>(QStringLiteral("Label_titulo3"));
        QVERIFY(aviso);
        for (int i = 0; i < 1000 && !aviso->isVisible(); ++i)
            v.clock.advance(10);
        QVERIFY(aviso->isVisible());
        QVERIFY2(aviso->text().startsWith(QStringLiteral("A continuación")), qPrintable(aviso->text()));
        QVERIFY(aviso->usaPreparada());
        QVERIFY2(klov::testing::Pantallas::enPantalla(w.get())
                     == w->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 "the results screen is not what its widgets hold");
    }
};

QTEST_MAIN(TstBimanualCuadro)
#include "tst_bimanual_cuadro.moc"

#include "pictures.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace picturetool {

namespace {

// Sizes implied by the board layout: a 555 x 240 board, indicators at (0,0), (456,0), (0,136),
// (456,136) and the panel picture at (99, 25) between them.
constexpr int kIndicadorAncho = 99;
constexpr int kIndicadorAlto = 104;
constexpr int kPanelAncho = 357;
constexpr int kPanelAlto = 190;
// Braking board: balls at (0, 40) and (456, 40).
constexpr int kBolaLado = 99;
// Speed perception: the arrow of the exit marker, at (box left + 202, 10) inside a 40 px strip
// above the green disc (rows 153 .. 193).
constexpr int kFlechaAncho = 34;
constexpr int kFlechaAlto = 130;

const QColor kVerde(0, 128, 0);
const QColor kAzul(0, 0, 255);
const QColor kAmarillo(255, 255, 0);
const QColor kRojo(255, 0, 0);
const QColor kGrisPanel(90, 96, 104);
const QColor kGrisClaro(200, 204, 210);
const QColor kMarca(255, 200, 0);

QImage lienzo(int w, int h, QColor fondo = Qt::white)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(fondo);
    return img;
}

QFont fuente(int px, bool bold = true)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Marked form: a thick frame and a light background make the expected input stand out.
void marco(QPainter &p, int w, int h, bool marcado)
{
    if (marcado) {
        p.setPen(QPen(kRojo, 6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 3, w - 6, h - 6));
    } else {
        p.setPen(QPen(kGrisClaro, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(0, 0, w - 1, h - 1));
    }
}

void parlante(QPainter &p, QRectF caja, bool agudo)
{
    // A loudspeaker with sound waves: short dense waves for the high tone, long ones for the low.
    const qreal cx = caja.left() + caja.width() * 0.30, cy = caja.center().y();
    QPainterPath cuerpo;
    cuerpo.moveTo(cx - 18, cy - 9);
    cuerpo.lineTo(cx - 6, cy - 9);
    cuerpo.lineTo(cx + 8, cy - 22);
    cuerpo.lineTo(cx + 8, cy + 22);
    cuerpo.lineTo(cx - 6, cy + 9);
    cuerpo.lineTo(cx - 18, cy + 9);
    cuerpo.closeSubpath();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(60, 60, 60));
    p.drawPath(cuerpo);
    p.setBrush(Qt::NoBrush);
    const int ondas = agudo ? 4 : 2;
    for (int i = 0; i < ondas; ++i) {
        const qreal r = agudo ? 10 + i * 7 : 12 + i * 14;
        p.setPen(QPen(agudo ? kAzul : QColor(120, 60, 0), agudo ? 2 : 4));
        p.drawArc(QRectF(cx + 8 - r, cy - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

QImage indicador(const QString &nombre, bool marcado)
{
    const int w = kIndicadorAncho, h = kIndicadorAlto;
    QImage img = lienzo(w, h, marcado ? QColor(255, 250, 205) : QColor(Qt::white));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF caja(14, 10, w - 28, h - 34);
    QString etiqueta;
    if (nombre == QLatin1String("TAgudo")) {
        parlante(p, caja, true);
        etiqueta = QStringLiteral("Agudo");
    } else if (nombre == QLatin1String("TGrave")) {
        parlante(p, caja, false);
        etiqueta = QStringLiteral("Grave");
    } else if (nombre == QLatin1String("Greentriang")) {
        p.setPen(kVerde);
        p.setBrush(kVerde);
        const QPointF t[3] = {{caja.center().x(), caja.top()}, {caja.left(), caja.bottom()}, {caja.right(), caja.bottom()}};
        p.drawPolygon(t, 3);
    } else if (nombre == QLatin1String("Bluebox")) {
        p.fillRect(caja.adjusted(4, 0, -4, 0), kAzul);
    } else if (nombre == QLatin1String("Yellowball")) {
        p.setPen(QPen(QColor(180, 160, 0), 1));
        p.setBrush(kAmarillo);
        p.drawEllipse(caja.center(), caja.height() / 2, caja.height() / 2);
    } else if (nombre == QLatin1String("Reddiamond")) {
        p.setPen(kRojo);
        p.setBrush(kRojo);
        const QPointF d[4] = {{caja.center().x(), caja.top()}, {caja.right(), caja.center().y()},
                              {caja.center().x(), caja.bottom()}, {caja.left(), caja.center().y()}};
        p.drawPolygon(d, 4);
    } else if (nombre == QLatin1String("greencross")) {
        const qreal g = caja.height() / 3;
        p.fillRect(QRectF(caja.center().x() - g / 2, caja.top(), g, caja.height()), kVerde);
        p.fillRect(QRectF(caja.left(), caja.center().y() - g / 2, caja.width(), g), kVerde);
    }
    if (!etiqueta.isEmpty()) {
        p.setPen(Qt::black);
        p.setFont(fuente(13));
        p.drawText(QRectF(0, h - 24, w, 20), Qt::AlignCenter, etiqueta);
    }
    marco(p, w, h, marcado);
    return img;
}

QImage bola(QColor color, bool marcado)
{
    QImage img = lienzo(kBolaLado, kBolaLado, marcado ? QColor(255, 250, 205) : QColor(Qt::white));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QRadialGradient g(QPointF(38, 36), 50);
    g.setColorAt(0, color.lighter(160));
    g.setColorAt(1, color);
    p.setPen(QPen(color.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(QPointF(kBolaLado / 2.0, kBolaLado / 2.0), 40, 40);
    marco(p, kBolaLado, kBolaLado, marcado);
    return img;
}

void boton(QPainter &p, QPointF centro, const QString &texto)
{
    p.setPen(QPen(Qt::black, 2));
    QRadialGradient g(centro - QPointF(6, 6), 30);
    g.setColorAt(0, QColor(255, 90, 90));
    g.setColorAt(1, QColor(170, 0, 0));
    p.setBrush(g);
    p.drawEllipse(centro, 24, 24);
    p.setPen(Qt::white);
    p.setFont(fuente(12));
    p.drawText(QRectF(centro.x() - 60, centro.y() + 28, 120, 18), Qt::AlignCenter, texto);
}

void pedal(QPainter &p, QRectF r, const QString &texto)
{
    p.setPen(QPen(Qt::black, 2));
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(70, 70, 70));
    g.setColorAt(1, QColor(25, 25, 25));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);
    p.setPen(QPen(QColor(110, 110, 110), 2));
    for (qreal y = r.top() + 12; y < r.bottom() - 8; y += 10)
        p.drawLine(QPointF(r.left() + 8, y), QPointF(r.right() - 8, y));
    p.setPen(Qt::black);
    p.setFont(fuente(12));
    p.drawText(QRectF(r.left() - 30, r.bottom() + 2, r.width() + 60, 16), Qt::AlignCenter, texto);
}

// The control panel seen from the examinee: the two hand buttons on the console, the two pedals
// on the floor.
QImage panelManosPies()
{
    QImage img = lienzo(kPanelAncho, kPanelAlto);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF consola(20, 6, kPanelAncho - 40, 92);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(kGrisPanel);
    p.drawRoundedRect(consola, 12, 12);
    boton(p, {consola.left() + 60, consola.top() + 36}, QStringLiteral("Izquierda"));
    boton(p, {consola.right() - 60, consola.top() + 36}, QStringLiteral("Derecha"));
    p.setPen(QColor(230, 230, 230));
    p.setFont(fuente(11));
    p.drawText(QRectF(consola.center().x() - 50, consola.top() + 30, 100, 16), Qt::AlignCenter, QStringLiteral("Manos"));
    pedal(p, QRectF(70, 110, 58, 60), QStringLiteral("Pie Izquierdo"));
    pedal(p, QRectF(kPanelAncho - 128, 110, 58, 60), QStringLiteral("Pie Derecho"));
    return img;
}

// The pedal panel of the braking test: brake (left) and accelerator (right).
QImage panelPedales()
{
    QImage img = lienzo(kPanelAncho, kPanelAlto);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(kGrisClaro);
    p.drawRoundedRect(QRectF(20, 8, kPanelAncho - 40, kPanelAlto - 16), 14, 14);
    pedal(p, QRectF(60, 30, 90, 120), QStringLiteral("Freno"));
    pedal(p, QRectF(kPanelAncho - 150, 30, 90, 120), QStringLiteral("Acelerador"));
    return img;
}

// A green arrow pointing down at the exit marker's disc.
QImage flecha()
{
    QImage img = lienzo(kFlechaAncho, kFlechaAlto, QColor(0xFE, 0xD3, 0x72)); // the box colour
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath a;
    const qreal cx = kFlechaAncho / 2.0;
    a.moveTo(cx - 6, 2);
    a.lineTo(cx + 6, 2);
    a.lineTo(cx + 6, kFlechaAlto - 36);
    a.lineTo(kFlechaAncho - 2, kFlechaAlto - 36);
    a.lineTo(cx, kFlechaAlto - 2);
    a.lineTo(2, kFlechaAlto - 36);
    a.lineTo(cx - 6, kFlechaAlto - 36);
    a.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kVerde);
    p.drawPath(a);
    return img;
}

// The panel of the two-hand tests seen from the examinee: the two knobs (fine test, 350 x 126) or
// the two levers (coarse test, 350 x 143) on the console, left hand and right hand.
QImage panelDosManos(bool palancas)
{
    const int alto = palancas ? 143 : 126;
    QImage img = lienzo(350, alto);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF consola(10, 6, 330, alto - 12);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(kGrisPanel);
    p.drawRoundedRect(consola, 12, 12);
    for (int lado = 0; lado < 2; ++lado) {
        const qreal cx = lado == 0 ? consola.left() + 80 : consola.right() - 80;
        const qreal cy = consola.top() + (alto - 12) / 2.0 - 8;
        if (palancas) {
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(kGrisClaro);
            p.drawRoundedRect(QRectF(cx - 40, cy + 22, 80, 14), 6, 6); // the slot
            p.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(cx, cy + 28), QPointF(cx + 18, cy - 22));
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(kRojo);
            p.drawEllipse(QPointF(cx + 18, cy - 26), 12, 12);
        } else {
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(kGrisClaro);
            p.drawEllipse(QPointF(cx, cy), 32, 32);
            p.setBrush(kGrisPanel);
            p.drawEllipse(QPointF(cx, cy), 20, 20);
            p.setPen(QPen(kMarca, 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(cx, cy), QPointF(cx, cy - 18));
        }
        // Arrows: the disc moves left and right with it.
        p.setPen(QPen(kMarca, 3));
        p.drawLine(QPointF(cx - 56, cy), QPointF(cx - 44, cy - 8));
        p.drawLine(QPointF(cx - 56, cy), QPointF(cx - 44, cy + 8));
        p.drawLine(QPointF(cx + 56, cy), QPointF(cx + 44, cy - 8));
        p.drawLine(QPointF(cx + 56, cy), QPointF(cx + 44, cy + 8));
        p.setPen(QColor(230, 230, 230));
        p.setFont(fuente(11));
        p.drawText(QRectF(cx - 60, consola.bottom() - 20, 120, 16), Qt::AlignCenter,
                   lado == 0 ? QStringLiteral("Izquierda") : QStringLiteral("Derecha"));
    }
    return img;
}

} // namespace

QList<Picture> allPictures()
{
    QList<Picture> out;
    out << Picture{QStringLiteral("CP&FS_MUV-Dorv.bmp"), panelManosPies()};
    out << Picture{QStringLiteral("FS-BReact.bmp"), panelPedales()};
    out << Picture{QStringLiteral("flecha1.bmp"), flecha()};
    out << Picture{QStringLiteral("CPBiman_MUV-Dorv.bmp"), panelDosManos(false)};
    out << Picture{QStringLiteral("CPBimanGruesa_MUV-Dorv.bmp"), panelDosManos(true)};
    for (const char *n : {"TAgudo", "TGrave", "Greentriang", "Bluebox", "Yellowball", "Reddiamond", "greencross"}) {
        const QString name = QString::fromLatin1(n);
        out << Picture{name + QStringLiteral("-i.bmp"), indicador(name, false)};
        out << Picture{name + QStringLiteral("-ii.bmp"), indicador(name, true)};
    }
    out << Picture{QStringLiteral("Greenball-i.bmp"), bola(QColor(0, 170, 0), false)};
    out << Picture{QStringLiteral("Greenball-ii.bmp"), bola(QColor(0, 170, 0), true)};
    out << Picture{QStringLiteral("Redball-i.bmp"), bola(QColor(220, 0, 0), false)};
    out << Picture{QStringLiteral("Redball-ii.bmp"), bola(QColor(220, 0, 0), true)};
    return out;
}

int writeAll(const QString &dir, QString *error)
{
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("no se puede crear la carpeta ") + dir;
        return -1;
    }
    int n = 0;
    for (const Picture &pic : allPictures()) {
        const QString path = QDir(dir).filePath(pic.file);
        if (!pic.image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
            if (error)
                *error = QStringLiteral("no se puede escribir ") + path;
            return -1;
        }
        ++n;
    }
    return n;
}

} // namespace picturetool

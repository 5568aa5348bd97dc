/*
 * Shows an image in a widget by copying its pixel rows straight into the window's backing store,
 * with ordinary painting as the way out. paintEvent reaches the store through its painter, while
 * mostrarAhora opens it outside a paint event and flushes several panels at once. Both end in the
 * same row copy, which checks formats and bounds before it writes. A false result means the caller
 * has to paint in the normal way.
 */
#include "battery/lienzoimagen.h"

#include <QBackingStore>
#include <QColor>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <QWindow>
#include <cstring>

namespace klov {

LienzoImagen::LienzoImagen(QWidget *parent, std::function<const QImage *()> imagen)
    : QWidget(parent), m_imagen(std::move(imagen))
{
    // Qt then does not erase the background before paintEvent, which is why the grey fill is
    // needed when there is no image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LienzoImagen::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    const QImage *img = m_imagen();
    if (img && !img->isNull()) {
        if (copiarFilas(p, *img, e->region()))
            return;
        // Source and target use the same rectangle: the image lies unscaled at the widget's top
        // left corner.
        for (const QRect &r : e->region())
            p.drawImage(r.topLeft(), *img, r);
    } else {
        p.fillRect(e->rect(), QColor(220, 220, 220));
    }
}

bool LienzoImagen::copiarFilas(QImage &destino, QPoint offset, const QImage &img, const QRegion &region)
{
    const bool indexada = img.format() == QImage::Format_Indexed8;
    // RGB32 rows can go unchanged into a premultiplied ARGB target because their alpha byte is
    // 0xff. The target must be detached, since bits() on a shared image makes a copy and the
    // pixels would never reach the window.
    if ((img.format() != QImage::Format_RGB32 && !indexada)
        || (destino.format() != QImage::Format_RGB32 && destino.format() != QImage::Format_ARGB32_Premultiplied)
        || destino.devicePixelRatio() != 1.0 || !destino.isDetached())
        return false;
    // All rectangles are checked before the first byte is written, so a refusal leaves the target
    // untouched.
    for (const QRect &r : region)
        if (!img.rect().contains(r) || !destino.rect().contains(r.translated(offset)))
            return false;
    const qsizetype bplOrigen = img.bytesPerLine(), bplDestino = destino.bytesPerLine();
    uchar *base = destino.bits();
    if (indexada) {
        // Sized for every value of a byte, so a pixel beyond the end of the colour table reads 0
        // and not foreign memory.
        QRgb tabla[256] = {};
        const QList<QRgb> colores = img.colorTable();
        for (qsizetype i = 0; i < colores.size() && i < 256; ++i) {
            // A translucent colour needs blending, which a plain copy cannot do.
            if (qAlpha(colores[i]) != 255)
                return false;
            tabla[i] = colores[i];
        }
        for (const QRect &r : region) {
            // One byte per pixel in the source, four in the target: for a rectangle at (10, 20)
            // and an offset of (100, 50), the source starts at row 20, byte 10, and the target at
            // row 70, byte 440.
            const uchar *o = img.constBits() + qsizetype(r.top()) * bplOrigen + r.left();
            uchar *d = base + qsizetype(r.top() + offset.y()) * bplDestino + qsizetype(r.left() + offset.x()) * 4;
            for (int f = 0; f < r.height(); ++f, o += bplOrigen, d += bplDestino) {
                auto *fila = reinterpret_cast<QRgb *>(d);
                for (int x = 0; x < r.width(); ++x)
                    fila[x] = tabla[o[x]];
            }
        }
        return true;
    }
    for (const QRect &r : region) {
        const uchar *o = img.constBits() + qsizetype(r.top()) * bplOrigen + qsizetype(r.left()) * 4;
        uchar *d = base + qsizetype(r.top() + offset.y()) * bplDestino + qsizetype(r.left() + offset.x()) * 4;
        // Copied row by row because the two images may have different line lengths and the
        // rectangle may be narrower than both.
        for (int f = 0; f < r.height(); ++f, o += bplOrigen, d += bplDestino)
            std::memcpy(d, o, size_t(r.width()) * 4);
    }
    return true;
}

bool LienzoImagen::copiarFilas(QPainter &p, const QImage &img, const QRegion &region, QPoint donde)
{
    // The window's backing store, as the painter of a paint event reaches it.
    QPaintEngine *motor = p.paintEngine();
    if (!motor || motor->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice *dispositivo = motor->paintDevice();
    if (!dispositivo || dispositivo->devType() != QInternal::Image)
        return false;
    const QTransform t = p.deviceTransform();
    // Only a shift by whole pixels can be copied; scaling, rotation or a shift of 0.5 is left to
    // the painter.
    if (t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy()))
        return false;
    // The devType test above is what allows this cast. The painter's clip is not consulted, so the
    // region must already lie within it.
    return copiarFilas(*static_cast<QImage *>(dispositivo), QPoint(qRound(t.dx()), qRound(t.dy())) + donde, img, region);
}

bool LienzoImagen::aLaVista() const
{
    if (!isVisible() || !updatesEnabled())
        return false;
    const QWidget *ventana = window();
    const QRect propio(mapTo(ventana, QPoint(0, 0)), size());
    // Climbs to the window: each ancestor must contain the whole widget, and no visible sibling
    // stacked above it, at any level, may overlap it. Otherwise a direct copy would draw over
    // pixels that belong to something else.
    for (const QWidget *w = this; w != ventana; w = w->parentWidget()) {
        const QWidget *padre = w->parentWidget();
        if (!padre || !QRect(padre->mapTo(ventana, QPoint(0, 0)), padre->size()).contains(propio))
            return false;
        // Siblings later in the list are drawn over it.
        bool encima = false;
        for (const QObject *o : padre->children()) {
            if (o == w) {
                encima = true;
                continue;
            }
            const auto *hermano = encima && o->isWidgetType() ? static_cast<const QWidget *>(o) : nullptr;
            if (hermano && !hermano->isWindow() && hermano->isVisible()
                && QRect(hermano->mapTo(ventana, QPoint(0, 0)), hermano->size()).intersects(propio))
                return false;
        }
    }
    return true;
}

bool LienzoImagen::mostrarAhora(std::initializer_list<std::pair<LienzoImagen *, QRegion>> partes)
{
    QWidget *ventana = nullptr;
    QRegion todo;
    for (const auto &[panel, region] : partes) {
        if (!panel || (ventana && panel->window() != ventana) || !panel->aLaVista())
            return false;
        ventana = panel->window();
        const QImage *img = panel->m_imagen();
        // Stricter than copiarFilas, which also takes indexed images.
        if (!img || img->isNull() || img->format() != QImage::Format_RGB32)
            return false;
        todo += region.translated(panel->mapTo(ventana, QPoint(0, 0)));
    }
    // An empty list gives false, while valid panels with nothing to update give true without
    // touching the store.
    if (!ventana)
        return false;
    if (todo.isEmpty())
        return true;
    QWindow *w = ventana->windowHandle();
    QBackingStore *bs = ventana->backingStore();
    // After a resize the store can still have the old size, and the window coordinates would not
    // match it.
    if (!w || !w->isExposed() || !bs || bs->size() != ventana->size())
        return false;
    bs->beginPaint(todo);
    QPaintDevice *dispositivo = bs->paintDevice();
    bool hecho = dispositivo && dispositivo->devType() == QInternal::Image;
    // Once hecho is false the && skips the remaining copies, and with them the cast of a device
    // that is not an image.
    for (const auto &[panel, region] : partes)
        hecho = hecho
                && copiarFilas(*static_cast<QImage *>(dispositivo), panel->mapTo(ventana, QPoint(0, 0)),
                               *panel->m_imagen(), region);
    // Called on failure too, to pair with beginPaint.
    bs->endPaint();
    if (!hecho) {
        // Some part may be copied already: the repaint the caller makes covers it.
        return false;
    }
    // A single flush sends all the parts together, not panel by panel.
    bs->flush(todo, w);
    return true;
}

} // namespace klov

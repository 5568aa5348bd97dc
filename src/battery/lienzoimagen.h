#pragma once
// A panel that shows an image kept by a test's logic: each paint copies the exposed part of the
// image as it is at that moment (grey while there is none), rectangle by rectangle.
#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <QWidget>
#include <cstring>
#include <functional>

namespace klov {

class LienzoImagen : public QWidget {
public:
    LienzoImagen(QWidget *parent, std::function<const QImage *()> imagen) : QWidget(parent), m_imagen(std::move(imagen))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        const QImage *img = m_imagen();
        if (img && !img->isNull()) {
            if (copiarFilas(p, *img, e->region()))
                return;
            for (const QRect &r : e->region())
                p.drawImage(r.topLeft(), *img, r);
        } else
            p.fillRect(e->rect(), QColor(220, 220, 220));
    }

private:
    // Onto a plain image of the same pixels with no scaling (the window's backing store), the
    // exposed rectangles are row copies, without the painter's clipping and blending; false (and
    // nothing copied) for any other target.
    static bool copiarFilas(QPainter &p, const QImage &img, const QRegion &region)
    {
        QPaintEngine *motor = p.paintEngine();
        if (img.format() != QImage::Format_RGB32 || !motor || motor->type() != QPaintEngine::Raster)
            return false;
        QPaintDevice *dispositivo = motor->paintDevice();
        if (!dispositivo || dispositivo->devType() != QInternal::Image)
            return false;
        auto *destino = static_cast<QImage *>(dispositivo);
        if ((destino->format() != QImage::Format_RGB32 && destino->format() != QImage::Format_ARGB32_Premultiplied)
            || destino->devicePixelRatio() != 1.0 || !destino->isDetached())
            return false;
        const QTransform t = p.deviceTransform();
        if (t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy()))
            return false;
        const QPoint desplazamiento(qRound(t.dx()), qRound(t.dy()));
        for (const QRect &r : region)
            if (!img.rect().contains(r) || !destino->rect().contains(r.translated(desplazamiento)))
                return false;
        const qsizetype bplOrigen = img.bytesPerLine(), bplDestino = destino->bytesPerLine();
        uchar *base = destino->bits();
        for (const QRect &r : region) {
            const uchar *o = img.constBits() + qsizetype(r.top()) * bplOrigen + qsizetype(r.left()) * 4;
            uchar *d = base + qsizetype(r.top() + desplazamiento.y()) * bplDestino
                       + qsizetype(r.left() + desplazamiento.x()) * 4;
            for (int f = 0; f < r.height(); ++f, o += bplOrigen, d += bplDestino)
                std::memcpy(d, o, size_t(r.width()) * 4);
        }
        return true;
    }

    std::function<const QImage *()> m_imagen;
};

} // namespace klov

#pragma once
// A panel that shows an image kept by a test's logic: each paint copies the exposed part of the
// image as it is at that moment (grey while there is none).
#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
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
        if (img && !img->isNull())
            p.drawImage(e->rect().topLeft(), *img, e->rect());
        else
            p.fillRect(e->rect(), QColor(220, 220, 220));
    }

private:
    std::function<const QImage *()> m_imagen;
};

} // namespace klov

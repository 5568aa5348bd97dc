#pragma once
// A panel that shows an image kept by a test's logic: each paint copies the exposed part of the
// image as it is at that moment (grey while there is none), rectangle by rectangle.
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

class QPainter;

namespace klov {

class LienzoImagen : public QWidget {
public:
    LienzoImagen(QWidget *parent, std::function<const QImage *()> imagen);

    // Puts the given parts of some panels of one window on screen at once, copying their images
    // straight into the window's backing store and showing only those parts, without a repaint of
    // the widgets. False, and nothing done, where that cannot be done as a repaint would (a panel
    // hidden, partly covered by another widget or outside its parents, the window not on screen,
    // a backing store of another kind): the caller repaints then.
    static bool mostrarAhora(std::initializer_list<std::pair<LienzoImagen *, QRegion>> partes);

    // Onto a plain 32-bit image of the same pixels with no scaling, the rectangles of region (in
    // the image's coordinates) are row copies, at offset in the target; false, nothing copied,
    // for any other target or a rectangle outside either image. The image is 32-bit (copied as it
    // is) or 8-bit with a table of opaque colours (each pixel its colour).
    static bool copiarFilas(QImage &destino, QPoint offset, const QImage &img, const QRegion &region);
    // The same into what a paint event's painter paints on (the window's backing store), the
    // image placed at `donde` in the painter's coordinates. The rectangles must lie within what
    // the paint event asks for: the painter's clip is not applied.
    static bool copiarFilas(QPainter &p, const QImage &img, const QRegion &region, QPoint donde = {});

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    // The panel lies whole inside its parents and no visible widget is drawn over it.
    bool aLaVista() const;

    std::function<const QImage *()> m_imagen;
};

} // namespace klov

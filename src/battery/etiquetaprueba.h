#pragma once
// A label of a test window. Its font can follow a design height, made smaller until the text fits;
// and a text it is to show can be drawn ahead, off screen, as it will look: a screen that puts that
// text up then copies its picture instead of laying the text out and drawing its letters, work that
// would otherwise fall within the frame that shows the screen.
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QRect>

namespace klov {

class EtiquetaPrueba : public QLabel {
    Q_OBJECT
public:
    explicit EtiquetaPrueba(const QString &texto, QWidget *parent = nullptr);

    // Pixel height the design gives the font (0: the font is kept as it is set). The font is made
    // smaller, down to 60 % of that height, until the text fits the label (wrapped, where it
    // wraps); ajustarFuente() fits it to the current text.
    void setAltoDisenio(int px) { m_altoDisenio = px; }
    int altoDisenio() const { return m_altoDisenio; }
    void ajustarFuente();

    // Fits and draws `texto` as the label now stands (size, font, colours, alignment, wrapping, the
    // plain background under it). Painted later with that text and all of these unchanged, the
    // label copies the picture; where anything differs, or the background under it is not one
    // plain colour (a visible widget beneath, a parent that paints), it is painted as usual. A few
    // texts are kept; the oldest goes first.
    void preparar(const QString &texto);
    // The picture of the current text would be copied if the label were painted now.
    bool usaPreparada() const { return vigente() != nullptr; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    // What a picture depends on besides its text.
    struct Firma {
        QSize tamano;
        QFont fuente;
        QRgb colorTexto = 0;
        QRgb colorFondo = 0;
        int alineacion = 0;
        bool ajustaLineas = false;
        bool habilitada = true;
        Qt::LayoutDirection direccion = Qt::LeftToRight;
        bool operator==(const Firma &) const = default;
    };
    // The picture keeps only the box that holds the letters (`caja`, in the label's coordinates);
    // the rest of the label is the plain background colour and is filled with it when painted.
    // It is 8-bit indexed where that holds it exactly (one colour on one: it always does).
    struct Preparada {
        QString texto;
        Firma firma;
        QRect caja;
        QImage imagen;
    };
    // Pixel size at which `texto` fits (the design height when nothing is to be fitted).
    int pixelesQueCaben(const QString &texto) const;
    // The label's state for a picture of `texto` in font `fuente`, as the label otherwise stands;
    // false where no picture can stand for its painting. `vecinos`: the widgets beneath it count (when painting;
    // a picture drawn ahead is drawn on the colour it would be painted on, whatever lies there now).
    bool firmaActual(const QString &texto, const QFont &fuente, Firma *firma, bool vecinos) const;
    // The one plain colour its painting starts from.
    bool fondoLiso(QRgb *color, bool vecinos) const;
    const Preparada *vigente() const;

    int m_altoDisenio = 0;
    QList<Preparada> m_preparadas;
};

} // namespace klov

// The window of the multiple reactions test.
#include "battery/reacciones/reacciones.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

// The two "do not answer" pictures shown with the trial instructions (76 x 72).
QPixmap imagenNoResponder(int estimulo)
{
    // Same size as the Image_EstNoResponder labels, so the picture fills its label without
    // scaling.
    QPixmap pm(76, 72);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    // Only 5 selects the diamond and every other value gives the cross, so callers must pass just
    // 5 or 6.
    if (estimulo == 5) {
        p.setBrush(QColor(255, 0, 0));
        p.drawPolygon(QPolygon({QPoint(38, 1), QPoint(3, 36), QPoint(38, 71), QPoint(73, 36)}));
    } else {
        p.setBrush(QColor(0, 128, 0));
        p.drawRect(QRect(26, 0, 24, 72));
        p.drawRect(QRect(2, 24, 72, 24));
    }
    return pm;
}

} // namespace

TFormReacciones::TFormReacciones(QWidget *owner) : TFormReacciones(owner, klov::PruebaEntorno::estacion()) {}

TFormReacciones::TFormReacciones(QWidget *owner, const klov::PruebaEntorno &entorno) : TFormPrueba(owner)
{
    setObjectName(QStringLiteral("FormReacciones"));
    setWindowTitle(QStringLiteral("Reacciones Multiples"));
    // The unit must be a ReaccionesLogica, because reacciones() in the header casts logica() to
    // that type without a check.
    iniciar(std::make_unique<klov::ReaccionesLogica>(entorno));
}

void TFormReacciones::crearControlesPropios()
{
    if (QWidget *w = findChild<QWidget *>(QStringLiteral("Label_Fondo")))
        w->setGeometry(213, 93, 598, 380);
    if (QWidget *w = findChild<QWidget *>(QStringLiteral("Label_Instruccion1")))
        w->setGeometry(213, 226, 598, 49);
    if (QWidget *w = findChild<QWidget *>(QStringLiteral("Label_Instruccion2")))
        w->setGeometry(213, 282, 598, 49);
    // The object names given here and in the loop must match those ReaccionesLogica passes to
    // setControl, which shows and hides them by name.
    QLabel *l = crearEtiqueta(QStringLiteral("Label_Subtitulo2"), {23, 130, 164, 25}, QStringLiteral("No Responda a:"), 22);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int tops[2] = {200, 296};
    // i = 0 puts stimulus 5 in Image_EstNoResponder1 at top 200; i = 1 puts stimulus 6 in
    // Image_EstNoResponder2 at top 296.
    for (int i = 0; i < 2; ++i) {
        auto *img = new QLabel(Panel1());
        img->setObjectName(QStringLiteral("Image_EstNoResponder%1").arg(i + 1));
        img->setGeometry(96, tops[i], 76, 72);
        img->setAlignment(Qt::AlignCenter);
        img->setPixmap(imagenNoResponder(5 + i));
    }
}

// The window of the braking reaction test.
#include "battery/frenado/frenado.h"

// The short form runs on the station's own environment; the other constructor takes one from the
// caller.
TFormFrenado::TFormFrenado(QWidget *owner) : TFormFrenado(owner, klov::PruebaEntorno::estacion()) {}

TFormFrenado::TFormFrenado(QWidget *owner, const klov::PruebaEntorno &entorno) : TFormPrueba(owner)
{
    setObjectName(QStringLiteral("FormFrenado"));
    setWindowTitle(QStringLiteral("Frenado"));
    // frenado() casts logica() to FrenadoLogica without a check, so the unit handed over here must
    // be of that type.
    iniciar(std::make_unique<klov::FrenadoLogica>(entorno));
}

void TFormFrenado::crearControlesPropios()
{
    if (QWidget *w = findChild<QWidget *>(QStringLiteral("Label_Fondo")))
        w->setGeometry(128, 86, 768, 380);
}

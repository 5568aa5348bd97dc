#include "battery/atencion/atencion.h"

#include <QLabel>

TFormAtencion::TFormAtencion(QWidget *owner, const klov::PruebaEntorno &entorno) : TFormPrueba(owner)
{
    setObjectName(QStringLiteral("FormAtencion"));
    setWindowTitle(QStringLiteral("Atención"));
    iniciar(std::make_unique<klov::AtencionLogica>(entorno));
}

void TFormAtencion::crearControlesPropios()
{
    if (QLabel *l = etiqueta(QStringLiteral("Label_titulo1")))
        l->setText(QStringLiteral("Atención Concentrada"));
}

// The window of the braking reaction test.
#include "battery/frenado/frenado.h"

#include "platform/dialogs.h"

#include <exception>

TFormFrenado::TFormFrenado(QWidget *owner) : TFormFrenado(owner, klov::PruebaEntorno::estacion()) {}

TFormFrenado::TFormFrenado(QWidget *owner, const klov::PruebaEntorno &entorno) : TFormPrueba(owner)
{
    setObjectName(QStringLiteral("FormFrenado"));
    setWindowTitle(QStringLiteral("Frenado"));
    iniciar(std::make_unique<klov::FrenadoLogica>(entorno));
}

void TFormFrenado::crearControlesPropios()
{
    if (QWidget *w = findChild<QWidget *>(QStringLiteral("Label_Fondo")))
        w->setGeometry(128, 86, 768, 380);
}

void TFormFrenado::ONSOLTAR(quint32 CAPTURETIEMPO)
{
    if (!frenado())
        return;
    try {
        frenado()->ONSOLTAR(CAPTURETIEMPO);
    } catch (const std::exception &e) {
        klov::Dialogs::message(QString::fromLocal8Bit(e.what()), this, QStringLiteral("Error"));
    }
}

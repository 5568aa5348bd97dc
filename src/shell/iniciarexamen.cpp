#include "shell/iniciarexamen.h"

namespace klov {

void Button_IniciarClick(TFormPrincipal *form)
{
    VentanaSesion v = ventanaSesion(form);
    Button_IniciarClick(v);
}

void Button_IniciarClick(VentanaSesion &) {}

void INICIOPRUEBA(TFormPrincipal *form, const QString &CEDULA_)
{
    VentanaSesion v = ventanaSesion(form);
    INICIOPRUEBA(v, CEDULA_);
}

void INICIOPRUEBA(VentanaSesion &, const QString &) {}

} // namespace klov

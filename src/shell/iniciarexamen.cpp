/*
 * Each overload that takes a QWidget wraps it with ventanaSesion and passes that session object on
 * to the VentanaSesion overload.
 */
#include "shell/iniciarexamen.h"

namespace klov {

void Button_IniciarClick(QWidget *mainWindow)
{
    VentanaSesion v = ventanaSesion(mainWindow);
    Button_IniciarClick(v);
}

void Button_IniciarClick(VentanaSesion &) {}

void INICIOPRUEBA(QWidget *mainWindow, const QString &CEDULA_)
{
    VentanaSesion v = ventanaSesion(mainWindow);
    INICIOPRUEBA(v, CEDULA_);
}

void INICIOPRUEBA(VentanaSesion &, const QString &) {}

} // namespace klov

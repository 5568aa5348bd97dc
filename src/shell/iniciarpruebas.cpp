/*
 * Holds the shared SESIONPASOS object and the helpers that turn a main window into a VentanaSesion
 * and choose the session's clock.
 */
#include "shell/iniciarpruebas.h"

#include "platform/clock.h"

namespace klov {

SesionPasos SESIONPASOS;

SesionPasos::SesionPasos() {}

Clock &relojSesion()
{
    // A clock set in SESIONPASOS takes the place of the system clock. The choice is made on each
    // call, so a later change counts from the next call on.
    return SESIONPASOS.reloj ? *SESIONPASOS.reloj : Clock::system();
}

VentanaSesion ventanaSesion(QWidget *mainWindow)
{
    VentanaSesion v;
    v.owner = mainWindow;
    return v;
}

void INICIARPRUEBAS(QWidget *mainWindow, const QString &CEDULA_)
{
    VentanaSesion v = ventanaSesion(mainWindow);
    INICIARPRUEBAS(v, CEDULA_);
}

void INICIARPRUEBAS(VentanaSesion &, const QString &) {}
void INGRESARDATOGENERALUSUARIO(bool) {}
void ELIMINARARCHLISTPACIENTE(const QString &, const QString &, const QString &) {}
void SELECCIONARPRUEBASSELECTOR(const QString &, bool) {}
void ESCRIBIRSETTPRUNUEVO() {}
QString CARPETAEXAMEN(qint32) { return QString(); }
void ESCRIBIRGENERALDAT(VentanaSesion &, qint32, bool, const QString &) {}
void REGISTRARCABECERAEXAMEN(VentanaSesion &, const QString &, const QString &) {}
void FINALIZARSESIONEXAMEN(VentanaSesion &) {}
void VACIARCACHESSISTEMA() {}
void MOSTRARPANELES(VentanaSesion &, bool) {}

} // namespace klov

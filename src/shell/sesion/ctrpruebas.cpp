/*
 * Runs the tests of a session one after another. CTRPRUEBAS moves the shared counter
 * CONTROLPRUEBAS up to the last step, and ejecutarPaso shows a step's window when its flag is set
 * and a factory is registered. kPasos fixes the flag, panel receiver and name of each step, while
 * the factories in tablaPruebas can be replaced or removed. LimpiezaVentana clears a window's
 * traces before the next step begins.
 */
#include "shell/sesion/ctrpruebas.h"

#include "battery/atencion/atencion.h"
#include "battery/bimanual/bimanual.h"
#include "battery/bimanualgruesa/bimanualgruesa.h"
#include "battery/frenado/frenado.h"
#include "battery/percepcion/percepcion.h"
#include "battery/reacciones/reacciones.h"
#include "platform/clock.h"
#include "platform/daylog.h"
#include "shell/sesion/iniciarpruebas.h"
#include "shell/principal/formprincipal.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"

#include <QDialog>
#include <malloc.h>
#include <map>

namespace klov {

namespace {

// The member pointer says which MDIPRINCIPAL field holds the open window. The static_cast relies
// on asignarGlobal being given only a window from the same factory, or null to clear the field.
template <typename Ventana>
FabricaPrueba fabricaDe(Ventana *MdiPrincipalUnit::*global, const char *nombre)
{
    return FabricaPrueba{[](QWidget *owner) -> QDialog * { return new Ventana(owner); },
                         [global](QDialog *w) { MDIPRINCIPAL.*global = static_cast<Ventana *>(w); },
                         QString::fromLatin1(nombre)};
}

std::map<int, FabricaPrueba> &tablaPruebas()
{
    // Built on first use, so a registration made during static initialisation already finds the
    // table.
    static std::map<int, FabricaPrueba> tabla = {
        {1, fabricaDe(&MdiPrincipalUnit::ATENCION_, "TFormAtencion")},
        {2, fabricaDe(&MdiPrincipalUnit::REACCIONES_, "TFormReacciones")},
        {3, fabricaDe(&MdiPrincipalUnit::FRENADO_, "TFormFrenado")},
        {4, fabricaDe(&MdiPrincipalUnit::BIMANUAL_, "TFormBimanual")},
        {5, fabricaDe(&MdiPrincipalUnit::BIMANUALGRUESA_, "TFormBimanualGruesa")},
        {6, fabricaDe(&MdiPrincipalUnit::PERCEPCION_, "TFormPercepcion")},
    };
    return tabla;
}

MostrarModal &mostrar()
{
    // Starts empty, which makes ejecutarPaso use the dialog's own exec().
    static MostrarModal m;
    return m;
}

struct Paso {
    bool MdiPrincipalUnit::*flag;
    PanelReceiver receptor;
    const char *nombre;
};

// The index is the step number. Entry 0 only fills the place: its flag is null and must not be
// read.
const Paso kPasos[7] = {
    {nullptr, PanelReceiver::Atencion, ""},
    {&MdiPrincipalUnit::HACERATENCION, PanelReceiver::Atencion, "Atención Concentrada"},
    {&MdiPrincipalUnit::HACERREACCIONES, PanelReceiver::Reacciones, "Reacciones Multiples"},
    {&MdiPrincipalUnit::HACERFRENADO, PanelReceiver::Frenado, "Reaccion al Frenado"},
    {&MdiPrincipalUnit::HACERBIMANUAL, PanelReceiver::Bimanual, "Coordinación Bimanual Fina"},
    {&MdiPrincipalUnit::HACERBIMANUALGRUESA, PanelReceiver::BimanualGruesa, "Coordinación Bimanual Gruesa"},
    {&MdiPrincipalUnit::HACERPERCEPCION, PanelReceiver::Percepcion, "Percepción de la Velocidad"},
};

// Frees the window and clears its globals also when the showing ends with an error.
struct LimpiezaVentana {
    const FabricaPrueba &fabrica;
    PanelReceiver receptor;
    QDialog *ventana = nullptr;
    ~LimpiezaVentana()
    {
        // The receiver and the global are cleared before the delete, so neither is left pointing
        // at a freed window.
        clearPanelReceiver(receptor);
        if (fabrica.asignarGlobal)
            fabrica.asignarGlobal(nullptr);
        delete ventana;
        // The window's pictures and buffers, freed, go back to the system before the next window
        // (or the end-of-exam screen) takes its own.
        malloc_trim(0);
    }
};

void ejecutarPaso(int paso, QWidget *formPrincipal)
{
    const Paso &p = kPasos[paso];
    if (!(MDIPRINCIPAL.*(p.flag)))
        return;
    const FabricaPrueba *fabrica = fabricaPrueba(paso);
    if (!fabrica || !fabrica->crear) {
        DayLog::append(QStringLiteral("CTRPRUEBAS: la prueba ") + QString::fromUtf8(p.nombre)
                       + QStringLiteral(" no está disponible en esta estación; se omite -> ")
                       + relojSesion().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return;
    }
    // Made before the window, so an early return or an exception from here on still cleans up. It
    // refers to the factory inside the table, so quitarPrueba must not remove this step while its
    // window is open.
    LimpiezaVentana limpieza{*fabrica, p.receptor};
    limpieza.ventana = fabrica->crear(formPrincipal);
    if (!limpieza.ventana)
        return;
    if (fabrica->asignarGlobal)
        fabrica->asignarGlobal(limpieza.ventana);
    // A window that is no PanelEventTarget is shown all the same, without panel events.
    if (auto *target = dynamic_cast<PanelEventTarget *>(limpieza.ventana))
        setPanelReceiver(p.receptor, target);
    if (mostrar())
        mostrar()(limpieza.ventana);
    else
        limpieza.ventana->exec();
}

} // namespace

void registrarPrueba(int paso, FabricaPrueba fabrica)
{
    // Replaces an earlier factory for the same step. CTRPRUEBAS does not run numbers outside 1 to
    // 6.
    tablaPruebas()[paso] = std::move(fabrica);
}

const FabricaPrueba *fabricaPrueba(int paso)
{
    auto it = tablaPruebas().find(paso);
    // The pointer stays valid until the step is removed.
    return it == tablaPruebas().end() ? nullptr : &it->second;
}

void quitarPrueba(int paso)
{
    tablaPruebas().erase(paso);
}

void setMostrarModal(MostrarModal m)
{
    mostrar() = std::move(m);
}

void CTRPRUEBAS(QWidget *formPrincipal)
{
    if (!formPrincipal)
        formPrincipal = FormPrincipal; // the main window owns every test window
    // Steps 1 .. 6 in order (an iteration in place of the self-call: same order, same end value).
    while (MDIPRINCIPAL.CONTROLPRUEBAS >= 1 && MDIPRINCIPAL.CONTROLPRUEBAS <= 6) {
        // The counter keeps the step's number while its window is open and also advances past
        // skipped steps. Starting at 4 runs 4, 5 and 6 and leaves 7.
        ejecutarPaso(MDIPRINCIPAL.CONTROLPRUEBAS, formPrincipal);
        ++MDIPRINCIPAL.CONTROLPRUEBAS;
    }
}

} // namespace klov

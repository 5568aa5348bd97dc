#pragma once
// Test sequencer: runs the chosen tests of an exam in the fixed order attention, multiple
// reactions, braking, fine two-hand, coarse two-hand, speed perception, each window shown
// modally, reachable for the panel link through its running-test global while it is shown.
//
// Test windows are reached through a small registry, so that a test plugs its window in from its
// own files: put, at the end of the window's header (after the class),
//
//     KLOV_REGISTRAR_PRUEBA(2, TFormReacciones, REACCIONES_)
//
// with the step (1 attention .. 6 speed perception), the window class (constructible as
// Clase(QWidget *owner), a QDialog) and the running-test global of klov::MDIPRINCIPAL. The macro
// defines an inline variable whose initialiser registers the window; any translation unit that
// includes the header (the panel link does, to reach the window) carries the registration into
// the program: ctrpruebas.cpp includes the headers battery/reacciones/reacciones.h,
// battery/frenado/frenado.h, battery/bimanual/bimanual.h, battery/bimanualgruesa/bimanualgruesa.h and
// battery/percepcion/percepcion.h when they exist, so a window declared there is always linked in.
// A step whose flag is set but has no registered window is skipped with a line in the day log.
#include "core/mdiprincipal.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace klov {

struct FabricaPrueba {
    // Creates the window with the main window as owner (its creation handler runs here).
    std::function<QDialog *(QWidget *owner)> crear;
    // Sets the running-test global to the window (nullptr: none).
    std::function<void(QDialog *window)> asignarGlobal;
    QString nombre; // for the day log
};

// Registers the window of a step (1 .. 6); a later registration of the same step replaces it.
// Returns true (so it can initialise a variable).
bool registrarPrueba(int paso, FabricaPrueba fabrica);
// The registered window of a step, or nullptr.
const FabricaPrueba *fabricaPrueba(int paso);
// Removes a registration (tests).
void quitarPrueba(int paso);

// Shows a created test window modally (QDialog::exec). Tests replace it to drive the window
// without an event loop of their own; nullptr restores exec().
using MostrarModal = std::function<void(QDialog *window)>;
void setMostrarModal(MostrarModal mostrar);

// The sequencer. Precondition: MDIPRINCIPAL.CONTROLPRUEBAS = 1 and the six test flags set.
// Returns when every step from the current one to 6 is done (CONTROLPRUEBAS then 7); no test
// window exists then and all running-test globals are nullptr. An error escaping a window's
// construction or modal showing frees the window, clears its global and goes on to the caller.
void CTRPRUEBAS(QWidget *formPrincipal = nullptr);

} // namespace klov

#define KLOV_PRUEBA_CONCAT2(a, b) a##b
#define KLOV_PRUEBA_CONCAT(a, b) KLOV_PRUEBA_CONCAT2(a, b)
#define KLOV_REGISTRAR_PRUEBA(PASO, CLASE, GLOBAL)                                                          \
    inline const bool KLOV_PRUEBA_CONCAT(klovPruebaRegistrada_, CLASE) = ::klov::registrarPrueba(          \
        PASO, ::klov::FabricaPrueba{[](QWidget *owner) -> QDialog * { return new CLASE(owner); },           \
                                    [](QDialog *w) { ::klov::MDIPRINCIPAL.GLOBAL = static_cast<CLASE *>(w); }, \
                                    QStringLiteral(#CLASE)});

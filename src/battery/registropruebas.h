#pragma once
// Registry of the test windows, through which the sequencer CTRPRUEBAS (shell/ctrpruebas.h)
// reaches them.
//
// A test plugs its window in from its own files: put, at the end of the window's header (after the class),
//
//     KLOV_REGISTRAR_PRUEBA(2, TFormReacciones, REACCIONES_)
//
// with the step (1 attention .. 6 speed perception), the window class (constructible as
// Clase(QWidget *owner), a QDialog) and the running-test global of klov::MDIPRINCIPAL. The macro
// defines an inline variable whose initialiser registers the window; any translation unit that
// includes the header carries the registration into
// the program: the sequencer (shell/ctrpruebas.cpp) includes the headers battery/reacciones/reacciones.h,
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

} // namespace klov

#define KLOV_PRUEBA_CONCAT2(a, b) a##b
#define KLOV_PRUEBA_CONCAT(a, b) KLOV_PRUEBA_CONCAT2(a, b)
#define KLOV_REGISTRAR_PRUEBA(PASO, CLASE, GLOBAL)                                                          \
    inline const bool KLOV_PRUEBA_CONCAT(klovPruebaRegistrada_, CLASE) = ::klov::registrarPrueba(          \
        PASO, ::klov::FabricaPrueba{[](QWidget *owner) -> QDialog * { return new CLASE(owner); },           \
                                    [](QDialog *w) { ::klov::MDIPRINCIPAL.GLOBAL = static_cast<CLASE *>(w); }, \
                                    QStringLiteral(#CLASE)});

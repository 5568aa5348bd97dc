#pragma once
// Test sequencer: runs the chosen tests of an exam in the fixed order attention, multiple
// reactions, braking, fine two-hand, coarse two-hand, speed perception, each window shown
// modally, reachable for the panel link through its running-test global while it is shown.
//
// The sequencer makes the window of each step from its table: the six test windows of the
// battery, which a test may replace (registrarPrueba) or take out (quitarPrueba). A step whose
// flag is set but has no window in the table is skipped with a line in the day log.
#include "core/mdiprincipal.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace klov {

// How the sequencer makes the window of a step.
struct FabricaPrueba {
    // Creates the window with the main window as owner (its creation handler runs here).
    std::function<QDialog *(QWidget *owner)> crear;
    // Sets the running-test global to the window (nullptr: none).
    std::function<void(QDialog *window)> asignarGlobal;
    QString nombre; // for the day log
};

// Sets the window of a step (1 .. 6), replacing the one there.
void registrarPrueba(int paso, FabricaPrueba fabrica);
// The window of a step, or nullptr.
const FabricaPrueba *fabricaPrueba(int paso);
// Takes a step's window out of the table (tests).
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

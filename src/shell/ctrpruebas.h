#pragma once
// Test sequencer: runs the chosen tests of an exam in the fixed order attention, multiple
// reactions, braking, fine two-hand, coarse two-hand, speed perception, each window shown
// modally, reachable for the panel link through its running-test global while it is shown.
//
// Test windows are reached through the battery's registry (battery/registropruebas.h), where
// each test plugs its window in from its own header with KLOV_REGISTRAR_PRUEBA. ctrpruebas.cpp
// includes the headers battery/reacciones/reacciones.h, battery/frenado/frenado.h,
// battery/bimanual/bimanual.h, battery/bimanualgruesa/bimanualgruesa.h and
// battery/percepcion/percepcion.h when they exist, so a window declared there is always linked
// in. A step whose flag is set but has no registered window is skipped with a line in the day log.
#include "battery/registropruebas.h"
#include "core/mdiprincipal.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace klov {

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

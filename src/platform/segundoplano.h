#pragma once
// Work that must not hold the window's thread (network transfers): it runs on a thread of its
// own while the windows keep painting.
#include <QString>
#include <functional>

namespace klov {

// Runs trabajo on a thread of its own and waits for it. Called on the GUI thread of a widget
// application, the windows keep painting and the timers keep running meanwhile, user input
// waits until the work has ended, and the station shows that it is working: the busy cursor and
// the notice window "AvisoTrabajando" with texto. Called elsewhere, trabajo runs in place.
// An exception of trabajo reaches the caller.
void ENSEGUNDOPLANO(const std::function<void()> &trabajo, const QString &texto);

// The notice of the work running for the GUI thread now (empty when none).
QString TRABAJOENCURSO();

} // namespace klov

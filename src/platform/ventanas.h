#pragma once
// Window placement that does not rely on a window manager: where none runs (a kiosk session,
// Xvfb) the window state alone is not honoured, so the windows place themselves on the screen.
class QWidget;

namespace klov {

// Full screen: the screen's available geometry, and the maximised state for a window manager.
void maximizarEnPantalla(QWidget *ventana);
// The window (at its current size) centred on the screen's available geometry.
void centrarEnPantalla(QWidget *ventana);

} // namespace klov

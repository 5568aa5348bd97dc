#pragma once
// Small helpers shared by the station's fixed-layout windows (settings, queries, checks): the
// white borderless frame, captioned controls at their design positions, and the one place where
// a window is shown modally, so tests can drive modal windows without an event loop of their own.
#include <QObject>
#include <QString>
#include <QStringView>
#include <functional>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QValidator;
class QWidget;

namespace klov {

// Window placement that does not rely on a window manager: where none runs (a kiosk session,
// Xvfb) the window state alone is not honoured, so the windows place themselves on the screen.
// Full screen: the screen's available geometry, and the maximised state for a window manager.
// Shown, a full-screen window has the windows it wholly covers (the main window under the access
// and test windows) give back their window images until they are uncovered and repainted.
void maximizarEnPantalla(QWidget *ventana);
// The window (at its current size) centred on the screen's available geometry.
void centrarEnPantalla(QWidget *ventana);

// Borderless, white, fixed client size, centred on the screen when shown.
void prepararVentana(QDialog *ventana, const char *nombre, int ancho, int alto);
// Title label: bold Arial of the given pixel size, centred horizontally at the given top.
QLabel *tituloVentana(QWidget *ventana, const QString &texto, int top, int px = 16);
// A button at its design place; px 0 keeps the window font.
QPushButton *botonEn(QWidget *parent, const char *nombre, const QString &texto, int x, int y, int w, int h, int px = 0);
// A label at its design place, sized to its text.
QLabel *etiquetaEn(QWidget *parent, const char *nombre, const QString &texto, int x, int y, int px = 0);

// Whether every character is one of the digits 0-9 (true for an empty text).
bool sonDigitos(QStringView texto);
// A field's validator that lets only the digits 0-9 pass, at most `maximo` of them (0: any number);
// an empty field is acceptable. Plain code, not a regular expression: the entry windows run it on
// every key.
QValidator *validadorDigitos(QObject *parent, int maximo = 0);

// A list at its design size whose texts (its entries, its placeholder and extra) are wider than
// its text field: its font is made smaller, pixel by pixel down to 8, until the widest fits.
// The font is never made larger than it is.
void ajustarListaATextos(QComboBox *lista, const QStringList &extra = {});

// Shows a window modally (QDialog::exec by default) and returns its result. The window is the
// caller's; it is freed by the caller after this returns, also on an exception.
int mostrarVentanaModal(QDialog &ventana);
// Tests replace the modal showing (an empty function restores exec()).
void setMostrarVentanaModal(std::function<int(QDialog &)> mostrar);

// Runs one handler of a window: an error it raises is shown to the operator in a message box and
// ends only that handler; the window stays open and working.
void protegido(QWidget *parent, const std::function<void()> &handler);

// Connects a signal to a window's handler run through protegido().
template <typename Emisor, typename Senal, typename Ventana, typename Metodo>
void conectarProtegido(Emisor *emisor, Senal senal, Ventana *ventana, Metodo metodo)
{
    QObject::connect(emisor, senal, ventana, [ventana, metodo] { protegido(ventana, [ventana, metodo] { (ventana->*metodo)(); }); });
}

} // namespace klov

/*
 * Builds the settings menu and opens a new window for each click, waiting until that window closes
 * before the menu can be used again. Because windows are created on demand and freed afterwards,
 * they keep no state of their own between two openings. The component check also registers itself
 * with the panel link and holds a mode flag there while it is shown. After the usage settings
 * close, the web-user labels of the main window are brought up to date, using the shared
 * configuration and the current mode of use.
 */
#include "shell/configuracion/formconfiguracion.h"

#include "platform/ventanas.h"
#include "core/configuracion.h"
#include "shell/principal/formprincipal.h"
#include "shell/configuracion/frconfigactualizacion.h"
#include "shell/configuracion/frconfigotras.h"
#include "shell/configuracion/frconfigred.h"
#include "shell/configuracion/frconfiguso.h"
#include "core/mdiprincipal.h"
#include "core/panellink.h"
#include "battery/componentes/testeocomponentes.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {

// Ventana must be constructible from its owner alone. The call returns after the window has
// closed, so the caller can read changed settings on its next line.
template<typename Ventana>
void abrir(QWidget *owner)
{
    // Freed when the modal showing ends, also when an error leaves it.
    auto ventana = std::make_unique<Ventana>(owner);
    klov::mostrarVentanaModal(*ventana);
}

} // namespace

TFormConfiguracion::TFormConfiguracion(QWidget *owner) : QDialog(owner)
{
    klov::prepararVentana(this, "FormConfiguracion", 675, 468);
    klov::tituloVentana(this, QStringLiteral("CONFIGURACIÓN"), 20);

    Button_ConfigUso = klov::botonEn(this, "Button_ConfigUso", QStringLiteral("Configuracion de Uso"), 200, 85, 275, 43, 20);
    ButtonConfigRed = klov::botonEn(this, "ButtonConfigRed", QStringLiteral("Configuracion de Red"), 200, 135, 275, 43, 20);
    Button_ConfigOtras = klov::botonEn(this, "Button_ConfigOtras", QStringLiteral("Otras Configuraciones"), 200, 185, 275, 43, 20);
    Button_Actualizaciones = klov::botonEn(this, "Button_Actualizaciones", QStringLiteral("Actualizaciones"), 200, 235, 275, 43, 20);
    Button_TesteoComponentes = klov::botonEn(this, "Button_TesteoComponentes", QStringLiteral("Testeo de Componentes"), 200, 285, 275, 43, 20);
    Button_VolverMunuPrin = klov::botonEn(this, "Button_VolverMunuPrin", QStringLiteral("Volver a Menú Principal"), 200, 353, 275, 49, 20);
    // Each call puts the second button right after the first, so the chain has to run from top to
    // bottom to give the order seen on screen.
    setTabOrder(Button_ConfigUso, ButtonConfigRed);
    setTabOrder(ButtonConfigRed, Button_ConfigOtras);
    setTabOrder(Button_ConfigOtras, Button_Actualizaciones);
    setTabOrder(Button_Actualizaciones, Button_TesteoComponentes);
    setTabOrder(Button_TesteoComponentes, Button_VolverMunuPrin);

    // Qt does not support exceptions passing through signal delivery, and these handlers open
    // windows that can throw, so they go through the guarded connection. The return button only
    // clears a flag and accepts, and is connected plainly.
    klov::conectarProtegido(Button_ConfigUso, &QPushButton::clicked, this, &TFormConfiguracion::Button_ConfigUsoClick);
    klov::conectarProtegido(ButtonConfigRed, &QPushButton::clicked, this, &TFormConfiguracion::ButtonConfigRedClick);
    klov::conectarProtegido(Button_ConfigOtras, &QPushButton::clicked, this, &TFormConfiguracion::Button_ConfigOtrasClick);
    klov::conectarProtegido(Button_Actualizaciones, &QPushButton::clicked, this, &TFormConfiguracion::Button_ActualizacionesClick);
    klov::conectarProtegido(Button_TesteoComponentes, &QPushButton::clicked, this, &TFormConfiguracion::Button_TesteoComponentesClick);
    connect(Button_VolverMunuPrin, &QPushButton::clicked, this, &TFormConfiguracion::Button_VolverMunuPrinClick);
}

void TFormConfiguracion::Button_ConfigUsoClick()
{
    // The new window belongs to the owner of the menu, not to the menu itself.
    abrir<TFrConfigUso>(parentWidget());
    // Has to follow the modal call: the labels depend on settings the user may just have changed.
    klov::ACTUALIZARUSUARIOPRINCIPAL();
}

void TFormConfiguracion::ButtonConfigRedClick()
{
    abrir<TFrConfigRed>(parentWidget());
}

void TFormConfiguracion::Button_ConfigOtrasClick()
{
    abrir<TFrConfigOtras>(parentWidget());
}

void TFormConfiguracion::Button_ActualizacionesClick()
{
    abrir<TFrConfigActualizacion>(parentWidget());
}

void TFormConfiguracion::Button_TesteoComponentesClick()
{
    {
        // Declared before the receiver scope, so on leaving the block the registration ends first
        // and the window is freed after it. Swapping the two would leave the link with a pointer
        // to a freed window.
        auto ventana = std::make_unique<TFrTesteoComponentes>(parentWidget());
        // The panel link delivers to the check from before it is shown until it is freed.
        klov::PanelReceiverScope receptor(klov::PanelReceiver::TesteoComponentes, ventana.get());
        // Switched on once the receiver is registered and just before the window is shown.
        klov::PANELLINK.MODOTESTEOCOMPONENTES = true;
        try {
            klov::mostrarVentanaModal(*ventana);
        } catch (...) {
            // The line after the block is not reached when an error leaves the window, so the flag
            // is cleared here before the error goes on to the caller.
            klov::PANELLINK.MODOTESTEOCOMPONENTES = false;
            throw;
        }
    }
    // On the normal path the mode ends after the receiver and the window are both gone.
    klov::PANELLINK.MODOTESTEOCOMPONENTES = false;
}

void TFormConfiguracion::Button_VolverMunuPrinClick()
{
    // Cleared again here, so leaving through this button ends the mode whatever happened before.
    klov::PANELLINK.MODOTESTEOCOMPONENTES = false;
    accept();
}

// QDialog sends both Escape and a window close request through reject(). With an empty body,
// accept() in the return button's handler is the way out of the menu.
void TFormConfiguracion::reject()
{
}

namespace klov {

void ACTUALIZARUSUARIOPRINCIPAL()
{
    if (FormPrincipal)
        ACTUALIZARUSUARIOPRINCIPAL(FormPrincipal->LabelUsuario, FormPrincipal->LabelTituUsuario);
}

void ACTUALIZARUSUARIOPRINCIPAL(QLabel *LabelUsuario, QLabel *LabelTituUsuario)
{
    // Either condition is enough to empty the labels. USONOFUERADELINEA is true for on-line use,
    // so its negation means the station works off-line.
    if (MDIPRINCIPAL.MODEUSO != QStringLiteral("Gestión Quvo Web") || !CONFIGURACION.USONOFUERADELINEA) {
        LabelUsuario->setText(QString());
        LabelTituUsuario->hide();
    } else if (!CONFIGURACION.USUARIO_QUVOWEB.isEmpty()) {
        LabelUsuario->setText(CONFIGURACION.USUARIO_QUVOWEB);
        LabelTituUsuario->show();
    }
}

} // namespace klov

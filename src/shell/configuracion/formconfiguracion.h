#pragma once
// Settings menu TFormConfiguracion: one button per settings window and the panel component
// check. The menu holds no settings of its own; each button shows its window modally and
// returns here when it closes.
#include <QDialog>

class QLabel;
class QPushButton;

class TFormConfiguracion : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfiguracion(QWidget *owner = nullptr);

    QPushButton *Button_ConfigUso = nullptr;
    QPushButton *ButtonConfigRed = nullptr;
    QPushButton *Button_ConfigOtras = nullptr;
    QPushButton *Button_Actualizaciones = nullptr;
    QPushButton *Button_TesteoComponentes = nullptr;
    QPushButton *Button_VolverMunuPrin = nullptr;

public slots:
    void Button_ConfigUsoClick();
    void ButtonConfigRedClick();
    void Button_ConfigOtrasClick();
    void Button_ActualizacionesClick();
    void Button_TesteoComponentesClick();
    void Button_VolverMunuPrinClick();

protected:
    void reject() override; // Escape does not close the menu
};

namespace klov {
// Brings the main window's web-user labels in line with the settings (after the usage settings
// window closed): not web mode or off-line use -> user emptied, title hidden; web mode on-line
// with a user -> user shown with its title; web mode on-line without a user -> unchanged.
// Does nothing when there is no main window.
void ACTUALIZARUSUARIOPRINCIPAL();
void ACTUALIZARUSUARIOPRINCIPAL(QLabel *LabelUsuario, QLabel *LabelTituUsuario);
} // namespace klov

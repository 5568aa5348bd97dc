#pragma once
// Bar adjustment of the response-speed display: width of the four black bars and the gap between
// them, previewed as the attention and reactions tests draw them, stored in the settings
// AJUSTEBARRASTESTANCHO / AJUSTEBARRASTESTESPACIO and in the file "ajustebarrastest".
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace klov {
class PanelPintado;
// Left edge of bar k (0..3) in the 554-pixel preview for bar width a and gap b.
int XBARRA(int a, int b, int k);
} // namespace klov

class TForm_AjusteBarrasTest : public QDialog {
    Q_OBJECT
public:
    explicit TForm_AjusteBarrasTest(QWidget *owner = nullptr);

    klov::PanelPintado *panel_Estimulo = nullptr;
    QLabel *Label1 = nullptr;
    QSpinBox *SpinEdit_Espacio = nullptr;
    QLabel *Label2 = nullptr;
    QSpinBox *SpinEdit_AnchoBarra = nullptr;
    QPushButton *Button_Aceptar = nullptr;
    QPushButton *Button_ResetValores = nullptr;

    // Runs on every activation: the spin edits take the current settings.
    void FormActivate();

public slots:
    void Button_AceptarClick();
    void Button_ResetValoresClick();

protected:
    bool event(QEvent *e) override;
};

#pragma once
// Test selection window: after entry by hand the operator chooses the tests; the window works
// directly on the six test flags. Answers through DATOSOK and CANCELARPRUEBA.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class TFormListaPruebas : public QDialog {
    Q_OBJECT
public:
    explicit TFormListaPruebas(QWidget *owner = nullptr);

    QCheckBox *CheckBox_Todas = nullptr;
    QLabel *LabelRealizarTodas = nullptr;
    QCheckBox *CheckBox_Atencion = nullptr;
    QCheckBox *CheckBox_Reaccion = nullptr;
    QCheckBox *CheckBox_Frenado = nullptr;
    QCheckBox *CheckBox_Bimanual = nullptr;
    QCheckBox *CheckBox_BimanualGruesa = nullptr;
    QCheckBox *CheckBox_Percepcion = nullptr;
    QLabel *LabelNota = nullptr;
    QPushButton *ButtonAceptar = nullptr;
    QPushButton *Button_VolverAlMenu = nullptr;

public slots:
    void FormCreate();
    void CheckBox_TodasChange();
    void LabelRealizarTodasClick();
    void ButtonAceptarClick();
    void Button_VolverAlMenuClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override; // Escape does not close the window
};

#pragma once
// About box: model, software version, panel serial number and the next internal exam number,
// filled when the box is created.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormAcerca : public QDialog {
    Q_OBJECT
public:
    explicit TFormAcerca(QWidget *owner = nullptr);

    QLineEdit *Edit_Modelo = nullptr;
    QLineEdit *Edit_versoft = nullptr;
    QLineEdit *Edit_verPanel = nullptr;
    QLineEdit *Edit_NumExamRealizados = nullptr;
    QPushButton *Button_VolverMenuPrin = nullptr;

public slots:
    void FormCreate();
    void Button_VolverMenuPrinClick();

protected:
    void reject() override {}
};

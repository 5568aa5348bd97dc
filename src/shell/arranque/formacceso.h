#pragma once
// Start-up access window TFormPassworInicialApp: the operator types the access code (setting
// CLAVE_INICIALAPP). A right code (blanks at both ends ignored, case-sensitive) is stored in
// PRINCIPAL.PASSWOR_INICIALAPP and closes the window; a wrong one empties the field. Esc does not
// close it; closing it by other means leaves the code unaccepted.
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TFormPassworInicialApp : public QDialog {
    Q_OBJECT
public:
    TFormPassworInicialApp(const QString &clave, QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *Edit_pass = nullptr;
    QPushButton *Button_pass = nullptr;

    void Button_passClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_clave;
};

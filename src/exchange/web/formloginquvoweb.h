#pragma once
// Web login window TFormLoginQuvoWeb: the operator enters the station's web account. A login
// that the web system accepts stores it (USUARIO_QUVOWEB, PASSWORD_QUVOWEB, "configuracion.txt"),
// sets LOGIN_OK and closes the window; a refused one empties the stored account and the window
// stays open. The window has no close control of its own.
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class TFormLoginQuvoWeb : public QDialog {
    Q_OBJECT
public:
    explicit TFormLoginQuvoWeb(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QFrame *Shape1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit_Usuario = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Edit_pass = nullptr;
    QPushButton *Button_pass = nullptr;

    void FormCreate();
    void Button_passClick();
    // The account check of the stored account, with this window's connection message.
    bool VERIFICARUSUARIOQUVOWEB();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

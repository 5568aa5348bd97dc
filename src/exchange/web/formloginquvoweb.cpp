/*
 * Shows a centred login panel, checks the typed account against the web system and leaves the
 * outcome in INTERCAMBIO.LOGIN_OK. The constructor builds the controls and then calls FormCreate,
 * which resets the flag and fills the fields from CONFIGURACION. A click on the button, or Enter
 * in the password field, runs Button_passClick. That method copies the fields into CONFIGURACION
 * before the check, because the check reads the account from there.
 */
#include "exchange/web/formloginquvoweb.h"

#include "core/servicios.h"
#include "exchange/web/webquvo.h"
#include "platform/dialogs.h"
#include "core/configuracion.h"

#include <QKeyEvent>
#include <QStyle>

using klov::CONFIGURACION;
using klov::INTERCAMBIO;

TFormLoginQuvoWeb::TFormLoginQuvoWeb(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLoginQuvoWeb"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(800, 600);
    // The class name as selector limits the grey to the dialog itself; a bare background rule
    // would also reach the child controls.
    setStyleSheet(QStringLiteral("TFormLoginQuvoWeb { background: #c0c0c0; }"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 329, 184);
    // A plain child widget does not paint its Window colour unless auto-fill is on, so the white
    // set below depends on this.
    Panel1->setAutoFillBackground(true);
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(p);

    Shape1 = new QFrame(Panel1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(6, 6, 317, 172);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(2);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(148, 14, 33, 33);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(33, 33));

    Label2 = new QLabel(QStringLiteral("Usuario Quvo Web: "), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(20, 62);
    Edit_Usuario = new QLineEdit(Panel1);
    Edit_Usuario->setObjectName(QStringLiteral("Edit_Usuario"));
    Edit_Usuario->setGeometry(150, 58, 158, 23);

    Label1 = new QLabel(QStringLiteral("Contraseña: "), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(20, 98);
    Edit_pass = new QLineEdit(Panel1);
    Edit_pass->setObjectName(QStringLiteral("Edit_pass"));
    Edit_pass->setGeometry(150, 94, 158, 23);
    Edit_pass->setEchoMode(QLineEdit::Password);
    Edit_pass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Both fields are filtered so that eventFilter gets Enter before the field or the dialog can
    // act on it.
    Edit_pass->installEventFilter(this);
    Edit_Usuario->installEventFilter(this);

    Button_pass = new QPushButton(QStringLiteral("Login"), Panel1);
    Button_pass->setObjectName(QStringLiteral("Button_pass"));
    Button_pass->setGeometry(233, 134, 75, 25);
    connect(Button_pass, &QPushButton::clicked, this, &TFormLoginQuvoWeb::Button_passClick);

    setTabOrder(Edit_Usuario, Edit_pass);
    setTabOrder(Edit_pass, Button_pass);
    // Has to come after the controls are built, since it moves Panel1 and writes into both fields.
    FormCreate();
    Edit_Usuario->setFocus();
}

// At the initial 800 by 600 the panel lands at x = (800 - 329) / 2 = 235 and y = (600 - 184) / 2 =
// 208. Creating the window also drops an earlier LOGIN_OK, which stays false until a login
// succeeds.
void TFormLoginQuvoWeb::FormCreate()
{
    Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
    INTERCAMBIO.LOGIN_OK = false;
    Edit_Usuario->setText(CONFIGURACION.USUARIO_QUVOWEB);
    Edit_pass->setText(CONFIGURACION.PASSWORD_QUVOWEB);
}

void TFormLoginQuvoWeb::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shown maximized: keep the panel in the middle of the final size.
    Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
}

// Reads CONFIGURACION, not the edit fields: text typed since the last click has no effect on the
// result.
bool TFormLoginQuvoWeb::VERIFICARUSUARIOQUVOWEB()
{
    return klov::web::verificarUsuario(CONFIGURACION.USUARIO_QUVOWEB, CONFIGURACION.PASSWORD_QUVOWEB, true);
}

void TFormLoginQuvoWeb::Button_passClick()
{
    CONFIGURACION.USUARIO_QUVOWEB = Edit_Usuario->text();
    CONFIGURACION.PASSWORD_QUVOWEB = Edit_pass->text();
    if (VERIFICARUSUARIOQUVOWEB()) {
        INTERCAMBIO.LOGIN_OK = true;
        // A failed save is only reported. The login still counts, with the account held in memory.
        if (!klov::GUARDARCONFIG())
            klov::Dialogs::message(QStringLiteral("No se pudo guardar la configuración."), this);
        // accept() closes the dialog but does not leave this method, so the call below still runs.
        accept();
        // The account was accepted by the web system: it is connected for the patient list, and
        // what the start-up's second step runs follows when it has not run yet.
        klov::SERVIDORWEBCONECTADO();
        return;
    }
    // Only the account in CONFIGURACION is emptied; the fields keep their text, so the operator
    // can correct it and try again.
    CONFIGURACION.USUARIO_QUVOWEB.clear();
    CONFIGURACION.PASSWORD_QUVOWEB.clear();
    INTERCAMBIO.LOGIN_OK = false;
    klov::Dialogs::message(QStringLiteral("Error en el ingreso de Usuario y/o Contraseña..."), this);
}

// Enter in the password field logs in, while in the user field it is swallowed. Returning true
// stops the key there; other events go on to the normal handling.
bool TFormLoginQuvoWeb::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == Edit_pass)
                Button_passClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormLoginQuvoWeb::keyPressEvent(QKeyEvent *event)
{
    // No close control: Esc does not reject the window, Enter elsewhere does nothing.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

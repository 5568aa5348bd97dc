/*
 * Modal, frameless password dialog that accepts only text equal to the code handed to its
 * constructor. The Ingresar button and Enter in the field both end in Button_passClick, which
 * compares, stores the text and accepts, or clears the field for another try. Keys reach the
 * edit's event filter first and the dialog's keyPressEvent last, so the two handlers share the
 * treatment of Enter.
 */
#include "shell/arranque/formacceso.h"

#include "shell/principal/formprincipal.h"

#include <QKeyEvent>
#include <QStyle>

TFormPassworInicialApp::TFormPassworInicialApp(const QString &clave, QWidget *parent) : QDialog(parent), m_clave(clave)
{
    setObjectName(QStringLiteral("FormPassworInicialApp"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    resize(297, 201);
    // The type selector keeps the grey to the dialog itself; a bare rule would cascade to the
    // child widgets.
    setStyleSheet(QStringLiteral("TFormPassworInicialApp { background: #c0c0c0; }"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 285, 138);
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setLineWidth(2);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(124, 15, 33, 33);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(33, 33));

    auto *etiqueta = new QLabel(QStringLiteral("Contraseña: "), Panel1);
    etiqueta->setObjectName(QStringLiteral("Label1"));
    etiqueta->move(20, 65);

    Edit_pass = new QLineEdit(Panel1);
    Edit_pass->setObjectName(QStringLiteral("Edit_pass"));
    Edit_pass->setGeometry(112, 63, 148, 23);
    Edit_pass->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*".
    Edit_pass->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Without the filter, Enter typed here would travel up to keyPressEvent, which swallows it,
    // and nothing would be checked.
    Edit_pass->installEventFilter(this);

    Button_pass = new QPushButton(QStringLiteral("Ingresar"), Panel1);
    Button_pass->setObjectName(QStringLiteral("Button_pass"));
    Button_pass->setGeometry(185, 92, 75, 25);
    // Lets Enter press the button while it has the focus, so the key is used before it gets to
    // keyPressEvent.
    Button_pass->setAutoDefault(true);
    connect(Button_pass, &QPushButton::clicked, this, &TFormPassworInicialApp::Button_passClick);

    setTabOrder(Edit_pass, Button_pass);
    Edit_pass->setFocus();
}

void TFormPassworInicialApp::Button_passClick()
{
    const QString t = Edit_pass->text().trimmed();
    if (t == m_clave) {
        klov::PRINCIPAL.PASSWOR_INICIALAPP = t;
        accept();
        return;
    }
    Edit_pass->clear();
}

bool TFormPassworInicialApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit_pass && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Button_passClick();
            // True ends the event here, so one Enter means one check.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPassworInicialApp::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the window (QDialog would reject it); Enter outside the edit neither.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormPassworInicialApp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A 285x138 panel in the initial 297x201 window lands at (6, 31), replacing the (0, 0) set in
    // the constructor.
    Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
}

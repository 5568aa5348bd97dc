/*
 * Lets the operator choose which of six tests to run and keeps the choice directly in the flags of
 * klov::MDIPRINCIPAL. The constructor builds a fixed layout with every test selected, connects
 * each box to its flag and then calls FormCreate to bring the flags in line with the boxes. The
 * master box switches the whole group on or off, and the single boxes can be changed only while it
 * is off. Accepting needs at least one flag set; both ways out leave their answer in DATOSOK, and
 * cancelling also sets CANCELARPRUEBA.
 */
#include "shell/sesion/formlistapruebas.h"
#include "platform/ventanas.h"

#include "platform/dialogs.h"
#include "core/mdiprincipal.h"

#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

namespace {

// Creates a test box already checked and disabled, which matches the master box starting checked.
// The caller connects the signals afterwards, so setChecked here reaches no handler.
QCheckBox *caja(QWidget *parent, const char *name, const QString &caption, int x, int y)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->move(x, y);
    c->adjustSize();
    c->setChecked(true);
    c->setEnabled(false);
    return c;
}

// Changes only the text role of the label's own palette, so the other colours it has stay as they
// are.
void colorTexto(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

} // namespace

TFormListaPruebas::TFormListaPruebas(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormListaPruebas"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(685, 456);
    klov::centrarEnPantalla(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(23);
    setFont(f);

    CheckBox_Todas = new QCheckBox(this);
    CheckBox_Todas->setObjectName(QStringLiteral("CheckBox_Todas"));
    CheckBox_Todas->move(164, 28);
    CheckBox_Todas->adjustSize();
    CheckBox_Todas->setChecked(true);

    LabelRealizarTodas = new QLabel(QStringLiteral("Realizar Todas Las Pruebas"), this);
    LabelRealizarTodas->setObjectName(QStringLiteral("LabelRealizarTodas"));
    LabelRealizarTodas->move(190, 31);
    LabelRealizarTodas->adjustSize();
    LabelRealizarTodas->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the click on this text is picked up in eventFilter.
    LabelRealizarTodas->installEventFilter(this);

    CheckBox_Atencion = caja(this, "CheckBox_Atencion", QStringLiteral("Atención Concentrada"), 235, 65);
    CheckBox_Reaccion = caja(this, "CheckBox_Reaccion", QStringLiteral("Reacciónes Multiples"), 235, 96);
    CheckBox_Frenado = caja(this, "CheckBox_Frenado", QStringLiteral("Reacción al Frenado"), 235, 128);
    CheckBox_Bimanual = caja(this, "CheckBox_Bimanual", QStringLiteral("Bimanual"), 235, 159);
    CheckBox_BimanualGruesa = caja(this, "CheckBox_BimanualGruesa", QStringLiteral("Bimanual Gruesa"), 235, 190);
    CheckBox_Percepcion = caja(this, "CheckBox_Percepcion", QStringLiteral("Percepción de la Velocidad"), 235, 221);

    // The note starts as 35 blanks and has a fixed size, so CheckBox_TodasChange can swap its text
    // without moving anything.
    LabelNota = new QLabel(QString(35, QLatin1Char(' ')), this);
    LabelNota->setObjectName(QStringLiteral("LabelNota"));
    LabelNota->move(235, 253);
    LabelNota->resize(440, 28);
    QFont nota = LabelNota->font();
    nota.setPixelSize(16);
    LabelNota->setFont(nota);

    ButtonAceptar = new QPushButton(QStringLiteral("Iniciar Pruebas"), this);
    ButtonAceptar->setObjectName(QStringLiteral("ButtonAceptar"));
    ButtonAceptar->setGeometry(66, 287, 210, 48);
    // Push buttons in a QDialog are auto-default; turning that off keeps Enter from pressing one
    // of them by accident.
    ButtonAceptar->setAutoDefault(false);

    Button_VolverAlMenu = new QPushButton(QStringLiteral("Cancelar Pruebas"), this);
    Button_VolverAlMenu->setObjectName(QStringLiteral("Button_VolverAlMenu"));
    Button_VolverAlMenu->setGeometry(354, 287, 259, 48);
    Button_VolverAlMenu->setAutoDefault(false);

    // The lambdas capture the global object behind this reference, not a local copy, so they stay
    // valid after the constructor returns.
    auto &m = klov::MDIPRINCIPAL;
    connect(CheckBox_Todas, &QCheckBox::toggled, this, &TFormListaPruebas::CheckBox_TodasChange);
    connect(CheckBox_Atencion, &QCheckBox::toggled, this, [&m](bool on) { m.HACERATENCION = on; });
    connect(CheckBox_Reaccion, &QCheckBox::toggled, this, [&m](bool on) { m.HACERREACCIONES = on; });
    connect(CheckBox_Frenado, &QCheckBox::toggled, this, [&m](bool on) { m.HACERFRENADO = on; });
    connect(CheckBox_Bimanual, &QCheckBox::toggled, this, [&m](bool on) { m.HACERBIMANUAL = on; });
    connect(CheckBox_BimanualGruesa, &QCheckBox::toggled, this, [&m](bool on) { m.HACERBIMANUALGRUESA = on; });
    connect(CheckBox_Percepcion, &QCheckBox::toggled, this, [&m](bool on) { m.HACERPERCEPCION = on; });
    connect(ButtonAceptar, &QPushButton::clicked, this, &TFormListaPruebas::ButtonAceptarClick);
    connect(Button_VolverAlMenu, &QPushButton::clicked, this, &TFormListaPruebas::Button_VolverAlMenuClick);

    CheckBox_Todas->setFocus();
    FormCreate();
}

// Sets the flags without touching the boxes, so it fits only while all boxes are checked, as they
// are when the constructor calls it.
void TFormListaPruebas::FormCreate()
{
    auto &m = klov::MDIPRINCIPAL;
    m.HACERATENCION = true;
    m.HACERREACCIONES = true;
    m.HACERFRENADO = true;
    m.HACERBIMANUAL = true;
    m.HACERBIMANUALGRUESA = true;
    m.HACERPERCEPCION = true;
}

// Applies the master state to the group. Unchecking it enables the six boxes but also clears them,
// so the operator starts from no test and must pick at least one.
void TFormListaPruebas::CheckBox_TodasChange()
{
    auto &m = klov::MDIPRINCIPAL;
    const bool todas = CheckBox_Todas->isChecked();
    for (QCheckBox *c : {CheckBox_Atencion, CheckBox_Reaccion, CheckBox_Frenado, CheckBox_Bimanual,
                         CheckBox_BimanualGruesa, CheckBox_Percepcion}) {
        c->setEnabled(!todas);
        c->setChecked(todas);
    }
    // setChecked emits toggled only when a box really changes. Writing the flags here as well
    // makes them right even for boxes that were already in the wanted state.
    m.HACERATENCION = todas;
    m.HACERREACCIONES = todas;
    m.HACERFRENADO = todas;
    m.HACERBIMANUAL = todas;
    m.HACERBIMANUALGRUESA = todas;
    m.HACERPERCEPCION = todas;
    if (todas) {
        colorTexto(LabelRealizarTodas, Qt::black);
        LabelNota->setText(QString(35, QLatin1Char(' ')));
    } else {
        colorTexto(LabelRealizarTodas, QColor(170, 170, 170));
        LabelNota->setText(QStringLiteral("(*) Debe seleccionar Una ó mas Pruebas."));
    }
}

void TFormListaPruebas::LabelRealizarTodasClick()
{
    // Goes through the box rather than the flags, so its toggled signal runs CheckBox_TodasChange
    // just as a direct click does.
    CheckBox_Todas->setChecked(!CheckBox_Todas->isChecked());
}

// Checks the flags, not the boxes. With none set the window stays open after the message and
// DATOSOK is left unchanged.
void TFormListaPruebas::ButtonAceptarClick()
{
    auto &m = klov::MDIPRINCIPAL;
    if (m.HACERATENCION || m.HACERREACCIONES || m.HACERFRENADO || m.HACERBIMANUAL
        || m.HACERBIMANUALGRUESA || m.HACERPERCEPCION) {
        m.DATOSOK = true;
        accept();
    } else {
        klov::Dialogs::message(QStringLiteral("Seleccione Una o Mas Pruebas!!!!"), this);
    }
}

void TFormListaPruebas::Button_VolverAlMenuClick()
{
    auto &m = klov::MDIPRINCIPAL;
    m.CANCELARPRUEBA = true;
    m.DATOSOK = false;
    // Uses done() because reject() is overridden to do nothing and would leave the window open.
    done(QDialog::Rejected);
}

bool TFormListaPruebas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabelRealizarTodas && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            LabelRealizarTodasClick();
            // Consumes the release; other buttons and events go on to QDialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape and the default close handling of QDialog both end in reject(), so the empty body keeps
// the window open for either.
void TFormListaPruebas::reject()
{
    // No border and no close handler: the window is left only through its two buttons.
}

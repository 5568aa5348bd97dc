/*
 * Builds and places the station's fixed-layout windows, and runs them modally through one
 * replaceable function. Dialogs are sized first by prepararVentana, then filled with labels and
 * buttons at pixel positions, and shown by mostrarVentanaModal. Maximized windows also get a
 * TapaVentanas child, which follows their show and hide events to release the images of the
 * windows underneath and repaint them afterwards.
 */
#include "platform/ventanas.h"

#include "platform/dialogs.h"

#include <QApplication>
#include <QBackingStore>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QValidator>
#include <QStyleOptionComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace klov {

namespace {
// Never answers Intermediate, so a line edit refuses a wrong key at once. Empty text is
// Acceptable, and a maximo of 0 or less means no length limit. With maximo 3, "123" passes while
// "1234" and "12a" are Invalid.
class ValidadorDigitos : public QValidator {
public:
    ValidadorDigitos(QObject *parent, int maximo) : QValidator(parent), m_maximo(maximo) {}
    State validate(QString &texto, int &) const override
    {
        return (m_maximo <= 0 || texto.size() <= m_maximo) && sonDigitos(texto) ? Acceptable : Invalid;
    }

private:
    int m_maximo;
};
} // namespace

bool sonDigitos(QStringView texto)
{
    // Compares with '0' to '9' because QChar::isDigit also takes the digits of other scripts.
    // Empty text counts as all digits.
    return std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QValidator *validadorDigitos(QObject *parent, int maximo)
{
    return new ValidadorDigitos(parent, maximo);
}

namespace {
std::function<int(QDialog &)> &mostrarSeam()
{
    static std::function<int(QDialog &)> f;
    return f;
}

QFont arial(int px, bool negrita = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(px);
    f.setBold(negrita);
    return f;
}
} // namespace

void prepararVentana(QDialog *ventana, const char *nombre, int ancho, int alto)
{
    ventana->setObjectName(QString::fromLatin1(nombre));
    // Changing the flags hides a window already on screen, so this belongs before the first show.
    ventana->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    ventana->setFixedSize(ancho, alto);
    ventana->setAutoFillBackground(true);
    QPalette pal = ventana->palette();
    pal.setColor(QPalette::Window, Qt::white);
    ventana->setPalette(pal);
    ventana->setFont(arial(13));
    if (QScreen *s = QGuiApplication::primaryScreen())
        ventana->move(s->geometry().center() - QPoint(ancho / 2, alto / 2));
}

QLabel *tituloVentana(QWidget *ventana, const QString &texto, int top, int px)
{
    auto *l = new QLabel(texto, ventana);
    l->setObjectName(QStringLiteral("Label_Titulo"));
    l->setFont(arial(px, true));
    l->adjustSize();
    // Centring reads both widths: the window must have its final size by now, and the label must
    // have been adjusted to its bold font.
    l->move((ventana->width() - l->width()) / 2, top);
    return l;
}

QPushButton *botonEn(QWidget *parent, const char *nombre, const QString &texto, int x, int y, int w, int h, int px)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nombre));
    if (px > 0)
        b->setFont(arial(px));
    b->setGeometry(x, y, w, h);
    // Inside a QDialog a push button is auto-default, and Enter typed in a field could press it.
    b->setAutoDefault(false);
    return b;
}

// Shrinks the list's font one pixel at a time until the widest text fits the field or 8 px is
// reached; it never grows it back. Items added later are not measured unless passed in extra. From
// 13 px, a text that first fits at 11 px leaves the font at 11.
void ajustarListaATextos(QComboBox *lista, const QStringList &extra)
{
    QStringList textos = extra;
    for (int i = 0; i < lista->count(); ++i)
        textos << lista->itemText(i);
    if (lista->lineEdit())
        textos << lista->lineEdit()->placeholderText();
    else
        textos << lista->placeholderText();
    QStyleOptionComboBox opcion;
    opcion.initFrom(lista);
    opcion.editable = lista->isEditable();
    opcion.frame = lista->hasFrame();
    // The text field, less the line edit's own margins on both sides.
    const int ancho = lista->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, lista).width() - 6;
    QFont f = lista->font();
    // A font sized in points reports a pixel size of -1, so the count starts from its height
    // instead.
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontMetrics(f).height();
    auto masAncho = [&] {
        const QFontMetrics m(f);
        int w = 0;
        for (const QString &t : textos)
            w = qMax(w, m.horizontalAdvance(t));
        return w;
    };
    while (px > 8 && masAncho() > ancho)
        f.setPixelSize(--px);
    lista->setFont(f);
}

QLabel *etiquetaEn(QWidget *parent, const char *nombre, const QString &texto, int x, int y, int px)
{
    auto *l = new QLabel(texto, parent);
    if (nombre)
        l->setObjectName(QString::fromLatin1(nombre));
    if (px > 0)
        l->setFont(arial(px));
    l->move(x, y);
    l->adjustSize();
    return l;
}

int mostrarVentanaModal(QDialog &ventana)
{
    // A function set through setMostrarVentanaModal takes the place of exec, and its result is
    // returned as the dialog's.
    if (mostrarSeam())
        return mostrarSeam()(ventana);
    return ventana.exec();
}

void protegido(QWidget *parent, const std::function<void()> &handler)
{
    // Stops exceptions derived from std::exception from leaving a Qt event handler; other types
    // pass through.
    try {
        handler();
    } catch (const std::exception &e) {
        Dialogs::message(QString::fromUtf8(e.what()), parent, QStringLiteral("Error"));
    }
}

void setMostrarVentanaModal(std::function<int(QDialog &)> mostrar)
{
    mostrarSeam() = std::move(mostrar);
}

namespace {
QRect areaDisponible(QWidget *ventana)
{
    // Without a screen the result is a null QRect, which callers detect with isValid.
    QScreen *pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    return pantalla ? pantalla->availableGeometry() : QRect();
}

// A full-screen window, once shown, has the windows it wholly covers give back their window images
// (one screen of pixels each) and hold their paints, whether asked by the program or by the
// display: nothing of them can be seen meanwhile. Hidden or gone, it gives back its own image and
// has them repainted at once: the paint finds the image smaller than the window, makes it whole
// again and paints all of the window into it before it is shown.
class TapaVentanas : public QObject {
public:
    explicit TapaVentanas(QWidget *ventana) : QObject(ventana), m_ventana(ventana)
    {
        setObjectName(QString::fromLatin1(kNombre));
        ventana->installEventFilter(this);
    }
    static constexpr const char *kNombre = "TapaVentanas";
    ~TapaVentanas() override { destapar(); }

    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        // Returning true swallows the event. The widget receives UpdateRequest and its native
        // window Expose, hence the filter on both; other events pass.
        if (objeto != m_ventana) // a covered window or its native window
            return evento->type() == QEvent::UpdateRequest || evento->type() == QEvent::Expose;
        if (evento->type() == QEvent::Show)
            tapar();
        else if (evento->type() == QEvent::Hide)
            destapar();
        return false;
    }

private:
    // Guarded pointers, since a covered window may be destroyed before it is uncovered.
    struct Tapada {
        QPointer<QWidget> ventana;
        QPointer<QWindow> nativa;
    };

    void tapar()
    {
        const QRect tapa = m_ventana->frameGeometry();
        for (QWidget *otra : QApplication::topLevelWidgets()) {
            QBackingStore *imagen = otra->backingStore();
            // A window sticking out even partly keeps its image, because some of it can still be
            // seen. One with no image yet has nothing to release.
            if (otra == m_ventana || !otra->isVisible() || !imagen || !tapa.contains(otra->frameGeometry()))
                continue;
            // A second Show without a Hide between must not record the same window twice.
            if (std::any_of(m_tapadas.cbegin(), m_tapadas.cend(), [otra](const Tapada &t) { return t.ventana == otra; }))
                continue;
            Tapada t{otra, otra->windowHandle()};
            otra->installEventFilter(this);
            if (t.nativa)
                t.nativa->installEventFilter(this);
            imagen->resize(QSize(1, 1));
            m_tapadas << t;
        }
    }
    void destapar()
    {
        // The list is emptied before repainting, so a nested call, or the destructor after a Hide,
        // finds nothing left to do.
        const QList<Tapada> tapadas = std::exchange(m_tapadas, {});
        if (QBackingStore *propia = m_ventana->backingStore(); propia && !tapadas.isEmpty() && !m_ventana->isVisible())
            propia->resize(QSize(1, 1));
        for (const Tapada &t : tapadas) {
            if (t.nativa)
                t.nativa->removeEventFilter(this);
            if (!t.ventana)
                continue;
            // Left in place, the filter would go on holding the window's later updates.
            t.ventana->removeEventFilter(this);
            if (!t.ventana->isVisible())
                continue;
            // A first showing held while covered: the display shows the window already.
            if (t.nativa && t.nativa->isExposed())
                t.ventana->setAttribute(Qt::WA_Mapped);
            t.ventana->repaint();
        }
    }

    QWidget *m_ventana;
    QList<Tapada> m_tapadas;
};

} // namespace

void maximizarEnPantalla(QWidget *ventana)
{
    const QRect area = areaDisponible(ventana);
    if (area.isValid())
        ventana->setGeometry(area);
    ventana->setWindowState(ventana->windowState() | Qt::WindowMaximized);
    // One cover per window, however often this is called. It acts on the Show event, so it must be
    // attached before the window is shown.
    if (!ventana->findChild<QObject *>(QString::fromLatin1(TapaVentanas::kNombre), Qt::FindDirectChildrenOnly))
        new TapaVentanas(ventana);
}

void centrarEnPantalla(QWidget *ventana)
{
    const QRect area = areaDisponible(ventana);
    if (!area.isValid())
        return;
    // Uses the size without any frame. A 400x200 window in an 800x480 area at the origin lands at
    // (200, 140).
    QRect r(QPoint(0, 0), ventana->size());
    r.moveCenter(area.center());
    ventana->move(r.topLeft());
}

} // namespace klov

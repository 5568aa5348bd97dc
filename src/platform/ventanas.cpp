#include "platform/ventanas.h"

#include "platform/dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace klov {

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
    b->setAutoDefault(false);
    return b;
}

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
    if (mostrarSeam())
        return mostrarSeam()(ventana);
    return ventana.exec();
}

void protegido(QWidget *parent, const std::function<void()> &handler)
{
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
    QScreen *pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    return pantalla ? pantalla->availableGeometry() : QRect();
}
} // namespace

void maximizarEnPantalla(QWidget *ventana)
{
    const QRect area = areaDisponible(ventana);
    if (area.isValid())
        ventana->setGeometry(area);
    ventana->setWindowState(ventana->windowState() | Qt::WindowMaximized);
}

void centrarEnPantalla(QWidget *ventana)
{
    const QRect area = areaDisponible(ventana);
    if (!area.isValid())
        return;
    QRect r(QPoint(0, 0), ventana->size());
    r.moveCenter(area.center());
    ventana->move(r.topLeft());
}

} // namespace klov

#include "platform/ventanas.h"

#include "platform/dialogs.h"

#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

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

} // namespace klov

#include "platform/ventanas.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace klov {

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

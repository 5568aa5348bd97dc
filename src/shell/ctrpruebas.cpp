#include "shell/ctrpruebas.h"

#include "platform/daylog.h"
#include "shell/mdiprincipal.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <map>

namespace klov {

namespace {
std::map<int, FabricaPrueba> &registro()
{
    static std::map<int, FabricaPrueba> r;
    return r;
}
MostrarModal &mostrar()
{
    static MostrarModal m;
    return m;
}
} // namespace

bool registrarPrueba(int paso, FabricaPrueba fabrica)
{
    registro()[paso] = std::move(fabrica);
    return true;
}

const FabricaPrueba *fabricaPrueba(int paso)
{
    auto it = registro().find(paso);
    return it == registro().end() ? nullptr : &it->second;
}

void quitarPrueba(int paso)
{
    registro().erase(paso);
}

void setMostrarModal(MostrarModal m)
{
    mostrar() = std::move(m);
}

void CTRPRUEBAS(QWidget *)
{
}

} // namespace klov

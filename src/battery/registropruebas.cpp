/*
 * Keeps one window factory per test step in a map shared by the functions below.
 */
#include "battery/registropruebas.h"

#include <map>

namespace klov {

namespace {

std::map<int, FabricaPrueba> &registro()
{
    // Created on first use, so registrations run by static initialisers elsewhere find the map
    // ready.
    static std::map<int, FabricaPrueba> r;
    return r;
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
    // The pointer refers into the map and ends with quitarPrueba.
    return it == registro().end() ? nullptr : &it->second;
}

void quitarPrueba(int paso)
{
    registro().erase(paso);
}

} // namespace klov

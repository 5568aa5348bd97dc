/*
 * Holds one replaceable callback in a function-local static; relojExamen() runs it per call or
 * uses Clock::system().
 */
#include "core/relojexamen.h"

#include "platform/clock.h"

namespace klov {

namespace {

std::function<Clock &()> &fuente()
{
    static std::function<Clock &()> f;
    return f;
}

} // namespace

Clock &relojExamen()
{
    return fuente() ? fuente()() : Clock::system();
}

void setRelojExamen(std::function<Clock &()> reloj)
{
    fuente() = std::move(reloj);
}

} // namespace klov

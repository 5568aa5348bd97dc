/*
 * Defines the shared PRINCIPAL object and hands notice texts to the callback set last, dropping
 * them while it is empty.
 */
#include "core/principal.h"

namespace klov {

PrincipalCampos PRINCIPAL;

namespace {
std::function<void(const QString &)> &avisoCarpetaRed()
{
    // Built on first call, so even another file's static initialiser can register a callback.
    static std::function<void(const QString &)> f;
    return f;
}
} // namespace

void setAvisoCarpetaRed(std::function<void(const QString &texto)> mostrar)
{
    avisoCarpetaRed() = std::move(mostrar);
}

void AVISOCARPETARED(const QString &texto)
{
    if (avisoCarpetaRed())
        avisoCarpetaRed()(texto);
}

} // namespace klov

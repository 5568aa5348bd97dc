/*
 * Defines the one MDIPRINCIPAL object that klov code shares.
 */
#include "shell/mdiprincipal.h"

namespace klov {
MdiPrincipalUnit MDIPRINCIPAL;
}

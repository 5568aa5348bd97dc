#include "core/mdiprincipal.h"

namespace klov {
MdiPrincipalUnit MDIPRINCIPAL;
}

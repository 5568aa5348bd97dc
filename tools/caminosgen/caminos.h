#pragma once
// The eight road tables, each built from its description.
#include "modelos.h"

namespace caminosgen {

constexpr int kFilasFinas = 4242;
constexpr int kFilasFinasLlenas = 4224;
constexpr int kFilasGruesas = 9291;
constexpr int kMitadGruesa = 4651;

Tabla finoIzq1();
Tabla finoIzq2();
Tabla finoDer1();
Tabla finoDer2();

Tabla gruesoIzq1();
Tabla gruesoIzq2();
Tabla gruesoDer1();
Tabla gruesoDer2();

} // namespace caminosgen

#pragma once
// Straight test roads for the two-hand windows, wide enough for either test: every row has the
// edges 234 and 344, so a knob or lever at 127 puts a disc at column 160, on the road, and 0 or
// 254 off it. The pictures are never in recursos/: they are drawn from these tables.
#include "battery/bimanual/bimanuallogica.h"

namespace klov::testing {

inline FILACAMINO caminosRectos[4][9291];

inline void llenarCaminosRectos()
{
    for (auto &t : caminosRectos)
        for (FILACAMINO &f : t)
            f = FILACAMINO{{234, 344, 234, 344, 0}};
}

inline bimanual::Parametros conCaminosRectos(bimanual::Parametros p)
{
    p.LLENARTABLAS = llenarCaminosRectos;
    p.CAMINOIZQ1 = {caminosRectos[0], 9291};
    p.CAMINOIZQ2 = {caminosRectos[1], 9291};
    p.CAMINODER1 = {caminosRectos[2], 9291};
    p.CAMINODER2 = {caminosRectos[3], 9291};
    p.IMGIZQ1 = QStringLiteral("recta_izq1.bmp");
    p.IMGDER1 = QStringLiteral("recta_der1.bmp");
    p.IMGIZQ2 = QStringLiteral("recta_izq2.bmp");
    p.IMGDER2 = QStringLiteral("recta_der2.bmp");
    return p;
}

} // namespace klov::testing

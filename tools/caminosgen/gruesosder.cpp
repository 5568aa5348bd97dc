// Right road of the coarse (lever) test, trial and evaluation phases.
#include "gruesoscomun.h"

namespace caminosgen {

using namespace gruesos;

// =============================================================================================
// Right road, trial phase ("img_armas_der1.bmp").
Tabla gruesoDer1()
{
    Tabla t(kFilasGruesas);
    std::vector<FilaFija> fijas;
    // Top end, rows 0 to 130: a band sloping left by 1 pixel every 2 rows, narrowed from row 21,
    // a crossed block about x = 226 and an opening about x = 255.
    for (int r = 0; r <= 20; ++r) {
        const int c2 = 268 - (r + 1) / 2;
        const int w = r % 2 == 0 ? 61 : 62;
        fijas.push_back({r, c2, c2 + w + 3 + (r % 2 == 0 ? 1 : 0), c2, c2 + w});
    }
    fijas[0] = {0, 268, 332, 268, 329};
    fijas[20] = {20, 258, 323, 258, 319};
    for (int r = 21; r <= 106; ++r) {
        const double x = 261 - (r - 21) * 43.0 / 85.0;
        const int c2 = redondear(x);
        const int c3 = redondear(x + 57.4);
        fijas.push_back({r, c2 - 4, c3 + 4, c2, c3});
    }
    fijas[21] = {21, 257, 323, 261, 319};
    fijas[106] = {106, 214, 279, 218, 275};
    const int bloque[7][4] = {{220, 232, 239, 213}, {219, 233, 236, 216}, {219, 233, 233, 219}, {218, 234, 230, 222},
                              {218, 234, 228, 224}, {217, 235, 227, 225}, {217, 235, 225, 227}};
    for (int i = 0; i < 7; ++i)
        fijas.push_back({107 + i, bloque[i][0], bloque[i][1], bloque[i][2], bloque[i][3]});
    const int anchos[] = {48, 54, 60, 66, 70, 72, 74, 76, 78, 78, 78, 79, 80, 80, 80, 80, 80};
    for (int r = 114; r <= 130; ++r) {
        const int w = anchos[r - 114];
        const int suma = r == 125 ? 511 : 510;
        const int c2 = (suma - w + 1) / 2;
        const int c0 = std::max(215, 217 - (r - 114));
        const int c1 = std::min(296, 293 + (r - 114));
        fijas.push_back({r, std::min(c0, c2), std::max(c1, suma - c2), c2, suma - c2});
    }
    fijas.back() = {130, 215, 296, 215, 295};

    // Pieces A, B and the start of C: the inner pair primary, outer pair from it by the disc.
    std::vector<FilaFija> interiores;
    const auto plateau = [&](int a, int b, int c2, int c3) { agregar(interiores, meseta(a, b, 0, 0, c2, c3)); };
    plateau(131, 138, 215, 296);
    plateau(368, 386, 229, 311);
    plateau(618, 621, 183, 265);
    plateau(867, 874, 279, 361);
    plateau(1087, 1106, 259, 341);
    plateau(1355, 1370, 303, 385);
    plateau(1806, 1817, 203, 285);
    plateau(2011, 2023, 299, 381);
    plateau(2082, 2082, 268, 358);
    plateau(2432, 2434, 234, 346);
    plateau(2723, 2732, 203, 314);
    plateau(3053, 3053, 301, 414);
    plateau(3351, 3355, 242, 338);
    plateau(3607, 3609, 214, 311);
    plateau(4172, 4183, 323, 420);
    const std::vector<Nudo> cursoA = mesetas({{131, 138, 255.5}, {368, 386, 270.0}, {618, 621, 224.0}, {867, 874, 320.0},
                                              {1087, 1106, 300.0}, {1355, 1370, 344.0}, {1806, 1817, 244.0},
                                              {2011, 2023, 340.0}, {2082, 2082, 313.0}});
    const std::vector<Nudo> cursoB = mesetas({{2110, 2112, 179.0}, {2432, 2434, 290.0}, {2723, 2732, 258.5}, {3053, 3053, 357.5}});
    std::vector<Nudo> cursoC = mesetas({{3075, 3075, 194.0}, {3351, 3355, 290.0}, {3607, 3609, 262.5}, {4172, 4183, 371.5}});
    std::vector<FilaFija> abreB = apertura(2083, 177.5, {{2083, 43}, {2084, 53}, {2085, 59}, {2086, 65}, {2087, 69}, {2088, 75}, {2089, 79}, {2090, 83}, {2091, 86}, {2092, 89}, {2093, 92}, {2094, 94}, {2095, 96}, {2110, 112}}, 0, 0, 179.0);
    std::vector<FilaFija> abreC = apertura(3054, 193.0, {{3054, 40}, {3055, 49}, {3056, 55}, {3057, 61}, {3058, 66}, {3059, 71}, {3060, 75}, {3061, 78}, {3062, 81}, {3063, 84}, {3075, 96}}, 0, 0, 194.0);
    std::vector<FilaFija> todas = interiores;
    agregar(todas, {abreB.back(), abreC.back()});
    bandaInterior(cursoA, 41, 131, 2082, t, todas);
    bandaInterior(cursoB, 56, abreB.back().fila, 3053, t, todas);
    // Piece C and the course shared with the evaluation road (4352 rows later there): the
    // drawn band of 96 pixels from row 4384 on, its inner pair by the 58-row symmetric disc.
    std::vector<Nudo> cursoComun = cursoDerechoComun();
    bandaInterior(cursoComun, 48, abreC.back().fila, 4383, t, todas);
    for (std::vector<FilaFija> *abre : {&abreB, &abreC}) {
        const int f0 = abre->front().fila, fin = abre->back().fila;
        const int a0 = f0 == 2083 ? 131 : 151, a1 = f0 == 2083 ? 224 : 235;
        for (FilaFija &f : *abre) {
            const int d = f.fila - f0;
            f.c0 = std::min(f.c2, std::max(t[fin + 1].c[0], a0 - d));
            f.c1 = std::max(f.c3, std::min(t[fin + 1].c[1], a1 + d));
        }
    }
    abreB.front() = {2083, 131, 224, 156, 199};
    abreC.front() = {3054, 151, 235, 173, 213};
    banda(cursoComun, 48, 4384, kUltima, t);
    std::vector<FilaFija> exteriores;
    Tabla minimo(kFilasGruesas), maximo(kFilasGruesas);
    for (int r = 0; r <= kUltima; ++r) {
        minimo[r] = Fila{{136, 232, 0, 0}};
        maximo[r] = Fila{{328, 425, 0, 0}};
    }
    const int p[][5] = {{4490, 4511, 218, 314, 0}, {4715, 4735, 224, 320, 1}, {5017, 5026, 152, 248, 0}, {5548, 5564, 269, 365, 1},
                        {5847, 5854, 156, 253, 0}, {6123, 6126, 219, 315, 1}, {6387, 6393, 136, 232, 0},
                        {6659, 6672, 290, 386, 1}, {6927, 7048, 217, 313, 0}, {7062, 7186, 216, 312, 0},
                        {7728, 7742, 328, 425, 1}, {8041, 8050, 152, 248, 0}, {8558, 8563, 294, 390, 1},
                        {8854, 8854, 174, 270, 0}, {9114, 9123, 212, 308, 1}};
    for (const auto &m : p)
        mesetaExterior(exteriores, m[0], m[1], m[2], m[3], m[4] == 1, &minimo, &maximo);
    agregar(exteriores, meseta(4621, 4658, 222, 318, 0, 0));
    agregar(exteriores, {{4383, t[4383].c[0], t[4383].c[1], 0, 0}, {6192, 199, 300, 0, 0}, {7850, 261, 382, 0, 0},
                         {8919, 182, 280, 0, 0}, {9260, 182, 280, 0, 0}, {9290, 175, 273, 0, 0}});
    suavizarExterior(t, 4383, kUltima, exteriores, &minimo, &maximo);
    const std::vector<int> s58 = insetSimetrico58();
    reglaDisco(t, 4384, 9259, s58, 29, 0, kUltima);
    {
        std::vector<int> arriba(s58.begin(), s58.begin() + 30);
        reglaDisco(t, 9260, kUltima, arriba, 29, 0, kUltima);
    }
    // The end of piece A: on its steep last leg the left outer edge falls back to 10 pixels out.
    suavizarExterior(t, 2040, 2082, {{2082, 258, 363, 0, 0}});
    fijar(t, abreB);
    fijar(t, abreC);
    t[131] = Fila{{214, 296, 215, 296}};
    t[2082] = Fila{{258, 363, 268, 358}};
    t[3053] = Fila{{300, 415, 301, 414}};
    fijar(t, fijas);
    return t;
}

// =============================================================================================
// Right road, evaluation phase ("img_armas_der2.bmp").
Tabla gruesoDer2()
{
    Tabla t(kFilasGruesas);
    // Rows 3 to 4938: the course of rows 4355 to 9290 of the trial road, one pixel to the right
    // (column 0 on the trial road's plus 0 or 1, column 1 plus 1 or 2); then the road's own course.
    const std::vector<Nudo> comun = cursoDerechoComun();
    std::vector<Nudo> curso = {{3, lineal(comun, 3 + kDesfaseDer) + 1}};
    for (const Nudo &n : desplazar(comun, -kDesfaseDer, 1))
        if (n.fila > 3 && n.fila <= 4772)
            curso.push_back(n);
    const std::vector<Nudo> propio = mesetas({{5025, 5037, 208.0}, {5308, 5319, 329.0}, {5583, 5585, 230.0},
                                              {5846, 5852, 271.0}, {6116, 6123, 189.0}, {6385, 6397, 335.0},
                                              {6647, 6655, 230.0}, {6937, 6950, 345.0}, {7477, 7482, 217.0},
                                              {7726, 7732, 346.0}, {7815, 7815, 301.5}, {7865, 7865, 252.5},
                                              {7962, 7965, 204.0}, {8442, 8457, 345.0}, {8774, 8875, 192.5},
                                              {8896, 9008, 194.0}, {9051, 9051, 206.0}, {9290, 9290, 274.0}});
    curso.insert(curso.end(), propio.begin(), propio.end());
    banda(curso, 48, 3, kUltima, t);
    const Tabla ensayo = gruesoDer1();
    Tabla minimo(kFilasGruesas), maximo(kFilasGruesas);
    for (int r = 0; r <= kUltima; ++r) {
        minimo[r] = Fila{{137, 233, 0, 0}};
        maximo[r] = Fila{{329, 426, 0, 0}};
        if (r >= 4651) {
            minimo[r] = Fila{{141, 237, 0, 0}};
            maximo[r] = Fila{{298, 395, 0, 0}};
        }
        if (r >= 3 && r <= 4938) {
            const Fila &e = ensayo[r + kDesfaseDer];
            minimo[r].c[0] = e.c[0];
            maximo[r].c[0] = e.c[0] + 1;
            minimo[r].c[1] = e.c[1] + 1;
            maximo[r].c[1] = e.c[1] + 2;
        }
    }
    std::vector<FilaFija> exteriores;
    const int p[][5] = {{137, 138, 219, 316, 0}, {363, 383, 225, 321, 1}, {664, 675, 153, 249, 0}, {1195, 1211, 270, 366, 1},
                        {1493, 1504, 157, 254, 0}, {1770, 1775, 220, 316, 1}, {2034, 2042, 137, 233, 0}, {2306, 2321, 291, 387, 1},
                        {2575, 2696, 218, 314, 0}, {2709, 2835, 217, 313, 0}, {3374, 3392, 329, 426, 1}, {3688, 3699, 153, 249, 0},
                        {4205, 4212, 295, 391, 1}, {4501, 4503, 175, 271, 0}, {4761, 4772, 213, 309, 1}, {5025, 5037, 160, 256, 0},
                        {5308, 5319, 280, 377, 1}, {5583, 5585, 182, 278, 0}, {5846, 5852, 223, 319, 1}, {6116, 6123, 141, 237, 0},
                        {6385, 6397, 286, 383, 1}, {6647, 6655, 182, 278, 0}, {6937, 6950, 297, 393, 1}, {7477, 7482, 169, 265, 0},
                        {7726, 7732, 298, 395, 1}, {7962, 7965, 156, 252, 0}, {8442, 8457, 297, 393, 1}, {8774, 8875, 144, 241, 0},
                        {8896, 9008, 146, 242, 0}};
    for (const auto &m : p)
        mesetaExterior(exteriores, m[0], m[1], m[2], m[3], m[4] == 1, &minimo, &maximo);
    agregar(exteriores, {{3, 263, 363, 0, 0}, {4648, 196, 294, 0, 0}, {4649, 196, 294, 0, 0}, {4650, 196, 294, 0, 0},
                         {4651, 197, 294, 0, 0}, {4652, 197, 294, 0, 0}, {9290, 225, 325, 0, 0}, {2205, 225, 349, 0, 0},
                         {3500, 260, 382, 0, 0}, {3501, 259, 380, 0, 0}, {2188, 212, 334, 0, 0}, {2189, 213, 336, 0, 0},
                         {1164, 269, 365, 0, 0}, {31, 251, 353, 0, 0}, {9259, 215, 315, 0, 0}, {9260, 216, 315, 0, 0},
                         {5772, 212, 308, 0, 0}, {7843, 207, 340, 0, 0}, {7815, 234, 364, 0, 0}, {7865, 189, 319, 0, 0},
                         {7781, 266, 383, 0, 0}, {7831, 219, 352, 0, 0}});
    suavizarExterior(t, 3, kUltima, exteriores, &minimo, &maximo);
    // Columns 2 and 3: the 28.9 mask over table rows 3 on for the first half (column 2 on column 0
    // in rows 4 to 31), the radius-29 circle for the second half (column 2 on column 0 from 9260).
    reglaDisco(t, 3, kMitadGruesa - 1, insetMascara289(), 29, 3, kUltima);
    for (int r = 4; r <= 31; ++r)
        t[r].c[2] = t[r].c[0];
    reglaCirculo29(t, kMitadGruesa, 9259, 3, kUltima, false);
    reglaCirculo29(t, 9260, kUltima, 3, kUltima, true);
    t[0] = Fila{{219, 272, 219, 272}};
    t[1] = Fila{{219, 272, 219, 272}};
    t[2] = Fila{{219, 272, 220, 272}};
    return t;
}


} // namespace caminosgen

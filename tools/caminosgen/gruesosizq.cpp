// Left road of the coarse (lever) test, trial and evaluation phases.
#include "gruesoscomun.h"

namespace caminosgen {

using namespace gruesos;

// =============================================================================================
// Left road, trial phase ("img_armas_izq1.bmp").
Tabla gruesoIzq1()
{
    Tabla t(kFilasGruesas);
    std::vector<FilaFija> fijas;
    // Closed strip and tip.
    agregar(fijas, meseta(0, 302, 258, 283, 258, 283));
    fijas[0] = {0, 258, 284, 258, 283};
    const int tip[7][4] = {{232, 245, 251, 226}, {231, 246, 249, 228}, {231, 246, 247, 230}, {230, 247, 245, 232},
                           {230, 247, 243, 234}, {229, 248, 240, 237}, {229, 248, 237, 240}};
    for (int i = 0; i < 7; ++i)
        fijas.push_back({303 + i, tip[i][0], tip[i][1], tip[i][2], tip[i][3]});

    // Bands A, B and C of the first half: the inner pair of constant width about a centre that
    // swings between turning plateaus; each band begins with a rounded end whose inner pair opens
    // while the centre holds.
    std::vector<FilaFija> interiores;
    const auto plateau = [&](int a, int b, int c2, int c3) { agregar(interiores, meseta(a, b, 0, 0, c2, c3)); };
    plateau(563, 575, 258, 340);
    plateau(785, 802, 243, 325);
    plateau(1040, 1051, 279, 361);
    plateau(1284, 1294, 222, 304);
    plateau(1521, 1533, 267, 349);
    plateau(1761, 1766, 212, 294);
    plateau(2256, 2267, 248, 357);
    plateau(2593, 2605, 289, 398);
    plateau(2916, 2919, 225, 334);
    plateau(3419, 3429, 251, 345);
    plateau(3712, 3721, 287, 381);
    plateau(3991, 3994, 231, 325);
    plateau(4283, 4289, 313, 407);
    interiores.push_back({1877, 241, 327, 243, 325});
    interiores.push_back({3095, 273, 386, 274, 384});
    const std::vector<Nudo> cursoA = mesetas({{310, 321, 267}, {563, 575, 299}, {785, 802, 284}, {1040, 1051, 320},
                                              {1284, 1294, 263}, {1521, 1533, 308}, {1761, 1766, 253}, {1877, 1877, 284}});
    const std::vector<Nudo> cursoB = mesetas({{1878, 1912, 375}, {1913, 1913, 374}, {2256, 2267, 302.5},
                                              {2593, 2605, 343.5}, {2916, 2919, 279.5}, {3095, 3095, 329}});
    const std::vector<Nudo> cursoC = mesetas({{3096, 3128, 361}, {3419, 3429, 298}, {3712, 3721, 334},
                                              {3991, 3994, 278}, {4283, 4289, 360}, {4299, 4299, 358.5}});
    std::vector<FilaFija> abreA = apertura(310, 267, {{310, 48}, {311, 54}, {312, 60}, {313, 66}, {314, 70}, {315, 72}, {316, 74}, {317, 76}, {318, 78}, {321, 80}}, 0, 0);
    std::vector<FilaFija> abreB = apertura(1878, 375, {{1878, 44}, {1879, 54}, {1880, 61}, {1884, 81}, {1885, 85}, {1886, 88}, {1887, 90}, {1888, 92}, {1894, 100}, {1899, 104}, {1912, 107}}, 0, 0, 374.5);
    std::vector<FilaFija> abreC = apertura(3096, 361, {{3096, 42}, {3097, 52}, {3098, 60}, {3103, 80}, {3115, 92}, {3128, 94}}, 0, 0);
    std::vector<FilaFija> todas = interiores;
    agregar(todas, {abreA.back(), abreB.back(), abreC.back()});
    bandaInterior(cursoA, 41, abreA.back().fila, 1877, t, todas);
    bandaInterior(cursoB, 54.25, abreB.back().fila, 3095, t, todas);
    bandaInterior(cursoC, 47, abreC.back().fila, 4299, t, todas);
    // Openings: the inner pair as listed; the outer pair from the first row's, widening by one a
    // row on each side up to the band's.
    for (std::vector<FilaFija> *abre : {&abreA, &abreB, &abreC}) {
        const int f0 = abre->front().fila, fin = abre->back().fila;
        const int a0 = f0 == 310 ? 229 : f0 == 1878 ? 329 : 320, a1 = f0 == 310 ? 305 : f0 == 1878 ? 421 : 402;
        for (FilaFija &f : *abre) {
            const int d = f.fila - f0;
            f.c0 = std::min(f.c2, std::max(t[fin + 1].c[0], a0 - d));
            f.c1 = std::max(f.c3, std::min({t[fin + 1].c[1], a1 + d, 428}));
        }
    }
    abreA.front() = {310, 229, 305, 243, 291};
    abreB.front() = {1878, 329, 421, 353, 397};
    abreC.front() = {3096, 320, 402, 340, 382};

    // From row 4460 on, the course shared with the evaluation road: the drawn band of 93 pixels
    // about the centre line; columns 2 and 3 by the clearance rule of the 56-pixel circle.
    std::vector<Nudo> comun = {{4289, 360}};
    for (const Nudo &n : cursoIzquierdoComun())
        comun.push_back(n);
    banda(comun, 46.5, 4300, kUltima, t);
    std::vector<FilaFija> exteriores;
    const int c0s[] = {252, 253, 254, 255}, c1s[] = {346, 347, 348, 349};
    for (int r = 4623; r <= 4657; ++r) {
        const int a = r <= 4625 ? 0 : r <= 4631 ? 1 : r <= 4641 ? 2 : 3;
        const int b = r <= 4626 ? 0 : r <= 4632 ? 1 : r <= 4643 ? 2 : 3;
        exteriores.push_back({r, c0s[a], c1s[b], 0, 0});
    }
    const int nudos[][3] = {
        {4870, 271, 365}, {5110, 232, 326}, {5157, 228, 322}, {5434, 290, 383}, {5723, 288, 383}, {5761, 274, 373},
        {5978, 193, 291}, {6016, 187, 281}, {6269, 218, 313}, {6312, 219, 313}, {6549, 166, 261}, {6588, 162, 256},
        {6822, 197, 291}, {6867, 200, 294}, {7126, 148, 242}, {7164, 147, 241}, {7200, 155, 252}, {7402, 223, 318},
        {7441, 226, 321}, {7488, 211, 311}, {7651, 153, 249}, {7689, 148, 242}, {7731, 156, 259}, {7763, 169, 282},
        {7876, 250, 364}, {7919, 281, 387}, {7945, 298, 395}, {7982, 306, 400}, {8212, 322, 415}, {8258, 302, 406},
        {8438, 187, 295}, {8474, 174, 272}, {8521, 169, 264}, {8736, 164, 258}, {8762, 166, 261}, {8781, 170, 269},
        {8995, 257, 357}, {9037, 273, 369}, {6020, 187, 281}, {8130, 317, 411}, {7800, 194, 309}, {5100, 234, 327},
        {6809, 195, 288}, {8919, 225, 326}};
    for (const auto &n : nudos)
        exteriores.push_back({n[0], n[1], n[2], 0, 0});
    const int fin[][3] = {{9269, 297, 392}, {9270, 297, 392}, {9271, 297, 393}, {9272, 297, 393}, {9273, 298, 393},
                          {9274, 298, 393}, {9275, 298, 393}};
    for (const auto &f : fin)
        exteriores.push_back({f[0], f[1], f[2], 0, 0});
    for (int r = 9276; r <= 9281; ++r)
        exteriores.push_back({r, 298, 393, 0, 0});
    for (int r = 9282; r <= 9287; ++r)
        exteriores.push_back({r, 299, 393, 0, 0});
    for (int r = 9288; r <= kUltima; ++r)
        exteriores.push_back({r, 300, 393, 0, 0});
    // The outer pair runs on from band C without a step.
    exteriores.push_back({4299, t[4299].c[0], t[4299].c[1], 0, 0});
    Tabla tope(kFilasGruesas), piso(kFilasGruesas);
    for (int r = 0; r <= kUltima; ++r) {
        piso[r] = Fila{{r >= 4651 ? 146 : 212, r >= 4651 ? 240 : 212, 0, 0}};
        tope[r] = Fila{{r >= 4651 ? 322 : 428, r >= 4651 ? 416 : 428, 0, 0}};
    }
    mesetaExterior(exteriores, 4582, 4585, 250, 344, false, &piso, &tope);
    for (int r = 9241; r <= 9268; ++r)
        tope[r].c[0] = 297;
    suavizarExterior(t, 4299, kUltima, exteriores, &piso, &tope);
    const std::vector<int> in56 = insetCirculo56();
    reglaDisco(t, 4300, 9263, in56, 28, 0, kUltima);
    {
        std::vector<int> corta(in56.begin(), in56.begin() + 29);
        reglaDisco(t, 9264, kUltima, corta, 28, 0, kUltima);
    }
    // Where band C meets the shared course the inner pair runs on without a step.
    for (int c = 2; c <= 3; ++c) {
        std::vector<int> v, lo, hi;
        for (int r = 4280; r <= 4330; ++r) {
            v.push_back(t[r].c[c]);
            lo.push_back(c == 2 ? t[r].c[0] : t[r].c[2] + 1);
            hi.push_back(c == 2 ? t[r].c[3] - 1 : t[r].c[1]);
        }
        const std::vector<int> w = acotar(v, 4280, {{4280, t[4280].c[c]}, {4330, t[4330].c[c]}}, &lo, &hi);
        for (int r = 4280; r <= 4330; ++r)
            t[r].c[c] = w[r - 4280];
    }
    // The last rows of bands A and B: full width, the outer pair as told.
    for (int r = abreA.back().fila + 1; r <= 4299; ++r) {
        t[r].c[1] = std::min(t[r].c[1], 428);
        t[r].c[0] = std::max(t[r].c[0], 212);
    }
    suavizarExterior(t, 1840, 1877, {{1877, 241, 327, 0, 0}});
    suavizarExterior(t, 3050, 3095, {{3095, 273, 386, 0, 0}});
    fijar(t, abreA);
    fijar(t, abreB);
    fijar(t, abreC);
    fijar(t, fijas);
    return t;
}

// =============================================================================================
// Left road, evaluation phase ("img_armas_izq2.bmp").
Tabla gruesoIzq2()
{
    Tabla t(kFilasGruesas);
    // Rows 2 to 4832: the course of rows 4460 to 9290 of the trial road, whose band is half a pixel
    // narrower on each side: the outer pair lies on the trial road's or one pixel further out.
    std::vector<Nudo> curso = {{2, 322.5}, {123, 297}, {128, 297}};
    for (const Nudo &n : desplazar(cursoIzquierdoComun(), -kDesfaseIzq))
        if (n.fila > 128)
            curso.push_back(n);
    // From row 4833 on, the road's own course.
    const std::vector<Nudo> propio = mesetas({{4837, 4849, 347.0}, {5142, 5172, 192.5}, {5669, 5674, 341.0},
                                              {5820, 5820, 269.25}, {5910, 5910, 210.75},
                                              {6158, 6177, 198.0}, {6474, 6486, 336.0}, {7014, 7033, 228.0},
                                              {7313, 7325, 306.0}, {7588, 7592, 265.0}, {7868, 7877, 359.0},
                                              {8155, 8171, 259.0}, {8403, 8426, 270.0}, {8698, 8709, 227.0},
                                              {8919, 8919, 273.5}, {9011, 9022, 291.0}, {9290, 9290, 276.0}});
    curso.insert(curso.end(), propio.begin(), propio.end());
    banda(curso, 46.9, 2, kUltima, t);
    const Tabla ensayo = gruesoIzq1();
    Tabla minimo(kFilasGruesas), maximo(kFilasGruesas);
    for (int r = 0; r <= kUltima; ++r) {
        minimo[r] = Fila{{146, 146, 0, 0}};
        maximo[r] = Fila{{416, 416, 0, 0}};
        if (r >= 3 && r <= 4832) {
            const Fila &e = ensayo[r + kDesfaseIzq];
            minimo[r].c[0] = e.c[0] - 1;
            maximo[r].c[0] = e.c[0];
            minimo[r].c[1] = e.c[1];
            maximo[r].c[1] = e.c[1] + 1;
        }
    }
    std::vector<FilaFija> exteriores;
    // Turning plateaus (right-most ones hold their right edge around them, left-most their left).
    const int p[][5] = {{123, 128, 250, 344, 0}, {392, 412, 271, 365, 1}, {687, 695, 227, 322, 0}, {995, 1108, 291, 385, 1},
                        {1129, 1250, 290, 384, 1}, {1558, 1564, 187, 281, 0}, {1833, 1843, 220, 314, 1}, {2125, 2132, 162, 256, 0},
                        {2394, 2407, 200, 294, 1}, {2684, 2697, 146, 240, 0}, {2968, 2977, 227, 322, 1}, {3224, 3231, 148, 242, 0},
                        {3734, 3740, 322, 416, 1}, {4259, 4285, 164, 258, 0}, {4837, 4849, 300, 394, 1},
                        {5142, 5172, 146, 239, 0}, {5669, 5674, 294, 388, 1}, {6158, 6177, 151, 245, 0},
                        {6474, 6486, 289, 383, 1}, {7014, 7033, 181, 275, 0}, {7313, 7325, 259, 353, 1},
                        {7588, 7592, 218, 312, 0}, {7868, 7877, 312, 406, 1}, {8155, 8171, 212, 306, 0},
                        {8403, 8426, 223, 317, 1}, {8698, 8709, 180, 274, 0}, {9011, 9022, 244, 338, 1}};
    for (const auto &m : p)
        mesetaExterior(exteriores, m[0], m[1], m[2], m[3], m[4] == 1, &minimo, &maximo);
    agregar(exteriores, meseta(4645, 4654, 282, 376, 0, 0));
    agregar(exteriores, meseta(4655, 4657, 283, 376, 0, 0));
    agregar(exteriores, {{2, 276, 369, 0, 0}, {104, 252, 347, 0, 0}, {3330, 185, 301, 0, 0}, {3900, 236, 348, 0, 0},
                         {5865, 184, 296, 0, 0}, {8918, 225, 322, 0, 0}, {8919, 225, 322, 0, 0}, {9290, 228, 323, 0, 0}});
    suavizarExterior(t, 2, kUltima, exteriores, &minimo, &maximo);
    // Columns 2 and 3 by the 58-row disc: rows 32 on in full, rows 2 to 31 with the window from
    // row 2 and column 2 on column 0.
    reglaDisco(t, 2, kUltima, insetCirculo58(), 29, 2, kUltima);
    for (int r = 2; r <= 31; ++r)
        t[r].c[2] = t[r].c[0];
    t[0] = Fila{{182, 224, 188, 218}};
    t[1] = Fila{{181, 225, 187, 219}};
    return t;
}


} // namespace caminosgen

// Left road of the coarse (lever) test, trial and evaluation phases.
#include "gruesoscomun.h"

#include <cstdio>
#include <array>
#include <functional>
#include <tuple>

namespace caminosgen {

using namespace gruesos;

// =============================================================================================
// Left road, trial phase ("img_armas_izq1.bmp"): the table as built from its description, before
// the outer edges are fitted to the told rows (see Ajuste below).
static Tabla construirIzq1()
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
    // Each turning point's flat stretch of the centre has its told length: on the rows just
    // before and after it one inner edge stands a pixel nearer the ramps (derecha: a right-most turn).
    std::vector<std::tuple<int, int, int, int, bool>> llanos;
    const auto llano = [&](int a, int b, int c2, int c3, bool derecha) {
        plateau(a, b, c2, c3);
        for (int r : {a - 1, b + 1})
            interiores.push_back({r, 0, 0, derecha ? c2 : c2 + 1, derecha ? c3 - 1 : c3});
        llanos.push_back({a, b, c2, c3, derecha});
    };
    // On the ramps beside a flat stretch that edge stays where the row beside the stretch has it.
    const auto rampas = [&](int desde, int hasta) {
        for (const auto &[a, b, c2, c3, derecha] : llanos)
            for (int d = 1; d <= 60; ++d)
                for (int r : {a - d, b + d}) {
                    if (r < desde || r > hasta)
                        continue;
                    if (derecha)
                        t[r].c[3] = std::min(t[r].c[3], c3 - 1);
                    else
                        t[r].c[2] = std::max(t[r].c[2], c2 + 1);
                }
    };
    llano(563, 575, 258, 340, true);
    llano(785, 802, 243, 325, false);
    llano(1040, 1051, 279, 361, true);
    llano(1284, 1294, 222, 304, false);
    llano(1521, 1533, 267, 349, true);
    llano(1761, 1766, 212, 294, false);
    llano(2256, 2267, 248, 357, false);
    llano(2593, 2605, 289, 398, true);
    llano(2916, 2919, 225, 334, false);
    llano(3419, 3429, 251, 345, false);
    llano(3712, 3721, 287, 381, true);
    llano(3991, 3994, 231, 325, false);
    llano(4283, 4289, 313, 407, true);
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
    std::vector<FilaFija> abreC = apertura(3096, 360.75, {{3096, 42}, {3097, 52}, {3098, 60}, {3103, 80}, {3115, 92}, {3128, 94}}, 0, 0);
    std::vector<FilaFija> todas = interiores;
    agregar(todas, {abreA.back(), abreB.back(), abreC.back()});
    bandaInterior(cursoA, 41, abreA.back().fila, 1877, t, todas);
    // Band A's ramp climbs from the end of its opening: its left edge does not fall back first.
    for (int r = abreA.back().fila + 1; r <= abreA.back().fila + 20; ++r)
        t[r].c[2] = std::max(t[r].c[2], t[abreA.back().fila].c[2]);
    bandaInterior(cursoB, 54.25, abreB.back().fila, 3095, t, todas);
    bandaInterior(cursoC, 47, abreC.back().fila, 4299, t, todas);
    rampas(abreA.back().fila + 1, 1876);
    rampas(abreB.back().fila + 1, 3094);
    rampas(abreC.back().fila + 1, 4299);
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
            // Band C's inner pair stays 0 to 2 pixels inside column 0 and 0 to 3 inside column 1.
            lo.push_back(c == 2 ? t[r].c[0] : std::max(t[r].c[2] + 1, t[r].c[1] - 3));
            hi.push_back(c == 2 ? std::min(t[r].c[3] - 1, t[r].c[0] + 2) : t[r].c[1]);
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
    // Through the rounded ends the outer pair is the reach of the radius-29 disc whose left edge
    // lies on column 2, or whose right edge lies on column 3, of a row of the same band within 29
    // rows (the first row of each band as told): near the band's full width while the road pair
    // is still narrow, and within a pixel of the widening of one a row on each side before.
    for (const auto &[f0, fin, ultima] : {std::tuple{310, abreA.back().fila, 1877}, std::tuple{1878, abreB.back().fila, 3095},
                                          std::tuple{3096, abreC.back().fila, 4650}}) {
        for (int r = f0 + 1; r <= fin; ++r) {
            double lo = 1e9, hi = -1e9;
            for (int q = std::max(f0, r - 29); q <= std::min(ultima, r + 29); ++q) {
                const double h = std::sqrt(29.0 * 29.0 - (r - q) * (r - q));
                lo = std::min(lo, t[q].c[2] + 29 - h);
                hi = std::max(hi, t[q].c[3] - 29 + h);
            }
            t[r].c[0] = redondear(lo);
            t[r].c[1] = redondear(hi);
        }
    }
    return t;
}

// =============================================================================================
// Left road, evaluation phase ("img_armas_izq2.bmp"), as built from its description and the trial
// road's table.
static Tabla construirIzq2(const Tabla &ensayo)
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


// =============================================================================================
// Fitting the two left tables to their told rows.
//
// The band model and the disc rules put the edges within a pixel or two of the road's own values;
// the told rows, the turning plateaus, the width and margin limits and the one-pixel relation
// between the two tables fix them exactly. Columns 0 and 1 of both tables are therefore nudged,
// a run of rows by one pixel at a time, for as long as a nudge lowers the number of pixels by
// which the tables miss those facts; columns 2 and 3 are recomputed by each table's disc rule after
// every nudge, and no nudge makes columns 0 or 1 step by more than one pixel.

namespace {

constexpr int kSinValor = INT_MIN;

// A told row: the values a table must hold there (kSinValor: a column left free).
struct Dicho {
    int c[4];
};

int exceso(int v, int lo, int hi)
{
    return v < lo ? lo - v : v > hi ? v - hi : 0;
}

int desvio(const Fila &f, const Dicho &d)
{
    int n = 0;
    for (int c = 0; c < 4; ++c)
        if (d.c[c] != kSinValor)
            n += std::abs(f.c[c] - d.c[c]);
    return n;
}

struct Limites {
    int ancho[2];    // inner width
    int exterior[2]; // outer width
    int margen0, margen1;
    int rango0[2], rango1[2]; // columns 0 and 2; columns 1 and 3
};

int faltasFila(const Tabla &t, int r, const Limites &l, int pasoDesde)
{
    const Fila &f = t[r];
    int n = 0;
    n += std::max(0, f.c[0] - f.c[2]) + std::max(0, f.c[2] - f.c[3] + 1) + std::max(0, f.c[3] - f.c[1]);
    n += exceso(f.c[3] - f.c[2], l.ancho[0], l.ancho[1]);
    n += exceso(f.c[1] - f.c[0], l.exterior[0], l.exterior[1]);
    n += exceso(f.c[2] - f.c[0], 0, l.margen0) + exceso(f.c[1] - f.c[3], 0, l.margen1);
    n += exceso(f.c[0], l.rango0[0], l.rango0[1]) + exceso(f.c[2], l.rango0[0], l.rango0[1]);
    n += exceso(f.c[1], l.rango1[0], l.rango1[1]) + exceso(f.c[3], l.rango1[0], l.rango1[1]);
    if (r > pasoDesde)
        for (int c = 0; c < 4; ++c)
            n += std::max(0, std::abs(f.c[c] - t[r - 1].c[c]) - 1);
    return n;
}

class Ajuste {
public:
    Tabla t[2];
    std::map<int, Dicho> dichos[2];
    std::function<Limites(int)> limites[2];
    std::function<int(const Tabla &, int)> otras[2]; // further facts of a row (and the row before it)
    std::function<std::pair<int, int>(int)> anchoDicho[2]; // inner width a row must have
    int primeraRegla[2];  // first row whose columns 2 and 3 follow the disc rule here
    int primeraMovil[2];  // first row whose columns 0 and 1 may move
    int pasoDesde[2];     // first row whose steps from the row before count
    // What the told inner edges allow of the outer ones: column 0 at most tope, column 1 at
    // least piso (the disc rule takes the largest column 0 less the inset over the window, so no
    // row of a told row's window may stand further in).
    std::vector<int> tope[2], piso[2];

    Ajuste(Tabla ensayo, Tabla evaluacion) : t{std::move(ensayo), std::move(evaluacion)}
    {
        in56 = insetCirculo56();
        in58 = insetCirculo58();
    }

    void regla(int tabla, int r)
    {
        Tabla &x = t[tabla];
        if (tabla == 0) {
            const int n = r >= 9264 ? 29 : 56;
            int m = INT_MIN, k = INT_MAX;
            for (int j = 0; j < n; ++j) {
                const int q = r - 28 + j;
                if (q < 0 || q > kUltima)
                    continue;
                m = std::max(m, x[q].c[0] - in56[j]);
                k = std::min(k, x[q].c[1] + in56[j]);
            }
            x[r].c[2] = m;
            x[r].c[3] = k;
        } else {
            x[r].c[2] = r <= 31 ? x[r].c[0] : limiteIzquierdo(x, r, in58, 29, 2, kUltima);
            x[r].c[3] = limiteDerecho(x, r, in58, 29, 2, kUltima);
        }
    }

    int faltasPropias(int tabla, int r) const
    {
        int n = faltasFila(t[tabla], r, limites[tabla](r), pasoDesde[tabla]);
        const auto it = dichos[tabla].find(r);
        if (it != dichos[tabla].end())
            n += 4 * desvio(t[tabla][r], it->second);
        if (otras[tabla])
            n += otras[tabla](t[tabla], r);
        return n;
    }

    // The relation of the two tables, counted on row r of the evaluation table.
    int faltasRelacion(int r) const
    {
        const Fila &a = t[1][r], &b = t[0][r + kDesfaseIzq];
        int n = 0;
        if (r <= 4650) {
            n += std::max(0, std::abs(a.c[0] - b.c[0]) - 1) + std::max(0, std::abs(a.c[1] - b.c[1]) - 1);
            n += std::max(0, std::abs(a.c[2] - b.c[2]) - 2) + std::max(0, std::abs(a.c[3] - b.c[3]) - 1);
        }
        if (r >= 3)
            n += exceso(b.c[0] - a.c[0], 0, 1) + exceso(a.c[1] - b.c[1], 0, 1);
        if (r >= 3 && r <= 4650) // the trial road's inner pair lies inside the evaluation road's
            n += std::max(0, a.c[2] - b.c[2]) + std::max(0, b.c[3] - a.c[3]);
        return n;
    }

    struct Tramo {
        int tabla, a, b;
    };

    // Rows whose count may change when columns 0 and 1 of the tramo change.
    void afectadas(const Tramo &m, std::vector<int> *propias, std::vector<int> *relacion) const
    {
        const int lo = std::max(primeraRegla[m.tabla], m.a - 29), hi = std::min(kUltima, m.b + 30);
        for (int r = lo; r <= hi; ++r)
            propias->push_back(r);
        const int d = m.tabla == 0 ? kDesfaseIzq : 0;
        for (int r = std::max(2, lo - d); r <= std::min(4832, hi - d); ++r)
            relacion->push_back(r);
    }

    int contar(const std::vector<Tramo> &ms)
    {
        int n = 0;
        std::vector<int> rel;
        for (const Tramo &m : ms) {
            std::vector<int> p;
            afectadas(m, &p, &rel);
            for (int r : p)
                n += faltasPropias(m.tabla, r);
        }
        std::sort(rel.begin(), rel.end());
        rel.erase(std::unique(rel.begin(), rel.end()), rel.end());
        for (int r : rel)
            n += faltasRelacion(r);
        return n;
    }

    bool cabe(const Tramo &m, int d0, int d1) const
    {
        if (m.a < primeraMovil[m.tabla] || m.b > kUltima)
            return false;
        const Tabla &x = t[m.tabla];
        const int d[2] = {d0, d1};
        for (int r = m.a; r <= m.b; ++r)
            if ((d0 > 0 && x[r].c[0] + d0 > tope[m.tabla][r]) || (d1 < 0 && x[r].c[1] + d1 < piso[m.tabla][r]))
                return false;
        for (int c = 0; c < 2; ++c) {
            if (!d[c])
                continue;
            if (std::abs(x[m.a].c[c] + d[c] - x[m.a - 1].c[c]) > 1)
                return false;
            if (m.b < kUltima && std::abs(x[m.b].c[c] + d[c] - x[m.b + 1].c[c]) > 1)
                return false;
        }
        return true;
    }

    void mover(const Tramo &m, int d0, int d1)
    {
        Tabla &x = t[m.tabla];
        for (int r = m.a; r <= m.b; ++r) {
            x[r].c[0] += d0;
            x[r].c[1] += d1;
        }
        const int lo = std::max(primeraRegla[m.tabla], m.a - 29), hi = std::min(kUltima, m.b + 29);
        for (int r = lo; r <= hi; ++r)
            regla(m.tabla, r);
    }

    // Count of pixels off over both tables (for the report of what is left).
    std::vector<std::pair<int, int>> filasConFaltas() const
    {
        std::vector<std::pair<int, int>> v;
        for (int tabla = 0; tabla < 2; ++tabla)
            for (int r = primeraRegla[tabla]; r <= kUltima; ++r)
                if (faltasPropias(tabla, r) > 0 || (tabla == 1 && r <= 4832 && faltasRelacion(r) > 0))
                    v.push_back({tabla, r});
        return v;
    }

    bool conFaltas(int tabla, int r) const
    {
        return faltasPropias(tabla, r) > 0 || (tabla == 1 && r <= 4832 && faltasRelacion(r) > 0);
    }

    struct Movimiento {
        std::vector<Tramo> tramos;
        int d0 = 0, d1 = 0;
    };

    void aplicar(const Movimiento &m, int signo)
    {
        for (const Tramo &x : m.tramos)
            mover(x, signo * m.d0, signo * m.d1);
    }

    // Every nudge of a run of rows near row r of the table: alone, or with the same rows of the
    // other table where the two share the road.
    std::vector<Movimiento> candidatos(int tabla, int r, bool juntas, bool desiguales = false) const
    {
        static const int largos[] = {1, 2, 4, 8, 16, 32};
        static const int pasos[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
        std::vector<Movimiento> v;
        const int d = tabla == 0 ? -kDesfaseIzq : kDesfaseIzq;
        // Runs near the row, and runs of any length up to 40 that end or begin beside it.
        std::vector<std::pair<int, int>> corridas;
        for (int a = r - 30; a <= r + 30; ++a)
            for (int largo : largos)
                corridas.push_back({a, a + largo - 1});
        for (int e = r - 1; e <= r + 1; ++e)
            for (int largo = 1; largo <= 40; ++largo) {
                corridas.push_back({e - largo + 1, e});
                corridas.push_back({e, e + largo - 1});
            }
        std::sort(corridas.begin(), corridas.end());
        corridas.erase(std::unique(corridas.begin(), corridas.end()), corridas.end());
        // With desiguales, only pairs of runs in both tables whose ends differ by a row.
        static const int recortes[][2] = {{0, 0}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}};
        for (int j = 0; j < (juntas ? 3 : 1); ++j)
            for (const auto &[a, b] : corridas)
                for (int k = desiguales ? 1 : 0; k < (desiguales ? 5 : 1); ++k) {
                    if (desiguales && j != 1)
                        continue;
                    Movimiento m;
                    m.tramos = {{tabla, a, b}};
                    if (j > 0) {
                        const int a2 = a + d + recortes[k][0], b2 = b + d + recortes[k][1];
                        if (a2 > b2 || (tabla == 0 ? a2 : a) < 3 || (tabla == 0 ? b2 : b) > 4832)
                            continue;
                        if (j == 1)
                            m.tramos.push_back({1 - tabla, a2, b2});
                        else
                            m.tramos = {{1 - tabla, a2, b2}};
                    }
                    for (const auto &p : pasos) {
                        bool ok = true;
                        for (const Tramo &x : m.tramos)
                            ok = ok && cabe(x, p[0], p[1]);
                        if (!ok)
                            continue;
                        m.d0 = p[0];
                        m.d1 = p[1];
                        v.push_back(m);
                    }
                }
        return v;
    }

    // Change of the count that a nudge brings.
    int cambio(const Movimiento &m)
    {
        const int antes = contar(m.tramos);
        std::vector<std::pair<int, int>> guardadas; // columns 2 and 3 the rule will rewrite
        for (const Tramo &x : m.tramos)
            for (int r = std::max(primeraRegla[x.tabla], x.a - 29); r <= std::min(kUltima, x.b + 29); ++r)
                guardadas.push_back({t[x.tabla][r].c[2], t[x.tabla][r].c[3]});
        aplicar(m, 1);
        const int despues = contar(m.tramos);
        size_t i = 0;
        for (const Tramo &x : m.tramos) {
            Tabla &y = t[x.tabla];
            for (int r = x.a; r <= x.b; ++r) {
                y[r].c[0] -= m.d0;
                y[r].c[1] -= m.d1;
            }
            for (int r = std::max(primeraRegla[x.tabla], x.a - 29); r <= std::min(kUltima, x.b + 29); ++r, ++i) {
                y[r].c[2] = guardadas[i].first;
                y[r].c[3] = guardadas[i].second;
            }
        }
        return despues - antes;
    }

    int mejor(int tabla, int r, bool juntas, Movimiento *m, bool desiguales = false)
    {
        int mejorCambio = 0;
        for (const Movimiento &c : candidatos(tabla, r, juntas, desiguales)) {
            const int d = cambio(c);
            if (d < mejorCambio) {
                mejorCambio = d;
                *m = c;
            }
        }
        return mejorCambio;
    }

    // The bounds that the told inner edges put on the outer ones, and the outer edges brought
    // within them (moving by at most one per row).
    void acotarPorDichos()
    {
        for (int tabla = 0; tabla < 2; ++tabla) {
            tope[tabla].assign(kFilasGruesas, INT_MAX / 4);
            piso[tabla].assign(kFilasGruesas, INT_MIN / 4);
            for (const auto &[r, d] : dichos[tabla]) {
                const std::vector<int> &in = tabla == 0 ? in56 : in58;
                const int arriba = tabla == 0 ? 28 : 29;
                const int n = tabla == 0 && r >= 9264 ? 29 : static_cast<int>(in.size());
                const int primera = tabla == 0 ? 0 : 2;
                for (int j = 0; j < n; ++j) {
                    const int q = r - arriba + j;
                    if (q < primera || q > kUltima)
                        continue;
                    if (d.c[2] != kSinValor && !(tabla == 1 && r <= 31))
                        tope[tabla][q] = std::min(tope[tabla][q], d.c[2] + in[j]);
                    if (d.c[3] != kSinValor)
                        piso[tabla][q] = std::max(piso[tabla][q], d.c[3] - in[j]);
                }
            }
            const int a = primeraMovil[tabla];
            for (int c = 0; c < 2; ++c) {
                std::vector<int> v, lo, hi;
                for (int r = a; r <= kUltima; ++r) {
                    v.push_back(t[tabla][r].c[c]);
                    lo.push_back(c == 1 ? piso[tabla][r] : INT_MIN / 4);
                    hi.push_back(c == 0 ? tope[tabla][r] : INT_MAX / 4);
                }
                const std::vector<int> w = acotar(v, a, {{a - 1 + 1, t[tabla][a].c[c]}}, &lo, &hi);
                for (int r = a; r <= kUltima; ++r)
                    t[tabla][r].c[c] = w[r - a];
            }
            for (int r = primeraRegla[tabla]; r <= kUltima; ++r)
                regla(tabla, r);
        }
    }

    // A dent: column 1 of row q brought down to v (or column 0 brought up to v), its neighbours
    // as far as the one-pixel steps need, in one table or in both where they share the road.
    // With ventana, the row's whole window instead: column 0 kept within v + inset (column 1 at
    // least v - inset) on every row of the window of row q, so that the rule gives v or less (more).
    struct Muesca {
        int tabla, q, columna, v;
        bool juntas;
        bool ventana = false;
    };

    // Puts the dent in and returns what it replaced (table, row, column 0, column 1).
    std::vector<std::array<int, 4>> poner(const Muesca &m, std::vector<Tramo> *tramos)
    {
        std::vector<std::array<int, 4>> antes;
        for (int k = 0; k < (m.juntas ? 2 : 1); ++k) {
            const int tabla = k == 0 ? m.tabla : 1 - m.tabla;
            const int q = k == 0 ? m.q : m.q + (m.tabla == 0 ? -kDesfaseIzq : kDesfaseIzq);
            Tabla &x = t[tabla];
            int a = INT_MAX, b = INT_MIN;
            const std::vector<int> &in = m.tabla == 0 ? in56 : in58;
            const int arriba = m.tabla == 0 ? 28 : 29;
            for (int p = std::max(primeraMovil[tabla], q - 70); p <= std::min(kUltima, q + 70); ++p) {
                int nuevo;
                if (!m.ventana) {
                    const int tienda = m.columna == 1 ? m.v + std::abs(p - q) : m.v - std::abs(p - q);
                    nuevo = m.columna == 1 ? std::min(x[p].c[1], tienda) : std::max(x[p].c[0], tienda);
                } else {
                    int cota = m.columna == 0 ? INT_MAX : INT_MIN;
                    for (int j = 0; j < static_cast<int>(in.size()); ++j) {
                        const int w = q - arriba + j;
                        cota = m.columna == 0 ? std::min(cota, m.v + in[j] + std::abs(p - w))
                                              : std::max(cota, m.v - in[j] - std::abs(p - w));
                    }
                    nuevo = m.columna == 0 ? std::min(x[p].c[0], cota) : std::max(x[p].c[1], cota);
                }
                if (nuevo == x[p].c[m.columna])
                    continue;
                antes.push_back({tabla, p, x[p].c[0], x[p].c[1]});
                x[p].c[m.columna] = nuevo;
                a = std::min(a, p);
                b = std::max(b, p);
            }
            if (a <= b) {
                tramos->push_back({tabla, a, b});
                for (int r = std::max(primeraRegla[tabla], a - 29); r <= std::min(kUltima, b + 29); ++r)
                    regla(tabla, r);
            }
        }
        return antes;
    }

    void quitar(const std::vector<std::array<int, 4>> &antes, const std::vector<Tramo> &tramos)
    {
        for (const auto &[tabla, p, c0, c1] : antes) {
            t[tabla][p].c[0] = c0;
            t[tabla][p].c[1] = c1;
        }
        for (const Tramo &m : tramos)
            for (int r = std::max(primeraRegla[m.tabla], m.a - 29); r <= std::min(kUltima, m.b + 29); ++r)
                regla(m.tabla, r);
    }

    bool dentroDeCotas(const std::vector<Tramo> &tramos) const
    {
        for (const Tramo &m : tramos)
            for (int r = m.a; r <= m.b; ++r)
                if (t[m.tabla][r].c[0] > tope[m.tabla][r] || t[m.tabla][r].c[1] < piso[m.tabla][r])
                    return false;
        return true;
    }

    // A told inner edge that no row of its window reaches: dents that make one row reach it,
    // each with the best nudge after it. Returns whether one lowered the count.
    bool alcanzar(int tabla, int r, std::vector<Tramo> *hechos)
    {
        const std::vector<int> &in = tabla == 0 ? in56 : in58;
        const int arriba = tabla == 0 ? 28 : 29;
        const int n = tabla == 0 && r >= 9264 ? 29 : static_cast<int>(in.size());
        const auto compartida = [&](int q) {
            const int e = tabla == 0 ? q - kDesfaseIzq : q;
            return e >= 3 && e <= 4832;
        };
        // Inner edges wished on this row: column 2 or 3 to a told value, or one pixel further in
        // or out for a told width.
        std::vector<std::pair<int, int>> deseos;
        const auto it = dichos[tabla].find(r);
        if (it != dichos[tabla].end())
            for (int columna = 0; columna < 2; ++columna)
                if (it->second.c[2 + columna] != kSinValor && it->second.c[2 + columna] != t[tabla][r].c[2 + columna])
                    deseos.push_back({columna, it->second.c[2 + columna]});
        if (anchoDicho[tabla]) {
            const auto [lo, hi] = anchoDicho[tabla](r);
            const Fila &f = t[tabla][r];
            if (f.c[3] - f.c[2] > hi)
                deseos.insert(deseos.end(), {{0, f.c[2] + 1}, {1, f.c[3] - 1}});
            if (f.c[3] - f.c[2] < lo)
                deseos.insert(deseos.end(), {{0, f.c[2] - 1}, {1, f.c[3] + 1}});
        }
        std::vector<Muesca> muescas;
        for (const auto &[columna, dicho] : deseos) {
            if (columna == 0 && tabla == 1 && r <= 31)
                continue;
            const int actual = t[tabla][r].c[2 + columna];
            if ((columna == 0 && dicho < actual) || (columna == 1 && dicho > actual)) {
                // Further out: bound the whole window.
                muescas.push_back({tabla, r, columna, dicho, false, true});
                if (compartida(r))
                    muescas.push_back({tabla, r, columna, dicho, true, true});
                continue;
            }
            for (int j = 0; j < n; ++j) {
                const int q = r - arriba + j;
                if (q < primeraMovil[tabla] || q > kUltima)
                    continue;
                const int v = columna == 1 ? dicho - in[j] : dicho + in[j];
                muescas.push_back({tabla, q, columna, v, false});
                if (compartida(q))
                    muescas.push_back({tabla, q, columna, v, true});
            }
        }
        int mejorCambio = 0;
        Muesca mejorMuesca{};
        Movimiento mejorSegundo;
        bool conSegundo = false;
        // Each dent alone first; the best few are then tried with the best nudge after them.
        std::vector<std::pair<int, size_t>> solas;
        for (size_t i = 0; i < muescas.size(); ++i) {
            const Muesca &m = muescas[i];
            std::vector<Tramo> prueba;
            const auto guardado = poner(m, &prueba);
            if (prueba.empty() || !dentroDeCotas(prueba)) {
                quitar(guardado, prueba);
                continue;
            }
            const int despues = contar(prueba);
            quitar(guardado, prueba);
            const int d = despues - contar(prueba);
            solas.push_back({d, i});
            if (d < mejorCambio) {
                mejorCambio = d;
                mejorMuesca = m;
            }
        }
        std::sort(solas.begin(), solas.end());
        for (size_t k = 0; k < std::min<size_t>(solas.size(), 8); ++k) {
            const Muesca &m = muescas[solas[k].second];
            std::vector<Tramo> tramos;
            const auto guardado = poner(m, &tramos);
            Movimiento segundo;
            const int d2 = mejor(tabla, r, true, &segundo);
            if (solas[k].first + d2 < mejorCambio) {
                mejorCambio = solas[k].first + d2;
                mejorMuesca = m;
                mejorSegundo = segundo;
                conSegundo = true;
            }
            quitar(guardado, tramos);
        }
        if (mejorCambio >= 0)
            return false;
        poner(mejorMuesca, hechos);
        if (conSegundo) {
            aplicar(mejorSegundo, 1);
            hechos->insert(hechos->end(), mejorSegundo.tramos.begin(), mejorSegundo.tramos.end());
        }
        return true;
    }

    // Whether anything near row r of the table (or of its shared rows in the other table) has
    // changed since change number desde.
    bool cambioCerca(int tabla, int r, size_t desde) const
    {
        for (size_t i = desde; i < cambios.size(); ++i) {
            const auto &[ct, a, b] = cambios[i];
            const int q = ct == tabla ? r : r + (tabla == 0 ? -kDesfaseIzq : kDesfaseIzq);
            if (q >= a - 90 && q <= b + 90)
                return true;
        }
        return false;
    }

    void anotar(const Movimiento &m)
    {
        for (const Tramo &x : m.tramos)
            cambios.push_back({x.tabla, x.a, x.b});
    }

    void ajustar()
    {
        acotarPorDichos();
        // A row whose search found nothing is searched again only once something near it changed.
        std::map<std::pair<int, int>, size_t> sinNudge, sinMuesca, sinDesiguales;
        for (int vuelta = 0; vuelta < 200; ++vuelta) {
            bool mejoro = false;
            for (const auto &[tabla, r] : filasConFaltas()) {
                if (!conFaltas(tabla, r))
                    continue;
                const auto it = sinNudge.find({tabla, r});
                if (it != sinNudge.end() && !cambioCerca(tabla, r, it->second))
                    continue;
                Movimiento m;
                if (mejor(tabla, r, true, &m) < 0) {
                    aplicar(m, 1);
                    anotar(m);
                    mejoro = true;
                } else {
                    sinNudge[{tabla, r}] = cambios.size();
                }
            }
            if (mejoro)
                continue;
            for (const auto &[tabla, r] : filasConFaltas()) {
                if (!conFaltas(tabla, r))
                    continue;
                const auto it = sinMuesca.find({tabla, r});
                if (it != sinMuesca.end() && !cambioCerca(tabla, r, it->second))
                    continue;
                std::vector<Tramo> hechos;
                if (alcanzar(tabla, r, &hechos)) {
                    for (const Tramo &x : hechos)
                        cambios.push_back({x.tabla, x.a, x.b});
                    mejoro = true;
                    break;
                }
                sinMuesca[{tabla, r}] = cambios.size();
            }
            if (mejoro)
                continue;
            // Last: runs in both tables whose ends differ by a row.
            for (const auto &[tabla, r] : filasConFaltas()) {
                if (!conFaltas(tabla, r))
                    continue;
                const auto it = sinDesiguales.find({tabla, r});
                if (it != sinDesiguales.end() && !cambioCerca(tabla, r, it->second))
                    continue;
                Movimiento m;
                if (mejor(tabla, r, true, &m, true) < 0) {
                    aplicar(m, 1);
                    anotar(m);
                    mejoro = true;
                    break;
                }
                sinDesiguales[{tabla, r}] = cambios.size();
            }
            if (!mejoro)
                break;
        }
    }

    // Shared rows equal in all four columns: row r of the evaluation table and row r + 4458 of
    // the trial table, for r from lo to hi (within rows 2 to 4832).
    int iguales(int lo, int hi) const
    {
        int n = 0;
        for (int r = std::max(2, lo); r <= std::min(4832, hi); ++r)
            n += std::equal(t[1][r].c, t[1][r].c + 4, t[0][r + kDesfaseIzq].c) ? 1 : 0;
        return n;
    }

    // Edges of trial rows lo to hi (within 4651 to 9290) more than a pixel off the knot model.
    int lejos(int lo, int hi) const
    {
        int n = 0;
        if (modelo.empty())
            return 0;
        for (int r = std::max(4651, lo); r <= std::min(kUltima, hi); ++r)
            for (int c = 0; c < 2; ++c)
                n += std::abs(t[0][r].c[c] - modelo[r].c[c]) > 1 ? 1 : 0;
        return n;
    }

    // Moves the run of trial rows by d0, d1 if that keeps every fact the fit counts and makes
    // more shared rows equal (within the told counts); otherwise leaves it as it was.
    bool acercar(const Tramo &m, int d0, int d1)
    {
        if (!cabe(m, d0, d1) || m.a < primeraIgualable)
            return false;
        const int lo = m.a - 29 - kDesfaseIzq, hi = m.b + 29 - kDesfaseIzq;
        const int antes = contar({m}), igualesAntes = iguales(lo, hi);
        const int lejosAntes = lejos(m.a, m.b);
        mover(m, d0, d1);
        // The equal rows from row 2 on stay within the told share of the rows.
        const int fin = std::min(4832, hi);
        if (contar({m}) <= antes && iguales(lo, hi) > igualesAntes && iguales(2, fin) <= cuota * (fin - 1) &&
            iguales(193, 4832) <= topeEnsayo && iguales(2, 4650) <= topeEvaluacion && lejos(m.a, m.b) <= lejosAntes)
            return true;
        mover(m, -d0, -d1);
        return false;
    }

    // Where column c of a shared trial row stands a pixel inside the evaluation road's, it is
    // moved out onto it, over whole runs of such rows; a run whose move would break a fact, or
    // make more rows equal than told, is split where the edge runs straight down and its halves
    // are tried again. Returns the number of runs moved.
    int igualarColumna(int c)
    {
        const auto dentro = [&](int q) {
            const int e = t[1][q - kDesfaseIzq].c[c], p = t[0][q].c[c];
            return c == 0 ? p - e : e - p;
        };
        const int paso = c == 0 ? -1 : 1;
        const int desde = std::max(3 + kDesfaseIzq, primeraIgualable), hasta = 4832 + kDesfaseIzq;
        int movidas = 0;
        std::function<void(int, int, int)> probar = [&](int a, int b, int nivel) {
            if (acercar({0, a, b}, c == 0 ? paso : 0, c == 1 ? paso : 0)) {
                ++movidas;
                return;
            }
            if (b == a || nivel > 24)
                return;
            // Split between two rows whose edge stands at the same x, nearest the middle.
            const Tabla &x = t[0];
            const int medio = (a + b) / 2;
            for (int k = 0; k <= (b - a) / 2; ++k)
                for (int q : {medio - k, medio + k})
                    if (q >= a && q < b && x[q].c[c] == x[q + 1].c[c]) {
                        probar(a, q, nivel + 1);
                        probar(q + 1, b, nivel + 1);
                        return;
                    }
        };
        for (int q = desde; q <= hasta; ++q) {
            if (dentro(q) != 1)
                continue;
            int b = q;
            while (b + 1 <= hasta && dentro(b + 1) == 1)
                ++b;
            probar(q, b, 0);
            q = b;
        }
        return movidas;
    }

    // Where column c of a trial row lies two pixels off the knot model, a run of such rows (or the
    // row alone) is moved a pixel toward it if no counted fact breaks and the shared rows equal in
    // all four columns stay as many as they were. Returns the number of runs moved.
    int acercarAlModelo(int c)
    {
        if (modelo.empty())
            return 0;
        const auto lejosEn = [&](int q) { return t[0][q].c[c] - modelo[q].c[c]; };
        int movidas = 0;
        for (int q = std::max(4651, primeraIgualable); q <= kUltima; ++q) {
            const int d = lejosEn(q);
            if (std::abs(d) != 2)
                continue;
            int b = q;
            while (b + 1 <= kUltima && lejosEn(b + 1) == d)
                ++b;
            const int paso = d > 0 ? -1 : 1;
            bool hecho = false;
            for (int a0 = q; a0 <= b && !hecho; ++a0)
                for (int b0 = b; b0 >= a0 && !hecho; --b0) {
                    const Tramo m{0, a0, b0};
                    if (!cabe(m, c == 0 ? paso : 0, c == 1 ? paso : 0))
                        continue;
                    const int antes = contar({m}), iguales1 = iguales(193, 4832), iguales2 = iguales(2, 4650);
                    const int lejosAntes = lejos(a0, b0);
                    mover(m, c == 0 ? paso : 0, c == 1 ? paso : 0);
                    if (contar({m}) <= antes && iguales(193, 4832) == iguales1 && iguales(2, 4650) == iguales2 &&
                        lejos(a0, b0) < lejosAntes) {
                        hecho = true;
                        ++movidas;
                    } else {
                        mover(m, c == 0 ? -paso : 0, c == 1 ? -paso : 0);
                    }
                }
            q = b;
        }
        return movidas;
    }

    // On the evaluation road's steepest rows (the centre moving 11 px or more over 20 rows) a
    // border of 1 is widened: the outer edge of that side is moved out a pixel over the shortest
    // run of rows about the row that breaks no counted fact, leaves no steep row of the rows it
    // touches with a border under 2 and changes no shared row's equality. Returns the borders widened.
    // Borders of the evaluation road's steepest rows: each border of de pixels is moved by one
    // pixel (out with sentido 1, in with -1) over the shortest run of rows that breaks no counted
    // fact and leaves fewer bad borders (by malo) on the steep rows about it.
    int moverBordesEmpinados(int de, int sentido, const std::function<int(int)> &malo)
    {
        const Tabla &x = t[1];
        const auto empinada = [&](int r) {
            return r >= 4661 && r + 10 <= kUltima &&
                   std::abs((x[r + 10].c[2] + x[r + 10].c[3]) - (x[r - 10].c[2] + x[r - 10].c[3])) >= 22;
        };
        const auto borde = [&](int r, int lado) { return lado == 0 ? x[r].c[2] - x[r].c[0] : x[r].c[1] - x[r].c[3]; };
        const auto malos = [&](int lo, int hi) {
            int n = 0;
            for (int q = std::max(4661, lo); q <= std::min(kUltima - 10, hi); ++q)
                if (empinada(q))
                    n += malo(borde(q, 0)) + malo(borde(q, 1));
            return n;
        };
        int hechas = 0;
        for (int r = 4661; r + 10 <= kUltima; ++r)
            for (int lado = 0; lado < 2; ++lado) {
                if (!empinada(r) || borde(r, lado) != de)
                    continue;
                const int d0 = lado == 0 ? -sentido : 0, d1 = lado == 1 ? sentido : 0;
                bool hecho = false;
                for (int largo = 1; largo <= 40 && !hecho; ++largo)
                    for (int a = r - largo + 1; a <= r && !hecho; ++a) {
                        const Tramo m{1, a, a + largo - 1};
                        if (!cabe(m, d0, d1))
                            continue;
                        const int lo = m.a - 40, hi = m.b + 40;
                        const int antes = contar({m}), malosAntes = malos(lo, hi);
                        const int iguales1 = iguales(193, 4832), iguales2 = iguales(2, 4650);
                        mover(m, d0, d1);
                        if (contar({m}) <= antes && malo(borde(r, lado)) < malo(de) && empinada(r) && malos(lo, hi) < malosAntes &&
                            iguales(193, 4832) == iguales1 && iguales(2, 4650) == iguales2) {
                            hecho = true;
                            ++hechas;
                        } else {
                            mover(m, -d0, -d1);
                        }
                    }
            }
        return hechas;
    }

    int primeraIgualable = 0; // first trial row the equalising pass may move
    // What the equalising pass makes equal at most: the share of the rows from row 2 up to any
    // row, and the rows of the trial table's second half (193 to 4832 here) and of the
    // evaluation table's first half (2 to 4650).
    double cuota = 1;
    int topeEnsayo = INT_MAX, topeEvaluacion = INT_MAX;
    // Columns 0 and 1 of the trial road's second half as made from its 40 knots (the band of
    // 46.5 pixels about the straight centre line): the pass makes no more of its edges two
    // pixels off them.
    Tabla modelo;

private:
    std::vector<int> in56, in58;
    std::vector<std::tuple<int, int, int>> cambios; // table, first and last row of each change made
};

Dicho dicho(int c0, int c1, int c2, int c3)
{
    return Dicho{{c0, c1, c2, c3}};
}

// Both left tables, built and fitted once.
const std::pair<Tabla, Tabla> &izquierdas()
{
    static const std::pair<Tabla, Tabla> tablas = [] {
        const Tabla ensayo = construirIzq1();
        Ajuste a(ensayo, construirIzq2(ensayo));
        a.primeraRegla[0] = 4331;
        a.primeraMovil[0] = 4360;
        a.pasoDesde[0] = 4331;
        a.primeraRegla[1] = 2;
        a.primeraMovil[1] = 3;
        a.pasoDesde[1] = 2;
        a.limites[0] = [](int r) {
            if (r <= 4650)
                return Limites{{91, 95}, {0, 1000}, 1000, 1000, {212, 428}, {212, 428}};
            return Limites{{91, 101}, {93, 115}, 7, 8, {146, 322}, {240, 416}};
        };
        // The stretches of the evaluation road's first half between its turns: first and last
        // row, inner and outer width, largest gap.
        static const int tramos[][7] = {
            {2, 123, 91, 96, 93, 97, 2},      {123, 392, 92, 94, 93, 96, 2},    {392, 687, 92, 95, 93, 96, 2},
            {687, 995, 92, 95, 93, 98, 2},    {995, 1558, 93, 96, 93, 100, 3},  {1558, 1833, 92, 95, 93, 96, 2},
            {1833, 2125, 92, 94, 94, 97, 2},  {2125, 2394, 91, 94, 93, 96, 2},  {2394, 2684, 92, 94, 93, 96, 2},
            {2684, 2968, 93, 96, 94, 100, 3}, {2968, 3224, 93, 96, 94, 100, 3}, {3224, 3734, 92, 102, 93, 116, 8},
            {3734, 4259, 93, 101, 93, 113, 7}, {4259, 4651, 92, 97, 94, 102, 4}};
        a.limites[1] = [](int r) {
            for (const auto &x : tramos)
                if (r >= x[0] && r < x[1])
                    return Limites{{x[2], x[3]}, {x[4], x[5]}, x[6], x[6], {146, 416}, {146, 416}};
            if (r <= 4650)
                return Limites{{91, 102}, {93, 116}, 8, 8, {146, 416}, {146, 416}};
            return Limites{{92, 100}, {93, 112}, 7, 7, {146, 312}, {239, 406}};
        };
        // Further facts of the evaluation road: the told rows of inner width 91 (first half) and 92
        // (second half); turning plateaus that begin and end on their told rows; turns of the
        // second half made of identical rows; columns that move only with the drift between turns,
        // apart from the five told steps against it in the first half.
        static const int mesetas2[][2] = {{123, 128}, {392, 412}, {687, 695}, {995, 1108}, {1129, 1250},
                                          {1558, 1564}, {1833, 1843}, {2125, 2132}, {2394, 2407}, {2684, 2697},
                                          {2968, 2977}, {3224, 3231}, {3734, 3740}, {4259, 4285}, {4645, 4650}};
        static const int giros2[][2] = {{4651, 4651}, {4837, 4849}, {5142, 5172}, {5669, 5674}, {6158, 6177},
                                        {6474, 6486}, {7014, 7033}, {7313, 7325}, {7588, 7592}, {7868, 7877},
                                        {8155, 8171}, {8403, 8426}, {8698, 8709}, {9011, 9022}, {9290, 9290}};
        // Drift of each row of the table: +1, -1 (0 on turns).
        static const std::vector<int> deriva = [] {
            std::vector<int> v(kFilasGruesas, 0);
            // Centre (x10) at the plateaus of the first half, from row 2 on.
            const int centros1[] = {3225, 2970, 3180, 2745, 3380, 3370, 2340, 2670, 2090, 2470, 1930, 2745, 1950, 3690, 2110, 3290};
            const int filas1[][2] = {{2, 2}, {123, 128}, {392, 412}, {687, 695}, {995, 1108}, {1129, 1250},
                                     {1558, 1564}, {1833, 1843}, {2125, 2132}, {2394, 2407}, {2684, 2697},
                                     {2968, 2977}, {3224, 3231}, {3734, 3740}, {4259, 4285}, {4645, 4650}};
            for (int i = 0; i + 1 < 16; ++i)
                for (int r = filas1[i][1] + 1; r <= filas1[i + 1][0]; ++r)
                    v[r] = centros1[i + 1] > centros1[i] ? 1 : -1;
            // And at the turns of the second half.
            const int centros2[] = {3295, 3470, 1925, 3410, 1980, 3360, 2280, 3060, 2650, 3590, 2590, 2700, 2270, 2910, 2760};
            for (int i = 0; i + 1 < 15; ++i)
                for (int r = giros2[i][1] + 1; r <= giros2[i + 1][0]; ++r)
                    v[r] = centros2[i + 1] > centros2[i] ? 1 : -1;
            return v;
        }();
        static bool ajustada = false;
        a.otras[1] = [](const Tabla &t, int r) {
            const Fila &f = t[r], &g = t[r - 1];
            const int ancho = f.c[3] - f.c[2];
            int n = 0;
            if (r == 104 || r == 2352 || r == 2357 || r == 2358)
                n += std::abs(ancho - 91);
            // Inner width 92 on rows 5237 to 5240 only (the fit may also leave it on the rows next
            // to the turn at rows 5142 to 5172; see below).
            if (r >= 5237 && r <= 5240)
                n += 3 * std::abs(ancho - 92);
            else if (r >= 4651 && r != 5141 && r != 5173 && ancho == 92)
                n += 3;
            // Second half: where the centre moves 11 px or more over 20 rows (10 on either side),
            // inner width 97 to 100 and outer width 104 to 112. The rows of a turn weigh more, so
            // that the fit keeps each turn a run of identical rows rather than reach these.
            if (r >= 4661 && r + 10 <= kUltima) {
                const int dc = (t[r + 10].c[2] + t[r + 10].c[3]) - (t[r - 10].c[2] + t[r - 10].c[3]);
                if (std::abs(dc) >= 22) {
                    const int ow = f.c[1] - f.c[0];
                    n += std::max(0, 97 - ancho) + std::max(0, ancho - 100) + std::max(0, 104 - ow) + std::max(0, ow - 112);
                }
            }
            const auto igual = [&] { return std::equal(f.c, f.c + 4, g.c); };
            for (const auto &m : mesetas2)
                if (r == m[0] || r == m[1] + 1)
                    n += igual() ? 1 : 0;
            for (const auto &m : giros2) {
                // (After the fit, at the turn of rows 5142 to 5172 only the road edges: see below.)
                if (r > m[0] && r <= m[1])
                    for (int c = ajustada && m[0] == 5142 && (r <= 5146 || r >= 5168) ? 2 : 0; c < 4; ++c)
                        n += 16 * std::abs(f.c[c] - g.c[c]);
                // The road edges hold the turn's values on its rows only.
                if (m[0] < m[1] && (r == m[0] || r == m[1] + 1) && f.c[2] == g.c[2] && f.c[3] == g.c[3])
                    n += 1;
            }
            if (r >= 3 && deriva[r] != 0) {
                const bool contra1 = r == 3 || r == 682 || r == 955 || r == 1815, contra2 = r == 32;
                for (int c = 0; c < 4; ++c) {
                    if (r > 4650 && c < 2)
                        continue;
                    const int d = (f.c[c] - g.c[c]) * deriva[r];
                    const bool contra = (c == 1 && contra1) || (c == 2 && contra2);
                    n += contra ? (d < 0 ? 0 : 1) : (d < 0 ? 1 : 0);
                }
            }
            return n;
        };
        // The trial road's inner width is 91 on the told rows only, and 101 only between rows 7763 and 7884.
        a.otras[0] = [](const Tabla &t, int r) {
            if (r < 4581)
                return 0;
            static const std::vector<int> de91 = {5095, 5100, 6770, 6775, 6809, 6810, 6811, 6814, 6815, 6816};
            const int ancho = t[r].c[3] - t[r].c[2];
            const bool es91 = std::find(de91.begin(), de91.end(), r) != de91.end();
            int n = r < 4651 ? 0 : es91 ? std::abs(ancho - 91) : ancho == 91 ? 1 : 0;
            // The flat stretch of the left-most turn at row 4582 is four rows long.
            if ((r == 4581 || r == 4586) && t[r].c[2] + t[r].c[3] == 594)
                n += 1;
            if (ancho == 101 && (r < 7763 || r > 7884))
                n += 1;
            return n;
        };
        a.anchoDicho[0] = [](int r) {
            static const std::vector<int> de91 = {5095, 5100, 6770, 6775, 6809, 6810, 6811, 6814, 6815, 6816};
            if (r < 4651)
                return std::pair<int, int>{INT_MIN, INT_MAX};
            return std::find(de91.begin(), de91.end(), r) != de91.end() ? std::pair<int, int>{91, 91}
                                                                        : std::pair<int, int>{92, INT_MAX};
        };
        a.anchoDicho[1] = [](int r) {
            if (r == 104 || r == 2352 || r == 2357 || r == 2358)
                return std::pair<int, int>{91, 91};
            if (r >= 5237 && r <= 5240)
                return std::pair<int, int>{92, 92};
            if (r >= 4651)
                return std::pair<int, int>{r == 5141 || r == 5173 ? 92 : 93, INT_MAX};
            return std::pair<int, int>{INT_MIN, INT_MAX};
        };
        // Trial road.
        std::map<int, Dicho> &d1 = a.dichos[0];
        for (int r = 4582; r <= 4585; ++r)
            d1[r] = dicho(kSinValor, kSinValor, 250, 344);
        for (int r = 4623; r <= 4650; ++r)
            d1[r] = dicho(r <= 4625 ? 252 : r <= 4631 ? 253 : r <= 4641 ? 254 : 255,
                          r <= 4626 ? 346 : r <= 4632 ? 347 : r <= 4643 ? 348 : 349, kSinValor, kSinValor);
        for (int r = 4649; r <= 4653; ++r)
            d1[r] = dicho(255, 349, 255, 349);
        const int nudos[][5] = {
            {4870, 271, 365, 271, 364}, {5110, 232, 326, 233, 325}, {5157, 228, 322, 228, 322},
            {5434, 290, 383, 290, 383}, {5723, 288, 383, 289, 382}, {5761, 274, 373, 277, 371}, {5978, 193, 291, 195, 289},
            {6016, 187, 281, 188, 281}, {6269, 218, 313, 219, 313}, {6312, 219, 313, 219, 312}, {6549, 166, 261, 167, 260},
            {6588, 162, 256, 162, 256}, {6822, 197, 291, 198, 290}, {6867, 200, 294, 200, 293}, {7126, 148, 242, 148, 241},
            {7164, 147, 241, 148, 241}, {7200, 155, 252, 156, 250}, {7402, 223, 318, 224, 318}, {7441, 226, 321, 227, 320},
            {7488, 211, 311, 214, 308}, {7651, 153, 249, 154, 247}, {7689, 148, 242, 149, 242}, {7731, 156, 259, 158, 253},
            {7763, 169, 282, 174, 275}, {7876, 250, 364, 257, 357}, {7919, 281, 387, 287, 384}, {7945, 298, 395, 300, 394},
            {7982, 306, 400, 307, 400}, {8212, 322, 415, 322, 415}, {8258, 302, 406, 308, 404}, {8438, 187, 295, 192, 290},
            {8474, 174, 272, 176, 270}, {8521, 169, 264, 169, 264}, {8736, 164, 258, 164, 258}, {8762, 166, 261, 167, 260},
            {8781, 170, 269, 172, 266}, {8995, 257, 357, 259, 354}, {9037, 273, 369, 275, 368},
            {6020, 187, 281, 187, 281}, {8130, 317, 411, 317, 411}, {7800, 194, 309, 201, 302}, {5100, 234, 327, 235, 326},
            {6809, 195, 288, 196, 287}, {8919, 225, 326, 228, 323}, {9269, 297, 392, 297, 391}, {9270, 297, 392, 297, 392}};
        for (const auto &n : nudos)
            d1[n[0]] = dicho(n[1], n[2], n[3], n[4]);
        for (int r = 9271; r <= kUltima; ++r)
            d1[r] = r <= 9272   ? dicho(297, 393, 297, 392)
                    : r <= 9275 ? dicho(298, 393, 298, 392)
                    : r <= 9281 ? dicho(298, 393, 298, 393)
                    : r <= 9287 ? dicho(299, 393, 299, 393)
                                : dicho(300, 393, 300, 393);
        // Evaluation road.
        std::map<int, Dicho> &d2 = a.dichos[1];
        const int p[][4] = {{123, 128, 250, 344}, {392, 412, 271, 365}, {687, 695, 227, 322}, {995, 1108, 291, 385},
                            {1129, 1250, 290, 384}, {1558, 1564, 187, 281}, {1833, 1843, 220, 314}, {2125, 2132, 162, 256},
                            {2394, 2407, 200, 294}, {2684, 2697, 146, 240}, {2968, 2977, 227, 322}, {3224, 3231, 148, 242},
                            {3734, 3740, 322, 416}, {4259, 4285, 164, 258}, {4645, 4650, 282, 376}, {7868, 7877, 312, 406}};
        for (const auto &m : p)
            for (int r = m[0]; r <= m[1]; ++r)
                d2[r] = dicho(m[2], m[3], m[2], m[3]);
        const int giros[][4] = {{4837, 4849, 300, 394}, {5142, 5172, 146, 239}, {5669, 5674, 294, 388},
                                {6158, 6177, 151, 245}, {6474, 6486, 289, 383}, {7014, 7033, 181, 275},
                                {7313, 7325, 259, 353}, {7588, 7592, 218, 312}, {8155, 8171, 212, 306},
                                {8403, 8426, 223, 317}, {8698, 8709, 180, 274}, {9011, 9022, 244, 338}};
        for (const auto &g : giros)
            for (int r = g[0]; r <= g[1]; ++r)
                d2[r] = dicho(kSinValor, kSinValor, g[2], g[3]);
        const int filas[][5] = {{2, 276, 369, 276, 369}, {104, 252, 347, 254, 345}, {3330, 185, 301, 192, 294},
                                {3900, 236, 348, 242, 342}, {4651, 282, 376, 283, 376}, {5865, 184, 296, 190, 290},
                                {8918, 225, 322, 226, 320}, {8919, 225, 322, 226, 320}, {9290, 228, 323, 229, 323}};
        for (const auto &f : filas)
            d2[f[0]] = dicho(f[1], f[2], f[3], f[4]);
        a.ajustar();
        ajustada = true;
        // Two shapes that no one-pixel nudge reaches, set after the fit:
        // - trial road, rows 6765 to 6770: column 1 dips to 281 at row 6765 (not 6766) and stands
        //   at 282 on rows 6769 and 6770, so that the inner width is 91 on rows 6770 and 6775 and
        //   wider on the rows between;
        // - evaluation road, rows 2363 to 2367: column 0 holds 197 after rows 2360 to 2362 instead
        //   of falling back against the drift (and row 6821 of the trial road stays 0 or 1 pixel
        //   inside it).
        {
            const auto poner = [&a](int tabla, int r, int c, int v) { a.t[tabla][r].c[c] = v; };
            poner(0, 6765, 1, 281);
            poner(0, 6766, 1, 282);
            poner(0, 6769, 1, 282);
            poner(0, 6770, 1, 282);
            for (int r = 2363; r <= 2367; ++r)
                poner(1, r, 0, 197);
            poner(0, 6821, 0, 197);
            // - evaluation road, the turn at rows 5142 to 5172 (146, 239): column 2 stands at its
            //   least value and the inner width there is 93, so neither the row before nor the row
            //   after can leave the turn by column 2 (it would be 92 wide); column 3 steps off it
            //   instead, column 1 standing at 240 on rows 5142 to 5145 (and 5168 to 5172, where the
            //   fit puts it), so the rows of the turn are identical from row 5146 to row 5167;
            // - evaluation road, rows 7593 to 7602: column 0 one pixel further right, so that
            //   column 2 leaves the turn at rows 7588 to 7592 to the right, with the drift.
            for (int r = 5142; r <= 5145; ++r)
                poner(1, r, 1, 240);
            for (int r = 7593; r <= 7602; ++r)
                poner(1, r, 0, r <= 7596 ? 218 : 219);
            for (int r = 6765 - 29; r <= 6821 + 29; ++r)
                a.regla(0, r);
            for (int r = 2363 - 29; r <= 2367 + 29; ++r)
                a.regla(1, r);
            for (int r = 5142 - 29; r <= 7602 + 29; ++r)
                a.regla(1, r);
        }
        // Last, the trial road's outer edges moved onto the evaluation road's where both tables'
        // facts allow it, up to the told counts of equal rows (trial rows 4461 to 4679, band C
        // and the cut, stay as the fit left them).
        a.primeraIgualable = 4680;
        a.cuota = 2141.0 / 4640.0;
        a.topeEnsayo = 2141;
        a.topeEvaluacion = 2113;
        {
            // The knots of the shared course from row 4651 on, row 7876 at its told centre 307.5
            // (the shared course, which is smoothed before use, holds it at 306.3).
            std::vector<Nudo> nudos;
            for (const Nudo &n : cursoIzquierdoComun())
                if (n.fila >= 4651)
                    nudos.push_back({n.fila, n.fila == 7876 ? 307.5 : n.valor});
            a.modelo = Tabla(kFilasGruesas);
            banda(nudos, 46.5, 4651, kUltima, a.modelo, 0);
        }
        while (a.igualarColumna(0) + a.igualarColumna(1) > 0) {
        }
        // Then columns 0 and 1 are brought a pixel nearer the knot model where they stand two off
        // and nothing counted breaks.
        while (a.acercarAlModelo(1) + a.acercarAlModelo(0) > 0) {
        }
        // Last, a border of 1 on the evaluation road's steepest rows is widened to 2 where that
        // breaks nothing.
        while (a.moverBordesEmpinados(1, 1, [](int b) { return b < 2 ? 1 : 0; }) > 0) {
        }
        // And borders of 4 widened, of 7 narrowed, where that makes more of them 5 or 6 (mostly,
        // as told) and breaks nothing.
        const auto no56 = [](int b) { return b < 2 ? 100 : b == 5 || b == 6 ? 0 : 1; };
        while (a.moverBordesEmpinados(4, 1, no56) + a.moverBordesEmpinados(7, -1, no56) > 0) {
        }
        // Anything still missed is reported at build time (and the road checks fail on it).
        for (const auto &[tabla, r] : a.filasConFaltas()) {
            const Fila &f = a.t[tabla][r];
            std::fprintf(stderr, "caminosgen: CAMINOIZQ%d, fila %d (%d, %d, %d, %d) sin cumplir lo dicho\n", tabla + 1, r,
                         f.c[0], f.c[1], f.c[2], f.c[3]);
        }
        return std::pair<Tabla, Tabla>{a.t[0], a.t[1]};
    }();
    return tablas;
}

} // namespace

Tabla gruesoIzq1()
{
    return izquierdas().first;
}

Tabla gruesoIzq2()
{
    return izquierdas().second;
}

} // namespace caminosgen

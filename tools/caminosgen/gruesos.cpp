// Descriptions of the four roads of the coarse (lever) test and their construction.
//
// A coarse road is a band of constant width across its course: its centre line runs straight
// from knot to knot, and columns 0 and 1 of a row are the smallest and largest x of the band on
// that row (rounded outside corners, sharp inside corners). Columns 2 and 3 follow from columns 0
// and 1 by the disc rule of the table. Closed ends, openings and telling rows are fixed rows.
//
// Two stretches are shared: rows 2 to 4832 of the left evaluation road run the same course as
// rows 4460 to 9290 of the left trial road (4458 rows further down, the trial band half a pixel
// narrower on each side), and rows 3 to 4938 of the right evaluation road run the course of rows
// 4355 to 9290 of the right trial road (4352 rows further down), one pixel to the right.
#include "caminos.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace caminosgen {

namespace {

constexpr int kUltima = kFilasGruesas - 1; // 9290
constexpr int kDesfaseIzq = 4458;
constexpr int kDesfaseDer = 4352;
constexpr int kLibre = INT_MIN; // a column a fixed row leaves free

// Band of half-width hw about the centre line through the knots, on rows desde..hasta. With
// suave > 0 the centre line's bends are rounded first: its value on each row is the mean over
// the 2*suave+1 rows around it (the flat turning plateaus keep their value in their middle).
void banda(const std::vector<Nudo> &k0, double hw, int desde, int hasta, Tabla &t, int suave = 12)
{
    std::vector<Nudo> k = k0;
    if (suave > 0) {
        k.clear();
        const int a = static_cast<int>(k0.front().fila), b = static_cast<int>(k0.back().fila);
        for (int r = a; r <= b; ++r) {
            double m = 0;
            for (int q = r - suave; q <= r + suave; ++q)
                m += lineal(k0, q);
            k.push_back({static_cast<double>(r), m / (2 * suave + 1)});
        }
    }
    size_t primero = 0;
    for (int r = desde; r <= hasta; ++r) {
        double xmin = 1e9, xmax = -1e9;
        while (primero + 1 < k.size() && k[primero + 1].fila < r - hw)
            ++primero;
        for (size_t i = primero; i + 1 < k.size() && k[i].fila <= r + hw; ++i) {
            const double y1 = k[i].fila, y2 = k[i + 1].fila;
            if (y2 <= y1)
                continue;
            const double s = (k[i + 1].valor - k[i].valor) / (y2 - y1);
            const double a = k[i].valor - s * y1;
            const double lo = std::max(y1, r - hw), hi = std::min(y2, r + hw);
            if (lo > hi)
                continue;
            const double d = hw * s / std::sqrt(1 + s * s);
            const double ymin = std::clamp(r - d, lo, hi), ymax = std::clamp(r + d, lo, hi);
            xmin = std::min(xmin, a + s * ymin - std::sqrt(std::max(0.0, hw * hw - (ymin - r) * (ymin - r))));
            xmax = std::max(xmax, a + s * ymax + std::sqrt(std::max(0.0, hw * hw - (ymax - r) * (ymax - r))));
        }
        t[r].c[0] = redondear(xmin);
        t[r].c[1] = redondear(xmax);
    }
}

// Keeps columns 0 and 1 of rows desde..hasta moving by at most one per row through the fixed rows.
void suavizarExterior(Tabla &t, int desde, int hasta, const std::vector<FilaFija> &fijas,
                      const Tabla *minimo = nullptr, const Tabla *maximo = nullptr)
{
    for (int c = 0; c < 2; ++c) {
        std::vector<int> v, lo, hi;
        std::map<int, int> p;
        for (int r = desde; r <= hasta; ++r) {
            v.push_back(t[r].c[c]);
            lo.push_back(minimo ? (*minimo)[r].c[c] : -100000);
            hi.push_back(maximo ? (*maximo)[r].c[c] : 100000);
        }
        for (const FilaFija &f : fijas)
            if (f.fila >= desde && f.fila <= hasta && (c == 0 ? f.c0 : f.c1) != kLibre)
                p[f.fila] = c == 0 ? f.c0 : f.c1;
        const std::vector<int> w = acotar(v, desde, p, &lo, &hi);
        for (int r = desde; r <= hasta; ++r)
            t[r].c[c] = w[r - desde];
    }
}

// Disc rule over a window: inset[k] lies on row r - arriba + k; rows outside [primera, ultima]
// do not count.
void reglaDisco(Tabla &t, int desde, int hasta, const std::vector<int> &inset, int arriba, int primera, int ultima)
{
    const Tabla copia = t;
    for (int r = desde; r <= hasta; ++r) {
        t[r].c[2] = limiteIzquierdo(copia, r, inset, arriba, primera, ultima);
        t[r].c[3] = limiteDerecho(copia, r, inset, arriba, primera, ultima);
    }
}

// Narrowing by a circle of radius 29 centred on the row: M = max over d of c0[r+d] + sqrt(29^2 - d^2),
// column 2 = round(M - 29); column 3 likewise from column 1.
void reglaCirculo29(Tabla &t, int desde, int hasta, int primera, int ultima, bool izquierdaIgualExterior)
{
    const Tabla copia = t;
    for (int r = desde; r <= hasta; ++r) {
        double m = -1e9, n = 1e9;
        for (int d = -29; d <= 29; ++d) {
            const int q = r + d;
            if (q < primera || q > ultima)
                continue;
            const double h = std::sqrt(29.0 * 29.0 - d * d);
            m = std::max(m, copia[q].c[0] + h);
            n = std::min(n, copia[q].c[1] - h);
        }
        t[r].c[2] = izquierdaIgualExterior ? copia[r].c[0] : redondear(m - 29);
        t[r].c[3] = redondear(n + 29);
    }
}

// Outer pair from the inner pair (first half of the left trial road): the leftmost and rightmost
// pixel of a disc of radius 29 whose left edge lies on column 2 (right edge on column 3) of a row
// of the same band within 29 rows.
void exteriorDesdeInterior(Tabla &t, int desde, int hasta)
{
    const Tabla copia = t;
    for (int r = desde; r <= hasta; ++r) {
        double a = 1e9, b = -1e9;
        for (int d = -29; d <= 29; ++d) {
            const int q = r + d;
            if (q < desde || q > hasta)
                continue;
            const double h = 29.0 - std::sqrt(29.0 * 29.0 - d * d);
            a = std::min(a, copia[q].c[2] + h);
            b = std::max(b, copia[q].c[3] - h);
        }
        t[r].c[0] = std::min(redondear(a), copia[r].c[2]);
        t[r].c[1] = std::max(redondear(b), copia[r].c[3]);
    }
}

// Inner pair of a band of constant width along a row (first halves of the trial roads, whose
// inner pair is primary): columns 2 and 3 about the centre line, through the pinned rows; then
// the outer pair from the inner pair by the disc of radius 29.
void bandaInterior(const std::vector<Nudo> &k, double hw, int desde, int hasta, Tabla &t,
                   const std::vector<FilaFija> &fijas)
{
    std::vector<double> a, b;
    for (int r = desde; r <= hasta; ++r) {
        a.push_back(lineal(k, r) - hw);
        b.push_back(lineal(k, r) + hw);
    }
    std::map<int, int> p2, p3;
    for (const FilaFija &f : fijas)
        if (f.fila >= desde && f.fila <= hasta) {
            p2[f.fila] = f.c2;
            p3[f.fila] = f.c3;
        }
    const std::vector<int> c2 = seguir(a, desde, p2), c3 = seguir(b, desde, p3);
    for (int r = desde; r <= hasta; ++r) {
        t[r].c[2] = c2[r - desde];
        t[r].c[3] = c3[r - desde];
    }
    exteriorDesdeInterior(t, desde, hasta);
}

// Knots of a course given as turning plateaus (first row, last row, centre) joined by straight ramps.
std::vector<Nudo> mesetas(const std::vector<std::tuple<int, int, double>> &m)
{
    std::vector<Nudo> k;
    for (const auto &[a, b, c] : m) {
        k.push_back({static_cast<double>(a), c});
        if (b > a)
            k.push_back({static_cast<double>(b), c});
    }
    return k;
}

std::vector<Nudo> desplazar(const std::vector<Nudo> &k, double filas, double x = 0)
{
    std::vector<Nudo> v;
    for (const Nudo &n : k)
        v.push_back({n.fila + filas, n.valor + x});
    return v;
}

// Centre-line knots of the left road shared by both phases, in rows of the trial table.
std::vector<Nudo> cursoIzquierdoComun()
{
    return {{4460, 322.5}, {4582, 297},   {4585, 297},   {4651, 302.0}, {4870, 319.0}, {5110, 279.0}, {5157, 273.5},
            {5434, 337.5}, {5723, 336.5}, {5761, 324.0}, {5978, 241.0}, {6016, 233.0}, {6269, 266.0}, {6312, 266.5},
            {6549, 213.5}, {6588, 208.5}, {6822, 243.5}, {6867, 248.0}, {7126, 194.5}, {7164, 193.0}, {7200, 203.5},
            {7402, 272.0}, {7441, 275.5}, {7488, 261.0}, {7651, 199.5}, {7689, 194.0}, {7731, 204.0}, {7763, 224.5},
            {7876, 306.3}, {7919, 337.0}, {7945, 348.0}, {7982, 353.5}, {8212, 370.0}, {8258, 357.5}, {8438, 239.5},
            {8474, 221.5}, {8521, 215.5}, {8736, 210.5}, {8762, 213.0}, {8781, 218.5}, {8995, 307.0}, {9037, 322.5},
            {9290, 346.5}};
}

// Centre-line knots of the right road shared by both phases, in rows of the trial table.
std::vector<Nudo> cursoDerechoComun()
{
    return mesetas({{3075, 3075, 194.0},
                    {3351, 3355, 290.0},
                    {3607, 3609, 262.5},
                    {4172, 4183, 371.5},
                    {4490, 4511, 266.0},
                    {4621, 4658, 270.0},
                    {4715, 4735, 272.0},
                    {5017, 5026, 200.0},
                    {5516, 5516, 315.5},
                    {5548, 5564, 317.0},
                    {5847, 5854, 204.5},
                    {6123, 6126, 267.0},
                    {6192, 6192, 249.5},
                    {6387, 6393, 184.0},
                    {6462, 6462, 212.0},
                    {6588, 6588, 309.0},
                    {6659, 6672, 338.0},
                    {6927, 7048, 265.0},
                    {7062, 7186, 264.0},
                    {7728, 7742, 376.5},
                    {7817, 7817, 347.2},
                    {7966, 7966, 231.0},
                    {8041, 8050, 200.0},
                    {8558, 8563, 342.0},
                    {8854, 8854, 222.0},
                    {8919, 8919, 231.0},
                    {9114, 9123, 260.0},
                    {9290, 9290, 224.5}});
}

std::vector<FilaFija> meseta(int a, int b, int c0, int c1, int c2, int c3)
{
    std::vector<FilaFija> v;
    for (int r = a; r <= b; ++r)
        v.push_back({r, c0, c1, c2, c3});
    return v;
}

// A turning plateau of the outer pair. Leaving it, the edge on the outside of the turn bends away
// no faster than a disc's outline (hold for a few rows, then one pixel, two ...), so that the disc
// rule keeps the plateau's inner pair on its outer pair (derecha: a right-most turn).
void mesetaExterior(std::vector<FilaFija> &v, int a, int b, int c0, int c1, bool derecha, Tabla *minimo = nullptr,
                    Tabla *maximo = nullptr)
{
    for (int r = a; r <= b; ++r)
        v.push_back({r, c0, c1, 0, 0});
    if (!minimo || !maximo)
        return;
    for (int d = 0; d <= 26; ++d) {
        const int holgura = static_cast<int>(std::floor(28.0 - std::sqrt(28.0 * 28.0 - (d + 0.5) * (d + 0.5)) + 1e-9));
        for (int r : {b + 1 + d, a - 1 - d}) {
            if (r < 0 || r > kUltima)
                continue;
            if (derecha)
                (*minimo)[r].c[1] = std::max((*minimo)[r].c[1], c1 - holgura);
            else
                (*maximo)[r].c[0] = std::min((*maximo)[r].c[0], c0 + holgura);
        }
    }
}

void agregar(std::vector<FilaFija> &a, const std::vector<FilaFija> &b)
{
    a.insert(a.end(), b.begin(), b.end());
}

// Opening of a band: the centre holds while the inner pair opens through the listed widths
// (interpolated between them); the outer pair runs from its first values to the band's.
std::vector<FilaFija> apertura(int desde, double centro, const std::vector<std::pair<int, int>> &anchos,
                               int c0Inicial, int c1Inicial, double centroFinal = -1)
{
    std::vector<FilaFija> v;
    const int hasta = anchos.back().first;
    std::vector<Nudo> k;
    for (const auto &[f, w] : anchos)
        k.push_back({static_cast<double>(f), static_cast<double>(w)});
    for (int r = desde; r <= hasta; ++r) {
        const int w = redondear(lineal(k, r));
        const double m = centroFinal < 0 || hasta == desde ? centro : centro + (centroFinal - centro) * (r - desde) / (hasta - desde);
        const int c2 = redondear(m - w / 2.0);
        v.push_back({r, c0Inicial, c1Inicial, c2, c2 + w});
    }
    return v;
}

} // namespace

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

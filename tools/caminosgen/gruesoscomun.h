#pragma once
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

namespace caminosgen::gruesos {

constexpr int kUltima = kFilasGruesas - 1; // 9290
constexpr int kDesfaseIzq = 4458;
constexpr int kDesfaseDer = 4352;
constexpr int kLibre = INT_MIN; // a column a fixed row leaves free

// Band of half-width hw about the centre line through the knots, on rows desde..hasta. With
// suave > 0 the centre line's bends are rounded first: its value on each row is the mean over
// the 2*suave+1 rows around it (the flat turning plateaus keep their value in their middle).
inline void banda(const std::vector<Nudo> &k0, double hw, int desde, int hasta, Tabla &t, int suave = 12)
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
inline void suavizarExterior(Tabla &t, int desde, int hasta, const std::vector<FilaFija> &fijas,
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
inline void reglaDisco(Tabla &t, int desde, int hasta, const std::vector<int> &inset, int arriba, int primera, int ultima)
{
    const Tabla copia = t;
    for (int r = desde; r <= hasta; ++r) {
        t[r].c[2] = limiteIzquierdo(copia, r, inset, arriba, primera, ultima);
        t[r].c[3] = limiteDerecho(copia, r, inset, arriba, primera, ultima);
    }
}

// Narrowing by a circle of radius 29 centred on the row: M = max over d of c0[r+d] + sqrt(29^2 - d^2),
// column 2 = round(M - 29); column 3 likewise from column 1.
inline void reglaCirculo29(Tabla &t, int desde, int hasta, int primera, int ultima, bool izquierdaIgualExterior)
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
inline void exteriorDesdeInterior(Tabla &t, int desde, int hasta)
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
inline void bandaInterior(const std::vector<Nudo> &k, double hw, int desde, int hasta, Tabla &t,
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
inline std::vector<Nudo> mesetas(const std::vector<std::tuple<int, int, double>> &m)
{
    std::vector<Nudo> k;
    for (const auto &[a, b, c] : m) {
        k.push_back({static_cast<double>(a), c});
        if (b > a)
            k.push_back({static_cast<double>(b), c});
    }
    return k;
}

inline std::vector<Nudo> desplazar(const std::vector<Nudo> &k, double filas, double x = 0)
{
    std::vector<Nudo> v;
    for (const Nudo &n : k)
        v.push_back({n.fila + filas, n.valor + x});
    return v;
}

// Centre-line knots of the left road shared by both phases, in rows of the trial table.
inline std::vector<Nudo> cursoIzquierdoComun()
{
    return {{4460, 322.5}, {4582, 297},   {4585, 297},   {4651, 302.0}, {4870, 319.0}, {5110, 279.0}, {5157, 273.5},
            {5434, 337.5}, {5723, 336.5}, {5761, 324.0}, {5978, 241.0}, {6016, 233.0}, {6269, 266.0}, {6312, 266.5},
            {6549, 213.5}, {6588, 208.5}, {6822, 243.5}, {6867, 248.0}, {7126, 194.5}, {7164, 193.0}, {7200, 203.5},
            {7402, 272.0}, {7441, 275.5}, {7488, 261.0}, {7651, 199.5}, {7689, 194.0}, {7731, 204.0}, {7763, 224.5},
            {7876, 306.3}, {7919, 337.0}, {7945, 348.0}, {7982, 353.5}, {8212, 370.0}, {8258, 357.5}, {8438, 239.5},
            {8474, 221.5}, {8521, 215.5}, {8736, 210.5}, {8762, 213.0}, {8781, 218.5}, {8995, 307.0}, {9037, 322.5},
            {9290, 346.5}};
}

// The legs of a course between two knots (first, last row) drawn as slow drifts: from each end
// a slow drift over a fraction of the leg (lenta pixels per row), a moderate drift (media), and
// in the middle the faster stretch that makes up the leg's movement (rapida). A leg too short
// for that keeps its slow ends and drifts moderately, at the rate that makes up its movement.
inline std::vector<Nudo> derivasLentas(std::vector<Nudo> k, const std::vector<std::pair<int, int>> &tramos, double fraccion,
                                       double lenta, double media, double rapida)
{
    for (const auto &[a, b] : tramos) {
        const double va = lineal(k, a), vb = lineal(k, b);
        const double signo = vb > va ? 1 : -1, d = std::fabs(vb - va), n = b - a;
        double l0 = fraccion * n;
        if (2 * l0 * lenta > d)
            l0 = d / (4 * lenta);
        double l2 = (d - 2 * l0 * lenta - media * (n - 2 * l0)) / (rapida - media), m = media;
        if (l2 < 0) {
            l2 = 0;
            m = (d - 2 * l0 * lenta) / (n - 2 * l0);
        }
        const double l1 = (n - 2 * l0 - l2) / 2;
        std::vector<Nudo> v;
        for (const Nudo &x : k) {
            if (x.fila > a && x.fila < b)
                continue;
            v.push_back(x);
            if (x.fila != a)
                continue;
            double r = a, y = va;
            for (const auto &[largo, ritmo] : {std::pair{l0, lenta}, {l1, m}, {l2, rapida}, {l1, m}}) {
                if (largo <= 0)
                    continue;
                r += largo;
                y += signo * largo * ritmo;
                v.push_back({r, y});
            }
        }
        k = v;
    }
    return k;
}

// Centre-line knots of the right road shared by both phases, in rows of the trial table. The
// legs from row 4735 on but the two steepest (rows 6393 to 6659 and 7742 to 8041) drift slowly
// off and into their turns: 15 % of each leg at each end at 0.05 pixel per row, 0.2 per row
// between, 0.5 per row over the middle stretch that makes up the rest. (In rows of the
// evaluation road, 4352 fewer, its legs from row 383 on, where the road runs nearly straight in
// about one row in five and most of its rows are 96 wide.)
inline std::vector<Nudo> cursoDerechoComun()
{
    return derivasLentas(mesetas({{3075, 3075, 194.0},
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
                    {9290, 9290, 224.5}}),
                         {{4735, 5017}, {5564, 5847}, {5854, 6123}, {6192, 6387}, {6672, 6927}, {7186, 7728}, {8050, 8558}, {8563, 8854}},
                         0.15, 0.05, 0.2, 0.5);
}

inline std::vector<FilaFija> meseta(int a, int b, int c0, int c1, int c2, int c3)
{
    std::vector<FilaFija> v;
    for (int r = a; r <= b; ++r)
        v.push_back({r, c0, c1, c2, c3});
    return v;
}

// A turning plateau of the outer pair. Leaving it, the edge on the outside of the turn bends away
// no faster than a disc's outline (hold for a few rows, then one pixel, two ...), so that the disc
// rule keeps the plateau's inner pair on its outer pair (derecha: a right-most turn).
inline void mesetaExterior(std::vector<FilaFija> &v, int a, int b, int c0, int c1, bool derecha, Tabla *minimo = nullptr,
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

inline void agregar(std::vector<FilaFija> &a, const std::vector<FilaFija> &b)
{
    a.insert(a.end(), b.begin(), b.end());
}

// Opening of a band: the centre holds while the inner pair opens through the listed widths
// (interpolated between them); the outer pair runs from its first values to the band's.
inline std::vector<FilaFija> apertura(int desde, double centro, const std::vector<std::pair<int, int>> &anchos,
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

} // namespace caminosgen::gruesos

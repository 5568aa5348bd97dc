// Right road of the coarse (lever) test, trial and evaluation phases.
#include "gruesoscomun.h"

#include <array>
#include <cstdio>
#include <functional>
#include <tuple>

namespace caminosgen {

using namespace gruesos;

namespace {

constexpr int kMucho = 100000;

// What the disc rule of a table must give on one row: column 2 within [c2lo, c2hi] and column 3
// within [c3lo, c3hi] (kLibre leaves a bound open).
struct Objetivo {
    int fila;
    int c2lo = kLibre, c2hi = kLibre, c3lo = kLibre, c3hi = kLibre;
    int anchoMin = kLibre, anchoMax = kLibre; // of c3 - c2
    int margenIzq = kLibre, margenDer = kLibre; // largest c2 - c0 and c1 - c3
};

Objetivo exacto(int fila, int c2, int c3)
{
    return {fila, c2, c2, c3, c3};
}

// The disc rule of a row: izq[j] / der[j] lie on row fila - arriba + j, and only rows primera to
// ultima count.
struct Regla {
    std::vector<int> izq, der;
    int arriba;
    int primera, ultima;
};

int reglaIzquierda(const Tabla &t, int r, const Regla &g)
{
    return limiteIzquierdo(t, r, g.izq, g.arriba, g.primera, g.ultima);
}

int reglaDerecha(const Tabla &t, int r, const Regla &g)
{
    return limiteDerecho(t, r, g.der, g.arriba, g.primera, g.ultima);
}

// One edge over a run of rows: the wished values kept within [lo, hi] row by row, moving by at
// most one per row, or by two into the rows where paso allows it.
// With sentido, the step into row i is never against sentido[i] (+1: never down, -1: never up).
// The bounds narrowed to the values that a sequence within them can take on each row.
void envolvente(std::vector<int> &lo, std::vector<int> &hi, const std::vector<int> &paso, const std::vector<int> *sentido,
                std::vector<int> &bajo, std::vector<int> &alto)
{
    const int n = static_cast<int>(lo.size());
    bajo.assign(n, 0);
    alto.assign(n, 0); // least and largest step into row i
    for (int i = 0; i < n; ++i) {
        const int s = sentido ? (*sentido)[i] : 0;
        bajo[i] = s > 0 ? 0 : -paso[i];
        alto[i] = s < 0 ? 0 : paso[i];
    }
    for (int i = 1; i < n; ++i) {
        lo[i] = std::max(lo[i], lo[i - 1] + bajo[i]);
        hi[i] = std::min(hi[i], hi[i - 1] + alto[i]);
    }
    for (int i = n - 2; i >= 0; --i) {
        lo[i] = std::max(lo[i], lo[i + 1] - alto[i + 1]);
        hi[i] = std::min(hi[i], hi[i + 1] - bajo[i + 1]);
    }
}

std::vector<int> seguirBorde(const std::vector<int> &deseo, std::vector<int> lo, std::vector<int> hi, const std::vector<int> &paso,
                             const std::vector<int> *sentido = nullptr)
{
    const int n = static_cast<int>(deseo.size());
    std::vector<int> bajo, alto;
    envolvente(lo, hi, paso, sentido, bajo, alto);
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) {
        int x = deseo[i];
        if (i > 0)
            x = std::clamp(x, v[i - 1] + std::max(bajo[i], -1), v[i - 1] + std::min(alto[i], 1));
        v[i] = std::clamp(x, lo[i], std::max(lo[i], hi[i]));
    }
    return v;
}

// The outer pair of rows desde..hasta: the wished band (already in t) held within the bounds and
// through the fixed rows, moving at most one per row (two at the rows of saltos0 / saltos1), and
// pushed where needed so that the disc rule gives every listed inner value. Bounds that every
// row of a disc window must keep come first; a value that must be reached is then reached on
// the window row that needs the least change. Inner values that cannot be met are reported.
void exteriorPorObjetivos(Tabla &t, int desde, int hasta, const std::vector<FilaFija> &fijas, Tabla minimo, Tabla maximo,
                          const std::vector<Objetivo> &objetivos, const std::function<const Regla &(int)> &regla,
                          const char *nombre, const std::vector<int> &saltos0 = {}, const std::vector<int> &saltos1 = {},
                          const std::vector<int> *sentido = nullptr, int avisarHasta = INT_MAX)
{
    for (const Objetivo &o : objetivos) {
        const Regla &g = regla(o.fila);
        for (int j = 0; j < static_cast<int>(g.izq.size()); ++j) {
            const int q = o.fila - g.arriba + j;
            if (q < std::max(desde, g.primera) || q > std::min(hasta, g.ultima))
                continue;
            if (o.c2hi != kLibre)
                maximo[q].c[0] = std::min(maximo[q].c[0], o.c2hi + g.izq[j]);
            if (o.c3lo != kLibre)
                minimo[q].c[1] = std::max(minimo[q].c[1], o.c3lo - g.der[j]);
        }
    }
    for (const FilaFija &f : fijas) {
        if (f.fila < desde || f.fila > hasta)
            continue;
        if (f.c0 != kLibre)
            minimo[f.fila].c[0] = maximo[f.fila].c[0] = f.c0;
        if (f.c1 != kLibre)
            minimo[f.fila].c[1] = maximo[f.fila].c[1] = f.c1;
    }
    const int n = hasta - desde + 1;
    std::vector<int> paso[2] = {std::vector<int>(n, 1), std::vector<int>(n, 1)};
    for (int c = 0; c < 2; ++c)
        for (int r : c == 0 ? saltos0 : saltos1)
            if (r > desde && r <= hasta)
                paso[c][r - desde] = 2;
    const Tabla deseo = t;
    Tabla envLo = minimo, envHi = maximo; // what each row can still take
    for (int vuelta = 0; vuelta < 60; ++vuelta) {
        for (int c = 0; c < 2; ++c) {
            std::vector<int> d(n), lo(n), hi(n);
            for (int i = 0; i < n; ++i) {
                d[i] = deseo[desde + i].c[c];
                lo[i] = minimo[desde + i].c[c];
                hi[i] = maximo[desde + i].c[c];
            }
            std::vector<int> s;
            if (sentido)
                s.assign(sentido->begin() + desde, sentido->begin() + hasta + 1);
            const std::vector<int> v = seguirBorde(d, lo, hi, paso[c], sentido ? &s : nullptr);
            for (int i = 0; i < n; ++i)
                t[desde + i].c[c] = v[i];
            std::vector<int> bajo, alto;
            envolvente(lo, hi, paso[c], sentido ? &s : nullptr, bajo, alto);
            for (int i = 0; i < n; ++i) {
                envLo[desde + i].c[c] = lo[i];
                envHi[desde + i].c[c] = hi[i];
            }
        }
        bool cambio = false;
        for (const Objetivo &o0 : objetivos) {
            const Regla &g = regla(o0.fila);
            Objetivo o = o0;
            int anchoDer = kLibre;
            if (o.anchoMin != kLibre || o.anchoMax != kLibre || o.margenIzq != kLibre || o.margenDer != kLibre) {
                const int a = reglaIzquierda(t, o.fila, g), b = reglaDerecha(t, o.fila, g);
                if (o.anchoMin != kLibre && b - a < o.anchoMin) {
                    // Too narrow: the left edge comes in less on this row's window, or else the
                    // right edge.
                    bool hecho = false;
                    for (int j = 0; j < static_cast<int>(g.izq.size()); ++j) {
                        const int q = o.fila - g.arriba + j;
                        if (q < std::max(desde, g.primera) || q > std::min(hasta, g.ultima))
                            continue;
                        const int v = b - o.anchoMin + g.izq[j];
                        if (t[q].c[0] > v && v >= envLo[q].c[0]) {
                            maximo[q].c[0] = std::min(maximo[q].c[0], v);
                            hecho = true;
                        }
                    }
                    for (int j = 0; !hecho && j < static_cast<int>(g.der.size()); ++j) {
                        const int q = o.fila - g.arriba + j;
                        if (q < std::max(desde, g.primera) || q > std::min(hasta, g.ultima))
                            continue;
                        const int v = a + o.anchoMin - g.der[j];
                        if (t[q].c[1] < v && v <= envHi[q].c[1]) {
                            minimo[q].c[1] = std::max(minimo[q].c[1], v);
                            cambio = true;
                        }
                    }
                    cambio = cambio || hecho;
                }
                // Too wide a border: the outer edge of the row itself comes in, or else the rows
                // that push its limit in.
                if (o.margenIzq != kLibre && a - t[o.fila].c[0] > o.margenIzq && a - o.margenIzq <= envHi[o.fila].c[0]) {
                    minimo[o.fila].c[0] = std::max(minimo[o.fila].c[0], a - o.margenIzq);
                    cambio = true;
                } else if (o.margenIzq != kLibre && a - t[o.fila].c[0] > o.margenIzq)
                    for (int j = 0; j < static_cast<int>(g.izq.size()); ++j) {
                        const int q = o.fila - g.arriba + j;
                        if (q < std::max(desde, g.primera) || q > std::min(hasta, g.ultima) || q == o.fila)
                            continue;
                        const int v = t[o.fila].c[0] + o.margenIzq + g.izq[j];
                        if (t[q].c[0] > v && v >= envLo[q].c[0]) {
                            maximo[q].c[0] = std::min(maximo[q].c[0], v);
                            cambio = true;
                        }
                    }
                if (o.margenDer != kLibre && t[o.fila].c[1] - b > o.margenDer && b + o.margenDer >= envLo[o.fila].c[1]) {
                    maximo[o.fila].c[1] = std::min(maximo[o.fila].c[1], b + o.margenDer);
                    cambio = true;
                } else if (o.margenDer != kLibre && t[o.fila].c[1] - b > o.margenDer)
                    for (int j = 0; j < static_cast<int>(g.der.size()); ++j) {
                        const int q = o.fila - g.arriba + j;
                        if (q < std::max(desde, g.primera) || q > std::min(hasta, g.ultima) || q == o.fila)
                            continue;
                        const int v = t[o.fila].c[1] - o.margenDer - g.der[j];
                        if (t[q].c[1] < v && v <= envHi[q].c[1]) {
                            minimo[q].c[1] = std::max(minimo[q].c[1], v);
                            cambio = true;
                        }
                    }
                if (o.anchoMax != kLibre && b - a > o.anchoMax) {
                    // Too wide: the left limit comes in, or else the right one.
                    o.c2lo = o.c2lo == kLibre ? b - o.anchoMax : std::max(o.c2lo, b - o.anchoMax);
                    anchoDer = a + o.anchoMax;
                }
            }
            if (o.c2lo != kLibre && reglaIzquierda(t, o.fila, g) < o.c2lo) {
                int mejor = -1, falta = kMucho;
                for (int j = 0; j < static_cast<int>(g.izq.size()); ++j) {
                    const int q = o.fila - g.arriba + j;
                    if (q < std::max(desde, g.primera) || q > std::min(hasta, g.ultima))
                        continue;
                    const int v = o.c2lo + g.izq[j];
                    if (v > envHi[q].c[0])
                        continue;
                    const int f = v - t[q].c[0];
                    if (f < falta || (f == falta && std::abs(q - o.fila) < std::abs(mejor - o.fila))) {
                        falta = f;
                        mejor = q;
                    }
                }
                if (mejor >= 0) {
                    minimo[mejor].c[0] = std::max(minimo[mejor].c[0], t[mejor].c[0] + falta);
                    cambio = true;
                } else if (anchoDer != kLibre)
                    o.c3hi = o.c3hi == kLibre ? anchoDer : std::min(o.c3hi, anchoDer);
            }
            if (o.c3hi != kLibre && reglaDerecha(t, o.fila, g) > o.c3hi) {
                int mejor = -1, falta = kMucho;
                for (int j = 0; j < static_cast<int>(g.der.size()); ++j) {
                    const int q = o.fila - g.arriba + j;
                    if (q < std::max(desde, g.primera) || q > std::min(hasta, g.ultima))
                        continue;
                    const int v = o.c3hi - g.der[j];
                    if (v < envLo[q].c[1])
                        continue;
                    const int f = t[q].c[1] - v;
                    if (f < falta || (f == falta && std::abs(q - o.fila) < std::abs(mejor - o.fila))) {
                        falta = f;
                        mejor = q;
                    }
                }
                if (mejor >= 0) {
                    maximo[mejor].c[1] = std::min(maximo[mejor].c[1], t[mejor].c[1] - falta);
                    cambio = true;
                }
            }
        }
        if (!cambio)
            break;
    }
    for (const Objetivo &o : objetivos) {
        const Regla &g = regla(o.fila);
        const int a = reglaIzquierda(t, o.fila, g), b = reglaDerecha(t, o.fila, g);
        if ((o.c2lo != kLibre && a < o.c2lo) || (o.c2hi != kLibre && a > o.c2hi) || (o.c3lo != kLibre && b < o.c3lo) ||
            (o.c3hi != kLibre && b > o.c3hi) || (o.anchoMin != kLibre && b - a < o.anchoMin) ||
            (o.anchoMax != kLibre && b - a > o.anchoMax) ||
            (o.margenIzq != kLibre && a - t[o.fila].c[0] > o.margenIzq) || (o.margenDer != kLibre && t[o.fila].c[1] - b > o.margenDer))
            if (o.fila <= avisarHasta)
                std::fprintf(stderr, "caminosgen: %s, fila %d: la regla da %d, %d\n", nombre, o.fila, a, b);
    }
}

// Rows of the right evaluation road that its description gives (kLibre: not given).
std::vector<FilaFija> dichasDer2()
{
    std::vector<FilaFija> v = {{3, 263, 363, 263, 361},     {4, 261, kLibre, 261, kLibre},   {31, 251, 353, 251, 351},
                               {32, kLibre, kLibre, 253, kLibre}, {1164, 269, 365, 269, 364}, {2188, 212, 334, 220, 326},
                               {2189, 213, 336, 220, 326}, {2205, 225, 349, 233, 339},    {3500, 260, 382, 268, 374},
                               {3501, 259, 380, 268, 373}, {5772, 212, 308, 213, 307},    {7815, 234, 364, 246, 357},
                               {7831, 219, 352, 230, 341}, {7843, 207, 340, 218, 330},    {7865, 189, 319, 197, 308},
                               {7781, 266, 383, 279, 380}, {7767, 281, kLibre, kLibre, kLibre}, {7768, 279, kLibre, kLibre, kLibre},
                               {7780, 268, kLibre, kLibre, kLibre}, {7786, 262, kLibre, kLibre, kLibre}, {7787, 260, kLibre, kLibre, kLibre},
                               {7811, kLibre, 368, kLibre, kLibre}, {7812, kLibre, 366, kLibre, kLibre}, {7907, kLibre, 279, kLibre, kLibre},
                               {7908, kLibre, 277, kLibre, kLibre}, {9259, 215, 315, 217, 314}, {9260, 216, 315, 216, 314},
                               {9290, 225, 325, 225, 323}};
    const int p[][6] = {{137, 138, 219, 316, 219, 315},   {363, 383, 225, 321, 225, 321},   {664, 675, 153, 249, 153, 249},
                        {1195, 1211, 270, 366, 270, 366}, {1493, 1504, 157, 254, 157, 254}, {1770, 1775, 220, 316, 220, 316},
                        {2034, 2042, 137, 233, 137, 233}, {2306, 2321, 291, 387, 291, 387}, {2575, 2696, 218, 314, 218, 314},
                        {2709, 2835, 217, 313, 217, 313}, {3374, 3392, 329, 426, 329, 426}, {3688, 3699, 153, 249, 153, 249},
                        {4205, 4212, 295, 391, 295, 391}, {4501, 4503, 175, 271, 175, 271}, {4648, 4650, 196, 294, 197, 293},
                        {4651, 4652, 197, 294, 197, 293}, {4761, 4772, 213, 309, 213, 309}, {5025, 5037, 160, 256, 160, 256},
                        {5308, 5319, 280, 377, 281, 377}, {5583, 5585, 182, 278, 182, 278}, {5846, 5852, 223, 319, 223, 319},
                        {6116, 6123, 141, 237, 141, 237}, {6385, 6397, 286, 383, 287, 383}, {6647, 6655, 182, 278, 182, 278},
                        {6937, 6950, 297, 393, 297, 393}, {7477, 7482, 169, 265, 169, 265}, {7708, 7715, 297, 392, 297, 392},
                        {7716, 7720, 298, 393, 298, 393},
                        {7726, 7732, 298, 395, 298, 394}, {7962, 7965, 156, 252, 156, 252}, {8442, 8457, 297, 393, 297, 393},
                        {8774, 8875, 144, 241, 144, 241}, {8896, 9008, 146, 242, 146, 242}};
    for (const auto &m : p)
        agregar(v, meseta(m[0], m[1], m[2], m[3], m[4], m[5]));
    // The run from row 1195 holds through row 1211: the left outer edge leaves it first (column
    // 3 cannot be short in row 1212, the trial road's turn 4352 rows on holding 365 through row
    // 5564, nor column 2, which rows 1207 to 1211 hold at 270).
    v.push_back({1212, 269, kLibre, kLibre, kLibre});
    // Row 137's column 3 (315) is the narrowing of column 1 of the rows just after the turn,
    // where the right edge reaches its least value a row later than the centre.
    v.push_back({139, kLibre, 315, kLibre, kLibre});
    // Left borders of 13 in rows 7781, 7782 and 7787.
    agregar(v, {{7782, 265, kLibre, 278, kLibre}, {7787, 260, kLibre, 273, kLibre}});
    // Inner width 94 only in rows 981 to 985 of the first half, and in 11 rows between 5772 and
    // 5823 of the second.
    agregar(v, {{980, kLibre, kLibre, 227, 322}, {981, 226, kLibre, 228, 322}, {982, 227, kLibre, 228, 322},
                {983, 227, kLibre, 228, 322}, {984, 227, kLibre, 228, 322}, {985, 228, kLibre, 228, 322}});
    for (const auto &[a, b, c2, c3] : std::vector<std::array<int, 4>>{{5773, 5774, 213, 307}, {5775, 5776, 213, 308}, {5777, 5780, 214, 308},
                                                                     {5810, 5812, 219, 313}, {5813, 5817, 219, 314}, {5818, 5818, 220, 314}})
        for (int r = a; r <= b; ++r)
            v.push_back({r, kLibre, kLibre, c2, c3});
    // Before row 2205 the right border stays within 9 pixels.
    agregar(v, {{2202, kLibre, 346, kLibre, 337}, {2203, kLibre, 347, kLibre, 338}, {2204, kLibre, 348, kLibre, 339}});
    // The steepest stretch, rows 7815 to 7865: both limits one pixel left on each row, but
    // column 3 into row 7843 and column 2 into row 7847, which hold.
    for (int r = 7816; r <= 7864; ++r)
        if (r != 7831 && r != 7843)
            v.push_back({r, kLibre, kLibre, 246 - (r - 7815) + (r >= 7847 ? 1 : 0), 357 - (r - 7815) + (r >= 7843 ? 1 : 0)});
    return v;
}

// Largest borders of the right evaluation road's second half.
int margenIzqDer2(int r)
{
    return r == 7781 || r == 7782 || r == 7787 ? 13 : 12;
}

int margenDerDer2(int r)
{
    return r >= 7831 && r <= 7900 ? 11 : 10;
}

// Turning runs of the right evaluation road (first and last row), in order.
const std::vector<std::pair<int, int>> &vueltasDer2()
{
    static const std::vector<std::pair<int, int>> v = {
        {3, 3},       {137, 138},   {363, 383},   {664, 675},   {1195, 1211}, {1493, 1504}, {1770, 1775}, {2034, 2042},
        {2306, 2321}, {2575, 2696}, {2709, 2835}, {3374, 3392}, {3688, 3699}, {4205, 4212}, {4501, 4503}, {4761, 4772},
        {5025, 5037}, {5308, 5319}, {5583, 5585}, {5846, 5852}, {6116, 6123}, {6385, 6397}, {6647, 6655}, {6937, 6950},
        {7477, 7482}, {7716, 7720}, {7726, 7732}, {7962, 7965}, {8442, 8457}, {8774, 8875}, {8896, 9008}, {9290, 9290}};
    return v;
}

} // namespace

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
    // Column 3 steps 2 pixels left into row 88, column 1 into row 96; each then waits for the slope.
    for (int r = 88; r <= 91; ++r)
        fijas[r].c3 = std::min(fijas[r].c3, 283);
    for (int r = 96; r <= 99; ++r)
        fijas[r].c1 = std::min(fijas[r].c1, 283);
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

    // Sections A, B and the start of C: the inner pair primary, outer pair from it by the disc.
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
    // The last leg of section A widens from 82 to 90 pixels: each inner edge runs straight from
    // the turn at row 2023 to row 2082.
    {
        std::vector<double> a, b;
        for (int r = 2023; r <= 2082; ++r) {
            a.push_back(299 + (268 - 299) * (r - 2023) / 59.0);
            b.push_back(381 + (358 - 381) * (r - 2023) / 59.0);
        }
        const std::vector<int> c2 = seguir(a, 2023, {{2023, 299}, {2082, 268}}), c3 = seguir(b, 2023, {{2023, 381}, {2082, 358}});
        for (int r = 2023; r <= 2082; ++r) {
            t[r].c[2] = c2[r - 2023];
            t[r].c[3] = c3[r - 2023];
        }
        exteriorDesdeInterior(t, 131, 2082);
    }
    bandaInterior(cursoB, 56, abreB.back().fila, 3053, t, todas);
    // Section C up to its rightmost turn (rows 4172 to 4183, where the outer pair lies on the inner
    // pair); from row 4184 on the course shared with the evaluation road (4352 rows later there):
    // the drawn band of 96 pixels, its inner pair by the 58-row symmetric disc.
    std::vector<Nudo> cursoComun = cursoDerechoComun();
    bandaInterior(cursoComun, 48, abreC.back().fila, 4183, t, todas);
    const std::vector<int> s58 = insetSimetrico58();
    const Regla entera{s58, s58, 29, 0, kUltima};
    const Regla final{std::vector<int>(s58.begin(), s58.begin() + 30), std::vector<int>(s58.begin(), s58.begin() + 30), 29, 0, kUltima};
    const auto regla = [&](int r) -> const Regla & { return r >= 9260 ? final : entera; };
    {
        // Each turn of sections A, B and C is a run of equal rows: there the outer pair holds the
        // widest values the disc's reach gives it; around the turns it comes back to that reach
        // one pixel per row, its borders 0 to 6 pixels in section A and 0 to 4 in sections B and C.
        // Into the rightmost turn (rows 4172 to 4183) the outer pair comes onto the inner pair.
        const auto tramo = [&](int desde, int hasta, int borde, const std::vector<std::pair<int, int>> &giros,
                               std::vector<FilaFija> f) {
            Tabla lo(kFilasGruesas), hi(kFilasGruesas);
            for (int r = 0; r <= kUltima; ++r) {
                lo[r] = Fila{{t[r].c[2] - borde, t[r].c[3], 0, 0}};
                hi[r] = Fila{{t[r].c[2], t[r].c[3] + borde, 0, 0}};
            }
            for (const auto &[a, b] : giros) {
                int c0 = kMucho, c1 = -kMucho;
                for (int r = a; r <= b; ++r) {
                    c0 = std::min(c0, t[r].c[0]);
                    c1 = std::max(c1, t[r].c[1]);
                }
                agregar(f, meseta(a, b, c0, c1, 0, 0));
            }
            exteriorPorObjetivos(t, desde, hasta, f, lo, hi, {}, regla, "CAMINODER1");
        };
        std::vector<FilaFija> f = meseta(131, 138, 214, 296, 0, 0);
        f.push_back({2082, 258, 363, 0, 0});
        tramo(131, 2082, 11,
              {{368, 386}, {618, 621}, {867, 874}, {1087, 1106}, {1355, 1370}, {1806, 1817}, {2011, 2023}}, f);
        tramo(2111, 3053, 4, {{2111, 2112}, {2432, 2434}, {2723, 2732}}, {{3053, 300, 415, 0, 0}});
        f = meseta(4172, 4183, 323, 420, 0, 0);
        f.push_back({3076, kLibre, 245, 0, 0});
        tramo(3076, 4183, 4, {{3351, 3355}, {3607, 3609}}, f);
    }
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
    // The band is 95.5 pixels wide up to row 4354 and 95.7 from row 4355 on, the rows the
    // evaluation road repeats (its band is 96): so that most of its limits lie one pixel right of
    // these.
    banda(cursoComun, 47.75, 4184, 4354, t);
    banda(cursoComun, 47.85, 4355, kUltima, t);
    // On rows 8200 to 8420 the left edge lies a hair further out (47.852 from the centre line),
    // which rounds it down on the rows where the steady half-pixel drift left it at a half: 93 more
    // rows of the evaluation road (3871 to 4055) have column 2 one pixel right of this road's, 3802
    // of rows 32 to 4650 in all (3809 in the original data, and 817 rather than 810 the same).
    {
        Tabla izquierdo(kFilasGruesas);
        banda(cursoComun, 47.852, 8200, 8420, izquierdo);
        for (int r = 8200; r <= 8420; ++r)
            t[r].c[0] = izquierdo[r].c[0];
    }
    Tabla minimo(kFilasGruesas), maximo(kFilasGruesas);
    for (int r = 0; r <= kUltima; ++r) {
        minimo[r] = Fila{{136, 232, 0, 0}};
        maximo[r] = Fila{{328, 425, 0, 0}};
        if (r < kMitadGruesa) {
            minimo[r] = Fila{{123, 224, 0, 0}};
            maximo[r] = Fila{{323, 420, 0, 0}};
        }
    }
    std::vector<FilaFija> exteriores;
    std::vector<Objetivo> objetivos;
    const auto fija = [&](int r, int c0, int c1, int c2, int c3) {
        exteriores.push_back({r, c0, c1, 0, 0});
        objetivos.push_back(exacto(r, c2, c3));
    };
    const int p[][4] = {{4490, 4511, 218, 314}, {4621, 4658, 222, 318}, {4715, 4735, 224, 320}, {5017, 5026, 152, 248},
                        {5548, 5564, 269, 365}, {5847, 5854, 156, 253}, {6123, 6126, 219, 315}, {6387, 6393, 136, 232},
                        {6659, 6672, 290, 386}, {6927, 7048, 217, 313}, {7062, 7186, 216, 312}, {7728, 7742, 328, 425},
                        {8041, 8050, 152, 248}, {8558, 8563, 294, 390}, {8854, 8854, 174, 270}, {9114, 9123, 212, 308}};
    for (const auto &m : p)
        for (int r = m[0]; r <= m[1]; ++r)
            fija(r, m[2], m[3], m[2], m[3]);
    fija(6192, 199, 300, 202, 298);
    fija(7850, 261, 382, 270, 374);
    fija(8919, 182, 280, 183, 279);
    fija(9260, 182, 280, 183, 280);
    fija(9290, 175, 273, 176, 273);
    // Row 7850's limits come from row 7833 on the left and from rows 7863 to 7869 on the right.
    exteriores.push_back({7833, 275, kLibre, 0, 0});
    for (const auto &[r, c1] : std::vector<std::pair<int, int>>{{7863, 371}, {7864, 370}, {7865, 370}, {7866, 369}, {7867, 368}, {7868, 367}, {7869, 366}})
        exteriores.push_back({r, kLibre, c1, 0, 0});
    // The last rows: the right edge steps in every four or five rows, so that without the end
    // rule of rows 9260 to 9290 column 3 would come out one pixel too small in 26 of them.
    {
        const int pasos[] = {9262, 9266, 9271, 9275, 9280, 9285, 9290};
        int c1 = 280;
        for (int r = 9261; r <= kUltima; ++r) {
            c1 -= std::count(std::begin(pasos), std::end(pasos), r) > 0 ? 1 : 0;
            exteriores.push_back({r, kLibre, c1, 0, 0});
        }
    }
    // What the evaluation road says of its rows 3 to 4938 binds these rows 4352 further on.
    for (const FilaFija &f : dichasDer2()) {
        if (f.fila < 3 || f.fila > 4938)
            continue;
        const int r = f.fila + kDesfaseDer;
        const bool cerca = f.fila <= 4907;
        const auto acotarA = [&](int c, int v, int a, int b) {
            if (v == kLibre)
                return;
            minimo[r].c[c] = std::max(minimo[r].c[c], v - b);
            maximo[r].c[c] = std::min(maximo[r].c[c], v - a);
        };
        acotarA(0, f.c0, 0, cerca ? 1 : 2);
        acotarA(1, f.c1, cerca ? 1 : 0, 2);
        Objetivo o{r};
        if (f.c2 != kLibre) {
            o.c2lo = f.fila <= 31 ? f.c2 + 1 : f.c2 - (cerca ? 1 : 2);
            o.c2hi = f.fila <= 31 ? f.c2 + 3 : f.c2;
        }
        if (f.c3 != kLibre) {
            o.c3lo = f.c3 - 2;
            o.c3hi = f.c3 - (cerca ? 1 : 0);
        }
        objetivos.push_back(o);
    }
    // Inner widths: 95 to 98 in section C, 94 to 106 in the second half (94 in rows 5333 to 5337,
    // whose 94 the evaluation road repeats in its rows 981 to 985).
    for (int r = 4184; r <= kUltima; ++r) {
        Objetivo o{r};
        o.anchoMin = r < kMitadGruesa ? 95 : 94;
        o.anchoMax = r < kMitadGruesa ? 98 : r >= 5333 && r <= 5337 ? 94 : 106;
        o.margenIzq = o.margenDer = r < kMitadGruesa ? 4 : 9;
        objetivos.push_back(o);
    }
    // A plateau of the second half holds exactly its rows: in the row before it, and where the
    // limits would hold on past it in the row after it, the limit on the turn's side is one pixel
    // short of the turn's value.
    for (const auto &[a, b, c2, c3, izquierda, fin] : std::vector<std::tuple<int, int, int, int, bool, bool>>{
             {4490, 4511, 218, 314, true, true},  {4621, 4658, 222, 318, false, false}, {4715, 4735, 224, 320, false, true},
             {6927, 7048, 217, 313, true, false}, {5017, 5026, 152, 248, true, false}, {5548, 5564, 269, 365, false, true}, {5847, 5854, 156, 253, true, false},
             {6387, 6393, 136, 232, true, false}, {6659, 6672, 290, 386, false, true}, {7062, 7186, 216, 312, true, true},
             {8041, 8050, 152, 248, true, true},  {8558, 8563, 294, 390, false, true}, {8854, 8854, 174, 270, true, true}}) {
        for (int r : {a - 1, b + 1}) {
            if (r > b && !fin)
                continue;
            Objetivo o{r};
            if (izquierda)
                o.c2lo = c2 + 1;
            else
                o.c3hi = c3 - 1;
            objetivos.push_back(o);
        }
    }
    // The run of rows 4621 to 4658 ends there: its right outer edge steps out first (column 3
    // cannot, as the rows of the run bound it).
    exteriores.push_back({4659, kLibre, 319, 0, 0});
    // Leaving the turn the limits move on from the plateau's values without a step.
    exteriores.push_back({4183, 323, 420, 0, 0});
    objetivos.push_back({4184, 322, 323, 419, 420});
    // Between two turns every outer edge moves only the way the road goes.
    std::vector<int> sentido(kFilasGruesas, 0);
    {
        const int vueltas[][3] = {{4172, 4183, 3715}, {4490, 4511, 2660}, {4621, 4658, 2700}, {4715, 4735, 2720},
                                  {5017, 5026, 2000}, {5548, 5564, 3170}, {5847, 5854, 2045}, {6123, 6126, 2670},
                                  {6387, 6393, 1840}, {6659, 6672, 3380}, {6927, 7048, 2650}, {7062, 7186, 2640},
                                  {7728, 7742, 3765}, {8041, 8050, 2000}, {8558, 8563, 3420}, {8854, 8854, 2220},
                                  {9114, 9123, 2600}, {9290, 9290, 2245}}; // first row, last row, centre x 10
        for (size_t i = 0; i + 1 < std::size(vueltas); ++i)
            for (int r = vueltas[i][1] + 1; r <= vueltas[i + 1][0]; ++r)
                sentido[r] = vueltas[i + 1][2] > vueltas[i][2] ? 1 : -1;
    }
    exteriorPorObjetivos(t, 4183, kUltima, exteriores, minimo, maximo, objetivos, regla, "CAMINODER1", {}, {}, &sentido);
    reglaDisco(t, 4184, 9259, s58, 29, 0, kUltima);
    reglaDisco(t, 9260, kUltima, final.izq, 29, 0, kUltima);
    // The end of section A: on its steep last leg the left outer edge falls back to 10 pixels out.
    suavizarExterior(t, 2040, 2082, {{2082, 258, 363, 0, 0}});
    fijar(t, abreB);
    fijar(t, abreC);
    t[2082] = Fila{{258, 363, 268, 358}};
    t[3053] = Fila{{300, 415, 301, 414}};
    fijar(t, fijas);
    // Each turn of sections A, B and C holds exactly its rows. Where the rows before a turn (or
    // after it) already hold its four values, the column in which the next row out differs takes
    // that row's value on them, so that it steps on the turn's first row (or off it right after
    // its last): an outer column where the borders allow it, else an inner one, within the
    // section's widths.
    {
        struct Giro {
            int a, b, borde, anchoMin, anchoMax;
        };
        const Giro giros[] = {{368, 386, 6, 81, 90},    {618, 621, 6, 81, 90},    {867, 874, 6, 81, 90},
                              {1087, 1106, 6, 81, 90},  {1355, 1370, 6, 81, 90},  {1806, 1817, 6, 81, 90},
                              {2011, 2023, 6, 81, 90},  {2110, 2112, 4, 110, 115}, {2432, 2434, 4, 110, 115},
                              {2723, 2732, 4, 110, 115}, {3351, 3355, 4, 95, 98},  {3607, 3609, 4, 95, 98}};
        for (const Giro &g : giros)
            for (int lado : {-1, 1}) {
                const Fila &giro = t[g.a];
                const auto igual = [&](int r) { return std::equal(t[r].c, t[r].c + 4, giro.c); };
                const int junto = lado < 0 ? g.a - 1 : g.b + 1;
                if (!igual(junto))
                    continue;
                int fin = junto; // the run of rows outside holding the turn's values
                while (igual(fin + lado))
                    fin += lado;
                const Fila fuera = t[fin + lado];
                const int desde = std::min(fin, junto), hasta = std::max(fin, junto);
                bool hecho = false;
                for (int c : {0, 1, 2, 3}) {
                    if (hecho || fuera.c[c] == giro.c[c] || std::abs(fuera.c[c] - giro.c[c]) > 1)
                        continue;
                    Fila f = giro;
                    f.c[c] = fuera.c[c];
                    const int ancho = f.c[3] - f.c[2];
                    if (f.c[2] - f.c[0] < 0 || f.c[2] - f.c[0] > g.borde || f.c[1] - f.c[3] < 0 || f.c[1] - f.c[3] > g.borde ||
                        ancho < g.anchoMin || ancho > g.anchoMax)
                        continue;
                    for (int r = desde; r <= hasta; ++r)
                        t[r] = f;
                    hecho = true;
                }
                if (!hecho)
                    std::fprintf(stderr, "caminosgen: CAMINODER1, el giro de las filas %d a %d sigue en la fila %d\n", g.a, g.b, fin);
            }
    }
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
                                              {6647, 6655, 230.0}, {6937, 6950, 345.0}, {7180, 7180, 294.4},
                                              {7220, 7220, 273.2}, {7477, 7482, 217.0},
                                              {7520, 7520, 230.0}, {7640, 7640, 322.0}, {7700, 7700, 343.0},
                                              {7716, 7720, 345.5}, {7726, 7732, 346.0}, {7760, 7760, 339.0},
                                              {7781, 7781, 329.5}, {7815, 7815, 301.5}, {7831, 7831, 285.5},
                                              {7843, 7843, 274.0}, {7865, 7865, 252.5},
                                              {7962, 7965, 204.0}, {8150, 8150, 252.7}, {8190, 8190, 278.7},
                                              {8442, 8457, 345.0}, {8774, 8875, 192.5},
                                              {8896, 9008, 194.0}, {9051, 9051, 206.0}, {9290, 9290, 274.0}});
    curso.insert(curso.end(), propio.begin(), propio.end());
    banda(curso, 48, 3, kUltima, t);
    const Tabla ensayo = gruesoDer1();
    // Bounds: the ranges of the two halves, and on rows 3 to 4938 the trial road's rows 4352
    // further on: one pixel to the right through row 4907 (column 0 plus 0 or 1, column 1 plus 1
    // or 2), each value 0 to 2 larger after that.
    Tabla minimo(kFilasGruesas), maximo(kFilasGruesas);
    std::vector<Objetivo> objetivos;
    for (int r = 0; r <= kUltima; ++r) {
        minimo[r] = Fila{{137, 233, 0, 0}};
        maximo[r] = Fila{{329, 426, 0, 0}};
        if (r >= kMitadGruesa) {
            minimo[r] = Fila{{141, 237, 0, 0}};
            maximo[r] = Fila{{298, 395, 0, 0}};
        }
        if (r >= 3 && r <= 4938) {
            const Fila &e = ensayo[r + kDesfaseDer];
            const bool cerca = r <= 4907;
            minimo[r].c[0] = std::max(minimo[r].c[0], e.c[0]);
            maximo[r].c[0] = std::min(maximo[r].c[0], e.c[0] + (cerca ? 1 : 2));
            minimo[r].c[1] = std::max(minimo[r].c[1], e.c[1] + (cerca ? 1 : 0));
            maximo[r].c[1] = std::min(maximo[r].c[1], e.c[1] + 2);
            Objetivo o{r};
            // The circle of the second half may be one pixel off on either side.
            const int holgura = r >= kMitadGruesa ? 1 : 0;
            if (r >= 32) {
                o.c2lo = e.c[2] - holgura;
                o.c2hi = e.c[2] + (cerca ? 1 : 2) + holgura;
            } else if (r >= 4) {
                // Column 2 lies on column 0 here, 1 to 3 pixels left of the trial road's.
                minimo[r].c[0] = std::max(minimo[r].c[0], e.c[2] - 3);
                maximo[r].c[0] = std::min(maximo[r].c[0], e.c[2] - 1);
            }
            o.c3lo = e.c[3] + (cerca ? 1 : 0) - holgura;
            o.c3hi = e.c[3] + 2 + holgura;
            objetivos.push_back(o);
        }
    }
    // Inner widths: 94 to 107 in the first half, 94 only in rows 981 to 985; 94 to 112 in the
    // second, 94 only between rows 5772 and 5823. Borders: 0 to 9 and 0 to 10 (10 only in rows
    // 2189 and 2205) in the first half; in the second up to 13 on the left (rows 7781, 7782 and
    // 7787) and 11 on the right (between rows 7831 and 7900).
    for (int r = 3; r <= kUltima; ++r) {
        Objetivo o{r};
        o.anchoMin = (r >= 981 && r <= 985) || (r >= 5772 && r <= 5823) ? 94 : 95;
        o.anchoMax = r >= 981 && r <= 985 ? 94 : r < kMitadGruesa ? 107 : 112;
        o.margenIzq = r < kMitadGruesa ? 9 : margenIzqDer2(r);
        o.margenDer = r < kMitadGruesa ? (r == 2189 || r == 2205 ? 10 : 9) : margenDerDer2(r);
        objetivos.push_back(o);
    }
    std::vector<FilaFija> exteriores;
    for (const FilaFija &f : dichasDer2()) {
        exteriores.push_back({f.fila, f.c0, f.c1, 0, 0});
        Objetivo o{f.fila};
        const int holgura = f.fila >= kMitadGruesa ? 1 : 0;
        if (f.c2 != kLibre && (f.fila < 4 || f.fila > 31) && f.fila < 9260) {
            o.c2lo = f.c2 - holgura;
            o.c2hi = f.c2 + holgura;
        }
        if (f.c3 != kLibre) {
            o.c3lo = f.c3 - holgura;
            o.c3hi = f.c3 + holgura;
        }
        objetivos.push_back(o);
    }
    // A turning row of the first half is the first row at its extreme: the row before it has
    // the leading edge one pixel short.
    for (const auto &[a, c2, c3, izquierda] : std::vector<std::tuple<int, int, int, bool>>{
             {664, 153, 249, true}, {1195, 270, 366, false}, {1493, 157, 254, true}, {1770, 220, 316, false},
             {2034, 137, 233, true}, {2306, 291, 387, false}, {2709, 217, 313, true}, {3374, 329, 426, false},
             {3688, 153, 249, true}, {4205, 295, 391, false}, {4501, 175, 271, true}}) {
        Objetivo o{a - 1};
        if (izquierda)
            o.c2lo = c2 + 1;
        else
            o.c3hi = c3 - 1;
        objetivos.push_back(o);
    }
    // The still runs about the turn at row 2709 hold exactly rows 2575 to 2696 and 2709 to 2835:
    // column 1 is one pixel out in the rows before row 2575 and after row 2835 (within the trial
    // road's plus 2), and column 3 one pixel short from row 2697 on.
    agregar(exteriores, {{2574, kLibre, 315, 0, 0}, {2836, kLibre, 314, 0, 0}});
    {
        Objetivo o{2697};
        o.c3hi = 313;
        objetivos.push_back(o);
    }
    // Each run from a turning row holds through the row the description gives: the row after it
    // has the limit on the turn's side one pixel short.
    for (const auto &[b, c2, c3, izquierda] : std::vector<std::tuple<int, int, int, bool>>{
             {383, 225, 321, false}, {2321, 291, 387, false}, {3699, 153, 249, true},
             {4212, 295, 391, false}, {4503, 175, 271, true}}) {
        Objetivo o{b + 1};
        if (izquierda)
            o.c2lo = c2 + 1;
        else
            o.c3hi = c3 - 1;
        objetivos.push_back(o);
    }
    {
        // The run from row 363 begins there: the right limit of row 362 is one pixel short.
        Objetivo o{362};
        o.c3hi = 320;
        objetivos.push_back(o);
    }
    // Where the road runs straight between two straight stretches, both outer edges step together
    // or one moves before the other, and the road is 95 wide: rows 7708 to 7715 (297, 392) and
    // 7716 to 7720 (298, 393), the right edge leaving them first (394 from row 7721); between the straight
    // stretches of rows 8774 to 8875 and 8896 to 9008 the left edge moves first (146 from row
    // 8881, as early as row 8875's column 2 allows) and the right edge last (242 from row 8896).
    agregar(exteriores, {{7707, 296, 391, 0, 0}, {7721, kLibre, 394, 0, 0}, {7722, kLibre, 394, 0, 0}, {7723, kLibre, 394, 0, 0},
                         {7724, kLibre, 394, 0, 0}, {7725, kLibre, 394, 0, 0}});
    for (int r = 8876; r <= 8895; ++r)
        exteriores.push_back({r, r <= 8880 ? 145 : 146, 241, 0, 0});
    // (Unmet limits are reported for the first half only: the second half's are chosen below
    // within one pixel of the circle, where the rows the exact circle misses are met.)
    // Columns 2 and 3: the 28.9 mask over table rows 3 on for the first half (column 2 on column 0
    // in rows 4 to 31), the radius-29 circle for the second half (column 2 on column 0 from 9260).
    const std::vector<int> mascara = insetMascara289();
    std::vector<int> circuloIzq, circuloDer;
    for (int d = -29; d <= 29; ++d) {
        const double h = std::sqrt(29.0 * 29.0 - d * d);
        circuloIzq.push_back(-redondear(h - 29.0));
        circuloDer.push_back(redondear(29.0 - h));
    }
    const Regla reglaMascara{mascara, mascara, 29, 3, kUltima};
    const Regla reglaCirculo{circuloIzq, circuloDer, 29, 3, kUltima};
    const auto regla = [&](int r) -> const Regla & { return r < kMitadGruesa ? reglaMascara : reglaCirculo; };
    // Between two turns every edge moves only the way the road goes.
    std::vector<int> sentido(kFilasGruesas, 0);
    {
        std::map<int, std::pair<int, int>> dichas;
        for (const FilaFija &f : dichasDer2())
            dichas[f.fila] = {f.c2, f.c3};
        const auto &v = vueltasDer2();
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            const double a = (dichas[v[i].second].first + dichas[v[i].second].second) / 2.0;
            const double b = (dichas[v[i + 1].first].first + dichas[v[i + 1].first].second) / 2.0;
            for (int r = v[i].second + 1; r <= v[i + 1].first; ++r)
                sentido[r] = b > a ? 1 : -1;
        }
        sentido[139] = 0;
    }
    exteriorPorObjetivos(t, 3, kUltima, exteriores, minimo, maximo, objetivos, regla, "CAMINODER2", {4, 7768, 7781, 7787},
                         {2189, 3501, 7812, 7908}, &sentido, kMitadGruesa - 1);
    reglaDisco(t, 3, kMitadGruesa - 1, mascara, 29, 3, kUltima);
    for (int r = 4; r <= 31; ++r)
        t[r].c[2] = t[r].c[0];
    // The second half may lie one pixel off the circle's rounded value: enough to keep to the
    // trial road's limits and to the rows the description gives, moving one pixel per row.
    {
        std::map<int, std::pair<int, int>> dichas;
        for (const FilaFija &f : dichasDer2())
            dichas[f.fila] = {f.c2, f.c3};
        for (int c = 3; c >= 2; --c) {
            const int hasta = c == 2 ? 9259 : kUltima;
            const int n = hasta - (kMitadGruesa - 1) + 1;
            std::vector<int> d(n), lo(n), hi(n);
            for (int i = 0; i < n; ++i) {
                const int r = kMitadGruesa - 1 + i;
                if (i == 0) {
                    d[i] = lo[i] = hi[i] = t[r].c[c];
                    continue;
                }
                const int v = c == 2 ? reglaIzquierda(t, r, reglaCirculo) : reglaDerecha(t, r, reglaCirculo);
                // Wished: the 28.9 mask of the first half, which stays within one pixel of the
                // circle and meets its rounded value in about four rows of five. On the right
                // between rows 7831 and 7900 the circle's own value, and 11 inside column 1 in
                // rows 7876 to 7881, so that the right border is 11 in 38 rows there.
                if (r > 9259 || (c == 3 && r >= 7831 && r <= 7900))
                    d[i] = c == 3 && r >= 7876 && r <= 7881 ? t[r].c[1] - 11 : v;
                else
                    d[i] = c == 2 ? reglaIzquierda(t, r, reglaMascara) : reglaDerecha(t, r, reglaMascara);
                lo[i] = v - 1;
                hi[i] = v + 1;
                if (c == 2) {
                    // Column 3 is chosen first: column 2 keeps the inner width within 95 to 111
                    // (94 between rows 5772 and 5823, 112 in rows 7843 to 7846) and the borders.
                    lo[i] = std::max({lo[i], t[r].c[0], t[r].c[3] - 111});
                    hi[i] = std::min({hi[i], t[r].c[3] - 95, t[r].c[0] + margenIzqDer2(r)});

                } else
                    lo[i] = std::max(lo[i], t[r].c[1] - margenDerDer2(r)), hi[i] = std::min(hi[i], t[r].c[1]);
                if (r <= 4938) {
                    const int e = ensayo[r + kDesfaseDer].c[c];
                    const bool cerca = r <= 4907;
                    lo[i] = std::max(lo[i], e + (c == 3 && cerca ? 1 : 0));
                    hi[i] = std::min(hi[i], e + (c == 2 && cerca ? 1 : 2));
                }
                const auto it = dichas.find(r);
                if (it != dichas.end()) {
                    const int v2 = c == 2 ? it->second.first : it->second.second;
                    if (v2 != kLibre)
                        lo[i] = hi[i] = v2;
                }
            }
            std::vector<int> s(sentido.begin() + kMitadGruesa - 1, sentido.begin() + hasta + 1);
            if (c == 2)
                s[9260 - (kMitadGruesa - 1) < n ? 9260 - (kMitadGruesa - 1) : 0] = 0;
            const std::vector<int> v = seguirBorde(d, lo, hi, std::vector<int>(n, 1), &s);
            for (int i = 1; i < n; ++i)
                t[kMitadGruesa - 1 + i].c[c] = v[i];
        }
        for (int r = 9260; r <= kUltima; ++r)
            t[r].c[2] = t[r].c[0];
    }
    t[0] = Fila{{219, 272, 219, 272}};
    t[1] = Fila{{219, 272, 219, 272}};
    t[2] = Fila{{219, 272, 220, 272}};
    return t;
}


} // namespace caminosgen

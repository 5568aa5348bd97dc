// Descriptions of the four roads of the fine (knob) test and their construction.
//
// Every road is told as data: fixed rows (closed ends, telling rows), the course of its centre
// or of its two edges through knots, a width model and a rule for the outer pair. The shared
// helpers below turn a description into rows 0 to 4223; rows 4224 to 4241 stay 0.
#include "caminos.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace caminosgen {

namespace {

constexpr int kUltima = kFilasFinasLlenas - 1; // 4223

std::vector<double> muestrear(const std::vector<Nudo> &nudos, int desde, int hasta, double desplazar = 0)
{
    std::vector<double> v;
    v.reserve(hasta - desde + 1);
    for (int r = desde; r <= hasta; ++r)
        v.push_back(lineal(nudos, r) + desplazar);
    return v;
}

std::map<int, int> columna(const std::vector<FilaFija> &filas, int c, int desde, int hasta)
{
    std::map<int, int> m;
    for (const FilaFija &f : filas) {
        if (f.fila < desde || f.fila > hasta)
            continue;
        const int v[4] = {f.c0, f.c1, f.c2, f.c3};
        m[f.fila] = v[c];
    }
    return m;
}

// Slant of a course: |change of the value over 2*medio rows| / (2*medio).
std::vector<double> pendiente(const std::vector<Nudo> &nudos, int desde, int hasta, int medio)
{
    std::vector<double> s;
    for (int r = desde; r <= hasta; ++r)
        s.push_back(std::fabs(lineal(nudos, r + medio) - lineal(nudos, r - medio)) / (2.0 * medio));
    return s;
}

// Outer edge beside an inner edge: wished gap g per row, kept within gmin..gmax of the inner
// edge (outward), at most one pixel per row, through the pinned values and inside [lo, hi].
std::vector<int> exterior(const std::vector<int> &interior, const std::vector<int> &gap, int gmin, int gmax,
                          int signo, int desde, const std::map<int, int> &fijos, int lo = -1000000,
                          int hi = 1000000)
{
    const int n = static_cast<int>(interior.size());
    std::vector<int> deseado(n), minimo(n), maximo(n);
    for (int i = 0; i < n; ++i) {
        deseado[i] = interior[i] + signo * gap[i];
        const int a = interior[i] + signo * gmin, b = interior[i] + signo * gmax;
        minimo[i] = std::max(std::min(a, b), lo);
        maximo[i] = std::min(std::max(a, b), hi);
    }
    return acotar(deseado, desde, fijos, &minimo, &maximo);
}

void poner(Tabla &t, int desde, int col, const std::vector<int> &v)
{
    for (size_t i = 0; i < v.size(); ++i)
        t[desde + i].c[col] = v[i];
}

std::vector<int> leer(const Tabla &t, int desde, int hasta, int col)
{
    std::vector<int> v;
    for (int r = desde; r <= hasta; ++r)
        v.push_back(t[r].c[col]);
    return v;
}

// One pixel more width over rows desde..hasta of a stretch where the edge drifts the other way:
// the edge steps out where it would otherwise stand still for a row, at both ends, so it
// still moves by at most one pixel per row.
void ensanchar(std::vector<int> &borde, int base, int desde, int hasta, int haciaFuera)
{
    auto quieta = [&](int r) { return borde[r + 1 - base] == borde[r - base]; };
    int a = desde, b = hasta;
    while (!quieta(a - 1))
        ++a;
    while (!quieta(b))
        --b;
    for (int r = a; r <= b; ++r)
        borde[r - base] += haciaFuera;
}

// A leg of a road between two turns: the sequence nearest to the wished one over rows desde to
// hasta that never moves against sentido (+1 right, -1 left), moves by at most one pixel a row
// and takes the pinned values. Outside those rows the wished values are kept.
std::vector<int> monotono(const std::vector<int> &deseado, int desde, int hasta, int sentido,
                          const std::map<int, int> &fijos)
{
    std::vector<int> v = deseado;
    const int n = hasta - desde + 1;
    constexpr int kLejos = 1000000;
    // Envelope of the pins for a sequence that only rises by 0 or 1 a row (values times sentido).
    std::vector<int> lo(n, -kLejos), hi(n, kLejos);
    for (const auto &[fila, valor] : fijos) {
        if (fila < desde || fila > hasta)
            continue;
        const int j = fila - desde, u = sentido * valor;
        for (int i = 0; i < n; ++i) {
            lo[i] = std::max(lo[i], i >= j ? u : u - (j - i));
            hi[i] = std::min(hi[i], i <= j ? u : u + (i - j));
        }
    }
    int alto = -kLejos, previo = 0;
    for (int i = 0; i < n; ++i) {
        alto = std::max(alto, sentido * deseado[desde + i]);
        const int a = i == 0 ? lo[i] : std::max(lo[i], previo), b = i == 0 ? hi[i] : std::min(hi[i], previo + 1);
        previo = std::clamp(alto, a, b);
        v[desde + i] = sentido * previo;
    }
    return v;
}

// Gap by slant: thresholds of the slant at which the gap grows to 1, 2, ...
std::vector<int> gapPorPendiente(const std::vector<double> &s, const std::vector<double> &umbrales)
{
    std::vector<int> g(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        int k = 0;
        while (k < static_cast<int>(umbrales.size()) && s[i] >= umbrales[k])
            ++k;
        g[i] = k;
    }
    return g;
}

// ---------------------------------------------------------------------------------------------
// Closed end shared by both left roads (rows 0 to 93): a rounded cap about column 203, a strip
// 52 or 53 wide drifting right, the outer pair crossing over itself about column 203, then the
// inner pair crossing over itself.
std::vector<FilaFija> tapaIzquierda()
{
    std::vector<FilaFija> f;
    // Rows 0 to 17: the inner edges move out from 188 / 218 (the tip, width 30) ...
    const int d[18] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 8, 8, 9, 9, 9, 10, 10, 10, 10};
    const int e[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9, 9, 10, 10, 10, 11, 11, 11};
    // ... and on to row 26 the right one alone, to width 53.
    const int c3tarde[9] = {229, 229, 229, 230, 230, 230, 230, 230, 231}; // rows 18 .. 26
    for (int r = 0; r <= 26; ++r) {
        const int c2 = r <= 17 ? 188 - d[r] : 178;
        const int c3 = r <= 17 ? 218 + e[r] : c3tarde[r - 18];
        const int c0 = std::max(c2 - 6, 178);
        const int c1 = std::min(c3 + 6, 232);
        f.push_back({r, c0, c1, c2, c3});
    }
    // Rows 27 to 66: the strip drifts right to 189 / 242.
    for (int r = 27; r <= 66; ++r) {
        const double k = 11.0 * (r - 26) / 40.0;
        const int c2 = 178 + redondear(k);
        const int c3 = 231 + redondear(k - 0.2);
        f.push_back({r, c2, c3 + 1, c2, c3});
    }
    // Rows 67 to 86: the outer pair crosses over itself (c0 + c1 = 406, both 203 at row 75).
    for (int r = 67; r <= 86; ++r) {
        const int c0 = r <= 75 ? redondear(223 - 20.0 * (r - 67) / 8.0) : redondear(203 - 13.0 * (r - 75) / 11.0);
        const int c2 = 190 + redondear(5.0 * (r - 67) / 19.0);
        f.push_back({r, c0, 406 - c0, c2, c2 + 53});
    }
    // Rows 87 to 93: the inner pair crossed about column 203 (c2 + c3 = 406), opening to width 10.
    const int ancho[7] = {-24, -18, -12, -6, 0, 4, 10};
    for (int r = 87; r <= 93; ++r) {
        const int c0 = redondear(190 - 8.0 * (r - 87) / 12.0);
        const int c2 = (406 - ancho[r - 87]) / 2;
        f.push_back({r, c0, 406 - c0, c2, 406 - c2});
    }
    return f;
}

} // namespace

// =============================================================================================
// Left road, trial phase ("img_izq1.bmp").
Tabla finoIzq1()
{
    Tabla t(kFilasFinas);
    std::vector<FilaFija> fijas = tapaIzquierda();
    // The mouth: width 50 at row 94, 58 at row 95 (the last closed row), 64 at row 96, then the
    // road widens about column 232 to 107 at row 116 and 108 at rows 117 to 119.
    fijas.push_back({94, 185, 279, 207, 257});
    fijas.push_back({95, 184, 280, 203, 261});
    fijas.push_back({96, 184, 280, 200, 264});
    const int anchos[] = {72, 78, 84, 88, 92, 94, 96, 97, 98, 99, 100, 101, 102, 103, 104, 104, 105, 106, 106, 107,
                          108, 108, 108};
    for (int r = 97; r <= 119; ++r) {
        const int w = anchos[r - 97];
        const int c2 = 232 - (w + 1) / 2;
        const int c3 = c2 + w;
        fijas.push_back({r, std::min(184, c2), std::max(280, c3), c2, c3});
    }
    // Telling rows of the road.
    const std::vector<FilaFija> dichas = {
        {229, 190, 300, 190, 300},  {329, 218, 331, 219, 330},  {1674, 188, 298, 188, 298},
        {2014, 234, 344, 235, 343}, {2509, 167, 277, 167, 277}, {2510, 166, 276, 166, 276},
        {2511, 166, 276, 166, 276}, {2512, 166, 276, 166, 276}, {2513, 166, 276, 166, 276},
        {2514, 166, 276, 166, 276}, {2515, 167, 277, 167, 277}, {3732, 265, 375, 265, 375},
        {3733, 265, 376, 266, 376}, {3734, 265, 376, 266, 376}, {3735, 265, 376, 266, 376},
        {3736, 265, 376, 266, 376}, {3737, 265, 376, 266, 376}, {3738, 266, 375, 266, 375},
        {3981, 214, 324, 215, 323}};
    fijas.insert(fijas.end(), dichas.begin(), dichas.end());
    for (int r = 4217; r <= kUltima; ++r)
        fijas.push_back({r, 221, 331, 221, 331});

    // Course of the centre: twelve bends between about 221 and 321.
    const std::vector<Nudo> centro = {
        {119, 232},    {219, 245},   {229, 245},   {329, 274.5}, {339, 274.5}, {556, 309},   {580, 309},   {1039, 241},  {1063, 241},
        {1309, 298},   {1333, 298},  {1674, 243},  {1769, 240},  {1793, 240},  {2014, 289},  {2029, 291},
        {2053, 291},   {2509, 221.5}, {2510, 221}, {2514, 221},  {2515, 221.5}, {2759, 269}, {2783, 269},
        {2989, 231},   {3013, 231},  {3247, 281},  {3271, 281},  {3459, 276},  {3483, 276},  {3732, 320},
        {3733, 321},   {3737, 321},  {3738, 320.5}, {3981, 269}, {3998, 268},  {4022, 268},  {4200, 276},
        {4223, 276}};
    const int A = 117, B = kUltima;
    const int n = B - A + 1;
    // Width 108 only at the end of the widening and shortly before three turning points.
    const std::vector<int> filas108 = {117, 118, 119, 2014, 2018, 2019, 2020, 3223, 3227, 3228, 3229, 3977, 3981, 3982, 3983};
    // Elsewhere 109 to 112, the wider the steeper: shares of the rows from 117 on.
    const std::vector<double> s = pendiente(centro, A, B, 20);
    std::vector<int> w(n, 110);
    std::vector<int> orden;
    for (int i = 0; i < n; ++i)
        if (std::find(filas108.begin(), filas108.end(), A + i) == filas108.end())
            orden.push_back(i);
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) { return s[a] < s[b]; });
    const int cuota[4] = {547, 2051, 1256, 238}; // 109, 110, 111, 112
    {
        size_t k = 0;
        for (int j = 0; j < 4; ++j)
            for (int m = 0; m < cuota[j] && k < orden.size(); ++m, ++k)
                w[orden[k]] = 109 + j;
        for (; k < orden.size(); ++k)
            w[orden[k]] = 112;
    }
    // Next to a row of width 108 the width is at most 109, so each edge moves by one at most.
    for (int r : filas108) {
        for (int q : {r - 1, r + 1})
            if (q >= A && q <= B)
                w[q - A] = std::min(w[q - A], 109);
    }
    for (int r : filas108)
        w[r - A] = 108;
    std::vector<double> izq(n), der(n);
    for (int i = 0; i < n; ++i) {
        izq[i] = lineal(centro, A + i) - w[i] / 2.0;
        der[i] = izq[i] + w[i];
    }
    const std::vector<int> c2 = seguir(izq, A, columna(fijas, 2, A, B));
    const std::vector<int> c3 = seguir(der, A, columna(fijas, 3, A, B));
    // Outer pair: on the edges where the road runs straight (the flattest 1185 rows), 1 pixel out
    // on most slants, 2 on the steepest.
    std::vector<int> g(n, 1);
    {
        std::vector<int> o(n);
        std::iota(o.begin(), o.end(), 0);
        std::stable_sort(o.begin(), o.end(), [&](int a, int b) { return s[a] < s[b]; });
        for (int k = 0; k < n; ++k)
            g[o[k]] = k < 1185 ? 0 : (k >= n - 600 ? 2 : 1);
    }
    const std::vector<int> c0 = exterior(c2, g, 0, 2, -1, A, columna(fijas, 0, A, B), 166, 1000);
    const std::vector<int> c1 = exterior(c3, g, 0, 2, +1, A, columna(fijas, 1, A, B), 0, 376);
    poner(t, A, 0, c0);
    poner(t, A, 1, c1);
    poner(t, A, 2, c2);
    poner(t, A, 3, c3);
    fijar(t, fijas);
    return t;
}

// =============================================================================================
// Left road, evaluation phase ("img_izq2.bmp").
Tabla finoIzq2()
{
    Tabla t(kFilasFinas);
    std::vector<FilaFija> tapa = tapaIzquierda();
    std::vector<FilaFija> fijas = tapa;
    // Rows 94 to 99: the inner pair goes on crossing about column 203 to 189 / 217; the outer
    // pair runs on to 182 / 224.
    const int c2s[6] = {196, 195, 193, 192, 190, 189};
    for (int r = 94; r <= 99; ++r) {
        const int c0 = redondear(190 - 8.0 * (r - 87) / 12.0);
        fijas.push_back({r, c0, 406 - c0, c2s[r - 94], 406 - c2s[r - 94]});
    }
    // Rows 100 to 126 repeat rows 0 to 26; rows 127 to 133 are rows 87 to 93 moved 31 right.
    for (const FilaFija &f : tapa) {
        if (f.fila <= 26)
            fijas.push_back({f.fila + 100, f.c0, f.c1, f.c2, f.c3});
        if (f.fila >= 87 && f.fila <= 93)
            fijas.push_back({f.fila + 40, f.c0 + 31, f.c1 + 31, f.c2 + 31, f.c3 + 31});
    }
    // The mouth about column 263.
    fijas.push_back({134, 216, 310, 238, 288});
    fijas.push_back({135, 215, 311, 234, 292});
    // Opening: rows 136 to 144 with the outer pair 16 pixels out, shrinking to 4 by row 145.
    const int ac2[9] = {231, 228, 225, 223, 221, 219, 218, 217, 216};
    const int ac3[9] = {295, 298, 301, 303, 305, 307, 308, 309, 310};
    const int agap[9] = {16, 15, 13, 12, 11, 9, 8, 7, 5};
    for (int r = 136; r <= 144; ++r)
        fijas.push_back({r, ac2[r - 136] - agap[r - 136], ac3[r - 136] + agap[r - 136], ac2[r - 136], ac3[r - 136]});
    fijas.push_back({3981, 193, 306, 194, 305});
    fijas.push_back({kUltima, 218, 328, 218, 327});
    for (int r = 1247; r <= 1307; ++r)
        fijas.push_back({r, 173, 283, 173, 283});

    // Course points of the two inner edges (each edge stays within 3 px of the straight line
    // between two points).
    const std::vector<Nudo> curso2 = {
        {144, 216}, {159, 208}, {160, 208}, {166, 207},  {398, 168},  {444, 175},  {629, 257},  {683, 266},
        {876, 275}, {927, 257}, {1080, 185}, {1130, 176}, {1246, 174}, {1247, 173}, {1307, 173}, {1308, 174}, {1373, 174}, {1604, 224},
        {1832, 203}, {1885, 213}, {2050, 269}, {2102, 272}, {2317, 238}, {2558, 270}, {2810, 242}, {3025, 177},
        {3076, 178}, {3296, 227}, {3554, 223}, {3765, 259}, {3813, 249}, {3981, 194}, {3993, 192}, {4021, 192}, {4022, 193}, {4052, 192},
        {4223, 218}};
    const std::vector<Nudo> curso3 = {
        {144, 310}, {159, 316}, {160, 317}, {166, 317},  {398, 278},  {444, 288},  {629, 369},  {683, 376},
        {876, 385}, {927, 371}, {1080, 298}, {1130, 285}, {1247, 283}, {1307, 283}, {1373, 284}, {1604, 333},
        {1832, 313}, {1885, 325}, {2050, 379}, {2102, 381}, {2317, 348}, {2558, 379}, {2810, 353}, {3025, 287},
        {3076, 288}, {3296, 336}, {3554, 333}, {3765, 369}, {3813, 361}, {3981, 305}, {3993, 302}, {4052, 302},
        {4223, 327}};
    const int A = 145, B = kUltima;
    const std::vector<int> c2 = seguir(muestrear(curso2, A, B), A, columna(fijas, 2, A, B));
    std::vector<int> c3 = seguir(muestrear(curso3, A, B), A, columna(fijas, 3, A, B));
    // Where the road drifts about half a pixel a row (rows 927 to 1080) it is 114 to 116 wide.
    ensanchar(c3, A, 940, 1056, +1);
    // Outer pair by slant: 0 where the road runs straight down, up to 4 where it drifts 0.5 px a row.
    const std::vector<int> g2 = gapPorPendiente(pendiente(curso2, A, B, 6), {0.17, 0.3, 0.4, 0.47});
    const std::vector<int> g3 = gapPorPendiente(pendiente(curso3, A, B, 6), {0.17, 0.3, 0.4, 0.47});
    std::map<int, int> f0 = columna(fijas, 0, A, B), f1 = columna(fijas, 1, A, B);
    f0[A] = c2[0] - 4; // the outer pair lies 4 pixels out at row 145
    f1[A] = c3[0] + 4;
    const std::vector<int> c0 = exterior(c2, g2, 0, 4, -1, A, f0, 168, 1000);
    const std::vector<int> c1 = exterior(c3, g3, 0, 4, +1, A, f1, 0, 386);
    poner(t, A, 0, c0);
    poner(t, A, 1, c1);
    poner(t, A, 2, c2);
    poner(t, A, 3, c3);
    fijar(t, fijas);
    return t;
}

// =============================================================================================
// Right road, trial phase ("img_der1.bmp").
Tabla finoDer1()
{
    Tabla t(kFilasFinas);
    std::vector<FilaFija> fijas;
    // Rows 0 to 31: the widest stretch, c0 = c2 = 268 - ceil(r / 2), c3 = c2 + 120.
    for (int r = 0; r <= 31; ++r) {
        const int c2 = 268 - (r + 1) / 2;
        const int gap1 = r == 0 ? 2 : (r < 8 ? 3 : 4);
        fijas.push_back({r, c2, c2 + 120 + gap1, c2, c2 + 120});
    }
    // Row 32: the left inner edge steps 4 pixels right.
    fijas.push_back({32, 252, 375, 256, 372});
    // The leftmost place, the apex run above the start row, the narrowest rows, telling rows.
    for (int r = 216; r <= 229; ++r)
        fijas.push_back({r, 179, 289, 179, 289});
    for (int r = 1616; r <= 1633; ++r)
        fijas.push_back({r, 193, 303, 193, 303});
    for (int r = 1384; r <= 1386; ++r)
        fijas.push_back({r, 209, 317, 209, 317});
    for (int r = 3728; r <= 3729; ++r)
        fijas.push_back({r, 249, 357, 249, 357});
    fijas.push_back({1673, 199, 313, 200, 311});
    fijas.push_back({3981, 217, 328, 218, 327});
    // Below the start row: plateaus of 28 rows joined by 5-row transitions, then 221 / 331.
    for (int k = 0; k < 6; ++k) {
        const int p = 4006 + 33 * k;
        for (int r = p; r < p + 28; ++r)
            fijas.push_back({r, 215 + k, 325 + k, 215 + k, 325 + k});
        for (int r = p + 28; r < p + 33; ++r)
            fijas.push_back({r, 216 + k, 325 + k, 216 + k, 325 + k});
    }
    for (int r = 4204; r <= kUltima; ++r)
        fijas.push_back({r, 221, 331, 221, 331});

    const std::vector<Nudo> curso2 = {
        {33, 255.5}, {34, 255},   {140, 202},  {167, 190},  {171, 188},  {215, 180},  {216, 179},  {229, 179},  {230, 180},  {311, 195},  {456, 225},
        {699, 214},  {917, 258},  {965, 250},  {1144, 185}, {1196, 183}, {1383, 209}, {1387, 209}, {1404, 212},
        {1615, 194}, {1616, 193}, {1633, 193}, {1634, 194}, {1636, 194}, {1673, 200}, {1703, 208}, {1870, 254}, {1885, 254}, {1886, 253}, {1919, 253}, {2113, 212},
        {2167, 217}, {2340, 254}, {2384, 251}, {2561, 186}, {2606, 183}, {2808, 230}, {2868, 223}, {3041, 189},
        {3099, 195}, {3282, 232}, {3515, 203}, {3694, 243}, {3727, 249}, {3730, 249}, {3750, 253}, {3970, 221}, {3981, 218},
        {4006, 215}};
    const std::vector<Nudo> curso3 = {
        {33, 371.5}, {34, 371},   {140, 317},  {167, 303},  {171, 301},  {215, 290},  {216, 289},  {229, 289},  {230, 290},  {311, 305},  {456, 334},
        {699, 324},  {917, 368},  {965, 361},  {1144, 295}, {1196, 292}, {1383, 318}, {1387, 318}, {1404, 322},
        {1615, 304}, {1616, 303}, {1633, 303}, {1636, 303}, {1673, 311}, {1703, 320}, {1870, 364}, {1902, 364}, {1903, 363}, {1919, 363}, {2113, 321},
        {2167, 327}, {2340, 364}, {2384, 362}, {2561, 297}, {2606, 292}, {2808, 339}, {2868, 333}, {3041, 298},
        {3099, 306}, {3282, 342}, {3515, 313}, {3694, 353}, {3727, 358}, {3730, 358}, {3750, 363}, {3970, 330}, {3981, 327},
        {4006, 325}};
    const int A = 33, B = 4005;
    const std::vector<int> c2 = seguir(muestrear(curso2, A, B), A, columna(fijas, 2, A, B + 1));
    std::vector<int> c3 = seguir(muestrear(curso3, A, B), A, columna(fijas, 3, A, B + 1));
    // Where the centre drifts about 0.4 pixels a row (rows 965 to 1144) the road is 111 to 113 wide.
    ensanchar(c3, A, 975, 1134, +1);
    // Outer pair: 4 or 5 pixels out on the left down the top stretch; elsewhere by slant.
    std::vector<int> g2 = gapPorPendiente(pendiente(curso2, A, B, 6), {0.17, 0.3, 0.4});
    std::vector<int> g3 = gapPorPendiente(pendiente(curso3, A, B, 6), {0.17, 0.3, 0.4, 0.47});
    std::map<int, int> f0 = columna(fijas, 0, A, B), f1 = columna(fijas, 1, A, B);
    std::vector<int> lo0(B - A + 1), hi0(B - A + 1);
    for (int r = A; r <= B; ++r) {
        const int i = r - A;
        if (r <= 136) {
            g2[i] = 4;
            g3[i] = 3;
        }
    }
    f0[A] = 251;
    f1[A] = 375;
    const std::vector<int> c0top = exterior(c2, g2, 4, 5, -1, A, f0);
    const std::vector<int> c0 = exterior(c2, g2, 0, 3, -1, A, f0);
    const std::vector<int> c1 = exterior(c3, g3, 0, 4, +1, A, f1);
    poner(t, A, 0, c0);
    poner(t, A, 1, c1);
    poner(t, A, 2, c2);
    poner(t, A, 3, c3);
    for (int r = A; r <= 136; ++r)
        t[r].c[0] = c0top[r - A];
    // Rows 137 on: the left outer edge comes in from 4 or 5 pixels to at most 3, one per row.
    {
        std::vector<int> des = leer(t, 137, B, 0), mi(B - 136), ma(B - 136);
        for (int r = 137; r <= B; ++r) {
            mi[r - 137] = t[r].c[2] - 5;
            ma[r - 137] = t[r].c[2];
        }
        std::map<int, int> p0 = columna(fijas, 0, 137, B);
        p0[137] = std::min(t[136].c[0] + 1, t[137].c[2]);
        p0[137] = std::max(p0[137], t[137].c[2] - 5);
        const std::vector<int> v = acotar(des, 137, p0, &mi, &ma);
        poner(t, 137, 0, v);
    }
    fijar(t, fijas);
    // Above the start row no stretch stands still for more than 18 rows but the apex run of rows
    // 1616 to 1633: a longer one gets its right outer edge one pixel out for 3 rows in its middle.
    for (bool otra = true; otra;) {
        otra = false;
        for (int r = 168; r <= 3981;) {
            int fin = r;
            while (fin + 1 <= 3981 && std::equal(t[fin + 1].c, t[fin + 1].c + 4, t[r].c))
                ++fin;
            if (fin - r + 1 > 18 && r != 1616) {
                const int m = (r + fin) / 2;
                for (int q = m - 1; q <= m + 1; ++q)
                    t[q].c[1] += 1;
                otra = true;
            }
            r = fin + 1;
        }
    }
    return t;
}

// =============================================================================================
// Right road, evaluation phase ("img_der2.bmp"): stretches at a steady rate between flat turns,
// joined by rounded bends; the width grows with the slant; the outer pair by the ten-row rule.
Tabla finoDer2()
{
    Tabla t(kFilasFinas);
    struct Tramo {
        int desde, hasta;   // rows
        int a2, a3, b2, b3; // edges at the start and at the end
        double filasPorPixel; // rate of the straight middle part
        bool curvaInicio, curvaFin;
    };
    // Flat turns hold the edges still; a stretch runs from the end of one to the start of the next.
    const std::vector<Tramo> tramos = {
        {0, 182, 219, 330, 233, 343, 12.8, false, true},    {182, 193, 233, 343, 233, 343, 0, false, false},
        {193, 445, 233, 343, 163, 273, 3.1, true, true},    {445, 456, 163, 273, 163, 273, 0, false, false},
        {456, 673, 163, 273, 193, 303, 6.8, true, true},    {673, 681, 193, 303, 193, 303, 0, false, false},
        {681, 889, 193, 303, 176, 286, 12.5, true, true},   {889, 911, 176, 286, 176, 286, 0, false, false},
        {911, 1154, 176, 286, 233, 343, 3.8, true, true},   {1154, 1168, 233, 343, 233, 343, 0, false, false},
        {1168, 1389, 233, 343, 203, 313, 7.0, true, true},  {1389, 1400, 203, 313, 203, 313, 0, false, false},
        {1400, 1635, 203, 313, 266, 376, 3.2, true, true},  {1635, 1649, 266, 376, 266, 376, 0, false, false},
        {1649, 1862, 266, 376, 189, 299, 2.15, true, true}, {1862, 1870, 189, 299, 189, 299, 0, false, false},
        {1870, 2111, 189, 299, 275, 385, 2.2, true, true},  {2111, 2271, 275, 385, 279, 389, 44, false, true},
        {2271, 2293, 279, 389, 279, 389, 0, false, false},  {2293, 2549, 279, 389, 184, 294, 2.13, true, true},
        {2549, 2561, 184, 294, 184, 294, 0, false, false},  {2561, 2786, 184, 294, 259, 369, 2.46, true, true},
        {2786, 2800, 259, 369, 259, 369, 0, false, false},  {2800, 3027, 259, 369, 198, 308, 3.2, true, true},
        {3027, 3038, 198, 308, 198, 308, 0, false, false},  {3038, 3261, 198, 308, 218, 328, 10.8, true, true},
        {3261, 3274, 218, 328, 218, 328, 0, false, false},  {3274, 3502, 218, 328, 179, 289, 5.4, true, true},
        {3502, 3514, 179, 289, 179, 289, 0, false, false},  {3514, 3751, 179, 289, 216, 326, 6.1, true, true},
        {3751, 3765, 216, 326, 216, 326, 0, false, false},  {3765, 3993, 216, 326, 188, 298, 7.8, true, true},
        {3993, 3998, 188, 298, 188, 298, 0, false, false},  {3998, 4223, 188, 298, 219, 328, 7.2, true, false}};
    // Rows where the road narrows to 108 in a bend.
    const std::vector<int> filas108 = {658, 659, 660, 661, 1375, 1376};
    const std::vector<FilaFija> dichas = {
        {0, 219, 330, 219, 330},     {134, 229, 340, 230, 340},   {2000, 232, 353, 235, 349},
        {3981, 189, 299, 189, 299},  {kUltima, 218, 328, 219, 328}};

    const int n = kFilasFinasLlenas;
    std::vector<double> base2(n), base3(n), vel(n, 0.0);
    for (const Tramo &tr : tramos) {
        const int T = tr.hasta - tr.desde;
        if (T <= 0)
            continue;
        const double D = std::max(std::abs(tr.b2 - tr.a2), std::abs(tr.b3 - tr.a3));
        // Velocity shape: rises over the first bend, steady, falls over the last bend.
        double b = 0;
        if (tr.filasPorPixel > 0 && D > 0) {
            const double v = 1.0 / tr.filasPorPixel;
            const int lados = (tr.curvaInicio ? 1 : 0) + (tr.curvaFin ? 1 : 0);
            b = lados == 2 ? T - D / v : 2.0 * (T - D / v);
            b = std::clamp(b, 20.0, 80.0);
        }
        std::vector<double> forma(T + 1, 0.0);
        for (int k = 0; k <= T; ++k) {
            double f = 1.0;
            if (tr.filasPorPixel <= 0 || D == 0)
                f = 0.0;
            else {
                if (tr.curvaInicio && k < b)
                    f = std::min(f, (k + 0.5) / b);
                if (tr.curvaFin && T - k < b)
                    f = std::min(f, (T - k + 0.5) / b);
            }
            forma[k] = f;
        }
        std::vector<double> acum(T + 1, 0.0);
        for (int k = 1; k <= T; ++k)
            acum[k] = acum[k - 1] + (forma[k - 1] + forma[k]) / 2.0;
        const double total = acum[T] > 0 ? acum[T] : 1.0;
        for (int k = 0; k <= T; ++k) {
            const int r = tr.desde + k;
            const double p = acum[T] > 0 ? acum[k] / total : 0.0;
            base2[r] = tr.a2 + (tr.b2 - tr.a2) * p;
            base3[r] = tr.a3 + (tr.b3 - tr.a3) * p;
            vel[r] = acum[T] > 0 ? D * forma[k] / total : 0.0;
        }
    }
    // Width: 110 at flat turns and slow stretches, more with the slant (113 to 116 at 1 pixel in
    // 2.1 to 2.5 rows), 108 in two bends.
    auto extra = [](double s) {
        const std::vector<Nudo> k = {{0.0, 0}, {0.15, 0}, {0.2, 0.4}, {0.3, 1.2}, {0.36, 1.8}, {0.42, 3.7}, {0.47, 4.4}, {0.6, 5.0}};
        return lineal(k, s);
    };
    std::vector<double> izq(n), der(n);
    for (int r = 0; r < n; ++r) {
        double e = extra(vel[r]);
        if (std::find(filas108.begin(), filas108.end(), r) != filas108.end())
            e = -2.0;
        else if (std::find(filas108.begin(), filas108.end(), r - 1) != filas108.end() ||
                 std::find(filas108.begin(), filas108.end(), r + 1) != filas108.end())
            e = std::min(e, -1.0);
        izq[r] = base2[r] - e / 2.0;
        der[r] = base3[r] + e / 2.0;
    }
    std::map<int, int> p2 = columna(dichas, 2, 0, kUltima), p3 = columna(dichas, 3, 0, kUltima);
    // The right edge steps out at rows 11 and 24 and holds 340 from row 134 to row 139.
    for (int r = 0; r <= 10; ++r)
        p3[r] = 330;
    for (int r = 11; r <= 23; ++r)
        p3[r] = 331;
    p3[24] = 332;
    // Row 3981 lies inside the ten-row extent of its own values.
    for (int r = 3977; r <= 3986; ++r)
        p2[r] = 189;
    for (int r = 3977; r <= 3981; ++r)
        p3[r] = 299;
    p3[139] = 340;
    p2[130] = 229;
    // The outer pair of the leftmost and rightmost turns lies on the inner pair (telling rows 445
    // and 2271): the trailing edge holds the turn's value over the ten-row windows of its rows.
    for (int r = 445 - 4; r <= 456 + 5; ++r)
        p3[r] = 273;
    for (int r = 2271 - 4; r <= 2293 + 5; ++r)
        p2[r] = 279;
    std::vector<int> c2 = seguir(izq, 0, p2);
    std::vector<int> c3 = seguir(der, 0, p3);
    // Each leg (the moving stretches between two flat turns) moves its edges one way only, and a
    // flat turn holds exactly its rows: the rows next to it are one pixel off. The leading edge
    // of a leg is fitted first; the trailing one then narrows the road to 108 by keeping up.
    {
        std::vector<std::pair<size_t, size_t>> piernas; // first and last moving stretch
        for (size_t i = 0; i < tramos.size(); ++i) {
            if (tramos[i].filasPorPixel <= 0)
                continue;
            if (!piernas.empty() && piernas.back().second + 1 == i)
                piernas.back().second = i;
            else
                piernas.push_back({i, i});
        }
        for (const auto &[primero, ultimo] : piernas) {
            const Tramo &ta = tramos[primero], &tb = tramos[ultimo];
            const int L = ta.desde, H = tb.hasta, sentido = tb.b2 > ta.a2 ? 1 : -1;
            std::map<int, int> f2, f3;
            for (const auto &[r, v] : p2)
                if (r >= L && r <= H)
                    f2[r] = v;
            for (const auto &[r, v] : p3)
                if (r >= L && r <= H)
                    f3[r] = v;
            for (size_t i = primero; i <= ultimo; ++i) {
                f2[tramos[i].desde] = tramos[i].a2;
                f3[tramos[i].desde] = tramos[i].a3;
            }
            f2[H] = tb.b2;
            f3[H] = tb.b3;
            // The row next to a turn has each edge that is not held there one pixel off.
            if (L > 0) {
                f2.emplace(L + 1, ta.a2 + sentido);
                f3.emplace(L + 1, ta.a3 + sentido);
            }
            if (H < kUltima) {
                f2.emplace(H - 1, tb.b2 - sentido);
                f3.emplace(H - 1, tb.b3 - sentido);
            }
            std::vector<int> &delante = sentido > 0 ? c3 : c2, &detras = sentido > 0 ? c2 : c3;
            std::map<int, int> &fd = sentido > 0 ? f3 : f2, &fa = sentido > 0 ? f2 : f3;
            delante = monotono(delante, L, H, sentido, fd);
            detras = monotono(detras, L, H, sentido, fa);
            // Width 108: the trailing edge steps into the rows where the leading one waits.
            std::vector<int> estrechas;
            for (int r : filas108)
                if (r >= L && r <= H)
                    estrechas.push_back(r);
            if (estrechas.empty())
                continue;
            const int n0 = estrechas.front(), n1 = estrechas.back(), t0 = detras[n0];
            fa[n0 - 1] = t0 - sentido;
            for (int r = n0; r <= n1 + 1; ++r)
                fa[r] = t0;
            for (int r = n0 - 1; r <= n1; ++r)
                fd[r] = t0 + sentido * 108;
            fd[n1 + 1] = t0 + sentido * 109;
            delante = monotono(delante, L, H, sentido, fd);
            detras = monotono(detras, L, H, sentido, fa);
        }
    }
    // Outer pair: the extreme inner edge of rows r - 4 to r + 5, pushed out by 0 to 2 with the slant.
    std::vector<int> min2(n), max3(n), d0(n), d1(n), lo0(n), hi1(n);
    for (int r = 0; r < n; ++r) {
        const int a = std::max(0, r - 4), b = std::min(kUltima, r + 5);
        min2[r] = *std::min_element(c2.begin() + a, c2.begin() + b + 1);
        max3[r] = *std::max_element(c3.begin() + a, c3.begin() + b + 1);
        const int m2 = std::abs(c2[b] - c2[a]), m3 = std::abs(c3[b] - c3[a]);
        const int e2 = m2 <= 3 ? 0 : (m2 == 4 ? 1 : 2);
        const int e3 = m3 <= 3 ? 0 : (m3 == 4 ? 1 : 2);
        d0[r] = min2[r] - e2;
        d1[r] = max3[r] + e3;
        lo0[r] = std::max(min2[r] - 2, c2[r] - 4);
        hi1[r] = std::min(max3[r] + 2, c3[r] + 4);
    }
    std::map<int, int> p0 = columna(dichas, 0, 0, kUltima), p1 = columna(dichas, 1, 0, kUltima);
    std::vector<int> lo1 = max3, hi0 = min2;
    // Rows 6 to 10 and 19 to 23: the right outer edge does not yet take the step of rows 11 and 24.
    for (int r : {6, 7, 8, 9, 10, 19, 20, 21, 22, 23}) {
        p1[r] = c3[r];
        lo1[r] = c3[r];
    }
    std::vector<int> c0 = acotar(d0, 0, p0, &lo0, &hi0);
    std::vector<int> c1 = acotar(d1, 0, p1, &lo1, &hi1);
    // Where the road edge stands still a score of rows have the outer edge one pixel out: four
    // runs of five, two on each side, on slow stretches clear of the telling rows and flat turns
    // that fix the outer pair.
    {
        auto quieta = [&](const std::vector<int> &c, int r) {
            const int a = std::max(0, r - 4), b = std::min(kUltima, r + 5);
            return std::all_of(c.begin() + a, c.begin() + b + 1, [&](int v) { return v == c[r]; });
        };
        const int desdes[4] = {880, 2120, 2190, 1100};
        for (int k = 0; k < 4; ++k) {
            const bool izquierda = k % 2 == 0;
            std::vector<int> &o = izquierda ? c0 : c1;
            const std::vector<int> &i = izquierda ? c2 : c3;
            const int paso = izquierda ? -1 : +1;
            for (int s = desdes[k];; ++s) {
                bool ok = true;
                for (int q = s - 1; q <= s + 5 && ok; ++q)
                    ok = quieta(i, q) && o[q] == i[q] && o[q] == o[s] && o[q] + paso >= 163 && o[q] + paso <= 389;
                if (!ok)
                    continue;
                for (int q = s; q < s + 5; ++q)
                    o[q] += paso;
                break;
            }
        }
    }
    for (int r = 0; r < n; ++r) {
        t[r].c[0] = c0[r];
        t[r].c[1] = c1[r];
        t[r].c[2] = c2[r];
        t[r].c[3] = c3[r];
    }
    fijar(t, dichas);
    return t;
}

} // namespace caminosgen

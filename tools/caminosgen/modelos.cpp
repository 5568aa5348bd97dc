#include "modelos.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace caminosgen {

int redondear(double v)
{
    return static_cast<int>(std::floor(v + 0.5 + 1e-9));
}

double lineal(const std::vector<Nudo> &nudos, double fila)
{
    if (nudos.empty())
        return 0;
    if (fila <= nudos.front().fila)
        return nudos.front().valor;
    for (size_t i = 1; i < nudos.size(); ++i) {
        const Nudo &a = nudos[i - 1], &b = nudos[i];
        if (fila <= b.fila) {
            if (b.fila == a.fila)
                return b.valor;
            return a.valor + (b.valor - a.valor) * (fila - a.fila) / (b.fila - a.fila);
        }
    }
    return nudos.back().valor;
}

void fijar(Tabla &t, const std::vector<FilaFija> &filas)
{
    for (const FilaFija &f : filas) {
        if (f.fila < 0 || f.fila >= static_cast<int>(t.size()))
            continue;
        t[f.fila].c[0] = f.c0;
        t[f.fila].c[1] = f.c1;
        t[f.fila].c[2] = f.c2;
        t[f.fila].c[3] = f.c3;
    }
}

std::vector<int> seguir(const std::vector<double> &deseado, int desde, const std::map<int, int> &fijos,
                        const std::vector<int> *minimo, const std::vector<int> *maximo)
{
    const int n = static_cast<int>(deseado.size());
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = redondear(deseado[i]);
    return acotar(v, desde, fijos, minimo, maximo);
}

std::vector<int> acotar(const std::vector<int> &deseado, int desde, const std::map<int, int> &fijos,
                        const std::vector<int> *minimo, const std::vector<int> *maximo)
{
    const int n = static_cast<int>(deseado.size());
    // Envelope of the pins: within d rows of a pin the value can differ from it by at most d.
    std::vector<int> lo(n, INT_MIN / 4), hi(n, INT_MAX / 4);
    if (minimo)
        for (int i = 0; i < n; ++i)
            lo[i] = std::max(lo[i], (*minimo)[i]);
    if (maximo)
        for (int i = 0; i < n; ++i)
            hi[i] = std::min(hi[i], (*maximo)[i]);
    for (const auto &[fila, valor] : fijos) {
        const int i = fila - desde;
        if (i < 0 || i >= n)
            continue;
        lo[i] = valor;
        hi[i] = valor;
    }
    for (int i = 1; i < n; ++i) {
        lo[i] = std::max(lo[i], lo[i - 1] - 1);
        hi[i] = std::min(hi[i], hi[i - 1] + 1);
    }
    for (int i = n - 2; i >= 0; --i) {
        lo[i] = std::max(lo[i], lo[i + 1] - 1);
        hi[i] = std::min(hi[i], hi[i + 1] + 1);
    }
    return dentroDe(deseado, lo, hi);
}

std::vector<int> dentroDe(const std::vector<int> &deseado, const std::vector<int> &minimo,
                          const std::vector<int> &maximo)
{
    const int n = static_cast<int>(deseado.size());
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) {
        int x = deseado[i];
        if (i > 0)
            x = std::clamp(x, v[i - 1] - 1, v[i - 1] + 1);
        v[i] = std::clamp(x, minimo[i], std::max(minimo[i], maximo[i]));
    }
    return v;
}

std::pair<int, int> corridaMasLarga(const Tabla &t, int desde, int hasta)
{
    int mejor = 0, inicioMejor = desde, inicio = desde;
    for (int r = desde; r <= hasta; ++r) {
        if (r > desde && !std::equal(t[r].c, t[r].c + 4, t[r - 1].c))
            inicio = r;
        if (r - inicio + 1 > mejor) {
            mejor = r - inicio + 1;
            inicioMejor = inicio;
        }
    }
    return {mejor, inicioMejor};
}

int limiteIzquierdo(const Tabla &t, int r, const std::vector<int> &inset, int arriba, int primera, int ultima)
{
    int m = INT_MIN;
    for (int k = 0; k < static_cast<int>(inset.size()); ++k) {
        const int q = r - arriba + k;
        if (q < primera || q > ultima)
            continue;
        m = std::max(m, t[q].c[0] - inset[k]);
    }
    return m;
}

int limiteDerecho(const Tabla &t, int r, const std::vector<int> &inset, int arriba, int primera, int ultima)
{
    int m = INT_MAX;
    for (int k = 0; k < static_cast<int>(inset.size()); ++k) {
        const int q = r - arriba + k;
        if (q < primera || q > ultima)
            continue;
        m = std::min(m, t[q].c[1] + inset[k]);
    }
    return m;
}

std::vector<int> insetCirculo56()
{
    std::vector<int> v(56);
    for (int k = 0; k < 56; ++k)
        v[k] = redondear(28.0 - std::sqrt(28.0 * 28.0 - (k - 27.5) * (k - 27.5)));
    return v;
}

std::vector<int> insetCirculo58()
{
    std::vector<int> v(58);
    for (int j = 0; j < 58; ++j)
        v[j] = redondear(28.5 - std::sqrt(28.5 * 28.5 - (j - 28.5) * (j - 28.5)));
    return v;
}

std::vector<int> insetMascara289()
{
    std::vector<int> v(58);
    for (int j = 0; j < 58; ++j) {
        const double dy = j + 0.5 - 29.0;
        int i = 0;
        while (i < 29 && (i + 0.5 - 29.0) * (i + 0.5 - 29.0) + dy * dy > 28.9 * 28.9)
            ++i;
        v[j] = i;
    }
    return v;
}

std::vector<int> insetSimetrico58()
{
    auto s = [](int k) { return redondear(28.5 - std::sqrt(28.5 * 28.5 - (k + 0.5) * (k + 0.5))); };
    std::vector<int> v(58);
    for (int j = 0; j < 58; ++j)
        v[j] = j < 29 ? s(28 - j) : s(j - 29);
    return v;
}

} // namespace caminosgen

#pragma once
// Small checks over a road table for the road-table tests: each check adds a readable line for
// every row that breaks it, so one test run lists every fault of a table.
#include "roads/arregloscaminos.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace klov::testing {

struct Comprobar {
    const FILACAMINO *t;
    QString nombre;
    QStringList fallas{};
    int maxFallas = 400;

    static int ancho(const FILACAMINO &f) { return f.c[3] - f.c[2]; }
    static double centro(const FILACAMINO &f) { return (f.c[2] + f.c[3]) / 2.0; }
    static QString fila(const FILACAMINO &f)
    {
        return QStringLiteral("(%1, %2, %3, %4, %5)").arg(f.c[0]).arg(f.c[1]).arg(f.c[2]).arg(f.c[3]).arg(f.c[4]);
    }

    void falla(const QString &s)
    {
        if (fallas.size() < maxFallas)
            fallas << nombre + QStringLiteral(": ") + s;
        else if (fallas.size() == maxFallas)
            fallas << nombre + QStringLiteral(": ...");
    }

    // Row r holds exactly these four values (and 0 in column 4).
    void es(int r, int c0, int c1, int c2, int c3)
    {
        const FILACAMINO &f = t[r];
        if (f.c[0] != c0 || f.c[1] != c1 || f.c[2] != c2 || f.c[3] != c3 || f.c[4] != 0)
            falla(QStringLiteral("fila %1 es %2, se esperaba (%3, %4, %5, %6, 0)").arg(r).arg(fila(f)).arg(c0).arg(c1).arg(c2).arg(c3));
    }
    void son(int desde, int hasta, int c0, int c1, int c2, int c3)
    {
        for (int r = desde; r <= hasta; ++r)
            es(r, c0, c1, c2, c3);
    }
    void interior(int r, int c2, int c3)
    {
        if (t[r].c[2] != c2 || t[r].c[3] != c3)
            falla(QStringLiteral("fila %1 es %2, se esperaban bordes %3, %4").arg(r).arg(fila(t[r])).arg(c2).arg(c3));
    }
    // A property of every row in [desde, hasta].
    void cada(int desde, int hasta, const QString &que, const std::function<bool(const FILACAMINO &, int)> &ok)
    {
        for (int r = desde; r <= hasta; ++r)
            if (!ok(t[r], r))
                falla(QStringLiteral("fila %1 %2: %3").arg(r).arg(fila(t[r]), que));
    }
    void enRango(int desde, int hasta, int col, int lo, int hi)
    {
        cada(desde, hasta, QStringLiteral("columna %1 fuera de %2..%3").arg(col).arg(lo).arg(hi),
             [&](const FILACAMINO &f, int) { return f.c[col] >= lo && f.c[col] <= hi; });
    }
    void anchoEn(int desde, int hasta, int lo, int hi)
    {
        cada(desde, hasta, QStringLiteral("ancho fuera de %1..%2").arg(lo).arg(hi),
             [&](const FILACAMINO &f, int) { return ancho(f) >= lo && ancho(f) <= hi; });
    }
    // Exactly the rows of the set (within [desde, hasta]) satisfy the property.
    void soloEn(int desde, int hasta, const std::vector<int> &filas, const QString &que,
                const std::function<bool(const FILACAMINO &)> &p)
    {
        for (int r = desde; r <= hasta; ++r) {
            const bool dentro = std::find(filas.begin(), filas.end(), r) != filas.end();
            if (p(t[r]) != dentro)
                falla(QStringLiteral("fila %1 %2: %3 %4").arg(r).arg(fila(t[r]), dentro ? QStringLiteral("debería ser") : QStringLiteral("no debería ser"), que));
        }
    }
    // Columns move by at most 1 from one row to the next, except into the listed rows.
    void pasos(int desde, int hasta, const std::vector<int> &columnas, const std::vector<int> &excepto = {})
    {
        for (int r = desde + 1; r <= hasta; ++r) {
            if (std::find(excepto.begin(), excepto.end(), r) != excepto.end())
                continue;
            for (int c : columnas)
                if (std::abs(t[r].c[c] - t[r - 1].c[c]) > 1)
                    falla(QStringLiteral("columna %1 salta de la fila %2 %3 a la fila %4 %5").arg(c).arg(r - 1).arg(fila(t[r - 1])).arg(r).arg(fila(t[r])));
        }
    }
    // Outer pair encloses the inner pair by lo..hi pixels on each side.
    void margenes(int desde, int hasta, int lo0, int hi0, int lo1, int hi1)
    {
        cada(desde, hasta, QStringLiteral("márgenes fuera de %1..%2 / %3..%4").arg(lo0).arg(hi0).arg(lo1).arg(hi1),
             [&](const FILACAMINO &f, int) {
                 const int a = f.c[2] - f.c[0], b = f.c[1] - f.c[3];
                 return a >= lo0 && a <= hi0 && b >= lo1 && b <= hi1;
             });
    }
    // Rows that admit no disc position under the tests' reading rule.
    void cerradas(int desde, int hasta, bool cerrada)
    {
        cada(desde, hasta, cerrada ? QStringLiteral("debería estar cerrada") : QStringLiteral("debería admitir el disco"),
             [&](const FILACAMINO &f, int) { return (ancho(f) < 59) == cerrada; });
    }
    // Each inner edge within tol pixels of the straight line between consecutive course points,
    // and exactly on the points.
    void puntosDeCurso(const std::vector<std::array<int, 3>> &p, double tol)
    {
        for (size_t i = 0; i < p.size(); ++i) {
            interior(p[i][0], p[i][1], p[i][2]);
            if (i + 1 == p.size())
                break;
            for (int r = p[i][0]; r <= p[i + 1][0]; ++r) {
                const double k = double(r - p[i][0]) / (p[i + 1][0] - p[i][0]);
                for (int c = 0; c < 2; ++c) {
                    const double linea = p[i][1 + c] + (p[i + 1][1 + c] - p[i][1 + c]) * k;
                    if (std::fabs(t[r].c[2 + c] - linea) > tol)
                        falla(QStringLiteral("fila %1 %2: columna %3 a más de %4 px de la recta entre las filas %5 y %6")
                                  .arg(r).arg(fila(t[r])).arg(2 + c).arg(tol).arg(p[i][0]).arg(p[i + 1][0]));
                }
            }
        }
    }
    // A flat turn over exactly rows desde to hasta: both road edges on (c2, c3) there, and at
    // least one of them off in the row before and the row after.
    void vuelta(int desde, int hasta, int c2, int c3)
    {
        for (int r = desde; r <= hasta; ++r)
            interior(r, c2, c3);
        for (int r : {desde - 1, hasta + 1})
            if (t[r].c[2] == c2 && t[r].c[3] == c3)
                falla(QStringLiteral("fila %1 %2: la vuelta plana de las filas %3 a %4 (%5, %6) no acaba allí")
                          .arg(r).arg(fila(t[r])).arg(desde).arg(hasta).arg(c2).arg(c3));
    }
    // Rows desde to hasta hold these four values, and the rows just before and after do not.
    void meseta(int desde, int hasta, int c0, int c1, int c2, int c3)
    {
        son(desde, hasta, c0, c1, c2, c3);
        for (int r : {desde - 1, hasta + 1})
            if (t[r].c[0] == c0 && t[r].c[1] == c1 && t[r].c[2] == c2 && t[r].c[3] == c3)
                falla(QStringLiteral("fila %1 %2: la meseta de las filas %3 a %4 no acaba allí").arg(r).arg(fila(t[r])).arg(desde).arg(hasta));
    }
    // Both road edges never move against the way from row desde to row hasta (a leg between two
    // turns is monotone).
    void monotona(int desde, int hasta)
    {
        const int sentido = centro(t[hasta]) > centro(t[desde]) ? 1 : -1;
        for (int r = desde + 1; r <= hasta; ++r)
            for (int c = 2; c <= 3; ++c)
                if (sentido * (t[r].c[c] - t[r - 1].c[c]) < 0)
                    falla(QStringLiteral("fila %1 %2: columna %3 vuelve atrás en el tramo de las filas %4 a %5")
                              .arg(r).arg(fila(t[r])).arg(c).arg(desde).arg(hasta));
    }
    // Centre moves by at most lim over any n consecutive rows (between rows desde and hasta).
    void movimiento(int desde, int hasta, int n, double lim)
    {
        for (int r = desde; r + n - 1 <= hasta; ++r)
            if (std::fabs(centro(t[r + n - 1]) - centro(t[r])) > lim)
                falla(QStringLiteral("el centro se mueve %1 px entre las filas %2 y %3 (límite %4)")
                          .arg(centro(t[r + n - 1]) - centro(t[r])).arg(r).arg(r + n - 1).arg(lim));
    }
    // Runs of at least n identical rows have the outer pair on the inner pair.
    void corridasIguales(int desde, int hasta, int n)
    {
        int inicio = desde;
        for (int r = desde + 1; r <= hasta + 1; ++r) {
            if (r <= hasta && std::equal(t[r].c, t[r].c + 4, t[r - 1].c))
                continue;
            const int largo = r - inicio;
            if (largo >= n && (t[inicio].c[0] != t[inicio].c[2] || t[inicio].c[1] != t[inicio].c[3]))
                falla(QStringLiteral("corrida de %1 filas iguales desde la fila %2 %3 sin el par exterior sobre el interior")
                          .arg(largo).arg(inicio).arg(fila(t[inicio])));
            inicio = r;
        }
    }
    // Longest run of identical rows in [desde, hasta]: {length, first row}.
    std::pair<int, int> corridaMasLarga(int desde, int hasta) const
    {
        int mejor = 0, m0 = desde, inicio = desde;
        for (int r = desde; r <= hasta; ++r) {
            if (r > desde && !std::equal(t[r].c, t[r].c + 4, t[r - 1].c))
                inicio = r;
            if (r - inicio + 1 > mejor) {
                mejor = r - inicio + 1;
                m0 = inicio;
            }
        }
        return {mejor, m0};
    }
    // Centre averaged over 2*medio+1 rows.
    double centroPromedio(int r, int medio) const
    {
        double s = 0;
        for (int q = r - medio; q <= r + medio; ++q)
            s += centro(t[q]);
        return s / (2 * medio + 1);
    }
    // A turning point of the averaged centre near row r (within +-busca rows), whose row lies
    // within tolFila of r and whose value within tolValor of v.
    void giro(int r, double v, bool maximo, int busca, int tolFila, double tolValor, int medio = 20)
    {
        int mejor = r;
        double mv = centroPromedio(r, medio);
        for (int q = r - busca; q <= r + busca; ++q) {
            const double c = centroPromedio(q, medio);
            if (maximo ? c > mv : c < mv) {
                mv = c;
                mejor = q;
            }
        }
        if (std::abs(mejor - r) > tolFila || std::fabs(mv - v) > tolValor)
            falla(QStringLiteral("giro cerca de la fila %1 (%2): hallado en la fila %3 con %4").arg(r).arg(v).arg(mejor).arg(mv));
    }
    int contarAncho(int desde, int hasta, int w) const
    {
        int n = 0;
        for (int r = desde; r <= hasta; ++r)
            n += ancho(t[r]) == w ? 1 : 0;
        return n;
    }
    double medianaAncho(int desde, int hasta) const
    {
        std::vector<int> v;
        for (int r = desde; r <= hasta; ++r)
            v.push_back(ancho(t[r]));
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }
    // A count that the original data gives, held within a stated tolerance.
    void cerca(const QString &que, double valor, double esperado, double tolerancia)
    {
        if (std::fabs(valor - esperado) > tolerancia)
            falla(QStringLiteral("%1 es %2, se esperaba %3 ± %4").arg(que).arg(valor).arg(esperado).arg(tolerancia));
    }
};

} // namespace klov::testing

#pragma once
// Building blocks of the road descriptions: rows, courses through knots, edges that move at
// most one pixel per row and still pass through fixed rows, outer edges by rule, and the disc
// rules of the coarse tables.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace caminosgen {

struct Fila {
    int c[4] = {0, 0, 0, 0};
};
using Tabla = std::vector<Fila>;

// A fixed row of a description: its four values.
struct FilaFija {
    int fila;
    int c0, c1, c2, c3;
};

// A knot of a course: a row and a value (a centre or an edge, in picture columns).
struct Nudo {
    double fila;
    double valor;
};

int redondear(double v); // to the nearest whole pixel, halves upwards

// Value linear between the knots (flat outside them).
double lineal(const std::vector<Nudo> &nudos, double fila);

// Puts fixed rows into the table.
void fijar(Tabla &t, const std::vector<FilaFija> &filas);

// An integer sequence over rows [desde, hasta] that follows the wished values, moves by at most
// one per row and takes the pinned values exactly (pins must be reachable at one per row).
// minimo / maximo, when given per row, bound the result as well.
std::vector<int> seguir(const std::vector<double> &deseado, int desde, const std::map<int, int> &fijos,
                        const std::vector<int> *minimo = nullptr, const std::vector<int> *maximo = nullptr);

// The same for a wished integer sequence that may jump: kept inside the pins' envelope and the
// bounds, moving at most one per row.
std::vector<int> acotar(const std::vector<int> &deseado, int desde, const std::map<int, int> &fijos,
                        const std::vector<int> *minimo = nullptr, const std::vector<int> *maximo = nullptr);

// Forward pass that keeps a wished sequence inside [minimo, maximo] while moving at most one per
// row (both bounds must themselves move at most one per row).
std::vector<int> dentroDe(const std::vector<int> &deseado, const std::vector<int> &minimo,
                          const std::vector<int> &maximo);

// Longest run of identical rows in [desde, hasta] (length and first row).
std::pair<int, int> corridaMasLarga(const Tabla &t, int desde, int hasta);

// Coarse disc rules: the limits narrowed by a disc outline over the window of rows.
// inset[k] for k = 0 .. n-1 lies on row r - arriba + k; rows outside [primera, ultima] do not count.
int limiteIzquierdo(const Tabla &t, int r, const std::vector<int> &inset, int arriba, int primera, int ultima);
int limiteDerecho(const Tabla &t, int r, const std::vector<int> &inset, int arriba, int primera, int ultima);

// Insets of the three disc outlines the coarse tables use.
std::vector<int> insetCirculo56();   // 56 rows, 28 - sqrt(28^2 - (k - 27.5)^2), rows r-28 .. r+27
std::vector<int> insetCirculo58();   // 58 rows, 28.5 - sqrt(28.5^2 - (j - 28.5)^2), rows r-29 .. r+28
std::vector<int> insetMascara289();  // 58 rows, pixel centres within 28.9 of the square's centre
std::vector<int> insetSimetrico58(); // 58 rows, S(k) = 28.5 - sqrt(28.5^2 - (k+0.5)^2), rows r-29 .. r+28

} // namespace caminosgen

// The four road tables of the coarse (lever) test, as the station's eight fill routines leave
// them: telling rows, closed rows, bounds, step limits and their exceptions, turning plateaus,
// the disc rule by which each table's columns 2 and 3 follow from columns 0 and 1, the junction
// of the two halves, and the stretches the trial and evaluation roads share.
#include "comprobarcaminos.h"
#include "datoscaminos.h"
#include "roads/reglacamino.h"

#include <QtTest>
#include <climits>

using namespace klov;
using klov::testing::Comprobar;
namespace G = klov::ARREGLOSCAMINOSARMAS;

namespace {

// The checkpoints of the four tables (data/gruesos.txt).
klov::testing::DatosCaminos datos;

void llenar()
{
    G::LLENARARREGLOSCAMINOS1();
    G::LLENARARREGLOSCAMINOS1B();
    G::LLENARARREGLOSCAMINOS2();
    G::LLENARARREGLOSCAMINOS2B();
    G::LLENARARREGLOSCAMINOS3();
    G::LLENARARREGLOSCAMINOS3B();
    G::LLENARARREGLOSCAMINOS4();
    G::LLENARARREGLOSCAMINOS4B();
}

QString lista(const QStringList &l)
{
    for (const QString &s : l)
        qWarning("%s", qPrintable(s));
    return QStringLiteral("%1 faltas").arg(l.size());
}

int redondear(double v)
{
    return static_cast<int>(std::floor(v + 0.5 + 1e-9));
}

// Disc rule: inset[k] lies on row r - arriba + k; rows outside [primera, ultima] do not count.
void regla(Comprobar &k, int desde, int hasta, const std::vector<int> &inset, int arriba, int primera, int ultima,
           bool col2 = true, bool col3 = true)
{
    for (int r = desde; r <= hasta; ++r) {
        int m = INT_MIN, n = INT_MAX;
        for (int j = 0; j < static_cast<int>(inset.size()); ++j) {
            const int q = r - arriba + j;
            if (q < primera || q > ultima)
                continue;
            m = std::max(m, k.t[q].c[0] - inset[j]);
            n = std::min(n, k.t[q].c[1] + inset[j]);
        }
        if ((col2 && k.t[r].c[2] != m) || (col3 && k.t[r].c[3] != n))
            k.falla(QStringLiteral("fila %1 %2: la regla del disco da %3, %4").arg(r).arg(Comprobar::fila(k.t[r])).arg(m).arg(n));
    }
}

std::vector<int> inset56()
{
    std::vector<int> v(56);
    for (int i = 0; i < 56; ++i)
        v[i] = redondear(28.0 - std::sqrt(28.0 * 28.0 - (i - 27.5) * (i - 27.5)));
    return v;
}
std::vector<int> inset58()
{
    std::vector<int> v(58);
    for (int j = 0; j < 58; ++j)
        v[j] = redondear(28.5 - std::sqrt(28.5 * 28.5 - (j - 28.5) * (j - 28.5)));
    return v;
}
std::vector<int> insetS()
{
    auto s = [](int k) { return redondear(28.5 - std::sqrt(28.5 * 28.5 - (k + 0.5) * (k + 0.5))); };
    std::vector<int> v(58);
    for (int j = 0; j < 58; ++j)
        v[j] = j < 29 ? s(28 - j) : s(j - 29);
    return v;
}
std::vector<int> mascara()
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

// Least squares slope of v over rows desde..hasta.
double pendiente(int desde, int hasta, const std::function<double(int)> &v)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const int n = hasta - desde + 1;
    for (int r = desde; r <= hasta; ++r) {
        const double x = r - desde, y = v(r);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Largest distance of v from the straight line that keeps it nearest (rows desde..hasta).
double desvioDeRecta(int desde, int hasta, const std::function<double(int)> &v)
{
    const auto desvio = [&](double s) {
        double lo = 1e9, hi = -1e9;
        for (int r = desde; r <= hasta; ++r) {
            lo = std::min(lo, v(r) - s * (r - desde));
            hi = std::max(hi, v(r) - s * (r - desde));
        }
        return (hi - lo) / 2;
    };
    double a = -2, b = 2;
    for (int i = 0; i < 100; ++i) {
        const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
        if (desvio(m1) < desvio(m2))
            b = m2;
        else
            a = m1;
    }
    return desvio((a + b) / 2);
}


using klov::testing::Argumentos;
using klov::testing::DatosCaminos;

// The inset of a disc of about 58 pixels over the rows of its window, by the name the data
// gives it.
std::vector<int> molde(Argumentos &a)
{
    const QString n = a.palabra();
    if (n == QLatin1String("circulo56"))
        return inset56();
    if (n == QLatin1String("circulo58"))
        return inset58();
    if (n == QLatin1String("escalonado"))
        return insetS();
    if (n == QLatin1String("mascara"))
        return mascara();
    a.falta(QStringLiteral("no es un molde: ") + n);
}

// The coarse tables' own kinds of check, on top of the ones every road table shares
// (datoscaminos.h); each reads its numbers from the check line.
// The edges the knots of the second half give (nudos), for nudosParte and nudosDos.
struct Modelo {
    std::vector<FILACAMINO> filas;
    std::pair<int, int> modeladas{0, -1};
} modelo;

// The coarse tables' own kinds of check, on top of the ones every road table shares
// (datoscaminos.h); each reads its numbers from the check line.
namespace tipo {

// disco filas molde largo arriba primera..ultima columnas: the disc rule on columns 2
// and/or 3 over a window of the mould's first largo rows starting arriba rows above.
void disco(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    std::vector<int> in = molde(a);
    in.resize(a.entero());
    const int arriba = a.entero();
    const auto [p, u] = a.filas();
    const std::vector<int> c = a.lista();
    regla(k, d, h, in, arriba, p, u, std::count(c.begin(), c.end(), 2) > 0, std::count(c.begin(), c.end(), 3) > 0);
}

// llanos seccion desde primera / cortes: the flat stretches of the centre (first row,
// rows, centre) have their told length, and the ramps between them (the first from row
// desde, checked from row primera on, none across a cut) move both road edges only
// their own way.
void llanos(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<double>> &llanos = datos.filas(a.palabra());
    std::vector<int> extremos = {a.entero()};
    const int primera = a.entero();
    a.barra();
    const std::vector<int> cortes = a.lista();
    for (const auto &l : llanos) {
        const int d = static_cast<int>(l[0]), n = static_cast<int>(l[1]);
        k.cada(d, d + n - 1, QStringLiteral("fuera del tramo llano de centro %1").arg(l[2]),
               [c = l[2]](const FILACAMINO &f, int) { return Comprobar::centro(f) == c; });
        if (Comprobar::centro(k.t[d - 1]) == l[2] || Comprobar::centro(k.t[d + n]) == l[2])
            k.falla(QStringLiteral("el tramo llano de la fila %1 no tiene %2 filas").arg(d).arg(n));
        extremos.insert(extremos.end(), {d, d + n - 1});
    }
    for (size_t i = 0; i + 1 < extremos.size(); i += 2) {
        const int d = extremos[i], h = extremos[i + 1];
        if (std::any_of(cortes.begin(), cortes.end(), [&](int c) { return d < c && h > c; }))
            continue;
        const double sube = Comprobar::centro(k.t[h]) - Comprobar::centro(k.t[d]);
        for (int r = std::max(d + 1, primera); r <= h; ++r)
            for (int c = 2; c <= 3; ++c)
                if ((k.t[r].c[c] - k.t[r - 1].c[c]) * sube < 0)
                    k.falla(QStringLiteral("fila %1: la columna %2 va contra la rampa").arg(r).arg(c));
    }
}

// exteriorPorDisco bandas radio lejos / pico lo hi / filas parte0 parte1 tol: the outer
// pair as the reach of a disc of the radius whose left edge lies on column 2, or whose
// right edge on column 3, of a row of the same band within radio rows: never more than
// lejos off, lo to hi off in the tip; the stored columns 0 and 1 on it in the told share
// of the rows (within tol).
void exteriorPorDisco(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<int>> bandas = datos.enteras(a.palabra());
    const int radio = a.entero(), lejos = a.entero();
    a.barra();
    const auto [p0, p1] = a.filas();
    const int lo = a.entero(), hi = a.entero();
    a.barra();
    const auto [d, h] = a.filas();
    const double parte0 = a.numero(), parte1 = a.numero(), tol = a.numero();
    int iguales0 = 0, iguales1 = 0;
    for (const auto &b : bandas)
        for (int r = b[0]; r <= b[1]; ++r) {
            double izq = 1e9, der = -1e9;
            for (int q = std::max(b[0], r - radio); q <= std::min(b[1], r + radio); ++q) {
                const double e = std::sqrt(double(radio * radio - (r - q) * (r - q)));
                izq = std::min(izq, k.t[q].c[2] + radio - e);
                der = std::max(der, k.t[q].c[3] - radio + e);
            }
            const int d0 = std::abs(k.t[r].c[0] - redondear(izq)), d1 = std::abs(k.t[r].c[1] - redondear(der));
            iguales0 += d0 == 0 ? 1 : 0;
            iguales1 += d1 == 0 ? 1 : 0;
            const bool pico = r >= p0 && r <= p1;
            if (pico ? d0 < lo || d0 > hi || d1 < lo || d1 > hi : d0 > lejos || d1 > lejos)
                k.falla(QStringLiteral("fila %1 %2: el disco de radio %3 da %4, %5").arg(r).arg(Comprobar::fila(k.t[r])).arg(radio).arg(redondear(izq)).arg(redondear(der)));
        }
    k.cerca(QStringLiteral("la parte de las filas %1 a %2 con la columna 0 del disco").arg(d).arg(h), iguales0 / double(h - d + 1), parte0, tol);
    k.cerca(QStringLiteral("la parte de las filas %1 a %2 con la columna 1 del disco").arg(d).arg(h), iguales1 / double(h - d + 1), parte1, tol);
}

// rectas seccion medio borde centro pendiente: each straight (rows, slope, centres at
// both ends) has the middle of columns 0 and 1 within medio of a straight line, each
// outer edge within borde, the told centres within centro, the slope within that share.
void rectas(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<double>> &rectas = datos.filas(a.palabra());
    const double tolMedio = a.numero(), tolBorde = a.numero(), tolCentro = a.numero(), tolPendiente = a.numero();
    const FILACAMINO *t = k.t;
    const auto medio = [t](int r) { return (t[r].c[0] + t[r].c[1]) / 2.0; };
    for (const auto &x : rectas) {
        const int d = int(x[0]), h = int(x[1]);
        const QString tramo = QStringLiteral("la recta de las filas %1 a %2").arg(d).arg(h);
        if (desvioDeRecta(d, h, medio) > tolMedio)
            k.falla(tramo + QStringLiteral(": el medio se aparta %1 px de una recta").arg(desvioDeRecta(d, h, medio)));
        for (int c = 0; c < 2; ++c) {
            const double e = desvioDeRecta(d, h, [t, c](int r) { return double(t[r].c[c]); });
            if (e > tolBorde)
                k.falla(tramo + QStringLiteral(": la columna %1 se aparta %2 px de una recta").arg(c).arg(e));
        }
        k.cerca(tramo + QStringLiteral(", centro al principio"), medio(d), x[3], tolCentro);
        k.cerca(tramo + QStringLiteral(", centro al final"), medio(h), x[4], tolCentro);
        k.cerca(tramo + QStringLiteral(", pendiente"), pendiente(d, h, medio), x[2], std::fabs(x[2]) * tolPendiente);
    }
}

// nudos seccion centros medio fijas modeladas molde arriba corte ventana lejos: the knot
// rows are as told; the band of half width medio about the straight centre line through
// the knots gives columns 0 and 1 of the modelled rows, the disc rule (the mould from
// arriba rows above, its first ventana rows from row corte on) columns 2 and 3 from those
// and the fixed rows; no column more than lejos off.
void nudos(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<int>> nudos = datos.enteras(a.palabra());
    const std::vector<double> centros = datos.lista(a.palabra());
    const double hw = a.numero();
    const auto [f0, f1] = a.filas();
    const auto [d, h] = a.filas();
    const std::vector<int> in = molde(a);
    const int arriba = a.entero(), corte = a.entero(), ventana = a.entero(), lejos = a.entero();
    if (centros.size() != nudos.size())
        a.falta(QStringLiteral("%1 centros para %2 nudos").arg(centros.size()).arg(nudos.size()));
    for (const auto &n : nudos)
        k.es(n[0], n[1], n[2], n[3], n[4]);
    std::vector<FILACAMINO> &m = modelo.filas;
    m.assign(G::FILAS, FILACAMINO{});
    modelo.modeladas = {d, h};
    for (int r = f0; r <= f1; ++r)
        m[r] = k.t[r];
    for (int r = d; r <= h; ++r) {
        double lo = 1e9, hi = -1e9;
        for (size_t i = 0; i + 1 < std::size(nudos); ++i) {
            const double y1 = nudos[i][0], y2 = nudos[i + 1][0];
            const double s = (centros[i + 1] - centros[i]) / (y2 - y1), b = centros[i] - s * y1;
            const double desde = std::max(y1, r - hw), hasta = std::min(y2, r + hw);
            if (desde > hasta)
                continue;
            const double e = hw * s / std::sqrt(1 + s * s);
            const double y0 = std::clamp(r - e, desde, hasta), y9 = std::clamp(r + e, desde, hasta);
            lo = std::min(lo, b + s * y0 - std::sqrt(std::max(0.0, hw * hw - (y0 - r) * (y0 - r))));
            hi = std::max(hi, b + s * y9 + std::sqrt(std::max(0.0, hw * hw - (y9 - r) * (y9 - r))));
        }
        m[r].c[0] = redondear(lo);
        m[r].c[1] = redondear(hi);
    }
    for (int r = d; r <= h; ++r) {
        int c2 = INT_MIN, c3 = INT_MAX;
        for (int j = 0; j < (r >= corte ? ventana : int(in.size())); ++j) {
            c2 = std::max(c2, m[r - arriba + j].c[0] - in[j]);
            c3 = std::min(c3, m[r - arriba + j].c[1] + in[j]);
        }
        m[r].c[2] = c2;
        m[r].c[3] = c3;
    }
    for (int r = d; r <= h; ++r)
        for (int c = 0; c < 4; ++c) {
            const int e = std::abs(k.t[r].c[c] - m[r].c[c]);
            if (e > lejos)
                k.falla(QStringLiteral("fila %1 %2: columna %3 a %4 px de la hecha con los nudos").arg(r).arg(Comprobar::fila(k.t[r])).arg(c).arg(e));
        }
}

// nudosParte columna parte tol, nudosDos columna filas tol: the share of the modelled
// rows whose column equals the knots', and the rows where it is two off.
void nudosParte(Comprobar &k, Argumentos &a)
{
    const int c = a.entero();
    const double parte = a.numero(), tol = a.numero();
    int n = 0;
    for (int r = modelo.modeladas.first; r <= modelo.modeladas.second; ++r)
        n += k.t[r].c[c] == modelo.filas[r].c[c] ? 1 : 0;
    k.cerca(QStringLiteral("la parte de las filas %1 a %2 con la columna %3 de los nudos").arg(modelo.modeladas.first).arg(modelo.modeladas.second).arg(c),
            n / double(modelo.modeladas.second - modelo.modeladas.first + 1), parte, tol);
}

void nudosDos(Comprobar &k, Argumentos &a)
{
    const int c = a.entero();
    const double filas = a.numero(), tol = a.numero();
    int n = 0;
    for (int r = modelo.modeladas.first; r <= modelo.modeladas.second; ++r)
        n += std::abs(k.t[r].c[c] - modelo.filas[r].c[c]) == 2 ? 1 : 0;
    k.cerca(QStringLiteral("las filas %1 a %2 con la columna %3 a 2 px de los nudos").arg(modelo.modeladas.first).arg(modelo.modeladas.second).arg(c), n, filas, tol);
}

// vertical filas halo w...: where both outer edges stand still over halo rows on either
// side, the drawn width is one of the values.
void vertical(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int halo = a.entero();
    std::vector<int> w;
    while (a.hay())
        w.push_back(a.entero());
    for (int r = d; r <= h; ++r) {
        bool recta = true;
        for (int q = r - halo; q <= r + halo; ++q)
            recta = recta && k.t[q].c[0] == k.t[r].c[0] && k.t[q].c[1] == k.t[r].c[1];
        const int ancho = k.t[r].c[1] - k.t[r].c[0];
        if (recta && std::find(w.begin(), w.end(), ancho) == w.end())
            k.falla(QStringLiteral("fila %1 %2: vertical, de ancho dibujado %3").arg(r).arg(Comprobar::fila(k.t[r])).arg(ancho));
    }
}

// igualesVueltas seccion / primera desde hasta ...: every row of each turn (first row,
// last row) equals its first; a turn whose first row is listed is checked over the
// listed rows instead.
void igualesVueltas(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<int>> vueltas = datos.enteras(a.palabra());
    a.barra();
    QMap<int, std::pair<int, int>> otras;
    while (a.hay()) {
        const int v = a.entero(), d = a.entero();
        otras.insert(v, {d, a.entero()});
    }
    for (const auto &g : vueltas) {
        const auto [d, h] = otras.value(g[0], {g[0], g[1]});
        for (int r = d + 1; r <= h; ++r)
            if (!std::equal(k.t[r].c, k.t[r].c + 4, k.t[d].c))
                k.falla(QStringLiteral("fila %1 %2: distinta de la primera fila del giro").arg(r).arg(Comprobar::fila(k.t[r])));
    }
}

// igualesFrente TABLA desplazamiento filas n tol: the rows equal in all four columns to
// the other table's row desplazamiento rows further on number n, within tol;
// cuentaFrente TABLA desplazamiento filas columna diferencia n tol: the rows whose column
// is the other table's plus diferencia.
void igualesFrente(Comprobar &k, Argumentos &a)
{
    const FILACAMINO *o = datos.tabla(a, a.palabra());
    const int desp = a.entero();
    const auto [d, h] = a.filas();
    int n = 0;
    for (int r = d; r <= h; ++r)
        n += std::equal(k.t[r].c, k.t[r].c + 4, o[r + desp].c) ? 1 : 0;
    const double esperado = a.numero(), tol = a.numero();
    k.cerca(a.texto(QStringLiteral("las filas %1 a %2 iguales a las de la otra tabla").arg(d).arg(h)), n, esperado, tol);
}

void cuentaFrente(Comprobar &k, Argumentos &a)
{
    const FILACAMINO *o = datos.tabla(a, a.palabra());
    const int desp = a.entero();
    const auto [d, h] = a.filas();
    const int c = a.entero(), dif = a.entero();
    int n = 0;
    for (int r = d; r <= h; ++r)
        n += k.t[r].c[c] - o[r + desp].c[c] == dif ? 1 : 0;
    const double esperado = a.numero(), tol = a.numero();
    k.cerca(a.texto(QStringLiteral("las filas %1 a %2 con la columna %3 de la otra tabla más %4").arg(d).arg(h).arg(c).arg(dif)), n, esperado, tol);
}

// deriva seccion columnas / columna fila ...: between two consecutive stretches of the
// section (first row, last row) the columns move only the way the centre goes, but for
// the listed steps, which go against it.
void deriva(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<int>> tramos = datos.enteras(a.palabra());
    const std::vector<int> columnas = a.lista();
    std::vector<std::pair<int, int>> salvo;
    while (a.hay()) {
        const int c = a.entero();
        salvo.emplace_back(c, a.entero());
    }
    for (size_t i = 0; i + 1 < std::size(tramos); ++i) {
        const int d = tramos[i][1], h = tramos[i + 1][0];
        const double sube = Comprobar::centro(k.t[h]) - Comprobar::centro(k.t[d]);
        for (int r = d + 1; r <= h; ++r)
            for (int col : columnas) {
                const bool contra = (k.t[r].c[col] - k.t[r - 1].c[col]) * sube < 0;
                const bool dicho = std::find(salvo.begin(), salvo.end(), std::pair<int, int>{col, r}) != salvo.end();
                if (contra != dicho)
                    k.falla(QStringLiteral("fila %1: la columna %2 %3 contra la deriva").arg(r).arg(col).arg(dicho ? "no va" : "va"));
            }
    }
}

// repetidas filas n tol: the rows equal to the row before number n, within tol.
void repetidas(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    int n = 0;
    for (int r = d; r <= h; ++r)
        n += std::equal(k.t[r].c, k.t[r].c + 4, k.t[r - 1].c) ? 1 : 0;
    const double esperado = a.numero(), tol = a.numero();
    k.cerca(a.texto(QStringLiteral("las filas %1 a %2 iguales a la anterior").arg(d).arg(h)), n, esperado, tol);
}

// The centre's movement. cambio filas n v parte: the steepest change over n rows, the
// way of v, is |v| within that share of it; ritmo filas v tol: the size of its mean
// change a row from the first row to the last, within tol.
void cambio(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int n = a.entero();
    const double v = a.numero(), parte = a.numero();
    double mayor = 0;
    for (int r = d; r + n <= h; ++r)
        mayor = std::max(mayor, (Comprobar::centro(k.t[r + n]) - Comprobar::centro(k.t[r])) * (v > 0 ? 1 : -1));
    k.cerca(a.texto(QStringLiteral("el mayor cambio en %1 filas de las filas %2 a %3").arg(n).arg(d).arg(h)), mayor, std::fabs(v), std::fabs(v) * parte);
}

void ritmo(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const double v = a.numero(), tol = a.numero();
    k.cerca(a.texto(QStringLiteral("la velocidad media de las filas %1 a %2").arg(d).arg(h)),
            std::fabs(Comprobar::centro(k.t[h]) - Comprobar::centro(k.t[d])) / (h - d), v, tol);
}

// exteriorPorPendiente filas halo w tol parte: the outer width about w * sqrt(1 + s^2)
// (s: the centre's movement per row over halo rows on either side), within tol pixels
// in at least that share of the rows.
void exteriorPorPendiente(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int halo = a.entero();
    const double w = a.numero(), tol = a.numero(), parte = a.numero();
    int bien = 0, n = 0;
    for (int r = d; r <= h; ++r, ++n) {
        const double s = (Comprobar::centro(k.t[r + halo]) - Comprobar::centro(k.t[r - halo])) / (2 * halo);
        bien += std::fabs(k.t[r].c[1] - k.t[r].c[0] - w * std::sqrt(1 + s * s)) <= tol ? 1 : 0;
    }
    if (bien < parte * n)
        k.falla(QStringLiteral("ancho exterior de %1 por la pendiente en %2 de %3 filas").arg(w).arg(bien).arg(n));
}

// casiRecta filas halo limite / M lo hi / ...: where the centre moves less than limite
// over halo rows on either side, each measure within its bounds.
void casiRecta(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int halo = a.entero();
    const double limite = a.numero();
    std::vector<std::pair<klov::testing::Medida, klov::testing::Intervalo>> m;
    while (!a.hay() && a.quedan()) {
        a.barra();
        const klov::testing::Medida x = klov::testing::medida(a);
        m.emplace_back(x, klov::testing::intervalo(a));
    }
    for (int r = d; r <= h; ++r) {
        if (std::fabs(Comprobar::centro(k.t[r + halo]) - Comprobar::centro(k.t[r - halo])) >= limite)
            continue;
        for (const auto &[x, i] : m)
            if (!i.contiene(x.de(k.t[r]))) {
                k.falla(QStringLiteral("fila %1 %2: %3").arg(r).arg(Comprobar::fila(k.t[r])).arg(a.texto(QStringLiteral("casi recta, con %1 fuera de %2").arg(x.nombre, i.texto()))));
                break;
            }
    }
}

// empinada filas halo limite anchoLo anchoHi exteriorLo exteriorHi bordeLo bordeHi / b...:
// where the centre moves limite or more over halo rows on either side, both widths and
// both borders within their bounds, and most borders one of the listed values.
void empinada(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int halo = a.entero();
    const double limite = a.numero();
    const int w0 = a.entero(), w1 = a.entero(), e0 = a.entero(), e1 = a.entero(), b0 = a.entero(), b1 = a.entero();
    a.barra();
    const std::vector<int> usuales = a.lista();
    int bordes = 0, usual = 0;
    for (int r = d; r <= h; ++r) {
        const FILACAMINO &f = k.t[r];
        if (std::fabs(Comprobar::centro(k.t[r + halo]) - Comprobar::centro(k.t[r - halo])) < limite)
            continue;
        if (Comprobar::ancho(f) < w0 || Comprobar::ancho(f) > w1 || f.c[1] - f.c[0] < e0 || f.c[1] - f.c[0] > e1)
            k.falla(QStringLiteral("fila %1 %2: empinada, con ancho fuera de lo dicho").arg(r).arg(Comprobar::fila(f)));
        for (const int b : {f.c[2] - f.c[0], f.c[1] - f.c[3]}) {
            if (b < b0 || b > b1)
                k.falla(QStringLiteral("fila %1 %2: empinada, con un borde de %3").arg(r).arg(Comprobar::fila(f)).arg(b));
            ++bordes;
            usual += std::count(usuales.begin(), usuales.end(), b) > 0 ? 1 : 0;
        }
    }
    if (2 * usual <= bordes)
        k.falla(QStringLiteral("bordes de %1 en %2 de %3 en las filas empinadas").arg(a.linea().args.mid(a.linea().args.indexOf(QStringLiteral("/")) + 1).join(QStringLiteral(" o "))).arg(usual).arg(bordes));
}

// acaban seccion / primeras: the run of equal rows of each stretch (first row, last row)
// ends on its rows, but for the stretches whose first rows are listed.
void acaban(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<int>> v = datos.enteras(a.palabra());
    a.barra();
    const std::vector<int> salvo = a.lista();
    for (const auto &x : v) {
        if (std::count(salvo.begin(), salvo.end(), x[0]) > 0)
            continue;
        const FILACAMINO &f = k.t[x[0]];
        k.meseta(x[0], x[1], f.c[0], f.c[1], f.c[2], f.c[3]);
    }
}

// monotonas columnas / filas...: between two consecutive listed rows each column moves
// one way only.
void monotonas(Comprobar &k, Argumentos &a)
{
    const std::vector<int> columnas = a.lista();
    const std::vector<int> p = a.lista();
    for (size_t i = 0; i + 1 < p.size(); ++i)
        for (int c : columnas) {
            bool sube = false, baja = false;
            for (int r = p[i] + 1; r <= p[i + 1]; ++r) {
                sube = sube || k.t[r].c[c] > k.t[r - 1].c[c];
                baja = baja || k.t[r].c[c] < k.t[r - 1].c[c];
            }
            if (sube && baja)
                k.falla(QStringLiteral("la columna %1 va y vuelve entre las filas %2 y %3").arg(c).arg(p[i]).arg(p[i + 1]));
        }
}

// monotono filas: the centre never moves back against its way from the first row to
// the last.
void monotono(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const double s = Comprobar::centro(k.t[h]) - Comprobar::centro(k.t[d]);
    for (int r = d + 1; r <= h; ++r)
        if ((Comprobar::centro(k.t[r]) - Comprobar::centro(k.t[r - 1])) * s < 0)
            k.falla(QStringLiteral("fila %1: el centro vuelve atrás entre las filas %2 y %3").arg(r).arg(d).arg(h));
}

// quieto filas halo / M lo hi: where the centre stands still over halo rows on either
// side, M within lo..hi.
void quieto(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int halo = a.entero();
    a.barra();
    const klov::testing::Medida m = klov::testing::medida(a);
    const klov::testing::Intervalo i = klov::testing::intervalo(a);
    for (int r = d; r <= h; ++r) {
        bool quieto = true;
        for (int q = r - halo; q <= r + halo; ++q)
            quieto = quieto && Comprobar::centro(k.t[q]) == Comprobar::centro(k.t[r]);
        if (quieto && !i.contiene(m.de(k.t[r])))
            k.falla(QStringLiteral("fila %1 %2: %3").arg(r).arg(Comprobar::fila(k.t[r])).arg(a.texto(QStringLiteral("quieta, con %1 fuera de %2").arg(m.nombre, i.texto()))));
    }
}

// sinFinal filas molde arriba n: without the end rule (the whole window, as far as the
// table goes) column 3 would come out one pixel too small in n of the rows.
void sinFinal(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const std::vector<int> s = molde(a);
    const int arriba = a.entero(), esperadas = a.entero();
    int pequenas = 0;
    for (int r = d; r <= h; ++r) {
        int n = INT_MAX;
        for (int j = 0; j < int(s.size()); ++j)
            if (r - arriba + j < G::FILAS)
                n = std::min(n, k.t[r - arriba + j].c[1] + s[j]);
        pequenas += n == k.t[r].c[3] - 1 ? 1 : 0;
    }
    if (pequenas != esperadas)
        k.falla(QStringLiteral("sin la regla del final, %1 filas con la columna 3 un píxel menor, no %2").arg(pequenas).arg(esperadas));
}

// bordePorPaso filas halo lo hi / b...: each border is mostly one of the values where
// its outer edge moves lo to hi pixels a row over halo rows on either side.
void bordePorPaso(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int halo = a.entero();
    const double lo = a.numero(), hi = a.numero();
    a.barra();
    const std::vector<int> v = a.lista();
    int bien = 0, n = 0;
    for (int r = d; r <= h; ++r)
        for (int c = 0; c < 2; ++c) {
            const double s = std::abs(k.t[r + halo].c[c] - k.t[r - halo].c[c]) / (2.0 * halo);
            const int borde = std::abs(k.t[r].c[2 + c] - k.t[r].c[c]);
            if (s >= lo && s <= hi) {
                ++n;
                bien += std::count(v.begin(), v.end(), borde) > 0 ? 1 : 0;
            }
        }
    if (2 * bien <= n)
        k.falla(QStringLiteral("bordes de %1 en %2 de %3 filas donde el borde se mueve %4 a %5 por fila").arg(a.linea().args.mid(a.linea().args.indexOf(QStringLiteral("/")) + 1).join(QStringLiteral(" o "))).arg(bien).arg(n).arg(lo).arg(hi));
}

// rapido filas n ambos|derecha|izquierda v tol [porFila]: the centre's largest movement
// over n rows (either way, to the right, to the left; porFila: its mean a row) is v,
// within tol.
void rapido(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int n = a.entero();
    const QString sentido = a.palabra();
    if (sentido != QLatin1String("ambos") && sentido != QLatin1String("derecha") && sentido != QLatin1String("izquierda"))
        a.falta(QStringLiteral("no es un sentido: ") + sentido);
    const double v = a.numero(), tol = a.numero();
    const bool porFila = a.hay() && a.palabra() == QLatin1String("porFila");
    double mayor = 0;
    for (int r = d; r + n <= h; ++r) {
        const double m = (Comprobar::centro(k.t[r + n]) - Comprobar::centro(k.t[r])) / (porFila ? n : 1);
        mayor = std::max(mayor, sentido == QLatin1String("ambos") ? std::fabs(m) : sentido == QLatin1String("derecha") ? m : -m);
    }
    k.cerca(a.texto(QStringLiteral("el mayor movimiento del centro en %1 filas (%2)").arg(n).arg(sentido)), mayor, v, tol);
}

// limites fila molde arriba c2 / filas / c3 / filas: the rows of the window whose
// column 0 less the inset gives the row's column 2 (c2), and whose column 1 plus the
// inset gives its column 3 (c3), are exactly the listed ones.
void limites(Comprobar &k, Argumentos &a)
{
    const int f = a.entero();
    const std::vector<int> s = molde(a);
    const int arriba = a.entero(), c2 = a.entero();
    a.barra();
    const std::vector<int> izq = a.lista();
    const int c3 = a.entero();
    a.barra();
    const std::vector<int> der = a.lista();
    std::vector<int> i, d;
    for (int j = 0; j < int(s.size()); ++j) {
        const int q = f - arriba + j;
        if (k.t[q].c[0] - s[j] == c2)
            i.push_back(q);
        if (k.t[q].c[1] + s[j] == c3)
            d.push_back(q);
    }
    if (i != izq || d != der)
        k.falla(QStringLiteral("fila %1: los límites vienen de las filas %2 y %3, no de las filas %4 y %5")
                    .arg(f).arg(klov::testing::listaTexto(i), klov::testing::listaTexto(d), klov::testing::listaTexto(izq), klov::testing::listaTexto(der)));
}

// empieza filas...: each row is the first at its extreme (the centre of the row before
// is another).
void empieza(Comprobar &k, Argumentos &a)
{
    for (int r : a.lista())
        if (Comprobar::centro(k.t[r - 1]) == Comprobar::centro(k.t[r]))
            k.falla(QStringLiteral("fila %1 %2: el giro de la fila %3 empieza antes").arg(r - 1).arg(Comprobar::fila(k.t[r - 1])).arg(r));
}

// circulo filas radio corte tol parte2 parte3 tolParte: columns 2 and 3 within tol of
// the reach of a circle of the radius rolled inside the outer pair up to row corte, and
// equal to its rounded value in the told shares of those rows (within tolParte); column
// 2 on column 0 from row corte.
void circulo(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int radio = a.entero(), corte = a.entero(), tol = a.entero();
    const double parte2 = a.numero(), parte3 = a.numero(), tolParte = a.numero();
    int exactas2 = 0, exactas3 = 0;
    for (int r = d; r <= h; ++r) {
        double m = -1e9, n = 1e9;
        for (int e = -radio; e <= radio; ++e) {
            const int q = r + e;
            if (q < 0 || q >= G::FILAS)
                continue;
            const double y = std::sqrt(double(radio * radio - e * e));
            m = std::max(m, k.t[q].c[0] + y);
            n = std::min(n, k.t[q].c[1] - y);
        }
        const FILACAMINO &f = k.t[r];
        if ((r < corte && std::abs(f.c[2] - redondear(m - radio)) > tol) || (r >= corte && f.c[2] != f.c[0]) ||
            (r < corte && std::abs(f.c[3] - redondear(n + radio)) > tol))
            k.falla(QStringLiteral("fila %1 %2: el círculo de radio %3 da %4, %5").arg(r).arg(Comprobar::fila(f)).arg(radio).arg(redondear(m - radio)).arg(redondear(n + radio)));
        if (r < corte) {
            exactas2 += f.c[2] == redondear(m - radio) ? 1 : 0;
            exactas3 += f.c[3] == redondear(n + radio) ? 1 : 0;
        }
    }
    k.cerca(QStringLiteral("la parte de las filas %1 a %2 con la columna 2 del círculo").arg(d).arg(corte - 1), exactas2 / double(corte - d), parte2, tolParte);
    k.cerca(QStringLiteral("la parte de las filas %1 a %2 con la columna 3 del círculo").arg(d).arg(corte - 1), exactas3 / double(corte - d), parte3, tolParte);
}

// sentido seccion columnas / columna fila ... / desde columnas: within each leg between
// two stretches of the section (first row, last row) the columns move only the leg's
// way, but for the listed steps; from row desde on only the columns given last count.
void sentido(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<int>> v = datos.enteras(a.palabra());
    const std::vector<int> columnas = a.lista();
    std::vector<std::pair<int, int>> salvo;
    while (a.hay()) {
        const int c = a.entero();
        salvo.emplace_back(c, a.entero());
    }
    a.barra();
    const int desde = a.entero();
    const std::vector<int> luego = a.lista();
    for (size_t i = 0; i + 1 < std::size(v); ++i) {
        const int d = v[i][1], h = v[i + 1][0];
        const double s = Comprobar::centro(k.t[h]) - Comprobar::centro(k.t[d]);
        for (int r = d + 1; r <= h; ++r)
            for (int c : r >= desde ? luego : columnas) {
                if (std::find(salvo.begin(), salvo.end(), std::pair<int, int>{c, r}) != salvo.end())
                    continue;
                if ((k.t[r].c[c] - k.t[r - 1].c[c]) * s < 0)
                    k.falla(QStringLiteral("fila %1: la columna %2 va contra el tramo de las filas %3 a %4").arg(r).arg(c).arg(d).arg(h));
            }
    }
}

// quietos seccion ancho borde / primera ancho ...: on every row of each turning point
// (first row, last row) the inner edges stand where they stand on its first row, the
// told width apart (another for the turns whose first rows are listed), the outer edges
// at most borde outside, and on exactly those rows.
void quietos(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<int>> v = datos.enteras(a.palabra());
    const int ancho = a.entero(), borde = a.entero();
    a.barra();
    QMap<int, int> otros;
    while (a.hay()) {
        const int r = a.entero();
        otros.insert(r, a.entero());
    }
    for (const auto &x : v) {
        const FILACAMINO &p = k.t[x[0]];
        const int w = otros.value(x[0], ancho);
        k.cada(x[0], x[1], QStringLiteral("giro de la fila %1 sin los bordes quietos").arg(x[0]), [&](const FILACAMINO &f, int) {
            return f.c[2] == p.c[2] && f.c[3] == p.c[3] && Comprobar::ancho(f) == w && f.c[2] - f.c[0] <= borde && f.c[1] - f.c[3] <= borde;
        });
        k.vuelta(x[0], x[1], p.c[2], p.c[3]);
    }
}

// escalera filas columnas d / columna fila d' ...: each column moves by d into every row,
// but by d' into the listed rows.
void escalera(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    std::vector<int> columnas = a.lista();
    const int paso = columnas.back();
    columnas.pop_back();
    QMap<std::pair<int, int>, int> otros;
    while (a.hay()) {
        const int c = a.entero(), r = a.entero();
        otros.insert({c, r}, a.entero());
    }
    for (int r = d; r <= h; ++r)
        for (int c : columnas)
            if (k.t[r].c[c] - k.t[r - 1].c[c] != otros.value({c, r}, paso))
                k.falla(QStringLiteral("fila %1: la columna %2 no se mueve %3 por fila en el tramo más empinado").arg(r).arg(c).arg(otros.value({c, r}, paso)));
}

// banda filas halo w lo hi tol parte: the outer pair bounds a band about w wide square to
// its course (lo to hi in more than that share of the rows), and its width along a row
// is w * sqrt(1 + s^2) within tol in at least that share (s: the centre's movement a
// row over halo rows on either side).
void banda(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int halo = a.entero();
    const double w = a.numero(), lo = a.numero(), hi = a.numero(), tol = a.numero(), parte = a.numero();
    int cuadrado = 0, fila = 0, n = 0;
    for (int r = d; r <= h; ++r, ++n) {
        const double s = (Comprobar::centro(k.t[r + halo]) - Comprobar::centro(k.t[r - halo])) / (2 * halo);
        const double x = k.t[r].c[1] - k.t[r].c[0], f = std::sqrt(1 + s * s);
        cuadrado += x / f >= lo && x / f <= hi ? 1 : 0;
        fila += std::fabs(x - w * f) <= tol ? 1 : 0;
    }
    if (cuadrado <= parte * n || fila < parte * n)
        k.falla(QStringLiteral("banda de %1: %2 y %3 de %4 filas").arg(w).arg(cuadrado).arg(fila).arg(n));
}

} // namespace tipo

const DatosCaminos::Tipos tipos = {
    {QStringLiteral("disco"), tipo::disco},
    {QStringLiteral("llanos"), tipo::llanos},
    {QStringLiteral("exteriorPorDisco"), tipo::exteriorPorDisco},
    {QStringLiteral("rectas"), tipo::rectas},
    {QStringLiteral("nudos"), tipo::nudos},
    {QStringLiteral("nudosParte"), tipo::nudosParte},
    {QStringLiteral("nudosDos"), tipo::nudosDos},
    {QStringLiteral("vertical"), tipo::vertical},
    {QStringLiteral("igualesVueltas"), tipo::igualesVueltas},
    {QStringLiteral("igualesFrente"), tipo::igualesFrente},
    {QStringLiteral("cuentaFrente"), tipo::cuentaFrente},
    {QStringLiteral("deriva"), tipo::deriva},
    {QStringLiteral("repetidas"), tipo::repetidas},
    {QStringLiteral("cambio"), tipo::cambio},
    {QStringLiteral("ritmo"), tipo::ritmo},
    {QStringLiteral("exteriorPorPendiente"), tipo::exteriorPorPendiente},
    {QStringLiteral("casiRecta"), tipo::casiRecta},
    {QStringLiteral("empinada"), tipo::empinada},
    {QStringLiteral("acaban"), tipo::acaban},
    {QStringLiteral("monotonas"), tipo::monotonas},
    {QStringLiteral("monotono"), tipo::monotono},
    {QStringLiteral("quieto"), tipo::quieto},
    {QStringLiteral("sinFinal"), tipo::sinFinal},
    {QStringLiteral("bordePorPaso"), tipo::bordePorPaso},
    {QStringLiteral("rapido"), tipo::rapido},
    {QStringLiteral("limites"), tipo::limites},
    {QStringLiteral("empieza"), tipo::empieza},
    {QStringLiteral("circulo"), tipo::circulo},
    {QStringLiteral("sentido"), tipo::sentido},
    {QStringLiteral("quietos"), tipo::quietos},
    {QStringLiteral("escalera"), tipo::escalera},
    {QStringLiteral("banda"), tipo::banda},
};

// One coarse table checked against the checks of its section of data/gruesos.txt.
void recorrer(const FILACAMINO *t, const QString &tabla, const QString &seccion)
{
    const QStringList fallas = datos.revisar(t, tabla, seccion, tipos);
    QVERIFY2(fallas.isEmpty(), qPrintable(lista(fallas)));
}

} // namespace

class TstCaminosGruesos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(datos.leer(QFINDTESTDATA("data/gruesos.txt")), qPrintable(datos.error));
        datos.nombrar(G::CAMINOIZQ1, G::CAMINOIZQ2, G::CAMINODER1, G::CAMINODER2);
        llenar();
    }

    // Column 4 stays 0, and a second fill leaves all four tables as they are.
    void comunALasCuatro()
    {
        const FILACAMINO *tablas[4] = {G::CAMINOIZQ1, G::CAMINOIZQ2, G::CAMINODER1, G::CAMINODER2};
        QByteArray antes;
        for (const FILACAMINO *t : tablas)
            antes.append(reinterpret_cast<const char *>(t), sizeof(FILACAMINO) * G::FILAS);
        llenar();
        QByteArray despues;
        for (const FILACAMINO *t : tablas)
            despues.append(reinterpret_cast<const char *>(t), sizeof(FILACAMINO) * G::FILAS);
        QVERIFY(antes == despues);
        for (const FILACAMINO *t : tablas)
            for (int r = 0; r < G::FILAS; ++r)
                QCOMPARE(t[r].c[4], 0);
    }

    void izquierdaEnsayo() { recorrer(G::CAMINOIZQ1, QStringLiteral("CAMINOIZQ1"), QStringLiteral("izquierdaEnsayo")); }

    void izquierdaEvaluacion() { recorrer(G::CAMINOIZQ2, QStringLiteral("CAMINOIZQ2"), QStringLiteral("izquierdaEvaluacion")); }

    void derechaEnsayo() { recorrer(G::CAMINODER1, QStringLiteral("CAMINODER1"), QStringLiteral("derechaEnsayo")); }

    void derechaEvaluacion() { recorrer(G::CAMINODER2, QStringLiteral("CAMINODER2"), QStringLiteral("derechaEvaluacion")); }
};

QTEST_GUILESS_MAIN(TstCaminosGruesos)
#include "tst_caminosgruesos.moc"

// The four road tables of the coarse (lever) test, as the station's eight fill routines leave
// them: telling rows, closed rows, bounds, step limits and their exceptions, turning plateaus,
// the disc rule by which each table's columns 2 and 3 follow from columns 0 and 1, the junction
// of the two halves, and the stretches the trial and evaluation roads share.
#include "comprobarcaminos.h"
#include "datoscaminos.h"
#include "roads/reglacamino.h"

#include <QtTest>
#include <cstring>

using namespace klov;
using klov::testing::Comprobar;
namespace G = klov::ARREGLOSCAMINOSARMAS;

namespace {

constexpr int U = G::FILAS - 1; // 9290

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

// More than half of rows desde..hasta have the property ("mostly").
void mayoria(Comprobar &k, int desde, int hasta, const QString &que, const std::function<bool(const FILACAMINO &)> &p)
{
    int n = 0;
    for (int r = desde; r <= hasta; ++r)
        n += p(k.t[r]) ? 1 : 0;
    if (2 * n <= hasta - desde + 1)
        k.falla(QStringLiteral("%1 en %2 de las filas %3 a %4, no en la mayoría").arg(que).arg(n).arg(desde).arg(hasta));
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

void ordenado(Comprobar &k, int desde, int hasta, bool estricto = true)
{
    k.cada(desde, hasta, QStringLiteral("no cumple c0 <= c2 < c3 <= c1"), [&](const FILACAMINO &f, int) {
        return f.c[0] <= f.c[2] && (estricto ? f.c[2] < f.c[3] : true) && f.c[3] <= f.c[1];
    });
}

} // namespace

class TstCaminosGruesos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(datos.leer(QFINDTESTDATA("data/gruesos.txt")), qPrintable(datos.error));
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

    void izquierdaEnsayo()
    {
        Comprobar k{G::CAMINOIZQ1, QStringLiteral("CAMINOIZQ1")};
        // First half: closed strip, tip, bands A, B and C.
        datos.caminar(k, QStringLiteral("izquierdaEnsayo"));
        k.cada(303, 309, QStringLiteral("centro del pico"), [](const FILACAMINO &f, int) { return Comprobar::centro(f) == 238.5; });
        k.cada(303, 309, QStringLiteral("ancho exterior del pico fuera de 13..19"),
               [](const FILACAMINO &f, int) { return f.c[1] - f.c[0] >= 13 && f.c[1] - f.c[0] <= 19; });
        ordenado(k, 0, U, false);
        k.soloEn(0, U, {303, 304, 305, 306, 307, 308}, QStringLiteral("de par interior cruzado"),
                 [](const FILACAMINO &f) { return f.c[2] >= f.c[3]; });
        std::vector<int> cerradas;
        for (int r = 0; r <= 311; ++r)
            cerradas.push_back(r);
        cerradas.insert(cerradas.end(), {1878, 1879, 3096, 3097});
        k.soloEn(0, U, cerradas, QStringLiteral("cerrada"), [](const FILACAMINO &f) { return Comprobar::ancho(f) < 59; });
        std::vector<int> saltos;
        for (int r = 303; r <= 314; ++r)
            saltos.push_back(r);
        for (int r = 1878; r <= 1886; ++r)
            saltos.push_back(r);
        for (int r = 3096; r <= 3103; ++r)
            saltos.push_back(r);
        k.pasos(0, U, {0, 1, 2, 3}, saltos);
        // The openings of the bands.
        const std::vector<std::vector<int>> anchos = datos.enteras(QStringLiteral("izquierdaEnsayo.anchos"));
        for (const auto &a : anchos)
            if (Comprobar::ancho(G::CAMINOIZQ1[a[0]]) != a[1])
                k.falla(QStringLiteral("fila %1: ancho %2, se esperaba %3").arg(a[0]).arg(Comprobar::ancho(G::CAMINOIZQ1[a[0]])).arg(a[1]));
        const auto centroEntre = [&k](int desde, int hasta, double lo, double hi) {
            k.cada(desde, hasta, QStringLiteral("centro fuera de %1..%2").arg(lo).arg(hi),
                   [=](const FILACAMINO &f, int) { return Comprobar::centro(f) >= lo && Comprobar::centro(f) <= hi; });
        };
        centroEntre(310, 1877, 253, 320);
        k.cada(1878, 1912, QStringLiteral("centro del extremo redondeado de B no es 374.5 ni 375"),
               [](const FILACAMINO &f, int) { return Comprobar::centro(f) == 374.5 || Comprobar::centro(f) == 375; });
        centroEntre(1913, 3095, 279.5, 375);
        centroEntre(3129, 4650, 278, 361);
        k.cada(3096, 3128, QStringLiteral("centro del extremo redondeado de C no es 360.5 ni 361"),
               [](const FILACAMINO &f, int) { return Comprobar::centro(f) == 360.5 || Comprobar::centro(f) == 361; });
        // In the body of each band the outer pair lies 0 to 2 pixels outside the road pair
        // (column 1 up to 3 in band C).
        // The centre moves by at most 0.35 px per row over any 20 rows of a band's body.
        // Turning plateaus of the first half (first row: columns 2 and 3).
        const std::vector<std::vector<int>> giros = datos.enteras(QStringLiteral("izquierdaEnsayo.giros"));
        for (const auto &g : giros)
            k.interior(g[0], g[1], g[2]);
        // Rows the second half relies on, and the cut.
        for (int r = 4623; r <= 4650; ++r) {
            const int c0 = r <= 4625 ? 252 : r <= 4631 ? 253 : r <= 4641 ? 254 : 255;
            const int c1 = r <= 4626 ? 346 : r <= 4632 ? 347 : r <= 4643 ? 348 : 349;
            if (G::CAMINOIZQ1[r].c[0] != c0 || G::CAMINOIZQ1[r].c[1] != c1)
                k.falla(QStringLiteral("fila %1 %2: se esperaban bordes %3, %4").arg(r).arg(Comprobar::fila(G::CAMINOIZQ1[r])).arg(c0).arg(c1));
        }
        // Second half.
        ordenado(k, 4651, U);
        k.cada(4651, U, QStringLiteral("ancho dibujado fuera de 93..115"), [](const FILACAMINO &f, int) { return f.c[1] - f.c[0] >= 93 && f.c[1] - f.c[0] <= 115; });
        // The inner width is 101 only between rows 7763 and 7884.
        k.cada(4651, U, QStringLiteral("ancho 101 fuera de las filas 7763 a 7884"),
               [](const FILACAMINO &f, int r) { return Comprobar::ancho(f) != 101 || (r >= 7763 && r <= 7884); });
        QVERIFY(k.contarAncho(7763, 7884, 101) > 0);
        const std::vector<int> in = inset56();
        regla(k, 4651, 9263, in, 28, 0, U);
        regla(k, 9264, U, std::vector<int>(in.begin(), in.begin() + 29), 28, 0, U);
        const std::vector<std::vector<int>> nudos = datos.enteras(QStringLiteral("izquierdaEnsayo.nudos"));
        for (const auto &n : nudos)
            k.es(n[0], n[1], n[2], n[3], n[4]);
        // Each turning point's flat stretch of the centre has its told length, and along a ramp
        // the road edges move only in the ramp's direction.
        const std::vector<std::vector<double>> &llanos = datos.filas(QStringLiteral("izquierdaEnsayo.llanos"));
        std::vector<int> extremos = {310};
        for (const auto &l : llanos) {
            const int a = static_cast<int>(l[0]), n = static_cast<int>(l[1]);
            k.cada(a, a + n - 1, QStringLiteral("fuera del tramo llano de centro %1").arg(l[2]),
                   [c = l[2]](const FILACAMINO &f, int) { return Comprobar::centro(f) == c; });
            if (Comprobar::centro(G::CAMINOIZQ1[a - 1]) == l[2] || Comprobar::centro(G::CAMINOIZQ1[a + n]) == l[2])
                k.falla(QStringLiteral("el tramo llano de la fila %1 no tiene %2 filas").arg(a).arg(n));
            extremos.insert(extremos.end(), {a, a + n - 1});
        }
        for (size_t i = 0; i + 1 < extremos.size(); i += 2) {
            const int a = extremos[i], b = extremos[i + 1];
            if ((a < 1877 && b > 1877) || (a < 3095 && b > 3095))
                continue;
            const double sube = Comprobar::centro(G::CAMINOIZQ1[b]) - Comprobar::centro(G::CAMINOIZQ1[a]);
            for (int r = std::max(a + 1, 322); r <= b; ++r)
                for (int c = 2; c <= 3; ++c)
                    if ((G::CAMINOIZQ1[r].c[c] - G::CAMINOIZQ1[r - 1].c[c]) * sube < 0)
                        k.falla(QStringLiteral("fila %1: la columna %2 va contra la rampa").arg(r).arg(c));
        }
        // The inner width is 91 on the told rows only.
        k.soloEn(4651, U, {5095, 5100, 6770, 6775, 6809, 6810, 6811, 6814, 6815, 6816}, QStringLiteral("de ancho 91"),
                 [](const FILACAMINO &f) { return Comprobar::ancho(f) == 91; });
        // Counts of the original data. The first half: the road width of each band's body mostly
        // 81 to 83 (A), 108 or 109 (B), 93 or 94 (C); its outer pair as the reach of a radius-29
        // disc whose left edge lies on column 2, or whose right edge on column 3, of a row of the
        // same band within 29 rows: the stored column 0 in 92 % of the rows and column 1 in 90 %
        // (shares within 0.08), never more than 2 off outside the tip, 6 to 8 off in it.
        mayoria(k, 322, 1877, QStringLiteral("ancho 81 a 83"), [](const FILACAMINO &f) { return Comprobar::ancho(f) >= 81 && Comprobar::ancho(f) <= 83; });
        mayoria(k, 1914, 3095, QStringLiteral("ancho 108 o 109"), [](const FILACAMINO &f) { return Comprobar::ancho(f) == 108 || Comprobar::ancho(f) == 109; });
        mayoria(k, 3129, 4650, QStringLiteral("ancho 93 o 94"), [](const FILACAMINO &f) { return Comprobar::ancho(f) == 93 || Comprobar::ancho(f) == 94; });
        {
            const std::vector<std::vector<int>> bandas = datos.enteras(QStringLiteral("izquierdaEnsayo.bandas"));
            int iguales0 = 0, iguales1 = 0;
            for (const auto &b : bandas)
                for (int r = b[0]; r <= b[1]; ++r) {
                    double lo = 1e9, hi = -1e9;
                    for (int q = std::max(b[0], r - 29); q <= std::min(b[1], r + 29); ++q) {
                        const double h = std::sqrt(29.0 * 29.0 - (r - q) * (r - q));
                        lo = std::min(lo, G::CAMINOIZQ1[q].c[2] + 29 - h);
                        hi = std::max(hi, G::CAMINOIZQ1[q].c[3] - 29 + h);
                    }
                    const int d0 = std::abs(G::CAMINOIZQ1[r].c[0] - redondear(lo)), d1 = std::abs(G::CAMINOIZQ1[r].c[1] - redondear(hi));
                    iguales0 += d0 == 0 ? 1 : 0;
                    iguales1 += d1 == 0 ? 1 : 0;
                    const bool pico = r >= 303 && r <= 309;
                    if (pico ? d0 < 6 || d0 > 8 || d1 < 6 || d1 > 8 : d0 > 2 || d1 > 2)
                        k.falla(QStringLiteral("fila %1 %2: el disco de radio 29 da %3, %4").arg(r).arg(Comprobar::fila(G::CAMINOIZQ1[r])).arg(redondear(lo)).arg(redondear(hi)));
                }
            k.cerca(QStringLiteral("la parte de las filas 0 a 4650 con la columna 0 del disco"), iguales0 / 4651.0, 0.92, 0.08);
            k.cerca(QStringLiteral("la parte de las filas 0 a 4650 con la columna 1 del disco"), iguales1 / 4651.0, 0.90, 0.08);
        }
        // The second half. Its 17 straights: the middle of columns 0 and 1 within 0.9 of a
        // straight line, each edge within about a pixel (1.5), from and to the told centres
        // (within a pixel), at the told slope (within 25 %).
        {
            const std::vector<std::vector<double>> &rectas = datos.filas(QStringLiteral("izquierdaEnsayo.rectas"));
            const auto medio = [](int r) { return (G::CAMINOIZQ1[r].c[0] + G::CAMINOIZQ1[r].c[1]) / 2.0; };
            for (const auto &x : rectas) {
                const int a = int(x[0]), b = int(x[1]);
                const QString tramo = QStringLiteral("la recta de las filas %1 a %2").arg(a).arg(b);
                if (desvioDeRecta(a, b, medio) > 0.9)
                    k.falla(tramo + QStringLiteral(": el medio se aparta %1 px de una recta").arg(desvioDeRecta(a, b, medio)));
                for (int c = 0; c < 2; ++c) {
                    const double d = desvioDeRecta(a, b, [c](int r) { return double(G::CAMINOIZQ1[r].c[c]); });
                    if (d > 1.5)
                        k.falla(tramo + QStringLiteral(": la columna %1 se aparta %2 px de una recta").arg(c).arg(d));
                }
                k.cerca(tramo + QStringLiteral(", centro al principio"), medio(a), x[3], 1);
                k.cerca(tramo + QStringLiteral(", centro al final"), medio(b), x[4], 1);
                k.cerca(tramo + QStringLiteral(", pendiente"), pendiente(a, b, medio), x[2], std::fabs(x[2]) * 0.25);
            }
        }
        // The edges made from the 40 knots (the band of 46.5 pixels about the straight centre
        // line through them; columns 2 and 3 from those by the clearance rule, with rows 4623 to
        // 4650 of the first half): never more than two pixels off; column 0 equal on 73 % of the
        // rows and two off on 3, column 1 equal on 63 % and two off on 18, columns 2 and 3 equal
        // on 73 % and 63 % (shares within 0.08, rows within 10).
        {
            const std::vector<double> centros = datos.lista(QStringLiteral("izquierdaEnsayo.centros"));
            QCOMPARE(centros.size(), nudos.size());
            const double hw = 46.5;
            std::vector<FILACAMINO> m(G::FILAS);
            for (int r = 4623; r <= 4650; ++r)
                m[r] = G::CAMINOIZQ1[r];
            for (int r = 4651; r <= U; ++r) {
                double lo = 1e9, hi = -1e9;
                for (size_t i = 0; i + 1 < std::size(nudos); ++i) {
                    const double y1 = nudos[i][0], y2 = nudos[i + 1][0];
                    const double s = (centros[i + 1] - centros[i]) / (y2 - y1), a = centros[i] - s * y1;
                    const double desde = std::max(y1, r - hw), hasta = std::min(y2, r + hw);
                    if (desde > hasta)
                        continue;
                    const double d = hw * s / std::sqrt(1 + s * s);
                    const double y0 = std::clamp(r - d, desde, hasta), y9 = std::clamp(r + d, desde, hasta);
                    lo = std::min(lo, a + s * y0 - std::sqrt(std::max(0.0, hw * hw - (y0 - r) * (y0 - r))));
                    hi = std::max(hi, a + s * y9 + std::sqrt(std::max(0.0, hw * hw - (y9 - r) * (y9 - r))));
                }
                m[r].c[0] = redondear(lo);
                m[r].c[1] = redondear(hi);
            }
            for (int r = 4651; r <= U; ++r) {
                int c2 = INT_MIN, c3 = INT_MAX;
                for (int j = 0; j < (r >= 9264 ? 29 : 56); ++j) {
                    c2 = std::max(c2, m[r - 28 + j].c[0] - in[j]);
                    c3 = std::min(c3, m[r - 28 + j].c[1] + in[j]);
                }
                m[r].c[2] = c2;
                m[r].c[3] = c3;
            }
            int iguales[4] = {}, dos[4] = {};
            for (int r = 4651; r <= U; ++r)
                for (int c = 0; c < 4; ++c) {
                    const int d = std::abs(G::CAMINOIZQ1[r].c[c] - m[r].c[c]);
                    iguales[c] += d == 0 ? 1 : 0;
                    dos[c] += d == 2 ? 1 : 0;
                    if (d > 2)
                        k.falla(QStringLiteral("fila %1 %2: columna %3 a %4 px de la hecha con los nudos").arg(r).arg(Comprobar::fila(G::CAMINOIZQ1[r])).arg(c).arg(d));
                }
            const std::vector<double> partes = datos.lista(QStringLiteral("izquierdaEnsayo.partes"));
            for (int c = 0; c < 4; ++c)
                k.cerca(QStringLiteral("la parte de las filas 4651 a 9290 con la columna %1 de los nudos").arg(c), iguales[c] / 4640.0, partes[c], 0.08);
            k.cerca(QStringLiteral("las filas 4651 a 9290 con la columna 0 a 2 px de los nudos"), dos[0], 3, 10);
            k.cerca(QStringLiteral("las filas 4651 a 9290 con la columna 1 a 2 px de los nudos"), dos[1], 18, 10);
            // Where the road runs vertically (both edges still over the 10 rows on either side)
            // the drawn width is 93 or 94.
            for (int r = 4661; r + 10 <= U; ++r) {
                bool recta = true;
                for (int q = r - 10; q <= r + 10; ++q)
                    recta = recta && G::CAMINOIZQ1[q].c[0] == G::CAMINOIZQ1[r].c[0] && G::CAMINOIZQ1[q].c[1] == G::CAMINOIZQ1[r].c[1];
                const int ancho = G::CAMINOIZQ1[r].c[1] - G::CAMINOIZQ1[r].c[0];
                if (recta && ancho != 93 && ancho != 94)
                    k.falla(QStringLiteral("fila %1 %2: vertical, de ancho dibujado %3").arg(r).arg(Comprobar::fila(G::CAMINOIZQ1[r])).arg(ancho));
            }
        }
        QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));
        for (int x = 0; x <= 321; ++x)
            for (int r : cerradas)
                QVERIFY(!reglacamino::discoEnCamino(G::CAMINOIZQ1[r], x));
        QCOMPARE(reglacamino::posiciones(G::CAMINOIZQ1[8919]), (std::pair<int, int>{129, 165}));
    }

    void izquierdaEvaluacion()
    {
        Comprobar k{G::CAMINOIZQ2, QStringLiteral("CAMINOIZQ2")};
        datos.caminar(k, QStringLiteral("izquierdaEvaluacion"));
        const std::vector<std::vector<int>> p = datos.enteras(QStringLiteral("izquierdaEvaluacion.p"));
        for (const auto &m : p)
            k.son(m[0], m[1], m[2], m[3], m[2], m[3]);
        // Turns of the second half: columns 2 and 3 on every row of the turn.
        const std::vector<std::vector<int>> turns = datos.enteras(QStringLiteral("izquierdaEvaluacion.turns"));
        // Exactly the turn's rows hold its road edges.
        for (const auto &g : turns)
            k.vuelta(g[0], g[1], g[2], g[3]);
        ordenado(k, 0, U);
        k.pasos(2, U, {0, 1, 2, 3});
        k.cada(2, 4650, QStringLiteral("ancho exterior fuera de 93..116"), [](const FILACAMINO &f, int) { return f.c[1] - f.c[0] >= 93 && f.c[1] - f.c[0] <= 116; });
        k.cada(4651, U, QStringLiteral("ancho exterior fuera de 93..112"), [](const FILACAMINO &f, int) { return f.c[1] - f.c[0] >= 93 && f.c[1] - f.c[0] <= 112; });
        k.cerradas(0, 1, true);
        // The disc rule: rows 32 to 4650 in full; rows 2 to 31 with the window from row 2 and
        // column 2 on column 0.
        regla(k, 32, 4650, inset58(), 29, 0, U);
        regla(k, 2, 31, inset58(), 29, 2, U, false, true);
        k.cada(2, 31, QStringLiteral("columna 2 no está sobre la 0"), [](const FILACAMINO &f, int) { return f.c[2] == f.c[0]; });
        // The trial road runs the same course 4458 rows further on.
        for (int r = 2; r <= 4650; ++r) {
            const FILACAMINO &a = G::CAMINOIZQ2[r], &b = G::CAMINOIZQ1[r + 4458];
            if (std::abs(a.c[0] - b.c[0]) > 1 || std::abs(a.c[1] - b.c[1]) > 1 || std::abs(a.c[3] - b.c[3]) > 1 ||
                std::abs(a.c[2] - b.c[2]) > 2)
                k.falla(QStringLiteral("fila %1 %2 frente a la fila %3 %4 del ensayo").arg(r).arg(Comprobar::fila(a)).arg(r + 4458).arg(Comprobar::fila(b)));
        }
        // Where the two differ the trial road's edges lie further in; row 2's counterpart is one
        // pixel wider on each side of its outer pair.
        for (int r = 3; r <= 4650; ++r) {
            const FILACAMINO &a = G::CAMINOIZQ2[r], &b = G::CAMINOIZQ1[r + 4458];
            if (b.c[2] < a.c[2] || b.c[3] > a.c[3])
                k.falla(QStringLiteral("fila %1 %2: el par interior del ensayo (fila %3 %4) no está dentro")
                            .arg(r).arg(Comprobar::fila(a)).arg(r + 4458).arg(Comprobar::fila(b)));
        }
        if (G::CAMINOIZQ1[4460].c[0] != G::CAMINOIZQ2[2].c[0] - 1 || G::CAMINOIZQ1[4460].c[1] != G::CAMINOIZQ2[2].c[1] + 1)
            k.falla(QStringLiteral("la fila 4460 del ensayo %1 no es un píxel más ancha a cada lado que la fila 2")
                        .arg(Comprobar::fila(G::CAMINOIZQ1[4460])));
        for (int r = 3; r <= 4832; ++r) {
            const FILACAMINO &a = G::CAMINOIZQ2[r], &b = G::CAMINOIZQ1[r + 4458];
            const int d0 = b.c[0] - a.c[0], d1 = a.c[1] - b.c[1];
            if (d0 < 0 || d0 > 1 || d1 < 0 || d1 > 1)
                k.falla(QStringLiteral("fila %1 %2: el par exterior del ensayo (fila %3 %4) no está 0 o 1 px dentro")
                            .arg(r).arg(Comprobar::fila(a)).arg(r + 4458).arg(Comprobar::fila(b)));
        }
        // Shared rows equal in all four columns, counted over each table's own half.
        {
            const auto iguales = [](int desde, int hasta) {
                int n = 0;
                for (int r = desde; r <= hasta; ++r)
                    n += std::equal(G::CAMINOIZQ2[r].c, G::CAMINOIZQ2[r].c + 4, G::CAMINOIZQ1[r + 4458].c) ? 1 : 0;
                return n;
            };
            k.cerca(QStringLiteral("las filas 4651 a 9290 del ensayo iguales a la evaluación"), iguales(4651 - 4458, 4832), 2141, 214);
            k.cerca(QStringLiteral("las filas 2 a 4650 de la evaluación iguales al ensayo"), iguales(2, 4650), 2113, 211);
        }
        // Plateaus of the first half begin and end on their told rows; the turns of the second
        // half are runs of identical rows.
        for (const auto &m : p) {
            if (std::equal(G::CAMINOIZQ2[m[0]].c, G::CAMINOIZQ2[m[0]].c + 4, G::CAMINOIZQ2[m[0] - 1].c) ||
                std::equal(G::CAMINOIZQ2[m[1]].c, G::CAMINOIZQ2[m[1]].c + 4, G::CAMINOIZQ2[m[1] + 1].c))
                k.falla(QStringLiteral("la meseta de las filas %1 a %2 no empieza o no acaba allí").arg(m[0]).arg(m[1]));
        }
        // At the turn of rows 5142 to 5172 column 2 stands at its least value (146) and the inner
        // width at 93: the rows next to it leave it by column 3, so column 1 stands at 240 on rows
        // 5142 to 5145 and 5168 to 5172, and the identical rows are 5146 to 5167.
        for (const auto &g : turns) {
            const int a = g[0] == 5142 ? 5146 : g[0], b = g[0] == 5142 ? 5167 : g[1];
            for (int r = a + 1; r <= b; ++r)
                if (!std::equal(G::CAMINOIZQ2[r].c, G::CAMINOIZQ2[r].c + 4, G::CAMINOIZQ2[a].c))
                    k.falla(QStringLiteral("fila %1 %2: distinta de la primera fila del giro").arg(r).arg(Comprobar::fila(G::CAMINOIZQ2[r])));
        }
        // The stretches of the first half: inner width, outer width, largest gap.
        const std::vector<std::vector<int>> tramos = datos.enteras(QStringLiteral("izquierdaEvaluacion.tramos"));
        for (const auto &x : tramos) {
            k.anchoEn(x[0], x[1], x[2], x[3]);
            k.cada(x[0], x[1], QStringLiteral("ancho exterior fuera de %1..%2").arg(x[4]).arg(x[5]),
                   [&x](const FILACAMINO &f, int) { return f.c[1] - f.c[0] >= x[4] && f.c[1] - f.c[0] <= x[5]; });
            k.margenes(x[0], x[1], 0, x[6], 0, x[6]);
        }
        for (int r : {104, 2352, 2357, 2358})
            if (Comprobar::ancho(G::CAMINOIZQ2[r]) != 91)
                k.falla(QStringLiteral("fila %1: ancho %2, se esperaba 91").arg(r).arg(Comprobar::ancho(G::CAMINOIZQ2[r])));
        // The narrowest rows of the second half: inner width 92 on rows 5237 to 5240 only.
        k.soloEn(4651, U, {5237, 5238, 5239, 5240}, QStringLiteral("de ancho 92"), [](const FILACAMINO &f) { return Comprobar::ancho(f) == 92; });
        k.cada(971, 1262, QStringLiteral("centro fuera de 336..338"),
               [](const FILACAMINO &f, int) { return Comprobar::centro(f) >= 336 && Comprobar::centro(f) <= 338; });
        QCOMPARE(k.medianaAncho(2, 4650), 94.0);
        QCOMPARE(k.medianaAncho(4651, U), 94.0);
        {
            std::vector<int> v;
            for (int r = 2; r <= 4650; ++r)
                v.push_back(G::CAMINOIZQ2[r].c[1] - G::CAMINOIZQ2[r].c[0]);
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            QCOMPARE(v[v.size() / 2], 95);
        }
        // Second half: between two turns columns 2 and 3 move in one direction only.
        const std::vector<std::vector<int>> giros = datos.enteras(QStringLiteral("izquierdaEvaluacion.giros"));
        const auto contraDeriva = [](Comprobar &c, int a, int b, const std::vector<int> &columnas,
                                     const std::vector<std::pair<int, int>> &salvo) {
            const double sube = Comprobar::centro(G::CAMINOIZQ2[b]) - Comprobar::centro(G::CAMINOIZQ2[a]);
            for (int r = a + 1; r <= b; ++r)
                for (int col : columnas) {
                    const bool contra = (G::CAMINOIZQ2[r].c[col] - G::CAMINOIZQ2[r - 1].c[col]) * sube < 0;
                    const bool dicho = std::find(salvo.begin(), salvo.end(), std::pair<int, int>{col, r}) != salvo.end();
                    if (contra != dicho)
                        c.falla(QStringLiteral("fila %1: la columna %2 %3 contra la deriva").arg(r).arg(col).arg(dicho ? "no va" : "va"));
                }
        };
        for (size_t i = 0; i + 1 < std::size(giros); ++i)
            contraDeriva(k, giros[i][1], giros[i + 1][0], {2, 3}, {});
        // In the first half the columns move only with the drift, apart from the five told steps
        // against it.
        const std::vector<std::vector<int>> mesetas = datos.enteras(QStringLiteral("izquierdaEvaluacion.mesetas"));
        for (size_t i = 0; i + 1 < std::size(mesetas); ++i)
            contraDeriva(k, mesetas[i][1], mesetas[i + 1][0], {0, 1, 2, 3}, {{1, 3}, {1, 682}, {1, 955}, {1, 1815}, {2, 32}});
        // Counts and rates of the original data (counts within 10 %, rates within 25 %). The first
        // half: 2120 of rows 1 to 4650 equal the row before; each stretch's steepest change of the
        // centre over 50 rows; the steady falls and climbs of the stretches about rows 995, 3224 and
        // 3734 (their centres within a pixel).
        {
            const auto c = [](int r) { return Comprobar::centro(G::CAMINOIZQ2[r]); };
            int iguales = 0;
            for (int r = 1; r <= 4650; ++r)
                iguales += std::equal(G::CAMINOIZQ2[r].c, G::CAMINOIZQ2[r].c + 4, G::CAMINOIZQ2[r - 1].c) ? 1 : 0;
            k.cerca(QStringLiteral("las filas 1 a 4650 iguales a la anterior"), iguales, 2120, 212);
            const std::vector<double> cambios = datos.lista(QStringLiteral("izquierdaEvaluacion.cambios"));
            for (size_t i = 0; i < std::size(tramos); ++i) {
                double mayor = 0;
                for (int r = tramos[i][0]; r + 50 <= tramos[i][1]; ++r)
                    mayor = std::max(mayor, (c(r + 50) - c(r)) * (cambios[i] > 0 ? 1 : -1));
                k.cerca(QStringLiteral("el mayor cambio en 50 filas de las filas %1 a %2").arg(tramos[i][0]).arg(tramos[i][1]), mayor,
                        std::fabs(cambios[i]), std::fabs(cambios[i]) * 0.25);
            }
            const auto ritmo = [&](int a, int b) { return std::fabs(c(b) - c(a)) / (b - a); };
            k.cerca(QStringLiteral("la bajada de las filas 1290 a 1510"), ritmo(1290, 1510), 0.38, 0.38 * 0.25);
            k.cerca(QStringLiteral("la subida de las filas 3310 a 3430"), ritmo(3310, 3430), 0.73, 0.73 * 0.25);
            k.cerca(QStringLiteral("la bajada de las filas 3840 a 3980"), ritmo(3840, 3980), 0.655, 0.025);
            k.cerca(QStringLiteral("la subida hasta la fila 3520"), c(3520) - c(3224), 158, 1);
            k.cerca(QStringLiteral("la subida de las filas 3520 a 3734"), c(3734) - c(3520), 16, 1);
            k.cerca(QStringLiteral("la bajada de las filas 4050 a 4259"), c(4050) - c(4259), 6, 1);
            // The outer width about 94 * sqrt(1 + s^2) (s: the centre's movement per row over the
            // 10 rows on either side): within 2 pixels in nine rows of ten, as the right road's.
            {
                int cerca94 = 0, n = 0;
                for (int r = 12; r + 10 <= 4650; ++r, ++n) {
                    const double sl = (c(r + 10) - c(r - 10)) / 20;
                    cerca94 += std::fabs(G::CAMINOIZQ2[r].c[1] - G::CAMINOIZQ2[r].c[0] - 94 * std::sqrt(1 + sl * sl)) <= 2 ? 1 : 0;
                }
                if (cerca94 * 10 < n * 9)
                    k.falla(QStringLiteral("ancho exterior de 94 por la pendiente en %1 de %2 filas").arg(cerca94).arg(n));
            }
            // The second half: inner width 93 to 95 in most rows; each leg's mean slope; at most
            // 33 px of centre movement in 50 rows; where the centre moves less than 2 px over 20
            // rows, borders of 0 to 2 and an inner width of 92 to 95.
            mayoria(k, 4651, U, QStringLiteral("ancho 93 a 95"), [](const FILACAMINO &f) { return Comprobar::ancho(f) >= 93 && Comprobar::ancho(f) <= 95; });
            const std::vector<double> pendientes = datos.lista(QStringLiteral("izquierdaEvaluacion.pendientes"));
            for (size_t i = 0; i + 1 < std::size(giros); ++i) {
                const int a = giros[i][1], b = giros[i + 1][0];
                k.cerca(QStringLiteral("la pendiente media de las filas %1 a %2").arg(a).arg(b), (c(b) - c(a)) / (b - a), pendientes[i],
                        std::fabs(pendientes[i]) * 0.25);
            }
            for (int r = 4661; r + 10 <= U; ++r) {
                const FILACAMINO &f = G::CAMINOIZQ2[r];
                if (std::fabs(c(r + 10) - c(r - 10)) < 2 &&
                    (f.c[2] - f.c[0] > 2 || f.c[1] - f.c[3] > 2 || Comprobar::ancho(f) < 92 || Comprobar::ancho(f) > 95))
                    k.falla(QStringLiteral("fila %1 %2: casi recta, con bordes o ancho fuera de lo dicho").arg(r).arg(Comprobar::fila(f)));
            }
            // Where it moves 11 px or more over 20 rows, an inner width of 97 to 100, an outer width
            // of 104 to 112 and borders of 2 to 7, mostly 5 or 6.
            {
                int bordes = 0, de5o6 = 0;
                for (int r = 4661; r + 10 <= U; ++r) {
                    const FILACAMINO &f = G::CAMINOIZQ2[r];
                    if (std::fabs(c(r + 10) - c(r - 10)) < 11)
                        continue;
                    if (Comprobar::ancho(f) < 97 || Comprobar::ancho(f) > 100 || f.c[1] - f.c[0] < 104 || f.c[1] - f.c[0] > 112)
                        k.falla(QStringLiteral("fila %1 %2: empinada, con ancho fuera de lo dicho").arg(r).arg(Comprobar::fila(f)));
                    for (const int b : {f.c[2] - f.c[0], f.c[1] - f.c[3]}) {
                        if (b < 2 || b > 7)
                            k.falla(QStringLiteral("fila %1 %2: empinada, con un borde de %3").arg(r).arg(Comprobar::fila(f)).arg(b));
                        ++bordes;
                        de5o6 += b == 5 || b == 6 ? 1 : 0;
                    }
                }
                if (2 * de5o6 <= bordes)
                    k.falla(QStringLiteral("bordes de 5 o 6 en %1 de %2 en las filas empinadas").arg(de5o6).arg(bordes));
            }
        }
        QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));
        QCOMPARE(reglacamino::posiciones(G::CAMINOIZQ2[8919]), (std::pair<int, int>{127, 162}));
    }

    void derechaEnsayo()
    {
        Comprobar k{G::CAMINODER1, QStringLiteral("CAMINODER1")};
        datos.caminar(k, QStringLiteral("derechaEnsayo"));
        const std::vector<std::vector<int>> bloque = datos.enteras(QStringLiteral("derechaEnsayo.bloque"));
        for (int i = 0; i < 7; ++i)
            k.es(107 + i, bloque[i][0], bloque[i][1], bloque[i][2], bloque[i][3]);
        // The rows the evaluation road's still run of rows 2575 to 2696 repeats.
        ordenado(k, 0, U, false);
        k.soloEn(0, U, {107, 108, 109, 110, 111, 112}, QStringLiteral("de par interior cruzado"),
                 [](const FILACAMINO &f) { return f.c[2] >= f.c[3]; });
        std::vector<int> saltos = {21, 88, 96};
        for (int r = 107; r <= 118; ++r)
            saltos.push_back(r);
        for (int r = 2083; r <= 2093; ++r)
            saltos.push_back(r);
        for (int r = 3054; r <= 3063; ++r)
            saltos.push_back(r);
        k.pasos(0, U, {0, 1, 2, 3}, saltos);
        std::vector<int> sinPosicion;
        for (int r = 21; r <= 115; ++r)
            sinPosicion.push_back(r);
        sinPosicion.insert(sinPosicion.end(), {2083, 2084, 3054, 3055, 3056});
        k.soloEn(0, U, sinPosicion, QStringLiteral("sin posición del disco"), [](const FILACAMINO &f) { return Comprobar::ancho(f) < 59; });
        // The top end: rows 0 to 20 without a left border, rows 21 to 106 narrowed with borders
        // of 3 to 6 (column 3 steps 2 pixels into row 88, column 1 into row 96), the opening
        // about x = 255 in rows 114 to 130.
        k.cada(0, 20, QStringLiteral("sin la banda de 61 / 62 sin borde izquierdo"), [](const FILACAMINO &f, int r) {
            return f.c[0] == f.c[2] && Comprobar::ancho(f) == (r % 2 == 0 ? 61 : 62) && f.c[1] - f.c[3] >= 3 && f.c[1] - f.c[3] <= 4;
        });
        k.cada(21, 106, QStringLiteral("ancho 56 a 58 con bordes de 3 a 6"), [](const FILACAMINO &f, int) {
            return Comprobar::ancho(f) >= 56 && Comprobar::ancho(f) <= 58 && f.c[2] - f.c[0] >= 3 && f.c[2] - f.c[0] <= 6 &&
                   f.c[1] - f.c[3] >= 3 && f.c[1] - f.c[3] <= 6;
        });
        if (std::abs(G::CAMINODER1[88].c[3] - G::CAMINODER1[87].c[3]) != 2 || std::abs(G::CAMINODER1[96].c[1] - G::CAMINODER1[95].c[1]) != 2)
            k.falla(QStringLiteral("sin los pasos de 2 píxeles de la columna 3 en la fila 88 y de la columna 1 en la fila 96"));
        {
            const std::vector<int> ancho = datos.listaEntera(QStringLiteral("derechaEnsayo.ancho"));
            k.cada(114, 130, QStringLiteral("apertura en torno a x = 255"), [&](const FILACAMINO &f, int r) {
                return f.c[2] + f.c[3] == (r == 125 ? 511 : 510) && Comprobar::ancho(f) == ancho[r - 114];
            });
        }
        // The openings of sections B and C: inner widths row by row, outer widths at both ends.
        {
            const std::vector<int> b = {43, 53, 59, 65, 69, 75, 79, 83, 86, 89, 92, 94, 96}, c = {40, 49, 55, 61, 66, 71, 75, 78, 81, 84};
            for (size_t i = 0; i < b.size(); ++i)
                k.cada(2083 + int(i), 2083 + int(i), QStringLiteral("ancho de la apertura %1").arg(b[i]), [&](const FILACAMINO &f, int) { return Comprobar::ancho(f) == b[i]; });
            for (size_t i = 0; i < c.size(); ++i)
                k.cada(3054 + int(i), 3054 + int(i), QStringLiteral("ancho de la apertura %1").arg(c[i]), [&](const FILACAMINO &f, int) { return Comprobar::ancho(f) == c[i]; });
            const std::vector<std::vector<int>> w = datos.enteras(QStringLiteral("derechaEnsayo.w"));
            for (const auto &x : w)
                k.cada(x[0], x[0], QStringLiteral("anchos %1 / %2").arg(x[1]).arg(x[2]), [&](const FILACAMINO &f, int) {
                    return Comprobar::ancho(f) == x[1] && f.c[1] - f.c[0] == x[2];
                });
        }
        // Outer widths and borders of the four stretches; once a section is open, borders of 0 to
        // 4 in sections B and C, 0 to 6 in section A but for its last 30 rows, where the left border
        // grows to 10 or 11.
        {
            const std::vector<std::vector<int>> tramos = datos.enteras(QStringLiteral("derechaEnsayo.tramos"));
            for (const auto &x : tramos)
                k.cada(x[0], x[1], QStringLiteral("ancho exterior %1..%2 o bordes %3..%4").arg(x[2]).arg(x[3]).arg(x[4]).arg(x[5]),
                       [&](const FILACAMINO &f, int) {
                           return f.c[1] - f.c[0] >= x[2] && f.c[1] - f.c[0] <= x[3] && f.c[2] - f.c[0] >= x[4] &&
                                  f.c[2] - f.c[0] <= x[5] && f.c[1] - f.c[3] >= x[4] && f.c[1] - f.c[3] <= x[5];
                       });
            int mayor = 0;
            for (int r = 2053; r <= 2082; ++r)
                mayor = std::max(mayor, G::CAMINODER1[r].c[2] - G::CAMINODER1[r].c[0]);
            if (mayor != 10 && mayor != 11)
                k.falla(QStringLiteral("el borde izquierdo de las filas 2053 a 2082 llega a %1, no a 10 u 11").arg(mayor));
        }
        const std::vector<std::vector<int>> giros = datos.enteras(QStringLiteral("derechaEnsayo.giros"));
        for (const auto &g : giros)
            k.interior(g[0], g[1], g[2]);
        // Each turn is a run of equal rows, and between two turns of a section columns 2 and 3 move
        // in one direction only.
        {
            const std::vector<std::vector<int>> vueltas = datos.enteras(QStringLiteral("derechaEnsayo.vueltas"));
            for (const auto &v : vueltas)
                k.cada(v[0], v[1], QStringLiteral("distinta de la fila %1 del giro").arg(v[0]), [&](const FILACAMINO &f, int) {
                    return std::equal(f.c, f.c + 4, G::CAMINODER1[v[0]].c);
                });
            // Every turn but the last (the end of the half, whose run goes on through row 4658)
            // holds exactly its rows.
            for (size_t i = 0; i + 1 < std::size(vueltas); ++i) {
                const FILACAMINO &f = G::CAMINODER1[vueltas[i][0]];
                k.meseta(vueltas[i][0], vueltas[i][1], f.c[0], f.c[1], f.c[2], f.c[3]);
            }
            const std::vector<std::vector<int>> piezas = {{138, 368, 386, 618, 621, 867, 874, 1087, 1106, 1355, 1370, 1806, 1817, 2011, 2023, 2082},
                                                          {2112, 2432, 2434, 2723, 2732, 3053},
                                                          {3075, 3351, 3355, 3607, 3609, 4172, 4183, 4490, 4511, 4621}};
            for (const std::vector<int> &p : piezas)
                for (size_t i = 0; i + 1 < p.size(); ++i)
                    for (int c = 2; c <= 3; ++c) {
                        bool sube = false, baja = false;
                        for (int r = p[i] + 1; r <= p[i + 1]; ++r) {
                            sube = sube || G::CAMINODER1[r].c[c] > G::CAMINODER1[r - 1].c[c];
                            baja = baja || G::CAMINODER1[r].c[c] < G::CAMINODER1[r - 1].c[c];
                        }
                        if (sube && baja)
                            k.falla(QStringLiteral("la columna %1 va y vuelve entre las filas %2 y %3").arg(c).arg(p[i]).arg(p[i + 1]));
                    }
            // The mean slope of each leg before a turn (a rate of the original data, within 25 %),
            // and section A 82 wide where it runs straight down (the centre still over 10 rows on
            // either side).
            const std::vector<std::vector<double>> &patas = datos.filas(QStringLiteral("derechaEnsayo.patas"));
            for (const auto &x : patas) {
                const int a = int(x[0]), b = int(x[1]);
                k.cerca(QStringLiteral("la pendiente media de las filas %1 a %2").arg(a).arg(b),
                        (Comprobar::centro(G::CAMINODER1[b]) - Comprobar::centro(G::CAMINODER1[a])) / (b - a), x[2], std::fabs(x[2]) * 0.25);
            }
            for (int r = 141; r <= 2072; ++r) {
                bool quieto = true;
                for (int q = r - 10; q <= r + 10; ++q)
                    quieto = quieto && Comprobar::centro(G::CAMINODER1[q]) == Comprobar::centro(G::CAMINODER1[r]);
                if (quieto && Comprobar::ancho(G::CAMINODER1[r]) != 82)
                    k.falla(QStringLiteral("fila %1 %2: recta, pero no de ancho 82").arg(r).arg(Comprobar::fila(G::CAMINODER1[r])));
            }
        }
        // Second half: the disc rule exactly, with the end rule on rows 9260 to 9290.
        ordenado(k, 4651, U);
        k.cada(4651, U, QStringLiteral("ancho exterior fuera de 95..122"), [](const FILACAMINO &f, int) { return f.c[1] - f.c[0] >= 95 && f.c[1] - f.c[0] <= 122; });
        regla(k, 4651, 9259, insetS(), 29, 0, U);
        {
            const std::vector<int> s = insetS();
            regla(k, 9260, U, std::vector<int>(s.begin(), s.begin() + 30), 29, 0, U);
        }
        {
            // Without the end rule column 3 of rows 9260 to 9290 would come out one pixel too
            // small in 26 of them.
            const std::vector<int> s = insetS();
            int pequenas = 0;
            for (int r = 9260; r <= U; ++r) {
                int n = INT_MAX;
                for (int j = 0; j < 58; ++j)
                    if (r - 29 + j <= U)
                        n = std::min(n, G::CAMINODER1[r - 29 + j].c[1] + s[j]);
                pequenas += n == G::CAMINODER1[r].c[3] - 1 ? 1 : 0;
            }
            if (pequenas != 26)
                k.falla(QStringLiteral("sin la regla del final, %1 filas con la columna 3 un píxel menor, no 26").arg(pequenas));
        }
        // Each border is mostly 8 or 9 where its edge moves about 0.8 pixels per row (0.75 to
        // 0.85 over the 10 rows on either side).
        {
            int cerca8 = 0, n = 0;
            for (int r = 4661; r + 10 <= U; ++r)
                for (int c = 0; c < 2; ++c) {
                    const FILACAMINO *t = G::CAMINODER1;
                    const double s = std::abs(t[r + 10].c[c] - t[r - 10].c[c]) / 20.0;
                    const int borde = std::abs(t[r].c[2 + c] - t[r].c[c]);
                    if (s >= 0.75 && s <= 0.85) {
                        ++n;
                        cerca8 += borde == 8 || borde == 9 ? 1 : 0;
                    }
                }
            if (2 * cerca8 <= n)
                k.falla(QStringLiteral("bordes de 8 o 9 en %1 de %2 filas donde el borde se mueve 0.8 por fila").arg(cerca8).arg(n));
        }
        // The centre moves only toward the next extreme: it rises from 270 to 272 over rows 4651
        // to 4716 before falling to row 5017, and stands half a pixel higher in rows 9260 and 9261
        // than in row 9259. The sweeps of rows 6462 to 6588 and 7817 to 7966 widen to 104 to 106;
        // the centre moves up to 16.5 pixels over 20 rows.
        {
            const int tramos[][2] = {{4651, 4716}, {4716, 5017}, {5026, 5548}, {5564, 5847}, {5854, 6123}, {6126, 6387},
                                     {6393, 6659}, {6672, 7062}, {7186, 7728}, {7742, 8041}, {8050, 8558}, {8563, 8854},
                                     {8854, 9114}, {9123, 9259}, {9261, U}};
            for (const auto &x : tramos) {
                const double d = Comprobar::centro(G::CAMINODER1[x[1]]) - Comprobar::centro(G::CAMINODER1[x[0]]);
                for (int r = x[0] + 1; r <= x[1]; ++r)
                    if ((Comprobar::centro(G::CAMINODER1[r]) - Comprobar::centro(G::CAMINODER1[r - 1])) * d < 0)
                        k.falla(QStringLiteral("fila %1: el centro vuelve atrás entre las filas %2 y %3").arg(r).arg(x[0]).arg(x[1]));
            }
            if (Comprobar::centro(G::CAMINODER1[4716]) != 272 || Comprobar::centro(G::CAMINODER1[9260]) != Comprobar::centro(G::CAMINODER1[9259]) + 0.5 ||
                Comprobar::centro(G::CAMINODER1[9261]) != Comprobar::centro(G::CAMINODER1[9260]))
                k.falla(QStringLiteral("el centro en las filas 4716, 9259 a 9261"));
            for (const auto &x : {std::pair<int, int>{6462, 6588}, {7817, 7966}}) {
                int mayor = 0;
                for (int r = x.first; r <= x.second; ++r)
                    mayor = std::max(mayor, Comprobar::ancho(G::CAMINODER1[r]));
                if (mayor < 104 || mayor > 106)
                    k.falla(QStringLiteral("el barrido de las filas %1 a %2 se ensancha a %3").arg(x.first).arg(x.second).arg(mayor));
            }
            // Counts of the original data, within 10 % (medians exactly, the fastest movement of
            // the centre over 20 rows within half a pixel).
            double mayor = 0;
            for (int r = 4651; r + 20 <= U; ++r)
                mayor = std::max(mayor, std::fabs(Comprobar::centro(G::CAMINODER1[r + 20]) - Comprobar::centro(G::CAMINODER1[r])));
            k.cerca(QStringLiteral("el mayor movimiento del centro en 20 filas"), mayor, 16.5, 0.5);
            k.cerca(QStringLiteral("la mediana del ancho de las filas 4651 a 9290"), k.medianaAncho(4651, U), 96, 0);
        }
        const std::vector<std::vector<int>> p = datos.enteras(QStringLiteral("derechaEnsayo.p"));
        for (const auto &m : p)
            k.meseta(m[0], m[1], m[2], m[3], m[2], m[3]);
        {
            // Row 7850's limits: column 2 from row 7833 (275 - S(16)), column 3 from rows 7863,
            // 7864 and 7866 to 7869 (each c1 + S(k) = 374) and from no other row.
            const std::vector<int> s = insetS();
            QList<int> izq, der;
            for (int j = 0; j < 58; ++j) {
                const int q = 7850 - 29 + j;
                if (G::CAMINODER1[q].c[0] - s[j] == 270)
                    izq << q;
                if (G::CAMINODER1[q].c[1] + s[j] == 374)
                    der << q;
            }
            if (G::CAMINODER1[7833].c[0] != 275 || !izq.contains(7833) || der != QList<int>{7863, 7864, 7866, 7867, 7868, 7869})
                k.falla(QStringLiteral("fila 7850: los límites no vienen de las filas 7833 y 7863 a 7869"));
        }
        if (reglacamino::posiciones(G::CAMINODER1[8919]) != std::pair<int, int>{84, 121})
            k.falla(QStringLiteral("la fila 8919 no admite el disco derecho de x = 84 a 121"));
        QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));
        QCOMPARE(reglacamino::posiciones(G::CAMINODER1[2085]), (std::pair<int, int>{49, 49}));

    }

    void derechaEvaluacion()
    {
        Comprobar k{G::CAMINODER2, QStringLiteral("CAMINODER2")};
        datos.caminar(k, QStringLiteral("derechaEvaluacion"));
        const std::vector<std::vector<int>> p = datos.enteras(QStringLiteral("derechaEvaluacion.p"));
        for (const auto &m : p)
            k.son(m[0], m[1], m[2], m[3], m[4], m[5]);
        // The runs of the first half's table hold exactly the rows it gives (and the walk above
        // holds the second half's runs, rows 7716 to 7720 of outer width 95 among them).
        for (int i = 0; i < 14; ++i)
            k.meseta(p[i][0], p[i][1], p[i][2], p[i][3], p[i][4], p[i][5]);
        // Each turning row of the first half is the first row at its extreme.
        for (int r : {664, 1195, 1493, 1770, 2034, 2306, 2709, 3374, 3688, 4205, 4501})
            if (Comprobar::centro(G::CAMINODER2[r - 1]) == Comprobar::centro(G::CAMINODER2[r]))
                k.falla(QStringLiteral("fila %1 %2: el giro de la fila %3 empieza antes").arg(r - 1).arg(Comprobar::fila(G::CAMINODER2[r - 1])).arg(r));
        ordenado(k, 0, U);
        k.cerradas(0, 2, true);
        k.pasos(3, 4650, {0, 1, 2, 3}, {4, 32, 2189, 3501});
        k.pasos(4650, U, {2, 3});
        k.pasos(4650, U, {0, 1}, {7768, 7781, 7787, 7812, 7908});
        // The narrowing rule: column 3 in rows 3 to 4650, column 2 in row 3 and rows 32 to 4650
        // (the 28.9 mask over table rows 3 on); column 2 on column 0 in rows 4 to 31.
        regla(k, 3, 4650, mascara(), 29, 3, U, false, true);
        regla(k, 32, 4650, mascara(), 29, 3, U, true, false);
        regla(k, 3, 3, mascara(), 29, 3, U, true, false);
        k.cada(4, 31, QStringLiteral("columna 2 no está sobre la 0"), [](const FILACAMINO &f, int) { return f.c[2] == f.c[0]; });
        // Second half: within 1 of the radius-29 circle; column 2 on column 0 from row 9260. Each
        // of columns 2 and 3 equals the circle's rounded value in about four rows of five of rows
        // 4651 to 9259 (a count of the original data, within 10 %).
        int exactas2 = 0, exactas3 = 0;
        for (int r = 4651; r <= U; ++r) {
            double m = -1e9, n = 1e9;
            for (int d = -29; d <= 29; ++d) {
                const int q = r + d;
                if (q < 0 || q > U)
                    continue;
                const double h = std::sqrt(29.0 * 29.0 - d * d);
                m = std::max(m, G::CAMINODER2[q].c[0] + h);
                n = std::min(n, G::CAMINODER2[q].c[1] - h);
            }
            const FILACAMINO &f = G::CAMINODER2[r];
            if ((r < 9260 && std::abs(f.c[2] - redondear(m - 29)) > 1) || (r >= 9260 && f.c[2] != f.c[0]) ||
                (r < 9260 && std::abs(f.c[3] - redondear(n + 29)) > 1))
                k.falla(QStringLiteral("fila %1 %2: el círculo de radio 29 da %3, %4").arg(r).arg(Comprobar::fila(f)).arg(redondear(m - 29)).arg(redondear(n + 29)));
            if (r < 9260) {
                exactas2 += f.c[2] == redondear(m - 29) ? 1 : 0;
                exactas3 += f.c[3] == redondear(n + 29) ? 1 : 0;
            }
        }
        k.cerca(QStringLiteral("la parte de las filas 4651 a 9259 con la columna 2 del círculo"), exactas2 / 4609.0, 0.8, 0.08);
        k.cerca(QStringLiteral("la parte de las filas 4651 a 9259 con la columna 3 del círculo"), exactas3 / 4609.0, 0.8, 0.08);
        // First half: row 4 steps 2 left in columns 0 and 2, row 32 2 right in column 2, rows 2189
        // and 3501 2 in column 1; widths of 104 or more only where the road slants most, 94 only in
        // rows 981 to 985; outer widths 95 to 124 (124 only in row 2205); right border 10 only in
        // rows 2189 and 2205; the centre between 185 and 377.5.
        {
            const FILACAMINO *t = G::CAMINODER2;
            if (t[4].c[0] != t[3].c[0] - 2 || t[4].c[2] != t[3].c[2] - 2 || t[32].c[2] != t[31].c[2] + 2 ||
                t[2189].c[1] != t[2188].c[1] + 2 || t[3501].c[1] != t[3500].c[1] - 2)
                k.falla(QStringLiteral("sin los pasos de 2 píxeles de las filas 4, 32, 2189 y 3501"));
            k.cada(3, 4650, QStringLiteral("ancho 104 o más fuera de las filas 2107 a 2241 y 3458 a 3621"), [](const FILACAMINO &f, int r) {
                return Comprobar::ancho(f) < 104 || (r >= 2107 && r <= 2241) || (r >= 3458 && r <= 3621);
            });
            k.soloEn(3, 4650, {981, 982, 983, 984, 985}, QStringLiteral("de ancho 94"), [](const FILACAMINO &f) { return Comprobar::ancho(f) == 94; });
            k.cada(3, 4650, QStringLiteral("ancho exterior fuera de 95..124"), [](const FILACAMINO &f, int) { return f.c[1] - f.c[0] >= 95 && f.c[1] - f.c[0] <= 124; });
            k.soloEn(3, 4650, {2205}, QStringLiteral("de ancho exterior 124"), [](const FILACAMINO &f) { return f.c[1] - f.c[0] == 124; });
            k.soloEn(3, 4650, {2189, 2205}, QStringLiteral("de borde derecho 10"), [](const FILACAMINO &f) { return f.c[1] - f.c[3] == 10; });
            k.cada(3, 4650, QStringLiteral("centro fuera de 185..377.5"), [](const FILACAMINO &f, int) { return Comprobar::centro(f) >= 185 && Comprobar::centro(f) <= 377.5; });
        }
        // Within a leg every column moves only the leg's way, but for the steps listed above and
        // column 1 right after row 138, where the right edge reaches its least value (315, which
        // gives row 137 its column 3) one row after the centre turns. In the second half the only
        // inner edge moving against the course is column 2 from row 9259 to row 9260.
        {
            const std::vector<std::vector<int>> vueltas = datos.enteras(QStringLiteral("derechaEvaluacion.vueltas"));
            for (size_t i = 0; i + 1 < std::size(vueltas); ++i) {
                const int a = vueltas[i][1], b = vueltas[i + 1][0];
                const double sentido = Comprobar::centro(G::CAMINODER2[b]) - Comprobar::centro(G::CAMINODER2[a]);
                for (int r = a + 1; r <= b; ++r)
                    for (int c = 0; c < 4; ++c) {
                        if ((c == 2 && (r == 32 || r == 9260)) || (c == 1 && r == 139) || (r > 4650 && c < 2))
                            continue;
                        if ((G::CAMINODER2[r].c[c] - G::CAMINODER2[r - 1].c[c]) * sentido < 0)
                            k.falla(QStringLiteral("fila %1: la columna %2 va contra el tramo de las filas %3 a %4").arg(r).arg(c).arg(a).arg(b));
                    }
            }
        }
        // Second half: outer widths 95 to 133; at each turning point the inner edges hold, 96
        // apart (97 in rows 8774 to 8875), the outer ones at most 2 outside; inner width 94 in 11
        // rows between 5772 and 5823 and nowhere else, 112 in rows 7843 to 7846 only; from row
        // 7815 to row 7865 both inner edges one pixel left per row, but column 3 into row 7843
        // and column 2 into row 7847; borders up to 13 on the left (rows 7781, 7782 and 7787) and
        // 11 on the right (between rows 7831 and 7900); the outer edges' two-pixel steps.
        {
            const FILACAMINO *t = G::CAMINODER2;
            k.cada(4651, U, QStringLiteral("ancho exterior fuera de 95..133"), [](const FILACAMINO &f, int) { return f.c[1] - f.c[0] >= 95 && f.c[1] - f.c[0] <= 133; });
            const std::vector<std::vector<int>> vueltas = datos.enteras(QStringLiteral("derechaEvaluacion.vueltas2"));
            for (const auto &v : vueltas)
                k.es(v[0], v[2], v[3], v[4], v[5]);
            const std::vector<std::vector<int>> todas = datos.enteras(QStringLiteral("derechaEvaluacion.todas"));
            for (const auto &v : todas) {
                k.cada(v[0], v[1], QStringLiteral("giro de la fila %1 sin los bordes quietos").arg(v[0]), [&](const FILACAMINO &f, int) {
                    return f.c[2] == t[v[0]].c[2] && f.c[3] == t[v[0]].c[3] && Comprobar::ancho(f) == (v[0] == 8774 ? 97 : 96) &&
                           f.c[2] - f.c[0] <= 2 && f.c[1] - f.c[3] <= 2;
                });
                // The inner edges hold on exactly the rows of the turning point.
                k.vuelta(v[0], v[1], t[v[0]].c[2], t[v[0]].c[3]);
            }
            int n94 = 0;
            for (int r = 4651; r <= U; ++r)
                if (Comprobar::ancho(t[r]) == 94) {
                    ++n94;
                    if (r < 5772 || r > 5823)
                        k.falla(QStringLiteral("fila %1: ancho 94 fuera de las filas 5772 a 5823").arg(r));
                }
            if (n94 != 11)
                k.falla(QStringLiteral("%1 filas de ancho 94, no 11").arg(n94));
            k.soloEn(4651, U, {7843, 7844, 7845, 7846}, QStringLiteral("de ancho 112"), [](const FILACAMINO &f) { return Comprobar::ancho(f) == 112; });
            for (int r = 7816; r <= 7865; ++r)
                for (int c = 2; c <= 3; ++c)
                    if (t[r].c[c] - t[r - 1].c[c] != ((c == 3 && r == 7843) || (c == 2 && r == 7847) ? 0 : -1))
                        k.falla(QStringLiteral("fila %1: la columna %2 no baja un píxel por fila en el tramo más empinado").arg(r).arg(c));
            k.soloEn(4651, U, {7781, 7782, 7787}, QStringLiteral("de borde izquierdo 13"), [](const FILACAMINO &f) { return f.c[2] - f.c[0] == 13; });
            k.cada(4651, U, QStringLiteral("borde derecho 11 fuera de las filas 7831 a 7900"), [](const FILACAMINO &f, int r) {
                return f.c[1] - f.c[3] < 11 || (r >= 7831 && r <= 7900);
            });
            // A count of the original data, within 10 %: 38 rows of right border 11.
            {
                int n11 = 0;
                for (int r = 7831; r <= 7900; ++r)
                    n11 += t[r].c[1] - t[r].c[3] == 11 ? 1 : 0;
                k.cerca(QStringLiteral("las filas de borde derecho 11"), n11, 38, 4);
            }
            // A count of the original data, within 10 %: outer width 95 in 30 rows of the half.
            {
                int n95 = 0;
                for (int r = 4651; r <= U; ++r)
                    n95 += t[r].c[1] - t[r].c[0] == 95 ? 1 : 0;
                k.cerca(QStringLiteral("las filas 4651 a 9290 de ancho exterior 95"), n95, 30, 3);
            }
            const std::vector<std::vector<int>> pasos = datos.enteras(QStringLiteral("derechaEvaluacion.pasos"));
            for (const auto &p : pasos)
                if (t[p[0] - 1].c[p[1]] != p[2] || t[p[0]].c[p[1]] != p[2] - 2)
                    k.falla(QStringLiteral("fila %1: la columna %2 no pasa de %3 a %4").arg(p[0]).arg(p[1]).arg(p[2]).arg(p[2] - 2));
        }
        // The course of the trial road 4352 rows further on, one pixel to the right: from row 32
        // through row 4907 by the rule of the first half (column 0 plus 0 or 1, column 1 plus 1 or
        // 2, column 2 plus 0 or 1, column 3 plus 1 or 2); in rows 3 to 31 the same for columns 0,
        // 1 and 3, column 2 lying 1 to 3 pixels left of the trial road's; in rows 4908 to 4938
        // each value 0 to 2 larger than the trial road's.
        for (int r = 3; r <= 4938; ++r) {
            const FILACAMINO &a = G::CAMINODER2[r], &b = G::CAMINODER1[r + 4352];
            const int d0 = a.c[0] - b.c[0], d1 = a.c[1] - b.c[1], d2 = a.c[2] - b.c[2], d3 = a.c[3] - b.c[3];
            const bool ok = r > 4907 ? std::min({d0, d1, d2, d3}) >= 0 && std::max({d0, d1, d2, d3}) <= 2
                                     : d0 >= 0 && d0 <= 1 && d1 >= 1 && d1 <= 2 && d3 >= 1 && d3 <= 2 &&
                                           (r >= 32 ? d2 >= 0 && d2 <= 1 : d2 >= -3 && d2 <= -1);
            if (!ok)
                k.falla(QStringLiteral("fila %1 %2 frente a la fila %3 %4 del ensayo").arg(r).arg(Comprobar::fila(a)).arg(r + 4352).arg(Comprobar::fila(b)));
        }
        // Counts of the original data, within 10 %: rows 32 to 4650 whose column 2 is the trial
        // road's plus 1 (3809) and whose column 3 is its plus 1 (3771); medians of the outer
        // width in the first half (99) and of both widths in the second (97 and 100), exactly.
        {
            int c2 = 0, c3 = 0;
            for (int r = 32; r <= 4650; ++r) {
                c2 += G::CAMINODER2[r].c[2] - G::CAMINODER1[r + 4352].c[2] == 1 ? 1 : 0;
                c3 += G::CAMINODER2[r].c[3] - G::CAMINODER1[r + 4352].c[3] == 1 ? 1 : 0;
            }
            k.cerca(QStringLiteral("las filas con la columna 2 del ensayo más 1"), c2, 3809, 381);
            k.cerca(QStringLiteral("las filas con la columna 3 del ensayo más 1"), c3, 3771, 377);
            // And the rows of the other offset: column 2 plus 0 (810), column 3 plus 2 (848).
            int c2mas0 = 0, c3mas2 = 0;
            for (int r = 32; r <= 4650; ++r) {
                c2mas0 += G::CAMINODER2[r].c[2] == G::CAMINODER1[r + 4352].c[2] ? 1 : 0;
                c3mas2 += G::CAMINODER2[r].c[3] - G::CAMINODER1[r + 4352].c[3] == 2 ? 1 : 0;
            }
            k.cerca(QStringLiteral("las filas con la columna 2 del ensayo más 0"), c2mas0, 810, 81);
            k.cerca(QStringLiteral("las filas con la columna 3 del ensayo más 2"), c3mas2, 848, 85);
            const auto mediana = [](int desde, int hasta, bool exterior) {
                std::vector<int> v;
                for (int r = desde; r <= hasta; ++r)
                    v.push_back(exterior ? G::CAMINODER2[r].c[1] - G::CAMINODER2[r].c[0] : Comprobar::ancho(G::CAMINODER2[r]));
                std::sort(v.begin(), v.end());
                return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
            };
            k.cerca(QStringLiteral("la mediana del ancho exterior de las filas 3 a 4650"), mediana(3, 4650, true), 99, 0);
            // Rows 3 to 4650: width 96 in 1820 rows, median width 96, both borders 0 in 980 rows.
            {
                int n96 = 0, sinBordes = 0;
                for (int r = 3; r <= 4650; ++r) {
                    const FILACAMINO &f = G::CAMINODER2[r];
                    n96 += Comprobar::ancho(f) == 96 ? 1 : 0;
                    sinBordes += f.c[2] == f.c[0] && f.c[1] == f.c[3] ? 1 : 0;
                }
                k.cerca(QStringLiteral("las filas 3 a 4650 de ancho 96"), n96, 1820, 182);
                k.cerca(QStringLiteral("la mediana del ancho de las filas 3 a 4650"), mediana(3, 4650, false), 96, 0);
                k.cerca(QStringLiteral("las filas 3 a 4650 con los dos bordes 0"), sinBordes, 980, 98);
                // Borders of 0 to 2 where the road runs nearly straight (the centre moving less
                // than 2 pixels over the 10 rows on either side).
                for (int r = 42; r + 10 <= 4650; ++r) {
                    const FILACAMINO &f = G::CAMINODER2[r];
                    if (std::fabs(Comprobar::centro(G::CAMINODER2[r + 10]) - Comprobar::centro(G::CAMINODER2[r - 10])) < 2 &&
                        (f.c[2] - f.c[0] > 2 || f.c[1] - f.c[3] > 2))
                        k.falla(QStringLiteral("fila %1 %2: casi recta, con bordes de más de 2").arg(r).arg(Comprobar::fila(f)));
                }
            }
            const auto c = [](int r) { return Comprobar::centro(G::CAMINODER2[r]); };
            // Second half: the outer pair bounds a band about 96 pixels wide square to its course,
            // 94 to 98 in more than nine rows of ten, and its width along a row is 96 * sqrt(1 + s^2)
            // within 2 pixels in nine rows of ten (s: the centre's movement per row over the 10
            // rows on either side).
            {
                int cuadrado = 0, fila = 0, n = 0;
                for (int r = 4661; r <= U - 10; ++r, ++n) {
                    const double sl = (c(r + 10) - c(r - 10)) / 20, w = G::CAMINODER2[r].c[1] - G::CAMINODER2[r].c[0];
                    const double f = std::sqrt(1 + sl * sl);
                    cuadrado += w / f >= 94 && w / f <= 98 ? 1 : 0;
                    fila += std::fabs(w - 96 * f) <= 2 ? 1 : 0;
                }
                if (cuadrado * 10 <= n * 9 || fila * 10 < n * 9)
                    k.falla(QStringLiteral("banda de 96: %1 y %2 de %3 filas").arg(cuadrado).arg(fila).arg(n));
            }
            // Rates of the centre, within 25 %: the fastest 100 rows of the first half (80.5 to
            // the right, 79.5 to the left); in the second half each leg's mean and, where given,
            // its steepest mean over 20 rows.
            double derecha = 0, izquierda = 0;
            for (int r = 3; r + 100 <= 4650; ++r) {
                derecha = std::max(derecha, c(r + 100) - c(r));
                izquierda = std::max(izquierda, c(r) - c(r + 100));
            }
            k.cerca(QStringLiteral("el centro en las 100 filas más rápidas a la derecha"), derecha, 80.5, 80.5 * 0.25);
            k.cerca(QStringLiteral("el centro en las 100 filas más rápidas a la izquierda"), izquierda, 79.5, 79.5 * 0.25);
            const std::vector<std::vector<double>> &tramos = datos.filas(QStringLiteral("derechaEvaluacion.tramos"));
            for (const auto &x : tramos) {
                const int a = int(x[0]), b = int(x[1]);
                k.cerca(QStringLiteral("la velocidad media de las filas %1 a %2").arg(a).arg(b), std::fabs(c(b) - c(a)) / (b - a), x[2], x[2] * 0.25);
                if (x[3] > 0) {
                    double mayor = 0;
                    for (int r = a; r + 20 <= b; ++r)
                        mayor = std::max(mayor, std::fabs(c(r + 20) - c(r)) / 20);
                    k.cerca(QStringLiteral("la mayor velocidad en 20 filas de las filas %1 a %2").arg(a).arg(b), mayor, x[3], x[3] * 0.25);
                }
            }
            k.cerca(QStringLiteral("la mediana del ancho de las filas 4651 a 9290"), mediana(4651, U, false), 97, 0);
            k.cerca(QStringLiteral("la mediana del ancho exterior de las filas 4651 a 9290"), mediana(4651, U, true), 100, 0);
        }
        QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));
        QCOMPARE(reglacamino::posiciones(G::CAMINODER2[1493]), (std::pair<int, int>{58, 96}));
        QCOMPARE(reglacamino::posiciones(G::CAMINODER2[8919]), (std::pair<int, int>{47, 84}));
    }
};

QTEST_GUILESS_MAIN(TstCaminosGruesos)
#include "tst_caminosgruesos.moc"

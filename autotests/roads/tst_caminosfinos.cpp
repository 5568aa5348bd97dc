// The four road tables of the fine (knob) test, as the station's fill routines leave them: every
// hard fact of each road (telling rows, closed rows, bounds, step limits and their exceptions,
// course points, the outer-pair rule, shared stretches) exactly, and the counts of the original
// data within the tolerance stated beside each.
#include "comprobarcaminos.h"
#include "datoscaminos.h"
#include "roads/reglacamino.h"

#include <QtTest>
#include <cstring>

using namespace klov;
using klov::testing::Comprobar;
namespace F = klov::ARREGLOSCAMINOS;

namespace {

// The checkpoints of the four tables (data/finos.txt).
klov::testing::DatosCaminos datos;

void llenar()
{
    F::LLENARARREGLOSCAMINOS1();
    F::LLENARARREGLOSCAMINOS2();
    F::LLENARARREGLOSCAMINOS3();
    F::LLENARARREGLOSCAMINOS4();
}

// Every fault on its own line (a failure message alone would be cut short).
QString lista(const QStringList &l)
{
    for (const QString &s : l)
        qWarning("%s", qPrintable(s));
    return QStringLiteral("%1 faltas").arg(l.size());
}

using Puntos = std::vector<std::array<int, 3>>;

// Cross-section by slope: over the middle half of each stretch between two course points, the
// rows of a stretch whose centre drifts by at least desde and less than hasta pixels a row keep
// their width and both outer gaps within the given ranges.
struct Seccion {
    double desde, hasta;
    int anchoMin, anchoMax, margenMin, margenMax;
};
void seccionPorPendiente(Comprobar &k, const Puntos &p, const std::vector<Seccion> &clases)
{
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        const int a0 = p[i][0], b0 = p[i + 1][0];
        const double ritmo = std::fabs((p[i + 1][1] + p[i + 1][2]) - (p[i][1] + p[i][2])) / 2.0 / (b0 - a0);
        for (const Seccion &c : clases) {
            if (ritmo < c.desde || ritmo >= c.hasta)
                continue;
            k.cada(a0 + (b0 - a0) / 4, b0 - (b0 - a0) / 4,
                   QStringLiteral("ancho o márgenes fuera de %1..%2 / %3..%4 en el tramo %5 a %6 (%7 px por fila)")
                       .arg(c.anchoMin).arg(c.anchoMax).arg(c.margenMin).arg(c.margenMax).arg(a0).arg(b0).arg(ritmo),
                   [&](const FILACAMINO &f, int) {
                       const int w = Comprobar::ancho(f), m0 = f.c[2] - f.c[0], m1 = f.c[1] - f.c[3];
                       return w >= c.anchoMin && w <= c.anchoMax && m0 >= c.margenMin && m0 <= c.margenMax &&
                              m1 >= c.margenMin && m1 <= c.margenMax;
                   });
        }
    }
}

// Course points (row, column 2, column 3) and cross-section classes (from, to, width, gaps) of
// the data file.
Puntos puntos(const QString &nombre)
{
    Puntos p;
    for (const std::vector<int> &f : datos.enteras(nombre))
        p.push_back({f.at(0), f.at(1), f.at(2)});
    return p;
}
std::vector<Seccion> clases(const QString &nombre)
{
    std::vector<Seccion> v;
    for (const std::vector<double> &f : datos.filas(nombre))
        v.push_back({f.at(0), f.at(1), int(f.at(2)), int(f.at(3)), int(f.at(4)), int(f.at(5))});
    return v;
}

// Turning points of the centre averaged over 41 rows in [desde, hasta], counting a turn only
// once the average has come back by more than one pixel.
int giros(const Comprobar &k, int desde, int hasta)
{
    int n = 0;
    double mejor = k.centroPromedio(desde, 20);
    int sentido = k.centroPromedio(desde + 30, 20) > mejor ? 1 : -1;
    for (int r = desde; r <= hasta; ++r) {
        const double v = k.centroPromedio(r, 20);
        if (sentido * (v - mejor) > 0)
            mejor = v;
        else if (sentido * (mejor - v) > 1.0) {
            ++n;
            sentido = -sentido;
            mejor = v;
        }
    }
    return n;
}

using klov::testing::Argumentos;
using klov::testing::DatosCaminos;

// The lengths and first rows of the runs of identical rows in [desde, hasta].
std::vector<std::pair<int, int>> listaCorridas(const FILACAMINO *t, int desde, int hasta)
{
    std::vector<std::pair<int, int>> v;
    for (int r = desde, fin = desde; r <= hasta; r = fin + 1) {
        fin = r;
        while (fin < hasta && std::memcmp(t[fin + 1].c, t[r].c, sizeof(qint32) * 4) == 0)
            ++fin;
        v.emplace_back(fin - r + 1, r);
    }
    return v;
}

// The inner edges' extent over rows r - antes to r + despues: {least column 2, largest column 3}.
std::pair<int, int> extension(const FILACAMINO *t, int r, int antes, int despues)
{
    int mn = 100000, mx = -100000;
    for (int q = std::max(0, r - antes); q <= std::min(F::FILASLLENAS - 1, r + despues); ++q) {
        mn = std::min(mn, t[q].c[2]);
        mx = std::max(mx, t[q].c[3]);
    }
    return {mn, mx};
}

// The fine tables' own kinds of check, on top of the ones every road table shares
// (datoscaminos.h); each reads its numbers from the check line.
namespace tipo {

// giro fila centro max|min busca tolFila tolValor: a turning point of the centre averaged
// over 41 rows near the row.
void giro(Comprobar &k, Argumentos &a)
{
    const int r = a.entero();
    const double c = a.numero();
    const QString m = a.palabra();
    if (m != QLatin1String("max") && m != QLatin1String("min"))
        a.falta(QStringLiteral("ni max ni min: ") + m);
    const int busca = a.entero(), tolFila = a.entero();
    k.giro(r, c, m == QLatin1String("max"), busca, tolFila, a.numero());
}

// giros filas n: so many turns of the averaged centre over the rows.
void giros(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    k.cerca(QStringLiteral("giros del centro promediado desde la fila %1").arg(d), ::giros(k, d, h), a.numero(), 0);
}

// mando fila v0 v1: the disc stands on the row for exactly the knob values v0 to v1.
void mando(Comprobar &k, Argumentos &a)
{
    const int r = a.entero(), v0 = a.entero(), v1 = a.entero();
    for (int v = 0; v <= 254; ++v)
        if (reglacamino::discoEnCamino(k.t[r], reglacamino::columnaDisco(v)) != (v >= v0 && v <= v1))
            k.falla(QStringLiteral("fila %1 %2: el mando en %3 %4 el disco").arg(r).arg(Comprobar::fila(k.t[r])).arg(v).arg(v >= v0 && v <= v1 ? "no pone" : "pone"));
}

// corrida filas largo primera: the longest run of identical rows; corridas filas desde lo hi
// / primeras: every run of at least desde identical rows has lo to hi rows, but those
// starting on the listed rows.
void corrida(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int largo = a.entero(), primera = a.entero();
    const std::pair<int, int> c = k.corridaMasLarga(d, h);
    if (c != std::pair<int, int>{largo, primera})
        k.falla(QStringLiteral("la corrida más larga de las filas %1 a %2 es de %3 filas desde la fila %4, se esperaban %5 desde la %6")
                    .arg(d).arg(h).arg(c.first).arg(c.second).arg(largo).arg(primera));
}

void corridas(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int desde = a.entero(), lo = a.entero(), hi = a.entero();
    a.barra();
    const std::vector<int> salvo = a.lista();
    for (const auto &[largo, r] : listaCorridas(k.t, d, h))
        if (largo >= desde && (largo < lo || largo > hi) && std::count(salvo.begin(), salvo.end(), r) == 0)
            k.falla(QStringLiteral("%1 filas iguales desde la fila %2").arg(largo).arg(r));
}

// curso seccion tol: the inner edges through the course points (row, column 2, column 3).
void curso(Comprobar &k, Argumentos &a)
{
    const Puntos p = puntos(a.palabra());
    k.puntosDeCurso(p, a.numero());
}

// seccion puntos clases: the cross-section by slope between the course points.
void seccion(Comprobar &k, Argumentos &a)
{
    const Puntos p = puntos(a.palabra());
    seccionPorPendiente(k, p, clases(a.palabra()));
}

// frena filas filas: the centre drifts slower a row over the second stretch than over the
// first (both downward).
void frena(Comprobar &k, Argumentos &a)
{
    const auto [d0, h0] = a.filas();
    const auto [d1, h1] = a.filas();
    const double antes = (Comprobar::centro(k.t[d0]) - Comprobar::centro(k.t[h0])) / (h0 - d0);
    const double despues = (Comprobar::centro(k.t[d1]) - Comprobar::centro(k.t[h1])) / (h1 - d1);
    if (!(despues < antes))
        k.falla(QStringLiteral("la deriva no se frena en las filas %1 a %2 (%3 px por fila)").arg(d1).arg(h1).arg(despues));
}

// patas seccion desde hasta: each leg from row desde, between two turns of the section and
// to row hasta is monotone.
void patas(Comprobar &k, Argumentos &a)
{
    const std::vector<std::vector<int>> v = datos.enteras(a.palabra());
    const int desde = a.entero(), hasta = a.entero();
    for (size_t i = 0; i <= std::size(v); ++i)
        k.monotona(i == 0 ? desde : v[i - 1][1], i == std::size(v) ? hasta : v[i][0]);
}

// diezFilas filas antes despues lo hi / filas: the outer pair the extreme inner edge of
// rows r - antes to r + despues, pushed out by lo to hi; the listed rows alone have column
// 1 on column 3 inside that extent.
void diezFilas(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int antes = a.entero(), despues = a.entero(), lo = a.entero(), hi = a.entero();
    a.barra();
    const std::vector<int> dentro = a.lista();
    for (int r = d; r <= h; ++r) {
        const auto [mn, mx] = extension(k.t, r, antes, despues);
        const FILACAMINO &f = k.t[r];
        const bool excepcion = std::find(dentro.begin(), dentro.end(), r) != dentro.end();
        if (mn - f.c[0] < lo || mn - f.c[0] > hi)
            k.falla(QStringLiteral("fila %1 %2: columna 0 no sigue la regla de diez filas (mínimo %3)").arg(r).arg(Comprobar::fila(f)).arg(mn));
        if (excepcion ? (f.c[1] != f.c[3] || mx == f.c[3]) : (f.c[1] - mx < lo || f.c[1] - mx > hi))
            k.falla(QStringLiteral("fila %1 %2: columna 1 no sigue la regla de diez filas (máximo %3)").arg(r).arg(Comprobar::fila(f)).arg(mx));
    }
}

// tramoMedio filas filasPorPixel parte lo hi: over the middle half of the stretch the
// centre moves a pixel every filasPorPixel rows (within that share), the width lo to hi.
void tramoMedio(Comprobar &k, Argumentos &a)
{
    const auto [desde, hasta] = a.filas();
    const double fpp = a.numero(), parte = a.numero();
    const int lo = a.entero(), hi = a.entero();
    const int d = desde + (hasta - desde) / 4, h = hasta - (hasta - desde) / 4;
    const double mov = std::fabs(Comprobar::centro(k.t[h]) - Comprobar::centro(k.t[d]));
    k.cerca(QStringLiteral("filas por pixel entre %1 y %2").arg(desde).arg(hasta), (h - d) / mov, fpp, parte * fpp);
    k.anchoEn(d, h, lo, hi);
}

// empuje filas antes despues n1 tol1 n2 tol2: how far the outer pair is pushed out beyond
// the extent of rows r - antes to r + despues, by how far the road edge moves over them:
// n1 (within tol1) rows pushed 1 and n2 (within tol2) pushed 2 where it moves at most 1;
// mostly 0 where it moves 2 or 3; mostly 1, and 2 at least once, where it moves 4 or 5.
void empuje(Comprobar &k, Argumentos &a)
{
    const auto [d, h] = a.filas();
    const int antes = a.entero(), despues = a.entero();
    const double n1 = a.numero(), tol1 = a.numero(), n2 = a.numero(), tol2 = a.numero();
    int empuje[6][3] = {};
    for (int r = d; r <= h; ++r) {
        const int p = std::max(0, r - antes), q = std::min(F::FILASLLENAS - 1, r + despues);
        const auto [mn, mx] = extension(k.t, r, antes, despues);
        const FILACAMINO &f = k.t[r];
        const int m[2] = {std::abs(k.t[q].c[2] - k.t[p].c[2]), std::abs(k.t[q].c[3] - k.t[p].c[3])};
        const int e[2] = {mn - f.c[0], f.c[1] - mx};
        for (int lado = 0; lado < 2; ++lado)
            if (m[lado] <= 5 && e[lado] >= 0 && e[lado] <= 2)
                ++empuje[m[lado]][e[lado]];
    }
    k.cerca(QStringLiteral("filas empujadas 1 donde el borde se mueve 0 o 1"), empuje[0][1] + empuje[1][1], n1, tol1);
    k.cerca(QStringLiteral("filas empujadas 2 donde el borde se mueve 0 o 1"), empuje[0][2] + empuje[1][2], n2, tol2);
    const int a23 = empuje[2][0] + empuje[3][0], n23 = a23 + empuje[2][1] + empuje[3][1] + empuje[2][2] + empuje[3][2];
    const int b45 = empuje[4][1] + empuje[5][1], c45 = empuje[4][2] + empuje[5][2];
    const int n45 = b45 + c45 + empuje[4][0] + empuje[5][0];
    if (2 * a23 <= n23)
        k.falla(QStringLiteral("donde el borde se mueve 2 o 3, empuje 0 en %1 de %2 filas").arg(a23).arg(n23));
    if (2 * b45 <= n45 || c45 == 0)
        k.falla(QStringLiteral("donde el borde se mueve 4 o 5, empuje 1 en %1 y 2 en %2 de %3 filas").arg(b45).arg(c45).arg(n45));
}

} // namespace tipo

const DatosCaminos::Tipos tipos = {
    {QStringLiteral("giro"), tipo::giro},
    {QStringLiteral("giros"), tipo::giros},
    {QStringLiteral("mando"), tipo::mando},
    {QStringLiteral("corrida"), tipo::corrida},
    {QStringLiteral("corridas"), tipo::corridas},
    {QStringLiteral("curso"), tipo::curso},
    {QStringLiteral("seccion"), tipo::seccion},
    {QStringLiteral("frena"), tipo::frena},
    {QStringLiteral("patas"), tipo::patas},
    {QStringLiteral("diezFilas"), tipo::diezFilas},
    {QStringLiteral("tramoMedio"), tipo::tramoMedio},
    {QStringLiteral("empuje"), tipo::empuje},
};

// One fine table checked against the checks of its section of data/finos.txt.
void recorrer(const FILACAMINO *t, const QString &tabla, const QString &seccion)
{
    const QStringList fallas = datos.revisar(t, tabla, seccion, tipos);
    QVERIFY2(fallas.isEmpty(), qPrintable(lista(fallas)));
}

} // namespace

class TstCaminosFinos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(datos.leer(QFINDTESTDATA("data/finos.txt")), qPrintable(datos.error));
        datos.nombrar(F::CAMINOIZQ1, F::CAMINOIZQ2, F::CAMINODER1, F::CAMINODER2);
        llenar();
    }

    // What every fine table shares: rows 4224 to 4241 and column 4 stay 0, a second fill leaves
    // all four tables as they are, and open rows keep the outer pair outside the inner one.
    void comunALasCuatro()
    {
        const FILACAMINO *tablas[4] = {F::CAMINOIZQ1, F::CAMINOIZQ2, F::CAMINODER1, F::CAMINODER2};
        QByteArray antes;
        for (const FILACAMINO *t : tablas)
            antes.append(reinterpret_cast<const char *>(t), sizeof(FILACAMINO) * F::FILAS);
        llenar();
        QByteArray despues;
        for (const FILACAMINO *t : tablas)
            despues.append(reinterpret_cast<const char *>(t), sizeof(FILACAMINO) * F::FILAS);
        QVERIFY(antes == despues);
        for (int i = 0; i < 4; ++i) {
            Comprobar k{tablas[i], QStringLiteral("tabla %1").arg(i + 1)};
            k.son(F::FILASLLENAS, F::FILAS - 1, 0, 0, 0, 0);
            k.cada(0, F::FILAS - 1, QStringLiteral("columna 4"), [](const FILACAMINO &f, int) { return f.c[4] == 0; });
            k.cada(0, F::FILASLLENAS - 1, QStringLiteral("abierta con el par exterior dentro"), [](const FILACAMINO &f, int) {
                return Comprobar::ancho(f) < 59 || (f.c[0] <= f.c[2] && f.c[1] >= f.c[3]);
            });
            // Nothing beyond the filled rows holds the disc.
            for (int x = 0; x <= 321; ++x)
                QVERIFY(!reglacamino::discoEnCamino(tablas[i][4224], x));
            QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));
        }
    }

    void izquierdaEnsayo() { recorrer(F::CAMINOIZQ1, QStringLiteral("CAMINOIZQ1"), QStringLiteral("izquierdaEnsayo")); }
    void izquierdaEvaluacion() { recorrer(F::CAMINOIZQ2, QStringLiteral("CAMINOIZQ2"), QStringLiteral("izquierdaEvaluacion")); }
    void derechaEnsayo() { recorrer(F::CAMINODER1, QStringLiteral("CAMINODER1"), QStringLiteral("derechaEnsayo")); }
    void derechaEvaluacion() { recorrer(F::CAMINODER2, QStringLiteral("CAMINODER2"), QStringLiteral("derechaEvaluacion")); }
};

QTEST_GUILESS_MAIN(TstCaminosFinos)
#include "tst_caminosfinos.moc"

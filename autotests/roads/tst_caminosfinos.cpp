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

} // namespace

class TstCaminosFinos : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(datos.leer(QFINDTESTDATA("data/finos.txt")), qPrintable(datos.error));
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

    void izquierdaEnsayo()
    {
        Comprobar k{F::CAMINOIZQ1, QStringLiteral("CAMINOIZQ1")};
        // Telling rows.
        datos.caminar(k, QStringLiteral("izquierdaEnsayo"));
        // Bounds, and where the extremes lie.
        k.soloEn(0, 4223, {2510, 2511, 2512, 2513, 2514}, QStringLiteral("el borde izquierdo mínimo"),
                 [](const FILACAMINO &f) { return f.c[2] == 166; });
        k.soloEn(0, 4223, {3733, 3734, 3735, 3736, 3737}, QStringLiteral("el borde derecho máximo"),
                 [](const FILACAMINO &f) { return f.c[3] == 376; });
        // The closed end.
        k.cerradas(0, 95, true);
        k.cerradas(96, 4223, false);
        QCOMPARE(Comprobar::ancho(F::CAMINOIZQ1[0]), 30);
        QCOMPARE(Comprobar::ancho(F::CAMINOIZQ1[25]), 52);
        k.cada(1, 25, QStringLiteral("el ancho no crece"), [](const FILACAMINO &f, int r) {
            return Comprobar::ancho(f) >= Comprobar::ancho(F::CAMINOIZQ1[r - 1]);
        });
        k.cada(67, 74, QStringLiteral("par exterior no cruzado"), [](const FILACAMINO &f, int) { return f.c[0] > f.c[1]; });
        k.cada(75, 75, QStringLiteral("par exterior no en 203"), [](const FILACAMINO &f, int) { return f.c[0] == 203 && f.c[1] == 203; });
        k.cada(88, 93, QStringLiteral("el ancho no sube de 4 a 8"), [](const FILACAMINO &f, int r) {
            const int d = Comprobar::ancho(f) - Comprobar::ancho(F::CAMINOIZQ1[r - 1]);
            return d >= 4 && d <= 8;
        });
        QCOMPARE(Comprobar::ancho(F::CAMINOIZQ1[87]), -24);
        QCOMPARE(Comprobar::ancho(F::CAMINOIZQ1[93]), 10);
        QCOMPARE(Comprobar::ancho(F::CAMINOIZQ1[94]), 50);
        QCOMPARE(Comprobar::ancho(F::CAMINOIZQ1[116]), 107);
        k.cada(97, 116, QStringLiteral("el ancho no crece"), [](const FILACAMINO &f, int r) {
            return Comprobar::ancho(f) > Comprobar::ancho(F::CAMINOIZQ1[r - 1]) || (r > 101 && Comprobar::ancho(f) == Comprobar::ancho(F::CAMINOIZQ1[r - 1]));
        });
        // The road from row 117: width 108 to 112, 108 only in the listed rows.
        k.soloEn(117, 4223, {117, 118, 119, 2014, 2018, 2019, 2020, 3223, 3227, 3228, 3229, 3977, 3981, 3982, 3983},
                 QStringLiteral("de ancho 108"), [](const FILACAMINO &f) { return Comprobar::ancho(f) == 108; });
        k.cada(96, 4223, QStringLiteral("centro fuera de 221..321"), [](const FILACAMINO &f, int) {
            return Comprobar::centro(f) >= 221 && Comprobar::centro(f) <= 321;
        });
        // Movement: the centre jumps only at rows 87 and 94; the inner edges move by more than
        // one pixel only in rows 87 to 101.
        k.pasos(0, 4223, {2, 3}, {87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101});
        k.cada(1, 4223, QStringLiteral("el centro salta"), [](const FILACAMINO &f, int r) {
            const double d = Comprobar::centro(f) - Comprobar::centro(F::CAMINOIZQ1[r - 1]);
            if (r == 87)
                return d == -18.5;
            if (r == 94)
                return d == 29.0;
            return std::fabs(d) <= 1.0;
        });
        // Steepest stretch: 29.5 pixels over the 100 rows from row 229 (no stretch moves more).
        k.cerca(QStringLiteral("movimiento del centro desde la fila 229"),
                Comprobar::centro(F::CAMINOIZQ1[329]) - Comprobar::centro(F::CAMINOIZQ1[229]), 29.5, 0);
        // Turning points of the centre averaged over 41 rows: within 12 rows and 1.5 pixels.
        const struct { int fila; double centro; bool maximo; } giros[] = {
            {568, 309, true},  {1051, 241, false}, {1321, 298, true}, {1781, 240, false},
            {2041, 291, true}, {2517, 222, false}, {2771, 269, true}, {3001, 231, false},
            {3259, 281, true}, {3471, 276, false}, {3736, 320, true}, {4010, 268, false}};
        for (const auto &g : giros)
            k.giro(g.fila, g.centro, g.maximo, 40, 12, 1.5);
        // ... and no others: twelve bends from row 117 on.
        k.cerca(QStringLiteral("giros del centro promediado desde la fila 137"), ::giros(k, 137, 4203), 12, 0);
        // Counts of the original data: each within 10 % (at least 10 rows).
        const std::vector<std::vector<int>> cuenta = datos.enteras(QStringLiteral("izquierdaEnsayo.cuenta"));
        for (const auto &c : cuenta)
            k.cerca(QStringLiteral("filas de ancho %1 desde la 117").arg(c[0]), k.contarAncho(117, 4223, c[0]), c[1],
                    std::max(10.0, 0.1 * c[1]));
        int iguales = 0;
        for (int r = 0; r <= 4223; ++r)
            iguales += F::CAMINOIZQ1[r].c[0] == F::CAMINOIZQ1[r].c[2] && F::CAMINOIZQ1[r].c[1] == F::CAMINOIZQ1[r].c[3];
        k.cerca(QStringLiteral("filas con el par exterior sobre el interior"), iguales, 1185, 0.1 * 1185);
        k.cerca(QStringLiteral("mediana del ancho"), k.medianaAncho(0, 4223), 110, 0);
        QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));

        // The start row holds the left disc for x 116 to 165 (knob values 92 to 131).
        QCOMPARE(reglacamino::posiciones(F::CAMINOIZQ1[3981]), (std::pair<int, int>{116, 165}));
        QCOMPARE(reglacamino::posiciones(F::CAMINOIZQ1[96]), (std::pair<int, int>{101, 106}));
        for (int v = 0; v <= 254; ++v)
            QCOMPARE(reglacamino::discoEnCamino(F::CAMINOIZQ1[3981], reglacamino::columnaDisco(v)), v >= 92 && v <= 131);
        for (int x = 0; x <= 321; ++x) {
            QVERIFY(!reglacamino::discoEnCamino(F::CAMINOIZQ1[95], x));
            QVERIFY(!reglacamino::discoEnCamino(F::CAMINOIZQ1[87], x));
        }
    }

    void izquierdaEvaluacion()
    {
        Comprobar k{F::CAMINOIZQ2, QStringLiteral("CAMINOIZQ2")};
        datos.caminar(k, QStringLiteral("izquierdaEvaluacion"));
        k.cerradas(0, 135, true);
        k.soloEn(0, 135, {87, 88, 89, 90, 127, 128, 129, 130}, QStringLiteral("de par interior cruzado"),
                 [](const FILACAMINO &f) { return f.c[3] < f.c[2]; });
        // Shared stretch with the trial road and the repeated rows of the closed end.
        for (int r = 0; r <= 93; ++r)
            k.es(r, F::CAMINOIZQ1[r].c[0], F::CAMINOIZQ1[r].c[1], F::CAMINOIZQ1[r].c[2], F::CAMINOIZQ1[r].c[3]);
        QVERIFY(std::memcmp(F::CAMINOIZQ2[94].c, F::CAMINOIZQ1[94].c, sizeof(qint32) * 4) != 0);
        for (int r = 100; r <= 126; ++r)
            k.es(r, F::CAMINOIZQ2[r - 100].c[0], F::CAMINOIZQ2[r - 100].c[1], F::CAMINOIZQ2[r - 100].c[2], F::CAMINOIZQ2[r - 100].c[3]);
        for (int r = 127; r <= 133; ++r)
            k.es(r, F::CAMINOIZQ2[r - 40].c[0] + 31, F::CAMINOIZQ2[r - 40].c[1] + 31, F::CAMINOIZQ2[r - 40].c[2] + 31,
                 F::CAMINOIZQ2[r - 40].c[3] + 31);
        k.cada(0, 26, QStringLiteral("c2 + c3 fuera de 406..409"), [](const FILACAMINO &f, int) {
            return f.c[2] + f.c[3] >= 406 && f.c[2] + f.c[3] <= 409;
        });
        k.cada(67, 99, QStringLiteral("par exterior no simétrico en 406"), [](const FILACAMINO &f, int) { return f.c[0] + f.c[1] == 406; });
        k.cada(87, 99, QStringLiteral("par interior no simétrico en 406"), [](const FILACAMINO &f, int) { return f.c[2] + f.c[3] == 406; });
        k.es(66, F::CAMINOIZQ2[66].c[0], F::CAMINOIZQ2[66].c[1], 189, 242);
        // Opening and road.
        QCOMPARE(Comprobar::ancho(F::CAMINOIZQ2[159]), 108);
        k.pasos(136, 141, {2, 3}, {137, 138, 139, 140, 141});
        k.cada(137, 141, QStringLiteral("los bordes se separan más de 4"), [](const FILACAMINO &f, int r) {
            return std::abs(f.c[2] - F::CAMINOIZQ2[r - 1].c[2]) <= 4 && std::abs(f.c[3] - F::CAMINOIZQ2[r - 1].c[3]) <= 4;
        });
        k.pasos(141, 4223, {0, 1, 2, 3});
        k.cada(137, 159, QStringLiteral("la apertura no crece"), [](const FILACAMINO &f, int r) {
            return Comprobar::ancho(f) >= Comprobar::ancho(F::CAMINOIZQ2[r - 1]);
        });
        QCOMPARE(F::CAMINOIZQ2[136].c[2] - F::CAMINOIZQ2[136].c[0], 16);
        QCOMPARE(F::CAMINOIZQ2[145].c[2] - F::CAMINOIZQ2[145].c[0], 4);
        k.cada(160, 4223, QStringLiteral("centro fuera de 223..331"), [](const FILACAMINO &f, int) {
            return Comprobar::centro(f) >= 223 && Comprobar::centro(f) <= 331;
        });
        QCOMPARE(k.corridaMasLarga(136, 4223), (std::pair<int, int>{61, 1247}));
        k.puntosDeCurso(puntos(QStringLiteral("izquierdaEvaluacion.curso1")),
                        3);
        // The cross-section follows the slope: straight down 109 or 110 wide with the outer pair 0
        // or 1 out; at about 0.4 px a row 111 to 116 and 1 to 4 out; at about 0.5, 114 to 116 and 2
        // to 4 out.
        seccionPorPendiente(k,
                            puntos(QStringLiteral("izquierdaEvaluacion.seccion1")), clases(QStringLiteral("izquierdaEvaluacion.clases1")));
        QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));

        QCOMPARE(reglacamino::posiciones(F::CAMINOIZQ2[136]), (std::pair<int, int>{132, 137}));
        QCOMPARE(reglacamino::posiciones(F::CAMINOIZQ2[3981]), (std::pair<int, int>{95, 147}));
    }

    void derechaEnsayo()
    {
        Comprobar k{F::CAMINODER1, QStringLiteral("CAMINODER1")};
        datos.caminar(k, QStringLiteral("derechaEnsayo"));
        k.cada(0, 4223, QStringLiteral("no abierta (c0 <= c2 < c3 <= c1, 50 posiciones)"), [](const FILACAMINO &f, int) {
            return f.c[0] <= f.c[2] && f.c[2] < f.c[3] && f.c[3] <= f.c[1] && Comprobar::ancho(f) >= 108;
        });
        k.cada(0, 31, QStringLiteral("no sigue 268 - ceil(r/2), ancho 120"), [](const FILACAMINO &f, int r) {
            return f.c[2] == 268 - (r + 1) / 2 && f.c[0] == f.c[2] && f.c[3] == f.c[2] + 120 && f.c[1] - f.c[3] >= 2 && f.c[1] - f.c[3] <= 4;
        });
        k.pasos(0, 4223, {0, 1, 2, 3}, {32});
        QCOMPARE(F::CAMINODER1[32].c[2] - F::CAMINODER1[31].c[2], 4);
        k.cada(1, 216, QStringLiteral("el borde izquierdo va a la derecha"), [](const FILACAMINO &f, int r) {
            return r == 32 || f.c[2] <= F::CAMINODER1[r - 1].c[2];
        });
        k.soloEn(168, 4223, {1384, 1385, 1386, 3728, 3729}, QStringLiteral("de ancho 108"),
                 [](const FILACAMINO &f) { return Comprobar::ancho(f) == 108; });
        k.soloEn(0, 4223, {216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226, 227, 228, 229},
                 QStringLiteral("del centro mínimo 234"), [](const FILACAMINO &f) { return Comprobar::centro(f) == 234; });
        k.cada(0, 4223, QStringLiteral("centro fuera de 234..328"), [](const FILACAMINO &f, int) {
            return Comprobar::centro(f) >= 234 && Comprobar::centro(f) <= 328;
        });
        QCOMPARE(Comprobar::centro(F::CAMINODER1[0]), 328.0);
        for (int r = 168, fin = 168; r <= 3981; r = fin + 1) {
            fin = r;
            while (fin < 3981 && std::memcmp(F::CAMINODER1[fin + 1].c, F::CAMINODER1[r].c, sizeof(qint32) * 4) == 0)
                ++fin;
            if (fin - r + 1 > 18 && r != 1616)
                k.falla(QStringLiteral("%1 filas iguales desde la fila %2").arg(fin - r + 1).arg(r));
        }
        QCOMPARE(k.corridaMasLarga(168, 3981), (std::pair<int, int>{18, 1616}));
        // Below the start row: plateaus of 20 to 28 identical rows from row 4006.
        {
            int inicio = 4006;
            for (int r = 4007; r <= 4224; ++r) {
                if (r <= 4223 && std::memcmp(F::CAMINODER1[r].c, F::CAMINODER1[r - 1].c, sizeof(qint32) * 4) == 0)
                    continue;
                const int largo = r - inicio;
                if (largo >= 8 && (largo < 20 || largo > 28))
                    k.falla(QStringLiteral("meseta de %1 filas desde la fila %2").arg(largo).arg(inicio));
                inicio = r;
            }
        }
        k.puntosDeCurso(puntos(QStringLiteral("derechaEnsayo.curso1")), 3);
        k.puntosDeCurso(puntos(QStringLiteral("derechaEnsayo.curso2")),
                        3);
        // The cross-section follows the slope: straight down 108 to 111 wide with the outer pair 0
        // or 1 out; at about 0.4 px a row 111 to 113 and 1 to 4 out.
        seccionPorPendiente(k,
                            puntos(QStringLiteral("derechaEnsayo.seccion1")), clases(QStringLiteral("derechaEnsayo.clases1")));
        // Top stretch: about 0.51 px a row down to row 140 (within 25 %), slower from row 141 to 167.
        const double ritmoArriba = (Comprobar::centro(F::CAMINODER1[33]) - Comprobar::centro(F::CAMINODER1[140])) / 107;
        k.cerca(QStringLiteral("px por fila entre las filas 33 y 140"), ritmoArriba, 0.51, 0.25 * 0.51);
        const double ritmoDespues = (Comprobar::centro(F::CAMINODER1[141]) - Comprobar::centro(F::CAMINODER1[167])) / 26;
        if (!(ritmoDespues < ritmoArriba))
            k.falla(QStringLiteral("la deriva no se frena en las filas 141 a 167 (%1 px por fila)").arg(ritmoDespues));
        QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));

        QCOMPARE(reglacamino::posiciones(F::CAMINODER1[3981]), (std::pair<int, int>{119, 169}));
        QCOMPARE(reglacamino::posiciones(F::CAMINODER1[1673]), (std::pair<int, int>{101, 153}));
        for (int r = 1384; r <= 1386; ++r)
            QCOMPARE(Comprobar::ancho(F::CAMINODER1[r]) - 58, 50);
    }

    void derechaEvaluacion()
    {
        Comprobar k{F::CAMINODER2, QStringLiteral("CAMINODER2")};
        datos.caminar(k, QStringLiteral("derechaEvaluacion"));
        k.soloEn(0, 4223, {658, 659, 660, 661, 1375, 1376}, QStringLiteral("de ancho 108"),
                 [](const FILACAMINO &f) { return Comprobar::ancho(f) == 108; });
        k.cerca(QStringLiteral("mediana del ancho"), k.medianaAncho(0, 4223), 110, 0);
        k.pasos(0, 4223, {0, 1, 2, 3});
        // Flat turns: both edges still, width 110.
        const std::vector<std::vector<int>> vueltas = datos.enteras(QStringLiteral("derechaEvaluacion.vueltas"));
        for (const auto &v : vueltas)
            k.vuelta(v[0], v[1], v[2], v[3]);
        // Each leg between two turns is monotone; the leftmost and rightmost places are the turns'
        // rows alone.
        for (size_t i = 0; i <= std::size(vueltas); ++i)
            k.monotona(i == 0 ? 0 : vueltas[i - 1][1], i == std::size(vueltas) ? 4223 : vueltas[i][0]);
        std::vector<int> filas;
        for (int r = 445; r <= 456; ++r)
            filas.push_back(r);
        k.soloEn(0, 4223, filas, QStringLiteral("en el borde más a la izquierda"), [](const FILACAMINO &f) { return f.c[2] == 163; });
        filas.clear();
        for (int r = 2271; r <= 2293; ++r)
            filas.push_back(r);
        k.soloEn(0, 4223, filas, QStringLiteral("en el borde más a la derecha"), [](const FILACAMINO &f) { return f.c[3] == 389; });
        // Outer pair: the extreme inner edge of rows r - 4 to r + 5, pushed out by 0 to 2; rows 6
        // to 10 and 19 to 23 alone have column 1 on column 3 inside that extent.
        const std::vector<int> dentro = {6, 7, 8, 9, 10, 19, 20, 21, 22, 23};
        for (int r = 0; r <= 4223; ++r) {
            int mn = 100000, mx = -100000;
            for (int q = std::max(0, r - 4); q <= std::min(4223, r + 5); ++q) {
                mn = std::min(mn, F::CAMINODER2[q].c[2]);
                mx = std::max(mx, F::CAMINODER2[q].c[3]);
            }
            const FILACAMINO &f = F::CAMINODER2[r];
            const bool excepcion = std::find(dentro.begin(), dentro.end(), r) != dentro.end();
            if (mn - f.c[0] < 0 || mn - f.c[0] > 2)
                k.falla(QStringLiteral("fila %1 %2: columna 0 no sigue la regla de diez filas (mínimo %3)").arg(r).arg(Comprobar::fila(f)).arg(mn));
            if (excepcion ? (f.c[1] != f.c[3] || mx == f.c[3]) : (f.c[1] - mx < 0 || f.c[1] - mx > 2))
                k.falla(QStringLiteral("fila %1 %2: columna 1 no sigue la regla de diez filas (máximo %3)").arg(r).arg(Comprobar::fila(f)).arg(mx));
        }
        // Rate of each stretch's straight middle part, rows per pixel within 25 %.
        const struct { int desde, hasta; double filasPorPixel; } tramos[] = {
            {0, 182, 12.8},    {193, 445, 3.1},   {456, 673, 6.8},   {681, 889, 12.5},  {911, 1154, 3.8},
            {1168, 1389, 7.0}, {1400, 1635, 3.2}, {1649, 1862, 2.15}, {1870, 2111, 2.2}, {2111, 2271, 44},
            {2293, 2549, 2.13}, {2561, 2786, 2.46}, {2800, 3027, 3.2}, {3038, 3261, 10.8}, {3274, 3502, 5.4},
            {3514, 3751, 6.1}, {3765, 3993, 7.8}, {3998, 4223, 7.2}};
        for (const auto &tr : tramos) {
            const int a = tr.desde + (tr.hasta - tr.desde) / 4, b = tr.hasta - (tr.hasta - tr.desde) / 4;
            const double mov = std::fabs(Comprobar::centro(F::CAMINODER2[b]) - Comprobar::centro(F::CAMINODER2[a]));
            k.cerca(QStringLiteral("filas por pixel entre %1 y %2").arg(tr.desde).arg(tr.hasta), (b - a) / mov,
                    tr.filasPorPixel, 0.25 * tr.filasPorPixel);
            // Width by slant over the same middle part.
            const int lo = tr.filasPorPixel >= 5 ? 109 : (tr.filasPorPixel >= 3 ? 110 : 113);
            k.anchoEn(a, b, lo, tr.filasPorPixel >= 5 ? 111 : (tr.filasPorPixel >= 3 ? 112 : 116));
        }
        // How far the outer pair is pushed out, by how far the road edge moves over the ten rows:
        // 0 bar a score of rows with 1 where it moves at most 1; mostly 0 where it moves 2 or 3;
        // mostly 1 and sometimes 2 where it moves 4 or 5.
        {
            int empuje[6][3] = {};
            for (int r = 0; r <= 4223; ++r) {
                const int a = std::max(0, r - 4), b = std::min(4223, r + 5);
                int mn = 100000, mx = -100000;
                for (int q = a; q <= b; ++q) {
                    mn = std::min(mn, F::CAMINODER2[q].c[2]);
                    mx = std::max(mx, F::CAMINODER2[q].c[3]);
                }
                const FILACAMINO &f = F::CAMINODER2[r];
                const int m[2] = {std::abs(F::CAMINODER2[b].c[2] - F::CAMINODER2[a].c[2]),
                                  std::abs(F::CAMINODER2[b].c[3] - F::CAMINODER2[a].c[3])};
                const int e[2] = {mn - f.c[0], f.c[1] - mx};
                for (int lado = 0; lado < 2; ++lado)
                    if (m[lado] <= 5 && e[lado] >= 0 && e[lado] <= 2)
                        ++empuje[m[lado]][e[lado]];
            }
            k.cerca(QStringLiteral("filas empujadas 1 donde el borde se mueve 0 o 1"), empuje[0][1] + empuje[1][1], 20, 10);
            k.cerca(QStringLiteral("filas empujadas 2 donde el borde se mueve 0 o 1"), empuje[0][2] + empuje[1][2], 0, 0);
            const int a23 = empuje[2][0] + empuje[3][0], n23 = a23 + empuje[2][1] + empuje[3][1] + empuje[2][2] + empuje[3][2];
            const int b45 = empuje[4][1] + empuje[5][1], c45 = empuje[4][2] + empuje[5][2];
            const int n45 = b45 + c45 + empuje[4][0] + empuje[5][0];
            if (2 * a23 <= n23)
                k.falla(QStringLiteral("donde el borde se mueve 2 o 3, empuje 0 en %1 de %2 filas").arg(a23).arg(n23));
            if (2 * b45 <= n45 || c45 == 0)
                k.falla(QStringLiteral("donde el borde se mueve 4 o 5, empuje 1 en %1 y 2 en %2 de %3 filas").arg(b45).arg(c45).arg(n45));
        }
        QVERIFY2(k.fallas.isEmpty(), qPrintable(lista(k.fallas)));

        // Row 3981: the right disc is on the road for x 90 to 141, off at 89 and 142.
        QCOMPARE(reglacamino::posiciones(F::CAMINODER2[3981]), (std::pair<int, int>{90, 141}));
    }
};

QTEST_GUILESS_MAIN(TstCaminosFinos)
#include "tst_caminosfinos.moc"

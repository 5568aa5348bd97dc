#pragma once
// Checkpoints of the road-table tests, read from a plain line-based file (data/*.txt): a line
// "[name]" opens a section, "#" starts a comment, and every other line is either one row of
// numbers separated by blanks or one check: a kind, its arguments and, between double quotes at
// the end, the failure text when the kind's own would not tell enough. Numbers are read in the
// C locale, whatever the station's.
//
// Arguments of a check: a measure of a row (c0, c1, c2, c3; ancho = c3 - c2, exterior = c1 - c0,
// centro = (c2 + c3) / 2, medio = (c0 + c1) / 2, izq = c2 - c0, der = c1 - c3, bordes = the
// larger of |izq| and |der|, suma = c2 + c3, sumaExt = c0 + c1), numbers ("*" for no bound), rows ("a..b" or one row) and lists of rows
// and stretches, a "/" between two lists. The kinds every table shares (recorrer):
//   entre M filas lo hi           every row's M within lo..hi
//   vale M filas v...             every row's M one of the values
//   alterna M filas v...          the rows' M takes the values in turn
//   maximo M filas v...           the largest M over the rows is one of the values
//   solo M lo hi filas / lista    of those rows exactly the listed ones have M within lo..hi
//   dentro M lo hi filas / lista  of those rows only listed ones have M within lo..hi
//   alguna M lo hi filas          at least one of the rows has M within lo..hi
//   mayoria M lo hi filas         more than half of the rows have M within lo..hi
//   cuenta M lo hi filas n tol    the rows with M within lo..hi number n, within tol
//   mediana M filas v             the median of M over the rows is v
//   pasos filas columnas / lista  the columns move by at most 1 a row but into the listed rows
//   ordenado filas estricto|laxo  c0 <= c2 < c3 <= c1 (laxo: c2 <= c3 not asked)
//   cerradas filas si|no          the rows admit no disc position (si) or admit one (no)
//   posiciones fila x0 x1         the disc stands on the row from column x0 to x1
//   sinDisco lista                no disc column stands on the listed rows
//   diferencia M filas lo hi      each row's M less the row before's within lo..hi
//   salto fila columna d          the column moves by d from the row before into the row
//   sube filas v tol              the centre moves by v from the first row to the last, within tol
//   pendiente filas v parte       its mean move a row is v, within that share of |v|
//   frente T d filas lo0 hi0 .. lo3 hi3  each row's column c less that of table T's row d rows
//                                 further on within lo_c..hi_c (T: a name of tablas)
//   difiere T d filas             no row equals table T's row d rows further on
// A test adds kinds of its own (its algorithmic checks) and reads their numbers the same way.
#include "comprobarcaminos.h"
#include "roads/reglacamino.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <vector>

namespace klov::testing {

// One check line of a data file.
struct Comprobacion {
    QString donde; // file:line
    QString tipo;
    QStringList args;
    QString texto; // the failure text the line gives, or empty
};

// The arguments of one check, read in order; a malformed line is a fault of the data, and stops
// the test with its place in the file.
class Argumentos {
public:
    explicit Argumentos(const Comprobacion &c) : c(c) {}

    const Comprobacion &linea() const { return c; }
    bool hay() const { return i < c.args.size() && c.args[i] != QLatin1String("/"); }
    bool quedan() const { return i < c.args.size(); }
    // The failure text of the line, or the kind's own.
    QString texto(const QString &propio) const { return c.texto.isEmpty() ? propio : c.texto; }

    QString palabra() { return siguiente(); }
    // The "/" between two lists.
    void barra()
    {
        if (i >= c.args.size() || c.args[i] != QLatin1String("/"))
            falta(QStringLiteral("falta \"/\""));
        ++i;
    }
    double numero()
    {
        const QString s = siguiente();
        if (s == QLatin1String("*"))
            return std::numeric_limits<double>::quiet_NaN();
        bool ok = false;
        const double v = QLocale::c().toDouble(s, &ok);
        if (!ok)
            falta(QStringLiteral("no es un número: ") + s);
        return v;
    }
    int entero() { return static_cast<int>(numero()); }
    // The numbers up to the next "/" or the end, and as the failure texts give them.
    std::vector<double> valores(QStringList &texto)
    {
        std::vector<double> v;
        while (hay()) {
            v.push_back(numero());
            texto << QString::number(v.back());
        }
        return v;
    }
    // "a..b" or "a".
    std::pair<int, int> filas()
    {
        const QString s = siguiente();
        const qsizetype p = s.indexOf(QLatin1String(".."));
        bool ok1 = false, ok2 = true;
        const int a = (p < 0 ? s : s.left(p)).toInt(&ok1);
        const int b = p < 0 ? a : s.mid(p + 2).toInt(&ok2);
        if (!ok1 || !ok2 || b < a)
            falta(QStringLiteral("no son filas: ") + s);
        return {a, b};
    }
    // Rows and stretches up to the next "/" (which it passes) or the end.
    std::vector<int> lista()
    {
        std::vector<int> v;
        while (hay()) {
            const auto [a, b] = filas();
            for (int r = a; r <= b; ++r)
                v.push_back(r);
        }
        if (i < c.args.size())
            ++i;
        return v;
    }
    void fin() const
    {
        if (i < c.args.size())
            falta(QStringLiteral("sobra ") + c.args.mid(i).join(QLatin1Char(' ')));
    }
    [[noreturn]] void falta(const QString &que) const
    {
        qFatal("%s: %s %s: %s", qPrintable(c.donde), qPrintable(c.tipo), qPrintable(c.args.join(QLatin1Char(' '))), qPrintable(que));
    }

private:
    QString siguiente()
    {
        if (!hay())
            falta(QStringLiteral("faltan argumentos"));
        return c.args[i++];
    }
    const Comprobacion &c;
    qsizetype i = 0;
};

// Rows as the failure texts give them ("3, 7 a 9").
inline QString listaTexto(const std::vector<int> &v)
{
    QStringList s;
    for (size_t i = 0; i < v.size();) {
        size_t j = i;
        while (j + 1 < v.size() && v[j + 1] == v[j] + 1)
            ++j;
        s << (i == j ? QString::number(v[i]) : QStringLiteral("%1 a %2").arg(v[i]).arg(v[j]));
        i = j + 1;
    }
    return s.join(QStringLiteral(", "));
}

// A measure of a row, by its name in the data.
struct Medida {
    QString nombre;
    double (*de)(const FILACAMINO &);
};
inline Medida medida(Argumentos &a)
{
    static const QMap<QString, Medida> todas = {
        {QStringLiteral("c0"), {QStringLiteral("columna 0"), [](const FILACAMINO &f) { return double(f.c[0]); }}},
        {QStringLiteral("c1"), {QStringLiteral("columna 1"), [](const FILACAMINO &f) { return double(f.c[1]); }}},
        {QStringLiteral("c2"), {QStringLiteral("columna 2"), [](const FILACAMINO &f) { return double(f.c[2]); }}},
        {QStringLiteral("c3"), {QStringLiteral("columna 3"), [](const FILACAMINO &f) { return double(f.c[3]); }}},
        {QStringLiteral("ancho"), {QStringLiteral("ancho"), [](const FILACAMINO &f) { return double(f.c[3] - f.c[2]); }}},
        {QStringLiteral("exterior"), {QStringLiteral("ancho exterior"), [](const FILACAMINO &f) { return double(f.c[1] - f.c[0]); }}},
        {QStringLiteral("centro"), {QStringLiteral("centro"), [](const FILACAMINO &f) { return (f.c[2] + f.c[3]) / 2.0; }}},
        {QStringLiteral("medio"), {QStringLiteral("medio del par exterior"), [](const FILACAMINO &f) { return (f.c[0] + f.c[1]) / 2.0; }}},
        {QStringLiteral("izq"), {QStringLiteral("borde izquierdo"), [](const FILACAMINO &f) { return double(f.c[2] - f.c[0]); }}},
        {QStringLiteral("der"), {QStringLiteral("borde derecho"), [](const FILACAMINO &f) { return double(f.c[1] - f.c[3]); }}},
        {QStringLiteral("bordes"), {QStringLiteral("mayor borde"), [](const FILACAMINO &f) { return double(std::max(std::abs(f.c[2] - f.c[0]), std::abs(f.c[1] - f.c[3]))); }}},
        {QStringLiteral("suma"), {QStringLiteral("c2 + c3"), [](const FILACAMINO &f) { return double(f.c[2] + f.c[3]); }}},
        {QStringLiteral("sumaExt"), {QStringLiteral("c0 + c1"), [](const FILACAMINO &f) { return double(f.c[0] + f.c[1]); }}},
    };
    const QString n = a.palabra();
    const auto it = todas.constFind(n);
    if (it == todas.constEnd())
        a.falta(QStringLiteral("no es una medida: ") + n);
    return *it;
}

// lo..hi, either end open ("*").
struct Intervalo {
    double lo, hi;
    bool contiene(double v) const { return !(v < lo) && !(v > hi); }
    QString texto() const
    {
        const auto n = [](double v) { return std::isnan(v) ? QStringLiteral("*") : QString::number(v); };
        return lo == hi ? n(lo) : n(lo) + QStringLiteral("..") + n(hi);
    }
};
inline Intervalo intervalo(Argumentos &a)
{
    const double lo = a.numero(), hi = a.numero();
    return {lo, hi};
}

class DatosCaminos {
public:
    bool leer(const QString &ruta)
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            error = QStringLiteral("no se puede leer ") + ruta;
            return false;
        }
        const QLocale c = QLocale::c();
        QString seccion;
        int linea = 0;
        while (!f.atEnd()) {
            ++linea;
            QString s = QString::fromUtf8(f.readLine());
            const int comentario = s.indexOf(QLatin1Char('#'));
            if (comentario >= 0)
                s.truncate(comentario);
            s = s.trimmed();
            if (s.isEmpty())
                continue;
            if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']'))) {
                seccion = s.mid(1, s.size() - 2);
                if (secciones.contains(seccion)) {
                    error = QStringLiteral("%1:%2: sección repetida %3").arg(ruta).arg(linea).arg(seccion);
                    return false;
                }
                secciones.insert(seccion, {});
                continue;
            }
            if (seccion.isEmpty()) {
                error = QStringLiteral("%1:%2: fila fuera de una sección").arg(ruta).arg(linea);
                return false;
            }
            if (s.front().isLetter()) {
                Comprobacion k{QStringLiteral("%1:%2").arg(ruta).arg(linea), {}, {}, {}};
                const qsizetype comilla = s.indexOf(QLatin1Char('"'));
                if (comilla >= 0) {
                    if (!s.endsWith(QLatin1Char('"')) || s.size() - comilla < 2) {
                        error = QStringLiteral("%1:%2: texto sin cerrar").arg(ruta).arg(linea);
                        return false;
                    }
                    k.texto = s.mid(comilla + 1, s.size() - comilla - 2);
                    s.truncate(comilla);
                }
                k.args = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                k.tipo = k.args.takeFirst();
                comprobaciones[seccion].push_back(k);
                continue;
            }
            std::vector<double> fila;
            for (const QString &x : s.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                fila.push_back(c.toDouble(x, &ok));
                if (!ok) {
                    error = QStringLiteral("%1:%2: no es un número: %3").arg(ruta).arg(linea).arg(x);
                    return false;
                }
            }
            secciones[seccion].push_back(fila);
        }
        return true;
    }

    // The rows of a section (a missing section is a fault of the data, and stops the test).
    const std::vector<std::vector<double>> &filas(const QString &nombre) const
    {
        const auto it = secciones.constFind(nombre);
        if (it == secciones.constEnd())
            qFatal("sección %s no está en los datos de los caminos", qPrintable(nombre));
        return *it;
    }
    std::vector<std::vector<int>> enteras(const QString &nombre) const
    {
        std::vector<std::vector<int>> v;
        for (const std::vector<double> &f : filas(nombre))
            v.emplace_back(f.begin(), f.end());
        return v;
    }
    // A section of one row, or of one number per row, as one list.
    std::vector<double> lista(const QString &nombre) const
    {
        std::vector<double> v;
        for (const std::vector<double> &f : filas(nombre))
            v.insert(v.end(), f.begin(), f.end());
        return v;
    }
    std::vector<int> listaEntera(const QString &nombre) const
    {
        const std::vector<double> v = lista(nombre);
        return {v.begin(), v.end()};
    }

    bool tiene(const QString &nombre) const { return secciones.contains(nombre); }

    // The rows and stretches a table's description gives, checked section by section: each
    // section <name>.<check> holds the arguments of one call of that check of Comprobar per line,
    // in its order ("es": r c0 c1 c2 c3; "son", "meseta": a b c0 c1 c2 c3; "interior": r c2 c3;
    // "vuelta": a b c2 c3; "enRango": a b column lo hi; "anchoEn": a b lo hi; "margenes": a b lo0
    // hi0 lo1 hi1; "movimiento": a b rows limit; "corridasIguales": a b rows).
    void caminar(Comprobar &k, const QString &nombre) const
    {
        const auto cada = [&](const char *comprobacion, size_t n, const std::function<void(const std::vector<double> &)> &hacer) {
            const QString s = nombre + QLatin1Char('.') + QLatin1String(comprobacion);
            if (!tiene(s))
                return;
            for (const std::vector<double> &f : filas(s)) {
                if (f.size() != n)
                    qFatal("sección %s: una fila de %d números, no de %d", qPrintable(s), int(f.size()), int(n));
                hacer(f);
            }
        };
        const auto e = [](double v) { return static_cast<int>(v); };
        cada("es", 5, [&](const auto &f) { k.es(e(f[0]), e(f[1]), e(f[2]), e(f[3]), e(f[4])); });
        cada("son", 6, [&](const auto &f) { k.son(e(f[0]), e(f[1]), e(f[2]), e(f[3]), e(f[4]), e(f[5])); });
        cada("meseta", 6, [&](const auto &f) { k.meseta(e(f[0]), e(f[1]), e(f[2]), e(f[3]), e(f[4]), e(f[5])); });
        cada("interior", 3, [&](const auto &f) { k.interior(e(f[0]), e(f[1]), e(f[2])); });
        cada("vuelta", 4, [&](const auto &f) { k.vuelta(e(f[0]), e(f[1]), e(f[2]), e(f[3])); });
        cada("enRango", 5, [&](const auto &f) { k.enRango(e(f[0]), e(f[1]), e(f[2]), e(f[3]), e(f[4])); });
        cada("anchoEn", 4, [&](const auto &f) { k.anchoEn(e(f[0]), e(f[1]), e(f[2]), e(f[3])); });
        cada("margenes", 6, [&](const auto &f) { k.margenes(e(f[0]), e(f[1]), e(f[2]), e(f[3]), e(f[4]), e(f[5])); });
        cada("movimiento", 4, [&](const auto &f) { k.movimiento(e(f[0]), e(f[1]), e(f[2]), f[3]); });
        cada("corridasIguales", 3, [&](const auto &f) { k.corridasIguales(e(f[0]), e(f[1]), e(f[2])); });
    }

    // The tables the checks name (frente, difiere), by name: IZQ1, IZQ2, DER1, DER2.
    QMap<QString, const FILACAMINO *> tablas;
    void nombrar(const FILACAMINO *izq1, const FILACAMINO *izq2, const FILACAMINO *der1, const FILACAMINO *der2)
    {
        tablas = {{QStringLiteral("IZQ1"), izq1}, {QStringLiteral("IZQ2"), izq2}, {QStringLiteral("DER1"), der1}, {QStringLiteral("DER2"), der2}};
    }
    const FILACAMINO *tabla(Argumentos &a, const QString &n) const
    {
        const auto it = tablas.constFind(n);
        if (it == tablas.constEnd())
            a.falta(QStringLiteral("no es una tabla: ") + n);
        return *it;
    }

    // The kinds a test adds to the shared ones of recorrer.
    using Tipos = QMap<QString, std::function<void(Comprobar &, Argumentos &)>>;

    // The checks of the section nombre, line by line (and first, as caminar does, the sections
    // <nombre>.<check>).
    void recorrer(Comprobar &k, const QString &nombre, const Tipos &propios = {}) const
    {
        caminar(k, nombre);
        for (const Comprobacion &c : comprobaciones.value(nombre)) {
            Argumentos a(c);
            const auto propio = propios.constFind(c.tipo);
            if (propio != propios.constEnd())
                (*propio)(k, a);
            else
                comun(k, a);
            a.fin();
        }
    }

    // The faults the checks of the section find in table t (named tabla in their lines).
    QStringList revisar(const FILACAMINO *t, const QString &tabla, const QString &nombre, const Tipos &propios) const
    {
        Comprobar k{t, tabla};
        recorrer(k, nombre, propios);
        return k.fallas;
    }

    // The check lines of a section (for a test that walks them itself).
    std::vector<Comprobacion> lineas(const QString &nombre) const { return comprobaciones.value(nombre); }

    QString error;

private:
    static QString filasTexto(std::pair<int, int> f)
    {
        return f.first == f.second ? QStringLiteral("la fila %1").arg(f.first) : QStringLiteral("las filas %1 a %2").arg(f.first).arg(f.second);
    }
    void comun(Comprobar &k, Argumentos &a) const
    {
        const QString &tipo = a.linea().tipo;
        if (tipo == QLatin1String("entre")) {
            const Medida m = medida(a);
            const auto [d, h] = a.filas();
            const Intervalo i = intervalo(a);
            k.cada(d, h, a.texto(QStringLiteral("%1 fuera de %2").arg(m.nombre, i.texto())),
                   [&](const FILACAMINO &f, int) { return i.contiene(m.de(f)); });
        } else if (tipo == QLatin1String("vale")) {
            const Medida m = medida(a);
            const auto [d, h] = a.filas();
            QStringList t;
            const std::vector<double> v = a.valores(t);
            k.cada(d, h, a.texto(QStringLiteral("%1 no es %2").arg(m.nombre, t.join(QStringLiteral(" ni ")))),
                   [&](const FILACAMINO &f, int) { return std::find(v.begin(), v.end(), m.de(f)) != v.end(); });
        } else if (tipo == QLatin1String("alterna") || tipo == QLatin1String("maximo")) {
            const Medida m = medida(a);
            const auto [d, h] = a.filas();
            QStringList t;
            const std::vector<double> v = a.valores(t);
            if (tipo == QLatin1String("alterna")) {
                k.cada(d, h, a.texto(QStringLiteral("%1 no va %2 por turno").arg(m.nombre, t.join(QStringLiteral(", ")))),
                       [&](const FILACAMINO &f, int r) { return m.de(f) == v[size_t(r - d) % v.size()]; });
            } else {
                double mayor = m.de(k.t[d]);
                for (int r = d; r <= h; ++r)
                    mayor = std::max(mayor, m.de(k.t[r]));
                if (std::find(v.begin(), v.end(), mayor) == v.end())
                    k.falla(a.texto(QStringLiteral("el %1 de %2 llega a %3, no a %4").arg(m.nombre, filasTexto({d, h})).arg(mayor).arg(t.join(QStringLiteral(" ni ")))));
            }
        } else if (tipo == QLatin1String("solo") || tipo == QLatin1String("dentro")) {
            const Medida m = medida(a);
            const Intervalo i = intervalo(a);
            const auto [d, h] = a.filas();
            a.barra();
            const std::vector<int> l = a.lista();
            const auto p = [&](const FILACAMINO &f) { return i.contiene(m.de(f)); };
            if (tipo == QLatin1String("solo"))
                k.soloEn(d, h, l, a.texto(QStringLiteral("de %1 %2").arg(m.nombre, i.texto())), p);
            else
                k.cada(d, h, a.texto(QStringLiteral("%1 %2 fuera de las filas %3").arg(m.nombre, i.texto(), listaTexto(l))),
                       [&](const FILACAMINO &f, int r) { return !p(f) || std::find(l.begin(), l.end(), r) != l.end(); });
        } else if (tipo == QLatin1String("mayoria") || tipo == QLatin1String("cuenta") || tipo == QLatin1String("alguna")) {
            const Medida m = medida(a);
            const Intervalo i = intervalo(a);
            const auto [d, h] = a.filas();
            int n = 0;
            for (int r = d; r <= h; ++r)
                n += i.contiene(m.de(k.t[r])) ? 1 : 0;
            const QString que = a.texto(QStringLiteral("%1 %2").arg(m.nombre, i.texto()));
            if (tipo == QLatin1String("alguna")) {
                if (n == 0)
                    k.falla(QStringLiteral("ninguna de %1 con %2").arg(filasTexto({d, h}), que));
            } else if (tipo == QLatin1String("mayoria")) {
                if (2 * n <= h - d + 1)
                    k.falla(QStringLiteral("%1 en %2 de las filas %3 a %4, no en la mayoría").arg(que).arg(n).arg(d).arg(h));
            } else {
                const double esperado = a.numero(), tolerancia = a.numero();
                k.cerca(QStringLiteral("las filas de %1 en %2").arg(que, filasTexto({d, h})), n, esperado, tolerancia);
            }
        } else if (tipo == QLatin1String("mediana")) {
            const Medida m = medida(a);
            const auto [d, h] = a.filas();
            std::vector<double> v;
            for (int r = d; r <= h; ++r)
                v.push_back(m.de(k.t[r]));
            std::sort(v.begin(), v.end());
            const size_t n = v.size();
            k.cerca(a.texto(QStringLiteral("la mediana del %1 de %2").arg(m.nombre, filasTexto({d, h}))),
                    n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0, a.numero(), 0);
        } else if (tipo == QLatin1String("pasos")) {
            const auto [d, h] = a.filas();
            const std::vector<int> columnas = a.lista();
            k.pasos(d, h, columnas, a.hay() ? a.lista() : std::vector<int>{});
        } else if (tipo == QLatin1String("frente")) {
            const QString nombre = a.palabra();
            const FILACAMINO *o = tabla(a, nombre);
            const int desp = a.entero();
            const auto [d, h] = a.filas();
            Intervalo i[4];
            for (auto &x : i)
                x = intervalo(a);
            for (int r = d; r <= h; ++r) {
                bool ok = true;
                for (int c = 0; c < 4; ++c)
                    ok = ok && i[c].contiene(k.t[r].c[c] - o[r + desp].c[c]);
                if (!ok)
                    k.falla(QStringLiteral("fila %1 %2 frente a la fila %3 %4 de %5: %6")
                                .arg(r).arg(Comprobar::fila(k.t[r])).arg(r + desp).arg(Comprobar::fila(o[r + desp]))
                                .arg(nombre, a.texto(QStringLiteral("diferencias fuera de %1 / %2 / %3 / %4").arg(i[0].texto(), i[1].texto(), i[2].texto(), i[3].texto()))));
            }
        } else if (tipo == QLatin1String("difiere")) {
            const QString nombre = a.palabra();
            const FILACAMINO *o = tabla(a, nombre);
            const int desp = a.entero();
            const auto [d, h] = a.filas();
            for (int r = d; r <= h; ++r)
                if (std::equal(k.t[r].c, k.t[r].c + 4, o[r + desp].c))
                    k.falla(QStringLiteral("fila %1 %2: igual a la fila %3 de %4").arg(r).arg(Comprobar::fila(k.t[r])).arg(r + desp).arg(nombre));
        } else if (tipo == QLatin1String("salto")) {
            const int r = a.entero(), c = a.entero(), d = a.entero();
            if (k.t[r].c[c] - k.t[r - 1].c[c] != d)
                k.falla(QStringLiteral("fila %1 %2: la columna %3 no se mueve %4 desde la fila anterior %5").arg(r).arg(Comprobar::fila(k.t[r])).arg(c).arg(d).arg(Comprobar::fila(k.t[r - 1])));
        } else if (tipo == QLatin1String("diferencia")) {
            const Medida m = medida(a);
            const auto [d, h] = a.filas();
            const Intervalo i = intervalo(a);
            k.cada(d, h, a.texto(QStringLiteral("el paso del %1 desde la fila anterior fuera de %2").arg(m.nombre, i.texto())),
                   [&](const FILACAMINO &f, int r) { return i.contiene(m.de(f) - m.de(k.t[r - 1])); });
        } else if (tipo == QLatin1String("sube")) {
            const auto [d, h] = a.filas();
            const double v = a.numero(), tol = a.numero();
            k.cerca(a.texto(QStringLiteral("el cambio del centro de la fila %1 a la %2").arg(d).arg(h)), Comprobar::centro(k.t[h]) - Comprobar::centro(k.t[d]), v, tol);
        } else if (tipo == QLatin1String("pendiente")) {
            const auto [d, h] = a.filas();
            const double v = a.numero(), parte = a.numero();
            k.cerca(a.texto(QStringLiteral("la pendiente media de las filas %1 a %2").arg(d).arg(h)),
                    (Comprobar::centro(k.t[h]) - Comprobar::centro(k.t[d])) / (h - d), v, std::fabs(v) * parte);
        } else if (tipo == QLatin1String("ordenado")) {
            const auto [d, h] = a.filas();
            const QString como = a.palabra();
            if (como != QLatin1String("estricto") && como != QLatin1String("laxo"))
                a.falta(QStringLiteral("ni estricto ni laxo: ") + como);
            const bool estricto = como == QLatin1String("estricto");
            k.cada(d, h, a.texto(QStringLiteral("no cumple c0 <= c2 < c3 <= c1")), [&](const FILACAMINO &f, int) {
                return f.c[0] <= f.c[2] && (estricto ? f.c[2] < f.c[3] : true) && f.c[3] <= f.c[1];
            });
        } else if (tipo == QLatin1String("cerradas")) {
            const auto [d, h] = a.filas();
            const QString si = a.palabra();
            if (si != QLatin1String("si") && si != QLatin1String("no"))
                a.falta(QStringLiteral("ni si ni no: ") + si);
            k.cerradas(d, h, si == QLatin1String("si"));
        } else if (tipo == QLatin1String("posiciones")) {
            const int r = a.entero(), x0 = a.entero(), x1 = a.entero();
            const std::pair<int, int> p = reglacamino::posiciones(k.t[r]);
            if (p != std::pair<int, int>{x0, x1})
                k.falla(a.texto(QStringLiteral("fila %1 %2: el disco está de x = %3 a %4, se esperaba de %5 a %6")
                                    .arg(r).arg(Comprobar::fila(k.t[r])).arg(p.first).arg(p.second).arg(x0).arg(x1)));
        } else if (tipo == QLatin1String("sinDisco")) {
            for (int r : a.lista())
                for (int x = 0; x <= 321; ++x)
                    if (reglacamino::discoEnCamino(k.t[r], x))
                        k.falla(a.texto(QStringLiteral("fila %1 %2: el disco cabe en x = %3").arg(r).arg(Comprobar::fila(k.t[r])).arg(x)));
        } else {
            a.falta(QStringLiteral("tipo desconocido"));
        }
    }

    QMap<QString, std::vector<std::vector<double>>> secciones;
    QMap<QString, std::vector<Comprobacion>> comprobaciones;
};

} // namespace klov::testing

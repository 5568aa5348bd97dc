#pragma once
// Checkpoints of the road-table tests, read from a plain line-based file (data/*.txt): a line
// "[name]" opens a section, every other line is one row of numbers separated by blanks, and
// "#" starts a comment. Numbers are read in the C locale, whatever the station's.
#include "comprobarcaminos.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace klov::testing {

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

    QString error;

private:
    QMap<QString, std::vector<std::vector<double>>> secciones;
};

} // namespace klov::testing

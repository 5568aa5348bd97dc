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

    // The rows a table's description gives, checked row by row: section <name>.es holds rows
    // "r c0 c1 c2 c3" (row r exactly), <name>.son "a b c0 c1 c2 c3" (rows a to b), <name>.meseta
    // the same for a run that holds exactly rows a to b.
    void caminar(Comprobar &k, const QString &nombre) const
    {
        if (tiene(nombre + QStringLiteral(".es")))
            for (const std::vector<int> &f : enteras(nombre + QStringLiteral(".es")))
                k.es(f.at(0), f.at(1), f.at(2), f.at(3), f.at(4));
        if (tiene(nombre + QStringLiteral(".son")))
            for (const std::vector<int> &f : enteras(nombre + QStringLiteral(".son")))
                k.son(f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5));
        if (tiene(nombre + QStringLiteral(".meseta")))
            for (const std::vector<int> &f : enteras(nombre + QStringLiteral(".meseta")))
                k.meseta(f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5));
    }

    QString error;

private:
    QMap<QString, std::vector<std::vector<double>>> secciones;
};

} // namespace klov::testing

/*
 * Treats the exam-progress file as a fixed-length list of lines and turns that list into an
 * Estado. Reading goes through leer(), splitLines() and fitted(), then estadoDe() picks values by
 * position; the functions that change lines end in escribir(). Nothing is cached between calls, so
 * a later read sees the last write. Apart from escribir() and crearSiNoExiste(), the writers
 * return false and leave the disk alone while the file is missing, so crearSiNoExiste() has to
 * come first for progress to be recorded.
 */
#include "core/settpru.h"

#include "platform/paths.h"
#include "core/mdiprincipal.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace klov::settpru {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Callers index the result without checks, relying on exactly kLineas entries.
QStringList fitted(QStringList lines)
{
    while (lines.size() < kLineas)
        lines << QString();
    if (lines.size() > kLineas)
        lines = lines.mid(0, kLineas);
    return lines;
}

// Lines of a text: a break is CR, LF or CR LF; a text ending in a break has no empty last line.
QStringList splitLines(const QString &text)
{
    // "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", an empty line and "b", so positions are
    // preserved.
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

} // namespace

// toStdString() encodes as UTF-8, which texto() relies on to decode what().
ErrorSettpru::ErrorSettpru(const QString &texto) : std::runtime_error(texto.toStdString()) {}

QString ruta()
{
    return programPath(QStringLiteral("settpru"));
}

bool existe()
{
    return QFileInfo(ruta()).isFile();
}

QStringList leer()
{
    QFile file(ruta());
    if (!file.exists())
        return fitted({});
    if (!file.open(QIODevice::ReadOnly))
        throw ErrorSettpru(QStringLiteral("No se pudo leer el archivo %1: %2")
                               .arg(file.fileName(), file.errorString()));
    return fitted(splitLines(QString::fromUtf8(file.readAll())));
}

void escribir(const QStringList &lineas)
{
    QByteArray content;
    for (QString line : fitted(lineas)) {
        // The pair goes first, so CR LF becomes one blank instead of two. A break left inside a
        // value would shift all the lines after it.
        line.replace(QLatin1String("\r\n"), QLatin1String(" "));
        line.replace(QLatin1Char('\r'), QLatin1Char(' '));
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        content += line.toUtf8();
        content += '\n';
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failure
    // before that keeps the previous content.
    QSaveFile file(ruta());
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw ErrorSettpru(QStringLiteral("No se pudo escribir el archivo %1: %2")
                               .arg(ruta(), file.errorString()));
}

QStringList lineasIniciales()
{
    QStringList lines;
    // Starts in the closed state, so a fresh file isn't taken for an open exam.
    lines << QStringLiteral("1") << QString() << QString() << QString();
    for (int i = 0; i < 16; ++i)
        lines << QStringLiteral("0");
    lines << QString();
    return lines;
}

bool crearSiNoExiste()
{
    if (existe())
        return false;
    escribir(lineasIniciales());
    return true;
}

bool fijarLinea(int linea, const QString &valor)
{
    if (!existe())
        return false;
    QStringList lines = leer();
    // An index outside the range changes no value, yet the file is still rewritten and the result
    // is true.
    if (linea >= 0 && linea < kLineas)
        lines[linea] = valor;
    escribir(lines);
    return true;
}

bool marcarPruebaHecha(int prueba)
{
    if (prueba < 0 || prueba >= kPruebas)
        return false;
    return fijarLinea(lineaHecha(prueba), QStringLiteral("1"));
}

bool marcarExamenCerrado()
{
    return fijarLinea(kLineaEstado, QStringLiteral("1"));
}

bool marcarRepeticion(const std::array<bool, kPruebas> &repetir)
{
    // Checked first because leer() accepts a missing file and escribir() would then create one.
    if (!existe())
        return false;
    QStringList lines = leer();
    for (int k = 0; k < kPruebas; ++k) {
        if (!repetir[k])
            continue;
        lines[lineaElegida(k)] = QStringLiteral("1");
        lines[lineaHecha(k)] = QStringLiteral("0");
    }
    lines[kLineaRepeticion] = QStringLiteral("1");
    escribir(lines);
    return true;
}

bool Estado::algunaPendiente() const
{
    for (int k = 0; k < kPruebas; ++k)
        if (pendiente(k))
            return true;
    return false;
}

Estado estadoDe(const QStringList &lineas)
{
    const QStringList lines = fitted(lineas);
    Estado e;
    // Only an exact "0" counts as open, so the empty lines of a missing file give a closed exam.
    e.abierto = lines[kLineaEstado] == QLatin1String("0");
    e.nombre = lines[1];
    e.apellido = lines[2];
    e.identificacion = lines[3];
    e.fechaHoraUnix = lines[4];
    e.consecutivo = lines[5];
    e.numeroInterno = lines[6];
    for (int k = 0; k < kPruebas; ++k) {
        e.elegida[k] = lines[lineaElegida(k)] == QLatin1String("1");
        e.hecha[k] = lines[lineaHecha(k)] == QLatin1String("1");
    }
    e.repeticion = lines[kLineaRepeticion] == QLatin1String("1");
    e.servicio = lines[kLineaServicio];
    return e;
}

Estado leerEstado()
{
    return estadoDe(leer());
}

QStringList lineasNuevoExamen()
{
    const MdiPrincipalUnit &m = MDIPRINCIPAL;
    QStringList lines;
    lines << QStringLiteral("0") << m.NOMBREEVALUADO << m.APELLIDOEVALUADO
          << (m.TIPODOC + m.NUMERODOCUMENTO) << m.FECHAHORAUNIXEXAMEN
          << QString::number(m.NUMEROCONSECUTIVO) << QString::number(m.NUMEROINTERNOEXAMEN);
    // The order must match the Prueba indexes, because each flag's position decides its line pair:
    // 7 leading lines, 6 pairs and 2 closing lines make 21.
    const bool chosen[kPruebas] = {m.HACERATENCION, m.HACERREACCIONES, m.HACERFRENADO,
                                   m.HACERBIMANUAL, m.HACERBIMANUALGRUESA, m.HACERPERCEPCION};
    for (bool c : chosen)
        lines << flag(c) << QStringLiteral("0");
    lines << QStringLiteral("0") << m.SERVICIO_MODEUSO;
    return lines;
}

bool escribirNuevoExamen()
{
    if (!existe())
        return false;
    escribir(lineasNuevoExamen());
    return true;
}

} // namespace klov::settpru

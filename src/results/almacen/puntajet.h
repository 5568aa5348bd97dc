#pragma once
// T scores of the scored test measures against the norm values of the configured country.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace klov {

struct NormaT {
    double media = 0.0;
    double estandar = 0.0;
};

// The norm mean and standard deviation for a test name (any letter case: "atencion",
// "reaccion", "frenado", "bimanual", "bimanualgruesa", "percepcion") and measure index
// (0, 2 or 4 as the writers pass it), read from the norm values loaded at start-up.
// std::nullopt for a pair outside the twelve scored measures.
std::optional<NormaT> normaPuntuacionT(const QString &prueba, qint32 indice1);

// The T score as decimal text: Trunc(10 * (dato - media) / estandar + 50) in double precision,
// truncated toward zero ("59", "-4"). No score (empty text) when estandar is zero, negative or
// not a number, or when the result is not a finite value within the 32-bit range.
QString puntuacionT(qint32 dato, double media, double estandar);

// The writers' entry point: PRUEBA matched without regard to case, INDICE1 the measure index,
// INDICE2 accepted and not used, DATO the raw measure. Empty text (no score) for a pair outside
// the table or a norm standard deviation that is not positive. No side effects.
QString PUNTUACIONT(const QString &PRUEBA, qint32 INDICE1, qint32 INDICE2, qint32 DATO);

} // namespace klov

/*
 * Converts between the numberings of the multiple reactions test and reduces its items to what is
 * stored. A table value becomes a stimulus, a stimulus has an expected input mask, and a pressed
 * mask becomes an answered code with a database name. On the results side each item gets a text
 * and a code, resumir folds the list into totals and mean times, and lineaDat formats one item.
 */
#include "battery/reacciones/reaccionesdatos.h"

#include <cmath>

namespace klov::reacciones {

// Each row holds 1 to 6 once, so a series shows each stimulus once. The entries are not stimulus
// numbers: they must pass through estimuloDeValor.
const std::array<std::array<qint32, 6>, 32> defaultDato = {{
    {1, 2, 3, 4, 5, 6}, {3, 4, 5, 6, 2, 1}, {6, 2, 3, 5, 4, 1}, {1, 4, 5, 3, 2, 6},
    {1, 2, 6, 3, 5, 4}, {3, 5, 4, 6, 1, 2}, {3, 2, 1, 6, 5, 4}, {3, 1, 4, 6, 5, 2},
    {6, 5, 4, 3, 2, 1}, {6, 4, 3, 5, 1, 2}, {2, 1, 5, 3, 4, 6}, {2, 4, 3, 6, 1, 5},
    {6, 3, 2, 4, 5, 1}, {3, 4, 5, 1, 6, 2}, {4, 2, 1, 5, 3, 6}, {1, 4, 5, 6, 3, 2},
    {3, 5, 4, 1, 2, 6}, {3, 4, 6, 5, 2, 1}, {2, 4, 1, 6, 5, 3}, {3, 1, 2, 6, 5, 4},
    {2, 3, 6, 1, 5, 4}, {1, 5, 4, 3, 6, 2}, {2, 4, 1, 3, 5, 6}, {1, 5, 4, 2, 3, 6},
    {3, 5, 2, 1, 4, 6}, {4, 6, 5, 2, 3, 1}, {1, 6, 5, 4, 2, 3}, {1, 2, 6, 5, 4, 3},
    {2, 5, 4, 3, 6, 1}, {6, 4, 1, 2, 3, 5}, {5, 1, 2, 3, 6, 4}, {5, 2, 4, 3, 6, 1},
}};

int estimuloDeValor(int v)
{
    switch (v) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 3;
    case 4: return 1;
    case 5: return 5;
    case 6: return 6;
    default: return 0;
    }
}

// One bit per answered stimulus; codigoContestado is the inverse for these four masks.
int mascaraEsperada(int estimulo)
{
    switch (estimulo) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 8;
    default: return 0;
    }
}

int codigoContestado(int mascara, int anterior)
{
    switch (mascara) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    // Two inputs at once, such as mask 3 (1 and 2 together), match no case and leave the earlier
    // code standing.
    default: return anterior;
    }
}

QString nombreBD(int codigo)
{
    return prueba::nombreEntrada(codigo);
}

QString textoResultado(const ITEMSREGREACCIONES &item)
{
    // The first mark that is set wins, and an item with none of them is an error. codigoResultado
    // tests in the same order, so keep both in step or the table and "reaccion.dat" will disagree.
    if (item.ACIERTO)
        return QStringLiteral("Acierto");
    if (item.ACIERTOSINRESPUESTA)
        return QStringLiteral("Acierto Sin Respuesta");
    if (item.ANTICIPO)
        return QStringLiteral("Anticipo");
    if (item.SINRESPUESTA)
        return QStringLiteral("Sin Respuesta");
    return QStringLiteral("Error");
}

int codigoResultado(const ITEMSREGREACCIONES &item)
{
    if (item.ACIERTO)
        return 1;
    if (item.ACIERTOSINRESPUESTA)
        return 2;
    if (item.ANTICIPO)
        return 4;
    if (item.SINRESPUESTA)
        return 5;
    return 3;
}

static qint32 mediaRedondeada(qint64 suma, qint64 n)
{
    // Covers a phase with nothing to average. Otherwise 5 / 2 = 2.5 gives 2, and 7 / 2 = 3.5 gives
    // 4.
    if (n <= 0)
        return 0;
    // nearest integer, halves to the even neighbour
    return qint32(std::nearbyint(double(suma) / double(n)));
}

ResumenReacciones resumir(const QList<ITEMSREGREACCIONES> &items)
{
    ResumenReacciones r;
    qint64 sumaAciertos = 0, sumaErrores = 0;
    int aciertos14 = 0;
    for (const auto &it : items) {
        // The marks are tested one by one, without else, so an item is counted under every mark it
        // carries.
        if (it.ACIERTO) {
            ++aciertos14;
            sumaAciertos += it.TIEMPO;
        }
        if (it.ACIERTOSINRESPUESTA)
            ++r.TACIERTOS;
        if (it.RESPUESTAERRONEA) {
            ++r.TERRORES;
            sumaErrores += it.TIEMPO;
        }
        if (it.ANTICIPO)
            ++r.TANTICIPOS;
        if (it.SINRESPUESTA)
            ++r.TSINRESP;
    }
    // Hits of 300 and 400, an error of 500 and one correct silence give TACIERTOS 3, PTIEMPOS 1200
    // / 3 = 400 and PTIEMPACIE 700 / 2 = 350. The divisors use aciertos14 because silences have no
    // time.
    r.TACIERTOS += aciertos14;
    r.PTIEMPOS = mediaRedondeada(sumaAciertos + sumaErrores, aciertos14 + r.TERRORES);
    r.PTIEMPACIE = mediaRedondeada(sumaAciertos, aciertos14);
    return r;
}

QString lineaDat(qint64 fechaHoraUnix, const QString &tipoDoc, const QString &numeroDocumento,
                 const ITEMSREGREACCIONES &item)
{
    // Built by concatenation: the document values never go through a format string.
    const QChar q(u'"');
    return QString::number(fechaHoraUnix) + u',' + q + tipoDoc + q + u',' + q + numeroDocumento + q
        + u',' + QString::number(codigoResultado(item)) + u',' + QString::number(item.ESTIMULOPEDIDO)
        + u',' + QString::number(item.ESTIMULOCONTESTADO) + u',' + QString::number(item.TIEMPO);
}

} // namespace klov::reacciones

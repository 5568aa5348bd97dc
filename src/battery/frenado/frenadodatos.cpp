/*
 * Holds the table behind the green-phase lengths and the functions that turn recorded items into
 * texts, counts, means and file lines. An item is a set of flags with two times, and the functions
 * that name or count its outcome test the hit first. They keep no state, so the result depends on
 * the arguments alone.
 */
#include "battery/frenado/frenadodatos.h"
#include "battery/prueba.h"

namespace klov::frenado {

// The smallest entry, 5, gives 1005 ms and the largest, 1982, gives 2982 ms; a new entry must stay
// within 0..2000 to be usable by duracionVerde.
const std::array<qint32, 99> DATOSALEATORIOS = {
    247,  1277, 1072, 679,  334,  1284, 550,  462,  1722, 751,  1180, 1437, 544,  306,  369,
    1004, 138,  680,  1010, 837,  646,  1398, 1015, 801,  165,  31,   1516, 723,  1785, 338,
    760,  5,    1982, 1906, 843,  972,  1831, 873,  70,   99,   769,  826,  648,  669,  761,
    1666, 1603, 1282, 1693, 1159, 839,  1555, 1396, 1445, 999,  1613, 896,  1535, 1186, 794,
    464,  1699, 798,  1207, 1656, 1366, 848,  1478, 37,   60,   199,  921,  548,  972,  1382,
    1216, 1649, 1565, 248,  1980, 1210, 881,  1101, 832,  1289, 359,  848,  155,  948,  352,
    996,  886,  119,  1827, 1705, 949,  920,  1312, 1371};

QString textoResultado(const ITEMSREGFRENADO &item)
{
    if (item.ACIERTO)
        return QStringLiteral("Acierto");
    if (item.ANTICIPO)
        return QStringLiteral("Anticipo");
    if (item.SINRESPUESTA)
        return QStringLiteral("Sin Respuesta");
    // An item with no flag set also reads as "Error", although contarEnsayo leaves it out of its
    // counts.
    return QStringLiteral("Error");
}

int codigoResultado(const ITEMSREGFRENADO &item)
{
    return prueba::codigoResultadoItem(item);
}

ConteoEnsayo contarEnsayo(const QList<ITEMSREGFRENADO> &items)
{
    ConteoEnsayo c;
    for (const auto &it : items) {
        if (it.ACIERTO)
            ++c.ACIERTOS;
        else if (it.RESPUESTAERRONEA)
            ++c.ERRORES;
        else if (it.ANTICIPO)
            ++c.ANTICIPOS;
        else if (it.SINRESPUESTA)
            ++c.SINRESPUESTAS;
    }
    return c;
}

ResumenFrenado resumir(const QList<ITEMSREGFRENADO> &items)
{
    ResumenFrenado r;
    // 64-bit sums keep many qint32 times from overflowing before the division.
    qint64 sumaParcial = 0, sumaTotal = 0;
    for (const auto &it : items) {
        if (it.ACIERTO) {
            ++r.TDETENCION;
            sumaParcial += it.TIEMPOPARCIAL;
            sumaTotal += it.TIEMPOTOTAL;
        }
        // Wrong inputs have no total here; they are seen only in the item rows.
        if (it.ANTICIPO)
            ++r.TANTICIPOS;
        if (it.SINRESPUESTA)
            ++r.TSINRESP;
    }
    // Without hits there is nothing to divide by and both means stay 0. Hits of 301 and 400 ms
    // give 701 / 2 = 350.
    if (r.TDETENCION > 0) {
        // integer division truncates toward zero
        r.PTIEMPOPAR = qint32(sumaParcial / r.TDETENCION);
        r.PTIEMPTOTA = qint32(sumaTotal / r.TDETENCION);
    }
    return r;
}

QString lineaDat(qint64 fechaHoraUnix, const QString &tipoDoc, const QString &numeroDocumento,
                 const ITEMSREGFRENADO &item)
{
    const QChar q(u'"');
    // Only the document type and number are quoted. A hit gives, for example,
    // 1700000000,"CC","123",1,350,620.
    return QString::number(fechaHoraUnix) + u',' + q + tipoDoc + q + u',' + q + numeroDocumento + q
        + u',' + QString::number(codigoResultado(item)) + u',' + QString::number(item.TIEMPOPARCIAL)
        + u',' + QString::number(item.TIEMPOTOTAL);
}

} // namespace klov::frenado

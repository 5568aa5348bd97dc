/*
 * Turns a raw measure into a T score. The test name and measure index pick a mean and deviation
 * from BAREMOS, and the measure is then scaled so that the mean gives 50 and each deviation above
 * it adds 10. PUNTUACIONT joins both steps, and a missing norm or an unusable deviation ends as
 * empty text.
 */
#include "results/almacen/puntajet.h"

#include "core/baremos.h"

#include <cmath>
#include <limits>

namespace klov {

std::optional<NormaT> normaPuntuacionT(const QString &prueba, qint32 indice1)
{
    const QString name = prueba.toUpper();
    const BaremosUnit &b = BAREMOS;
    if (name == QLatin1String("ATENCION")) {
        if (indice1 == 0) return NormaT{b.AC_TMRR_MEDIA, b.AC_TMRR_ESTANDAR};
        if (indice1 == 2) return NormaT{b.AC_TMRA_MEDIA, b.AC_TMRA_ESTANDAR};
        if (indice1 == 4) return NormaT{b.AC_ERR_MEDIA, b.AC_ERR_ESTANDAR};
    } else if (name == QLatin1String("REACCION")) {
        if (indice1 == 0) return NormaT{b.RM_TMRR_MEDIA, b.RM_TMRR_ESTANDAR};
        if (indice1 == 2) return NormaT{b.RM_TMRA_MEDIA, b.RM_TMRA_ESTANDAR};
        if (indice1 == 4) return NormaT{b.RM_ERR_MEDIA, b.RM_ERR_ESTANDAR};
    } else if (name == QLatin1String("FRENADO")) {
        if (indice1 == 0) return NormaT{b.RF_TPR_MEDIA, b.RF_TPR_ESTANDAR};
    } else if (name == QLatin1String("BIMANUAL")) {
        if (indice1 == 0) return NormaT{b.BF_TTE_MEDIA, b.BF_TTE_ESTANDAR};
        if (indice1 == 2) return NormaT{b.BF_ERR_MEDIA, b.BF_ERR_ESTANDAR};
    } else if (name == QLatin1String("BIMANUALGRUESA")) {
        if (indice1 == 0) return NormaT{b.BG_TTE_MEDIA, b.BG_TTE_ESTANDAR};
        if (indice1 == 2) return NormaT{b.BG_ERR_MEDIA, b.BG_ERR_ESTANDAR};
    } else if (name == QLatin1String("PERCEPCION")) {
        if (indice1 == 0) return NormaT{b.PV_TMD_MEDIA, b.PV_TMD_ESTANDAR};
    }
    // Reached by unknown names and also by a known name with an index it does not score, such as
    // FRENADO with 2.
    return std::nullopt;
}

QString puntuacionT(qint32 dato, double media, double estandar)
{
    // A norm deviation that is not positive gives no score (never a division by zero).
    if (!(estandar > 0.0) || !std::isfinite(estandar) || !std::isfinite(media))
        return QString();
    // A measure of 30 with mean 25 and deviation 4 gives 10 * 5 / 4 + 50 = 62.5, returned as "62".
    const double value = 10.0 * (static_cast<double>(dato) - media) / estandar + 50.0;
    // Kept as a double until the range is checked, because converting an out-of-range double to an
    // integer is undefined in C++.
    const double truncated = std::trunc(value);
    if (!std::isfinite(truncated) || truncated > double(std::numeric_limits<qint32>::max())
        || truncated < double(std::numeric_limits<qint32>::min()))
        return QString();
    return QString::number(static_cast<qint32>(truncated));
}

QString PUNTUACIONT(const QString &PRUEBA, qint32 INDICE1, qint32 INDICE2, qint32 DATO)
{
    Q_UNUSED(INDICE2);
    const std::optional<NormaT> norma = normaPuntuacionT(PRUEBA, INDICE1);
    if (!norma)
        return QString();
    return puntuacionT(DATO, norma->media, norma->estandar);
}

} // namespace klov

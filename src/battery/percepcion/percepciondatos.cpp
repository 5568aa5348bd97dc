#include "battery/percepcion/percepciondatos.h"

#include <cmath>
#include <cstdlib>

namespace klov::percepcion {

qint32 redondearPar(double x)
{
    return qint32(std::nearbyint(x)); // default rounding mode: to nearest, ties to even
}

Trayecto trayecto(bool izqDer)
{
    if (izqDer)
        return {POSINICIALIZQDER, POSCAJAIZQDER, POSFINALIZQDER};
    return {POSINICIALDERIZQ, POSCAJADERIZQ, POSFINALDERIZQ};
}

bool enVentanaAcierto(bool izqDer, int pos)
{
    if (izqDer)
        return pos >= POSCAJAIZQDER && pos <= POSFINALIZQDER;
    return pos <= POSCAJADERIZQ + ANCHOCAJA - DDIAMETROVEHICULO && pos >= POSFINALDERIZQ;
}

bool finDeRecorrido(bool izqDer, int pos)
{
    return izqDer ? pos >= POSFINALIZQDER : pos <= POSFINALDERIZQ;
}

bool discoVisible(bool izqDer, int pos)
{
    return izqDer ? pos < POSCAJAIZQDER - DDIAMETROVEHICULO : pos > POSCAJADERIZQ + ANCHOCAJA;
}

ValoresItem valores(const ITEMSREGPERCEPCION &item)
{
    ValoresItem v;
    if (item.ACIERTO) {
        v.RESULT = QStringLiteral("Acierto");
        v.codigo = 1;
    } else if (item.ANTICIPO) {
        v.RESULT = QStringLiteral("Anticipo");
        v.codigo = 4;
    } else {
        v.RESULT = QStringLiteral("Sin Respuesta");
        v.codigo = 5;
    }
    v.SENTIDO = item.SENTIDOIZQDER ? QStringLiteral("Izquierda") : QStringLiteral("Derecha");
    v.VELOCIDAD = item.VELOCIDADBAJA ? QStringLiteral("16.00") : QStringLiteral("23.00");
    v.OCULTO = item.VELOCIDADBAJA ? OCULTO_VELBAJA : OCULTO_VELALTA;
    v.VISIBLE = item.VELOCIDADBAJA ? QStringLiteral("3625") : QStringLiteral("2521");
    v.RESPUESMS = item.POSISION;
    if (item.ACIERTO) {
        const int factor = item.VELOCIDADBAJA ? 16 : 23;
        v.DELTAMS = std::abs(v.OCULTO - v.RESPUESMS);
        v.DELTAC = double(v.DELTAMS) / 1000.0 * factor;
    }
    return v;
}

ResumenPercepcion resumir(const QList<ITEMSREGPERCEPCION> &items)
{
    ResumenPercepcion r;
    qint64 sumaDelta = 0;
    double sumaDeltaC = 0;
    for (const auto &it : items) {
        if (it.ACIERTO) {
            ++r.TACIERTOS;
            const ValoresItem v = valores(it);
            sumaDelta += v.DELTAMS;
            sumaDeltaC += v.DELTAC;
        } else if (it.ANTICIPO) {
            ++r.TANTICIPOS;
        } else if (it.SINRESPUESTA) {
            ++r.TSINRESP;
        }
    }
    if (r.TACIERTOS > 0) {
        r.TDESVPROM = redondearPar(double(sumaDelta) / r.TACIERTOS);
        r.DISTPROMDE = sumaDeltaC / r.TACIERTOS;
    }
    return r;
}

QString lineaDat(qint64 fechaHoraUnix, const QString &tipoDoc, const QString &numeroDocumento,
                 const ITEMSREGPERCEPCION &item)
{
    const ValoresItem v = valores(item);
    const QChar q(u'"');
    return QString::number(fechaHoraUnix) + u',' + q + tipoDoc + q + u',' + q + numeroDocumento + q
        + u',' + QString::number(v.codigo) + u',' + QString::number(v.DELTAMS) + u',' + v.VELOCIDAD
        + u',' + QString::number(v.OCULTO) + u',' + v.VISIBLE + u',' + QString::number(v.RESPUESMS)
        + u',' + QString::number(v.DELTAMS);
}

} // namespace klov::percepcion

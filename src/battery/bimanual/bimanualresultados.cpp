// The two-hand result writer: event rows, the ".dat" file, the summary of the periods of at least
// 10 ms and the supplementary summary of all periods, on the common result frame.
#include "battery/bimanual/bimanuallogica.h"

#include "results/almacen/puntajet.h"
#include "core/mdiprincipal.h"

namespace klov::bimanual {

namespace {

// The starts and lengths per kind of the listed periods, in order: the event rows.
struct Listas {
    QList<qint32> ini[4], dur[4]; // per kind 1 .. 3
    void agregar(const ITEMSREGBIMANUAL &it)
    {
        if (it.TIPO < IZQUIERDA || it.TIPO > CONJUNTA)
            return;
        ini[it.TIPO] << it.INICIO;
        dur[it.TIPO] << it.DURACION;
    }
};

// The percentage of the run spent off: the sum times 100 (32-bit integers) over the run length.
QString porcentaje(qint32 suma, qint32 largo)
{
    return textoResultado(double(qint32(suma * 100)) / double(largo));
}

SentenciaSql resumen(const Parametros &p, const ConteoPeriodos::Suma &s, const QDateTime &fecha, bool principal,
                     const QString &codigoError, QStringList *avisos)
{
    const MdiPrincipalUnit &m = MDIPRINCIPAL;
    const BaremosUnit &b = BAREMOS;
    const ValoresEscritor &e = p.escritor;
    const qint32 stotal = s.cuenta[IZQUIERDA] + s.cuenta[DERECHA];
    const qint32 ttotal = s.total[IZQUIERDA] + s.total[DERECHA];
    QString pIzq = QStringLiteral("0"), pDer = QStringLiteral("0"), pConj = QStringLiteral("0");
    if (p.TIEMPOPRUEBAMS == 0) {
        if (avisos)
            *avisos << QStringLiteral("Error División por Cero. ") + codigoError;
    } else {
        pIzq = porcentaje(s.total[IZQUIERDA], p.TIEMPOPRUEBAMS);
        pDer = porcentaje(s.total[DERECHA], p.TIEMPOPRUEBAMS);
        pConj = porcentaje(s.total[CONJUNTA], p.TIEMPOPRUEBAMS);
    }
    auto texto = [&b](QString BaremosUnit::*campo) { return campo ? b.*campo : QString(); };
    const QString tabla = principal ? e.tablaResumen : e.tablaResumenZuq;
    return SentenciaSql{
        QStringLiteral("insert into ") + tabla
            + QStringLiteral(" (NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, APELLIDO, FECHA, SIZQ, SDER, "
                             "SCONJUNT, STOTAL, TIZQ, TDER, TCONJUNT, TTOTAL, PIZQ, PDER, PCONJUNT, VER_BAREMO, "
                             "RANGO_APRO, TTE_RANGO, ERR_RANGO, VALORT_TTE, VALORT_ERR) values (?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {m.NUMEROINTEXAMENGUARDAR, m.NUMEROCONSECUTIVO, m.TIPODOC, m.NUMERODOCUMENTO, m.NOMBREEVALUADO,
         m.APELLIDOEVALUADO, fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), s.cuenta[IZQUIERDA],
         s.cuenta[DERECHA], s.cuenta[CONJUNTA], stotal, s.total[IZQUIERDA], s.total[DERECHA], s.total[CONJUNTA],
         ttotal, pIzq, pDer, pConj, b.VERSION_BAREMO_ACTUAL,
         principal ? texto(e.rangoApro) : b.RANGO_APROZUQBIMANUAL, principal ? texto(e.tteRango) : QString(""),
         principal ? texto(e.errRango) : QString(""),
         principal ? PUNTUACIONT(e.nombreT, 0, 1, ttotal) : QString(""),
         principal ? PUNTUACIONT(e.nombreT, 2, 3, stotal) : QString("")}};
}

} // namespace

void ConteoPeriodos::agregar(const ITEMSREGBIMANUAL &it)
{
    if (it.TIPO < IZQUIERDA || it.TIPO > CONJUNTA)
        return;
    ++todos.cuenta[it.TIPO];
    todos.total[it.TIPO] += it.DURACION;
    if (it.DURACION >= DURACIONMINIMA) {
        ++largos.cuenta[it.TIPO];
        largos.total[it.TIPO] += it.DURACION;
    }
}

ConteoPeriodos ConteoPeriodos::de(const QList<ITEMSREGBIMANUAL> &periodos)
{
    ConteoPeriodos c;
    for (const ITEMSREGBIMANUAL &it : periodos)
        c.agregar(it);
    return c;
}

ResultadoPrueba resultado(const Parametros &p, const QList<ITEMSREGBIMANUAL> &periodos, const ConteoPeriodos &conteo,
                          const QDateTime &fecha, QList<ITEMSREGBIMANUAL> *keptOut, QStringList *avisos)
{
    const MdiPrincipalUnit &m = MDIPRINCIPAL;
    const ValoresEscritor &e = p.escritor;
    ResultadoPrueba r;
    r.tablaItems = e.tablaEventos;
    r.tablasResumen = {e.tablaResumen, e.tablaResumenZuq};
    r.archivoDat = e.archivoDat;
    r.codigoCompartida = e.codigoCompartida;
    r.lineaSettpru = e.lineaSettpru;
    r.contadorGuardado = e.contadorGuardado;
    r.nombrePrueba = p.NOMBRELOG;

    // 1. The kept periods: at least 10 ms, in order (at most the list's 501 entries).
    QList<ITEMSREGBIMANUAL> kept;
    for (const ITEMSREGBIMANUAL &it : periodos)
        if (it.DURACION >= DURACIONMINIMA && kept.size() < MAXPERIODOS)
            kept << it;
    if (keptOut)
        *keptOut = kept;

    const QString insertEvento = QStringLiteral("insert into ") + e.tablaEventos
        + QStringLiteral(" (ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, IZQINICIO, IZQLAPSO, DERINICIO, "
                         "DERLAPSO, CONJINICIO, CONJLAPSO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    auto linea = [&](qint32 tipo, qint32 inicio, qint32 duracion) {
        return QString::number(m.FECHAHORAUNIX) + QStringLiteral(",\"") + m.TIPODOC + QStringLiteral("\",\"")
            + m.NUMERODOCUMENTO + QStringLiteral("\",") + QString::number(tipo) + u',' + QString::number(inicio)
            + u',' + QString::number(duracion) + u',' + QString::number(p.TIEMPOPRUEBAMS);
    };

    // 4. Event rows (the k-th left, right and joint periods side by side) and ".dat" lines.
    Listas s;
    if (kept.isEmpty()) {
        r.items << SentenciaSql{insertEvento, {0, m.NUMEROINTEXAMENGUARDAR, m.NUMEROCONSECUTIVO, m.TIPODOC,
                                               m.NUMERODOCUMENTO, 0, 0, 0, 0, 0, 0}};
        r.lineasDat << linea(0, 0, 0);
    } else {
        for (const ITEMSREGBIMANUAL &it : kept) {
            s.agregar(it);
            r.lineasDat << linea(it.TIPO, it.INICIO, it.DURACION);
        }
        const int filas = std::max({s.ini[IZQUIERDA].size(), s.ini[DERECHA].size(), s.ini[CONJUNTA].size()});
        auto par = [&](int tipo, int k, bool inicio) -> qint32 {
            const QList<qint32> &l = inicio ? s.ini[tipo] : s.dur[tipo];
            return k < l.size() ? l[k] : 0;
        };
        for (int k = 0; k < filas; ++k)
            r.items << SentenciaSql{insertEvento,
                                    {qint32(k), m.NUMEROINTEXAMENGUARDAR, m.NUMEROCONSECUTIVO, m.TIPODOC,
                                     m.NUMERODOCUMENTO, par(IZQUIERDA, k, true), par(IZQUIERDA, k, false),
                                     par(DERECHA, k, true), par(DERECHA, k, false), par(CONJUNTA, k, true),
                                     par(CONJUNTA, k, false)}};
    }

    // 6. Summary of the periods of at least 10 ms; 7. supplementary summary of all periods: both
    // over the whole run, the periods past the full list included.
    r.resumenes << resumen(p, conteo.largos, fecha, true, QStringLiteral("Codigo:0052"), avisos);
    r.resumenes << resumen(p, conteo.todos, fecha, false, QStringLiteral("Codigo:0053"), avisos);
    return r;
}

} // namespace klov::bimanual

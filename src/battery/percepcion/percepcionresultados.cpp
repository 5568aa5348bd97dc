// The writer of the speed perception test: its item rows, "percepcion.dat" and summary row on
// the common result frame.
#include "battery/percepcion/percepcion.h"

#include "results/almacen/puntajet.h"
#include "core/baremos.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"

namespace klov::percepcion {

ResultadoPrueba resultado(const QList<ITEMSREGPERCEPCION> &items, const QDateTime &fecha)
{
    const MdiPrincipalUnit &s = MDIPRINCIPAL;
    ResultadoPrueba r;
    r.tablaItems = QStringLiteral("bd_percepcion");
    r.tablasResumen = {QStringLiteral("bd_percepcion_resumen")};
    r.archivoDat = QStringLiteral("percepcion.dat");
    r.codigoCompartida = QStringLiteral("Codigo:0054");
    r.lineaSettpru = settpru::lineaHecha(settpru::Percepcion);
    r.contadorGuardado = &MDIPRINCIPAL.CONTEOGUARDADOPERCEPCION;
    r.nombrePrueba = QStringLiteral("Percepcion");

    for (int i = 0; i < items.size(); ++i) {
        const ValoresItem v = valores(items[i]);
        // The item rows carry the reference number in NEXAMEN and leave NREFERENCIA unset.
        r.items << SentenciaSql{
            QStringLiteral("insert into bd_percepcion (ITEM, NEXAMEN, TIPODOC, NDOCUMENTO, RESULT, SENTIDO, "
                           "VELOCIDAD, OCULTO, VISIBLE, RESPUESMS, DELTAMS, DELTAC) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {qint32(i), s.NUMEROCONSECUTIVO, s.TIPODOC, s.NUMERODOCUMENTO, v.RESULT, v.SENTIDO, v.VELOCIDAD,
             v.OCULTO, v.VISIBLE, v.RESPUESMS, v.DELTAMS, textoResultado(v.DELTAC)}};
        r.lineasDat << lineaDat(s.FECHAHORAUNIX, s.TIPODOC, s.NUMERODOCUMENTO, items[i]);
    }

    const ResumenPercepcion m = resumir(items);
    const BaremosUnit &b = BAREMOS;
    r.resumenes << SentenciaSql{
        QStringLiteral("insert into bd_percepcion_resumen (NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, "
                       "APELLIDO, FECHA, TACIERTOS, TANTICIPOS, TSINRESP, TDESVPROM, DISTPROMDE, VER_BAREMO, "
                       "RANGO_APRO, TMD_RANGO, VALORT_TMD) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {s.NUMEROINTEXAMENGUARDAR, s.NUMEROCONSECUTIVO, s.TIPODOC, s.NUMERODOCUMENTO, s.NOMBREEVALUADO,
         s.APELLIDOEVALUADO, fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), m.TACIERTOS, m.TANTICIPOS,
         m.TSINRESP, m.TDESVPROM, textoResultado(m.DISTPROMDE), b.VERSION_BAREMO_ACTUAL, b.RANGO_APROPERCEPCION,
         b.RESUMEN_PV_TMD_RANGO, PUNTUACIONT(QStringLiteral("percepcion"), 0, 1, m.TDESVPROM)}};
    return r;
}

} // namespace klov::percepcion

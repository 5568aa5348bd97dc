// The writer of the braking reaction test: its item rows, "frenado.dat" and summary row on the
// common result frame.
#include "battery/frenado/frenado.h"

#include "results/almacen/puntajet.h"
#include "core/baremos.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"

namespace klov::frenado {

// Only gathers the statements, file lines and names; nothing is executed or written here. The
// examinee's data are read from the global MDIPRINCIPAL, so they must be those of this test when
// it is called.
ResultadoPrueba resultado(const QList<ITEMSREGFRENADO> &items, const QDateTime &fecha)
{
    const MdiPrincipalUnit &s = MDIPRINCIPAL;
    ResultadoPrueba r;
    r.tablaItems = QStringLiteral("bd_frenado");
    r.tablasResumen = {QStringLiteral("bd_frenado_resumen")};
    r.archivoDat = QStringLiteral("frenado.dat");
    r.codigoCompartida = QStringLiteral("Codigo:50");
    r.lineaSettpru = settpru::lineaHecha(settpru::Frenado);
    // The address is passed, not the value, so the counter itself can be updated through the
    // result.
    r.contadorGuardado = &MDIPRINCIPAL.CONTEOGUARDADOFRENADO;
    r.nombrePrueba = QStringLiteral("Frenado");

    // Each item gives one row and one file line in the same order, with ITEM starting at 0.
    for (int i = 0; i < items.size(); ++i) {
        const ITEMSREGFRENADO &it = items[i];
        // The values are bound by position, so a new column needs its name, its question mark and
        // its value at the same place. The times go in as text here, but as numbers in the
        // summary.
        r.items << SentenciaSql{
            QStringLiteral("insert into bd_frenado (ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, "
                           "TIEMPOPARC, TIEMPOTOTA) values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {qint32(i), s.NUMEROINTEXAMENGUARDAR, s.NUMEROCONSECUTIVO, s.TIPODOC, s.NUMERODOCUMENTO,
             textoResultado(it), QString::number(it.TIEMPOPARCIAL), QString::number(it.TIEMPOTOTAL)}};
        r.lineasDat << lineaDat(s.FECHAHORAUNIX, s.TIPODOC, s.NUMERODOCUMENTO, it);
    }

    const ResumenFrenado m = resumir(items);
    const BaremosUnit &b = BAREMOS;
    // Added even when the list is empty; the counts and means are then 0, and PUNTUACIONT gets
    // that 0 as its time.
    r.resumenes << SentenciaSql{
        QStringLiteral("insert into bd_frenado_resumen (NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, "
                       "APELLIDO, FECHA, TDETENCION, TANTICIPOS, TSINRESP, PTIEMPOPAR, PTIEMPTOTA, VER_BAREMO, "
                       "RANGO_APRO, TPR_RANGO, VALORT_TPR) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {s.NUMEROINTEXAMENGUARDAR, s.NUMEROCONSECUTIVO, s.TIPODOC, s.NUMERODOCUMENTO, s.NOMBREEVALUADO,
         s.APELLIDOEVALUADO, fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), m.TDETENCION, m.TANTICIPOS,
         m.TSINRESP, m.PTIEMPOPAR, m.PTIEMPTOTA, b.VERSION_BAREMO_ACTUAL, b.RANGO_APROFRENADO,
         b.RESUMEN_RF_TPR_RANGO, PUNTUACIONT(QStringLiteral("frenado"), 0, 1, m.PTIEMPTOTA)}};
    return r;
}

} // namespace klov::frenado

// The writer of the multiple reactions test: its item rows, "reaccion.dat" and summary row on
// the common result frame.
#include "battery/reacciones/reacciones.h"

#include "results/almacen/puntajet.h"
#include "core/baremos.h"
#include "core/mdiprincipal.h"
#include "core/settpru.h"

namespace klov::reacciones {

// Only gathers the statements, file lines and names; nothing is written until
// klov::guardarResultados runs them in one transaction. The exam's identity is read from
// MDIPRINCIPAL at the time of the call.
ResultadoPrueba resultado(const QList<ITEMSREG> &items, const QDateTime &fecha)
{
    const MdiPrincipalUnit &s = MDIPRINCIPAL;
    ResultadoPrueba r;
    r.tablaItems = QStringLiteral("bd_reaccion");
    r.tablasResumen = {QStringLiteral("bd_reaccion_resumen")};
    r.archivoDat = QStringLiteral("reaccion.dat");
    r.codigoCompartida = QStringLiteral("Codigo:0049");
    r.lineaSettpru = settpru::lineaHecha(settpru::Reacciones);
    // A pointer to the global counter, which the common writer raises only after the commit.
    r.contadorGuardado = &MDIPRINCIPAL.CONTEOGUARDADOREACCIONES;
    r.nombrePrueba = QStringLiteral("Reacciones");

    for (int i = 0; i < items.size(); ++i) {
        const ITEMSREG &it = items[i];
        // The values are bound by position, so their order must follow the column list. ITEM
        // counts from 0.
        r.items << SentenciaSql{
            QStringLiteral("insert into bd_reaccion (ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, "
                           "ESTPED, ESTCONTE, TIEMPO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {qint32(i), s.NUMEROINTEXAMENGUARDAR, s.NUMEROCONSECUTIVO, s.TIPODOC, s.NUMERODOCUMENTO,
             textoResultado(it), nombreBD(it.ESTIMULOPEDIDO), nombreBD(it.ESTIMULOCONTESTADO),
             QString::number(it.TIEMPO)}};
        // The file line carries codes where the row carries texts: stimulus 5 correctly left alone
        // is "Acierto Sin Respuesta" and "Nada" in the table, but 2 and 5 in the file.
        r.lineasDat << lineaDat(s.FECHAHORAUNIX, s.TIPODOC, s.NUMERODOCUMENTO, it);
    }

    const ResumenReacciones m = resumir(items);
    const BaremosUnit &b = BAREMOS;
    // With no items this row is still produced, with zero totals and means. The 21 values must
    // keep the column order; the last three are scored from PTIEMPOS, PTIEMPACIE and errorTotal(),
    // where 2 errors, 1 anticipation and 1 missing answer count as 4.
    r.resumenes << SentenciaSql{
        QStringLiteral("insert into bd_reaccion_resumen (NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, "
                       "APELLIDO, FECHA, TACIERTOS, TERRORES, TANTICIPOS, TSINRESP, PTIEMPOS, PTIEMPACIE, "
                       "VER_BAREMO, RANGO_APRO, TMRR_RANGO, TMRA_RANGO, ERR_RANGO, VALORT_TMRR, VALORT_TMRA, "
                       "VALORT_ERR) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {s.NUMEROINTEXAMENGUARDAR, s.NUMEROCONSECUTIVO, s.TIPODOC, s.NUMERODOCUMENTO, s.NOMBREEVALUADO,
         s.APELLIDOEVALUADO, fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), m.TACIERTOS, m.TERRORES,
         m.TANTICIPOS, m.TSINRESP, m.PTIEMPOS, m.PTIEMPACIE, b.VERSION_BAREMO_ACTUAL, b.RANGO_APROREACCION,
         b.RESUMEN_RM_TMRR_RANGO, b.RESUMEN_RM_TMRA_RANGO, b.RESUMEN_RM_ERR_RANGO,
         PUNTUACIONT(QStringLiteral("reaccion"), 0, 1, m.PTIEMPOS),
         PUNTUACIONT(QStringLiteral("reaccion"), 2, 3, m.PTIEMPACIE),
         PUNTUACIONT(QStringLiteral("reaccion"), 4, 5, m.errorTotal())}};
    return r;
}

bool guardarResultados(const QList<ITEMSREG> &items, const QDateTime &fecha, QWidget *parent)
{
    // The klov:: prefix selects the common writer, not this function of the same name.
    return klov::guardarResultados(resultado(items, fecha), parent);
}

} // namespace klov::reacciones

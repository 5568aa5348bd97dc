/*
 * Supplies what is particular to this test on top of PruebaLogica: the stimulus and pause for each
 * position, the drawing, and the conversion of finished items into database rows and lines of the
 * .dat file. Positions come from CONTEOSERIES and CONTEOESTIMULO, which are only read here. On
 * saving, GUARDARRESULTADOS takes the package built by resultado(), which in turn has
 * resumirAtencion count and average the same ITEMS. The examinee's data and the norm ranges are
 * read from the globals MDIPRINCIPAL and BAREMOS at that moment, so they must be filled in
 * beforehand.
 */
#include "battery/atencion/atencion.h"

#include "results/almacen/puntajet.h"
#include "core/baremos.h"
#include "core/mdiprincipal.h"

#include <QPainter>

namespace klov {

namespace atencion {

// Flattens the rows, one per series, into a table counted from 1; entry 0 stays 0. The third pause
// of the second series (s = 1, p = 2) lands at index 7 and is 1180 ms.
const std::array<qint32, 109> DATOSVARIABLESDELAY = [] {
    std::array<qint32, 109> t{};
    const qint32 filas[15][4] = {
        {1277, 1072, 679, 1284}, {550, 751, 1180, 1437}, {544, 1004, 680, 1010}, {646, 1398, 1015, 801},
        {1500, 1086, 760, 972}, {500, 826, 648, 1282},   {839, 1500, 616, 1345}, {999, 1400, 798, 1207},
        {1366, 848, 1478, 1006}, {521, 548, 972, 1382},  {1216, 1465, 1210, 881}, {1101, 832, 1289, 848},
        {996, 886, 1827, 949},  {920, 1312, 1236, 1021}, {894, 1300, 1371, 754},
    };
    for (int s = 0; s < 15; ++s)
        for (int p = 0; p < 4; ++p)
            t[size_t(s * 4 + p + 1)] = filas[s][p];
    // Entries 61 .. 108 are never reached (15 series of 4); they repeat the first rows.
    for (int i = 61; i <= 108; ++i)
        t[size_t(i)] = t[size_t(i - 60)];
    return t;
}();

QString nombreEstimulo(qint32 codigo)
{
    return prueba::nombreEntrada(codigo);
}

int codigoResultado(const ITEMSREG &item)
{
    return prueba::codigoResultadoItem(item);
}

// The first flag set decides, so an item with several flags gets the earliest text in this order,
// and one with none of the three counts as "Error".
QString textoResultado(const ITEMSREG &item)
{
    if (item.ACIERTO)
        return QStringLiteral("Acierto");
    if (item.ANTICIPO)
        return QStringLiteral("Anticipo");
    if (item.SINRESPUESTA)
        return QStringLiteral("Sin Respuesta");
    return QStringLiteral("Error");
}

} // namespace atencion

// The stimulus names stand in the order of codes 1 to 4, the same codes that ORDENESTIMULOS yields
// and dibujarEstimulo switches on.
AtencionLogica::AtencionLogica(const PruebaEntorno &entorno)
    : PruebaLogica(entorno, {.NOMBRELOG = QStringLiteral("Atencion"),
                             .NOMBRELOGACENTO = QStringLiteral("Atención"),
                             .NOMBREPRUEBA = QStringLiteral("Atención Concentrada"),
                             .ARCH_ESTIMULOS = {QStringLiteral("TAgudo"), QStringLiteral("Greentriang"),
                                                QStringLiteral("Bluebox"), QStringLiteral("Yellowball")},
                             .NUMSERIES_ENSAYO = atencion::NUMSERIES_ENSAYO,
                             .NUMSERIES_PRUEBA = atencion::NUMSERIES_PRUEBA})
{
}

// CONTEOSERIES counts from 0 and CONTEOESTIMULO from 1: series 0, position 1 reads entry 1, and
// series 14, position 4 reads entry 60. The index stays in the member CONTEOESTIMULODELAY after
// the call. Outside the table the general pause is used instead of reading past its end.
int AtencionLogica::pausaPosicion()
{
    CONTEOESTIMULODELAY = CONTEOSERIES * 4 + CONTEOESTIMULO;
    if (CONTEOESTIMULODELAY < 1 || CONTEOESTIMULODELAY > 108)
        return prueba::DURACIONPAUSA;
    return atencion::DATOSVARIABLESDELAY[size_t(CONTEOESTIMULODELAY)];
}

// Position 2 gives code 4, the ellipse. A position outside 1 to 4 gives 0, for which
// dibujarEstimulo draws nothing.
qint32 AtencionLogica::estimuloPosicion()
{
    return (CONTEOESTIMULO >= 1 && CONTEOESTIMULO <= 4) ? atencion::ORDENESTIMULOS[size_t(CONTEOESTIMULO)] : 0;
}

// Draws in fixed pixel coordinates, with the figures centred near x = 275. The painter's pen,
// brush and render hint aren't restored, so a caller that goes on painting has to set its own.
void AtencionLogica::dibujarEstimulo(QPainter &p, qint32 estimulo)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m_entorno.modoTestVelRespuesta) {
        // Response-speed mode: every stimulus (the tone too) is a black bar.
        const int an = m_entorno.ajusteBarrasAncho;
        const int es = m_entorno.ajusteBarrasEspacio;
        // Left margin that centres four bars and three gaps in a width of 554. With bars of 50 and
        // gaps of 30 it is (554 - 90 - 200) / 2 = 132, so the bars start at 132, 212, 292 and 372,
        // and 132 pixels remain on the right.
        const int ajc = int((554 - 3 * es - 4 * an) * 0.5);
        if (estimulo >= 1 && estimulo <= 4) {
            const int x = ajc + (estimulo - 1) * (an + es);
            p.fillRect(QRect(x, 0, an, 150), Qt::black);
        }
        p.setBrush(Qt::white);
        return;
    }
    switch (estimulo) {
    case 2: {
        const QColor verde(0, 128, 0);
        p.setPen(verde);
        p.setBrush(verde);
        const QPoint puntos[3] = {{275, 10}, {170, 210}, {380, 210}};
        p.drawPolygon(puntos, 3);
        break;
    }
    case 3: {
        const QColor azul(0, 0, 255);
        p.fillRect(QRect(180, 15, 190, 190), azul);
        break;
    }
    case 4: {
        const QColor amarillo(255, 255, 0);
        p.setPen(amarillo);
        p.setBrush(amarillo);
        p.drawEllipse(QRect(175, 10, 199, 199));
        break;
    }
    default:
        break; // 1: the tone is the stimulus
    }
}

// Tests each flag on its own, so an item with two flags enters two totals. Only hits and wrong
// answers contribute times: hits of 400 and 500 ms and an error of 600 ms give PTIEMPOS 500 and
// PTIEMPACIE 450, while an item flagged only as anticipated or unanswered changes neither.
ResumenAtencion resumirAtencion(const TablaItems<ITEMSREG> &items)
{
    ResumenAtencion r;
    // Summed in 64 bits, so that adding many 32-bit times can't overflow before the division.
    qint64 sumaAciertos = 0, sumaErrores = 0;
    for (const ITEMSREG &it : items) {
        if (it.ACIERTO) {
            ++r.TACIERTOS;
            sumaAciertos += it.TIEMPO;
        }
        if (it.RESPUESTAERRONEA) {
            ++r.TERRORES;
            sumaErrores += it.TIEMPO;
        }
        if (it.ANTICIPO)
            ++r.TANTICIPOS;
        if (it.SINRESPUESTA)
            ++r.TSINRESP;
    }
    r.PTIEMPOS = mediaRedondeada(sumaAciertos + sumaErrores, r.TACIERTOS + r.TERRORES);
    r.PTIEMPACIE = mediaRedondeada(sumaAciertos, r.TACIERTOS);
    r.VALORT_TMRR = PUNTUACIONT(QStringLiteral("atencion"), 0, 1, r.PTIEMPOS);
    r.VALORT_TMRA = PUNTUACIONT(QStringLiteral("atencion"), 2, 3, r.PTIEMPACIE);
    // Scores wrong, anticipated and unanswered items together, so it must come after the loop has
    // completed all three counts.
    r.VALORT_ERR = PUNTUACIONT(QStringLiteral("atencion"), 4, 5, r.totalErrores());
    return r;
}

// Only assembles the statements and lines and writes nothing itself, so it can be called without
// saving. The package carries a pointer to the global save counter, not a copy of its value.
ResultadoPrueba AtencionLogica::resultado() const
{
    const MdiPrincipalUnit &m = MDIPRINCIPAL;
    ResultadoPrueba r;
    r.tablaItems = QStringLiteral("bd_atencion");
    r.tablasResumen = {QStringLiteral("bd_atencion_resumen")};
    r.archivoDat = QStringLiteral("atencion.dat");
    r.codigoCompartida = QStringLiteral("Codigo:0048");
    r.lineaSettpru = 8;
    r.contadorGuardado = &MDIPRINCIPAL.CONTEOGUARDADOATENCION;
    r.nombrePrueba = QStringLiteral("Atención Concentrada");

    const QString insertItem = QStringLiteral(
        "Insert into bd_atencion (ITEM, NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, RESULT, ESTPED, ESTCONTE, TIEMPO) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < ITEMS.cuenta(); ++i) {
        const ITEMSREG &it = ITEMS[i];
        // Values are bound by position and must keep the order of the column list above. ITEM is
        // the index counted from 0, and TIEMPO is passed as text.
        r.items << SentenciaSql{insertItem,
                                {qint32(i), m.NUMEROINTEXAMENGUARDAR, m.NUMEROCONSECUTIVO, m.TIPODOC, m.NUMERODOCUMENTO,
                                 atencion::textoResultado(it), atencion::nombreEstimulo(it.ESTIMULOPEDIDO),
                                 atencion::nombreEstimulo(it.ESTIMULOCONTESTADO), QString::number(it.TIEMPO)}};
        // The file gets numeric codes where the table gets names: a hit on the triangle after 450
        // ms ends in 1,2,2,450 (result, requested, answered, time).
        r.lineasDat << QString::number(m.FECHAHORAUNIX) + QStringLiteral(",\"") + m.TIPODOC + QStringLiteral("\",\"")
                + m.NUMERODOCUMENTO + QStringLiteral("\",") + QString::number(atencion::codigoResultado(it))
                + QLatin1Char(',') + QString::number(it.ESTIMULOPEDIDO) + QLatin1Char(',')
                + QString::number(it.ESTIMULOCONTESTADO) + QLatin1Char(',') + QString::number(it.TIEMPO);
    }

    const ResumenAtencion s = resumirAtencion(ITEMS);
    // Column names, placeholders and values are three parallel lists of 21 entries; a new column
    // has to be added at the same place in each.
    r.resumenes << SentenciaSql{
        QStringLiteral("Insert into bd_atencion_resumen (NEXAMEN, NREFERENCIA, TIPODOC, NDOCUMENTO, NOMBRE, APELLIDO, "
                       "FECHA, TACIERTOS, TERRORES, TANTICIPOS, TSINRESP, PTIEMPOS, PTIEMPACIE, VER_BAREMO, RANGO_APRO, "
                       "TMRR_RANGO, TMRA_RANGO, ERR_RANGO, VALORT_TMRR, VALORT_TMRA, VALORT_ERR) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {m.NUMEROINTEXAMENGUARDAR, m.NUMEROCONSECUTIVO, m.TIPODOC, m.NUMERODOCUMENTO, m.NOMBREEVALUADO,
         m.APELLIDOEVALUADO, horaTexto(), s.TACIERTOS, s.TERRORES, s.TANTICIPOS, s.TSINRESP, s.PTIEMPOS, s.PTIEMPACIE,
         BAREMOS.VERSION_BAREMO_ACTUAL, BAREMOS.RANGO_APROATENCION, BAREMOS.RESUMEN_AC_TMRR_RANGO,
         BAREMOS.RESUMEN_AC_TMRA_RANGO, BAREMOS.RESUMEN_AC_ERR_RANGO, s.VALORT_TMRR, s.VALORT_TMRA, s.VALORT_ERR}};
    return r;
}

bool AtencionLogica::GUARDARRESULTADOS()
{
    return guardarResultados(resultado(), vista()->widgetPadre());
}

} // namespace klov

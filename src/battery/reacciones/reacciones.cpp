/*
 * Adapts the PruebaLogica skeleton to a test in which two of the six stimuli must be left
 * unanswered. GENERARALEATORIO copies one row of the order table into ESTIMULOALEATORIO, when the
 * trial's run starts and again at each change of series, and estimuloPosicion turns the slot
 * chosen by CONTEOESTIMULO into a stimulus number. The tone, drawing and message overrides all
 * branch on that number. For stimuli 5 and 6 onSinRespuesta records silence as a success, while
 * the other stimuli follow the skeleton's path. GUARDARRESULTADOS hands the collected items to the
 * writer.
 */
#include "battery/reacciones/reacciones.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace klov {

using namespace prueba;

ReaccionesLogica::ReaccionesLogica(const PruebaEntorno &entorno)
    : PruebaLogica(entorno, {.NOMBRELOG = QStringLiteral("Reacciones"),
                             .NOMBREPRUEBA = QStringLiteral("Reacciones Multiples"),
                             .ARCH_TABLERO = reacciones::ARCH_TABLERO,
                             .ARCH_ESTIMULOS = reacciones::ARCH_ESTIMULOS,
                             .mezclaTonos = 3,
                             .NUMSERIES_ENSAYO = reacciones::NUMSERIES_ENSAYO,
                             .NUMSERIES_PRUEBA = reacciones::NUMSERIES_PRUEBA,
                             .largoSerie = reacciones::NUMESTIMULOS})
{
    // The trial's run starts on a new row of the order table.
    definirFases({.alEnsayo = [this] {
        pantallaCorrida();
        // Until a row is drawn the slots hold 0 and estimuloPosicion gives 0, so the trial needs
        // its draw here.
        GENERARALEATORIO();
    }});
}

void ReaccionesLogica::GENERARALEATORIO()
{
    // Row k from 1 to 31 (row 32 of the table is never drawn).
    const int k = (m_entorno.random ? m_entorno.random->random(31) : 0) + 1;
    // With no random source k is 1, so the order is the row 1, 2, 3, 4, 5, 6, which
    // estimuloPosicion reads as stimuli 2, 4, 3, 1, 5, 6.
    FILAALEATORIA = k;
    // Slots count from 1 like CONTEOESTIMULO, while the table counts from 0, hence the - 1 on both
    // indexes below.
    ESTIMULOALEATORIO[0] = 0;
    for (int slot = 1; slot <= reacciones::NUMESTIMULOS; ++slot)
        ESTIMULOALEATORIO[size_t(slot)] = reacciones::defaultDato[size_t(k - 1)][size_t(slot - 1)];
}

qint32 ReaccionesLogica::estimuloPosicion()
{
    // Keeps the index inside slots 1 to 6; a position outside the series gives 0, which is no
    // stimulus.
    if (CONTEOESTIMULO < 1 || CONTEOESTIMULO > reacciones::NUMESTIMULOS)
        return 0;
    // With row 2 drawn (3, 4, 5, 6, 2, 1), position 2 holds the value 4, which is stimulus 1.
    return reacciones::estimuloDeValor(ESTIMULOALEATORIO[size_t(CONTEOESTIMULO)]);
}

void ReaccionesLogica::tonosInicioEstimulo(qint32 estimulo)
{
    ToneSink *t = tonos();
    if (!t)
        return;
    // Both tones are set on each call, so a tone left on by the stimulus before is cut: stimulus 4
    // after 3 turns tone 1 off and tone 2 on, and a picture turns both off.
    if (estimulo == 3)
        t->toneOn(1);
    else
        t->toneOff(1);
    if (estimulo == 4)
        t->toneOn(2);
    else
        t->toneOff(2);
}

void ReaccionesLogica::onSinRespuesta()
{
    if (NUM_ESTIMULO != 5 && NUM_ESTIMULO != 6) {
        PruebaLogica::onSinRespuesta(); // an answer stimulus got no press
        return;
    }
    // Stimulus 5 or 6 left unanswered: a success.
    NOACERTOENSAYO = false;
    FINALESTIMULO = true;
    ACIERTO_ = true;
    ANTICIPO_ = false;
    // Only the success mark and the requested stimulus are filled in. resumir adds such an item to
    // TACIERTOS but leaves it out of the mean times, since there was no press to time.
    ITEMSREG item;
    item.ACIERTOSINRESPUESTA = true;
    item.ESTIMULOPEDIDO = NUM_ESTIMULO;
    registrarItem(item);
    limpiarMarcas();
    // Set before the two calls below, so that painting and ONTIMER already find the message state.
    ESTADOESTIMULO = ENMENSAJEESTIMULO;
    CONTROLESTIMULO = DELAYMENSAJE;
    PINTARESTIMULOYMENSAJES();
    ONTIMER();
}

QString ReaccionesLogica::textoDebeResponder(qint32 estimulo, QPoint &pos) const
{
    if (estimulo == 5 || estimulo == 6) {
        // pos is an output: the place where the returned text is to be drawn.
        pos = {50, 125};
        return QStringLiteral("Debe Responder no haciendo nada");
    }
    return PruebaLogica::textoDebeResponder(estimulo, pos);
}

void ReaccionesLogica::crearControles()
{
    PruebaLogica::crearControles();
    setControl(QStringLiteral("Label_titulo1"), true, QStringLiteral("Reacciones multiples"));
    setControl(QStringLiteral("Label_Subtitulo2"), true, QStringLiteral("No Responda a:"));
    setControl(QStringLiteral("Image_EstNoResponder1"), true);
    setControl(QStringLiteral("Image_EstNoResponder2"), true);
}

void ReaccionesLogica::FASEENSAYO(bool v)
{
    // The reminder follows the trial phase. These changes must come before the base call, which is
    // what applies them.
    setControl(QStringLiteral("Label_Subtitulo2"), v);
    setControl(QStringLiteral("Image_EstNoResponder1"), v);
    setControl(QStringLiteral("Image_EstNoResponder2"), v);
    PruebaLogica::FASEENSAYO(v); // applies the controls
}

void ReaccionesLogica::dibujarEstimulo(QPainter &p, qint32 estimulo)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    if (m_entorno.modoTestVelRespuesta) {
        if (estimulo < 1 || estimulo > 4)
            return; // stimuli 5 and 6 draw nothing in this mode
        const int an = m_entorno.ajusteBarrasAncho;
        const int es = m_entorno.ajusteBarrasEspacio;
        // Centres four bars and three gaps in a width of 554. With an = 100 and es = 20 the margin
        // is (554 - 60 - 400) * 0.5 = 47, and the bars start at 47, 167, 287 and 407.
        const int ajc = int(std::trunc((554 - 3 * es - 4 * an) * 0.5));
        const int x = ajc + (estimulo - 1) * (an + es);
        p.fillRect(QRect(x, 0, an, 150), Qt::black);
        p.setBrush(Qt::white);
        return;
    }
    switch (estimulo) {
    case 1: { // blue rectangle
        const QColor c(0, 0, 255);
        p.setPen(Qt::NoPen); // filled in one colour (pen and brush alike)
        p.setBrush(c);
        p.drawRect(QRect(180, 15, 190, 190));
        break;
    }
    case 2: { // yellow ellipse
        const QColor c(255, 255, 0);
        p.setPen(Qt::NoPen); // filled in one colour (pen and brush alike)
        p.setBrush(c);
        p.drawEllipse(QRect(175, 10, 200, 200));
        break;
    }
    case 5: { // red diamond
        const QColor c(255, 0, 0);
        p.setPen(Qt::NoPen); // filled in one colour (pen and brush alike)
        p.setBrush(c);
        p.drawPolygon(QPolygon({QPoint(275, 5), QPoint(165, 110), QPoint(280, 215), QPoint(390, 110)}));
        break;
    }
    case 6: { // green cross
        const QColor c(0, 128, 0);
        p.setPen(Qt::NoPen); // filled in one colour (pen and brush alike)
        p.setBrush(c);
        p.drawRect(QRect(238, 0, 73, 220));
        p.drawRect(QRect(165, 73, 220, 73));
        break;
    }
    default: // 3, 4: the tone is the stimulus
        break;
    }
}

QList<ITEMSREG> ReaccionesLogica::itemsFase() const
{
    return ITEMS.lista();
}

bool ReaccionesLogica::GUARDARRESULTADOS()
{
    // The date comes from the test's own clock, and the parent widget is for the writer's dialogs.
    // The result is false when the save failed and its rows were not committed.
    return reacciones::guardarResultados(itemsFase(), clock().now(), vista()->widgetPadre());
}

} // namespace klov

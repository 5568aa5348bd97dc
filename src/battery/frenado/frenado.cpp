/*
 * Runs the braking trial as a step machine: CONTROLESTIMULO says which step ONTIMER runs next, and
 * ESTADOESTIMULO says what the panel shows and how a pedal event is judged. A trial passes through
 * pause, green ball, red ball, feedback and end; the paso functions start a delay and the vence
 * functions move on when it expires. Pedal events cut in through clasificarRespuesta and
 * soltarEnCorrida, which can record an item and jump to the feedback. Only a hit advances
 * CONTEOSERIES, any other ending repeats the trial. The items gathered in ITEMSFRENADO feed both
 * the practice screen and the saved results.
 */
#include "battery/frenado/frenado.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace klov {

using namespace frenado;

QPoint FrenadoLogica::posicionIndicador(int n) const
{
    switch (n) {
    case 1: return {456, 40}; // accelerator, over the right pedal
    case 2: return {0, 40};   // brake, over the left pedal
    default: return {-1000, -1000};
    }
}

void FrenadoLogica::crearControles()
{
    PruebaLogica::crearControles();
    setTexto(QStringLiteral("Label_titulo1"), QStringLiteral("Reacción al Frenado"));
}

int FrenadoLogica::duracionVerde()
{
    // Every entry of the table gives 1005 .. 2982 ms; the redraw only guards a changed table.
    for (int intento = 0; intento < 1000; ++intento) {
        // Without a random source the index stays 0, so each green phase lasts 247 + 1000 = 1247
        // ms.
        const int i = m_entorno.random ? m_entorno.random->random(int(DATOSALEATORIOS.size())) : 0;
        // The clamp to 0..98 keeps an index outside the table from reading past its ends.
        const int ms = DATOSALEATORIOS[size_t(qBound(0, i, int(DATOSALEATORIOS.size()) - 1))] + 1000;
        if (ms >= TIEMPOMINIMO && ms <= TIEMPOMAXIMO)
            return ms;
    }
    // Reached only after 1000 draws out of range; the bounded loop cannot hang the test on a bad
    // table.
    return TIEMPOMINIMO;
}

void FrenadoLogica::registrarFrenado(const ITEMSREGFRENADO &item)
{
    agregarItem(ITEMSFRENADO, item, m_desbordeFrenado);
}

void FrenadoLogica::itemError()
{
    // Both times stay 0 and the other flags false, so contarEnsayo counts this item under ERRORES
    // alone.
    ITEMSREGFRENADO item;
    item.RESPUESTAERRONEA = true;
    registrarFrenado(item);
}

void FrenadoLogica::aMensaje()
{
    // The delay of the interrupted step may still be running; pasoMensaje starts a new one when
    // ONTIMER runs it.
    SETTIMERDELAYDISABLE();
    // Stage and step are set before the repaint: retroalimentacion returns no text outside
    // ENMENSAJEESTIMULO, and the frame letter is picked from CONTROLESTIMULO. Callers set their
    // answer flags before calling for the same reason.
    ESTADOESTIMULO = ENMENSAJEESTIMULO;
    CONTROLESTIMULO = DELAYMENSAJE;
    PINTARFRENADO();
    ONTIMER();
}

void FrenadoLogica::PINTARFRENADO()
{
    if (m_entorno.vsync) {
        // The letter follows the step, not ESTADOESTIMULO, so a caller that changes
        // CONTROLESTIMULO first asks for a different frame.
        const bool estimulo = CONTROLESTIMULO == DELAYVERDE || CONTROLESTIMULO == DELAYROJO;
        enviar(estimulo ? QByteArray("X") : QByteArray("V"));
        PINTARESTIMULO = true;
    } else {
        vista()->pintarEstimulo();
    }
}

// ---------------------------------------------------------------------------------------------
// Panel events

void FrenadoLogica::soltarEnCorrida()
{
    // 1. Both pedals were down (or another input when the green was due): the trial restarts now.
    if (DOSPEDALES) {
        // Going straight to the start skips pasoFinEstimulo, so CONTEOSERIES does not move;
        // pasoInicio then clears DOSPEDALES.
        CONTROLESTIMULO = INICIOESTIMULO;
        PINTARFRENADO();
        ONTIMER();
    }
    // 2. By stage.
    if (ESTADOESTIMULO == ENESTIMULOVERDE) {
        // Accelerator released while the ball is green: an anticipation.
        ANTICIPO_ = true;
        ITEMSREGFRENADO item;
        item.ANTICIPO = true;
        registrarFrenado(item);
        aMensaje();
    } else if (ESTADOESTIMULO == ENESTIMULOROJO) {
        // Foot off the accelerator during the red ball (nothing is down now).
        TIEMPOPARCIAL = MEMOMILISEGUNDOS;
        // From here on clasificarRespuesta accepts the brake; the release time waits in
        // TIEMPOPARCIAL until the hit is recorded.
        SOLTARVERDEOK = true;
    }
}

// Judges a press by the whole mask of inputs held at this moment. The comparisons are for
// equality, so the right pedal together with some further input is not a correct answer.
void FrenadoLogica::clasificarRespuesta()
{
    // These flags choose the feedback text. FINALESTIMULO is left alone, so pressing a single
    // pedal while the feedback of a hit is shown does not cancel that hit.
    ANTICIPO_ = false;
    ACIERTO_DOBLE = false;
    SINRESPUESTA = false;
    const qint32 mascara = pointBoton();
    // 8 | 4 = 12 is tested before the stage, so both pedals together get the same treatment in the
    // pause, green, red and feedback.
    if (mascara == AMBOSPEDALES) {
        DOSPEDALES = true; // no item
        aMensaje();
        return;
    }
    if (ESTADOESTIMULO == ENESTIMULOVERDE) {
        if (mascara == PEDALDERECHO) {
            ACIERTO_ = true; // accelerator down; the green ball stays
        } else {
            itemError();
            aMensaje();
        }
    } else if (ESTADOESTIMULO == ENESTIMULOROJO) {
        // The brake alone counts only after soltarEnCorrida has seen the release in this red
        // phase; without it the press is recorded as an error.
        if (mascara == PEDALIZQUIERDO && SOLTARVERDEOK) {
            ACIERTO_ = true;
            ACIERTO_DOBLE = true;
            ITEMSREGFRENADO item;
            item.ACIERTO = true;
            // Both times count from the start of the red phase: a foot lifted at 350 ms and a
            // brake pressed at 620 ms give 350 and 620, not 350 and 270.
            item.TIEMPOPARCIAL = TIEMPOPARCIAL;
            item.TIEMPOTOTAL = MEMOMILISEGUNDOS;
            registrarFrenado(item);
            // Tells pasoFinEstimulo that this trial counts towards the series.
            FINALESTIMULO = true;
            // Cleared only now, since the item above copies the value.
            TIEMPOPARCIAL = 0;
            SOLTARVERDEOK = false;
            aMensaje();
        } else {
            itemError();
            aMensaje();
        }
    }
    // pause and feedback: nothing (the accelerator may be pressed before the green ends)
}

// ---------------------------------------------------------------------------------------------
// Step machine

FrenadoLogica::FrenadoLogica(const PruebaEntorno &entorno)
    : PruebaLogica(entorno, {.NOMBRELOG = QStringLiteral("Frenado"),
                             .NOMBREPRUEBA = QStringLiteral("Reaccion al Frenado"),
                             .ARCH_TABLERO = frenado::ARCH_TABLERO,
                             .ARCH_ESTIMULOS = {frenado::ARCH_ESTIMULO1, frenado::ARCH_ESTIMULO2},
                             .mezclaTonos = 0,
                             .usaTimer3 = false,
                             .mensajesComunes = false, // its own feedback lines
                             .estimuloEntero = true,   // its panel painted whole
                             .NUMSERIES_ENSAYO = frenado::NUMSERIES_ENSAYO,
                             .NUMSERIES_PRUEBA = frenado::NUMSERIES_PRUEBA,
                             .estimulosEnsayo = frenado::NUMSERIES_ENSAYO})
{
    // Each step is listed with the action that runs it and, where there is one, the action for the
    // end of its delay. INICIOESTIMULO has no second action because it moves on to the pause at
    // once.
    definirCorrida({{INICIOESTIMULO, {[this] { pasoInicio(); }}},
                    {DELAYPAUSA, {[this] { pasoPausa(); }, [this] { vencePausa(); }}},
                    {DELAYVERDE, {[this] { pasoVerde(); }, [this] { venceVerde(); }}},
                    {DELAYROJO, {[this] { pasoRojo(); }, [this] { venceRojo(); }}},
                    {DELAYMENSAJE, {[this] { pasoMensaje(); }, [this] { venceMensaje(); }}},
                    {FINESTIMULO, {[this] { pasoFinEstimulo(); }, [this] {
                         SETTIMERDELAYDISABLE();
                         ONTIMER();
                     }}}},
                   {.RESULFASEENSAYO = RESULFASEENSAYO, .RESULFASEPRUEBA = RESULFASEPRUEBA,
                    .DELAYFINEVALUACION = DELAYFINEVALUACION, .PANTALLAFINAL = FINFASEPRUEBA},
                   [this] { return antesDePaso(); });
    // The phase screens as in every test; the release carries the panel's time, and the item
    // table is emptied when the practice and the evaluation instructions appear.
    definirFases({.vaciarItems =
                      [this] {
                          // The count and the flag go back together, since agregarItem uses both
                          // for the same table. Without this the evaluation would be saved with
                          // the practice items in it.
                          ITEMSFRENADO.CONTEO = 0;
                          m_desbordeFrenado = false;
                      },
                  .respuesta = [this] { clasificarRespuesta(); },
                  .soltarEnCorrida = [this] { soltarEnCorrida(); },
                  .tiempoSoltar = true});
}

bool FrenadoLogica::antesDePaso()
{
    // Both pedals down when a step of a running phase is due: feedback instead. Not once the
    // results are being written or written: the phase is over then, and running the trial steps
    // again would save the results a second time.
    const bool faseEnCurso = ESTADO == prueba::ENENSAYO || ESTADO == prueba::ENPRUEBA;
    // Covers steps 0 to 5 and the two results steps, 6 and 8; the final steps 9 and 10 are left to
    // run.
    const bool pasoDeFase = CONTROLESTIMULO <= FINESTIMULO || CONTROLESTIMULO == RESULFASEENSAYO
        || CONTROLESTIMULO == RESULFASEPRUEBA;
    if (faseEnCurso && pasoDeFase && !resultadosGuardados() && pointBoton() == AMBOSPEDALES) {
        // No item is recorded, the same as for both pedals in clasificarRespuesta.
        DOSPEDALES = true;
        SETTIMERDELAYDISABLE();
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        CONTROLESTIMULO = DELAYMENSAJE;
        PINTARFRENADO();
    }
    // The result is true in both cases: the diversion is made by changing CONTROLESTIMULO, not by
    // refusing the step.
    return true;
}

void FrenadoLogica::pasoInicio()
{
    ANTICIPO_ = false;
    ACIERTO_ = false;
    ACIERTO_DOBLE = false;
    FINALESTIMULO = false;
    DOSPEDALES = false;
    // A trial that ended in an error may leave this set; carried over, it would let the brake
    // count in the next red phase without a release.
    SOLTARVERDEOK = false;
    TIEMPOPARCIAL = 0;
    SINRESPUESTA = false;
    setControl(QStringLiteral("Label_Instruccion1"), false);
    NUM_ESTIMULO = 0;
    PANELVISIBLEESTIMULOMENSAJES(true); // also applies the instruction label
    DIBUJADOESCENA();
    // The start has no delay of its own: the pause step is run right away.
    CONTROLESTIMULO = DELAYPAUSA;
    ONTIMER();
}

void FrenadoLogica::pasoPausa()
{
    // Presses of one pedal are not judged in this stage, which is why pasoVerde and venceVerde
    // look at what is held later.
    ESTADOESTIMULO = ENPAUSAESTIMULO;
    NUM_ESTIMULO = 0;
    SETTIMERDELAY(DURACIONPAUSA);
    PINTARFRENADO();
}

void FrenadoLogica::pasoVerde()
{
    const qint32 mascara = pointBoton();
    // A mask of 0 or 8 lets the green ball appear, so the accelerator may be down already or still
    // to come. The brake alone, 4, goes to the error branch.
    if (mascara != 0 && mascara != PEDALDERECHO) {
        // Some input other than the accelerator is down when the green ball is due.
        ACIERTO_ = false;
        ACIERTO_DOBLE = false;
        DOSPEDALES = true;
        itemError();
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        // vencePausa has stopped the delay and neither SETTIMERDELAY nor ONTIMER is called here,
        // so no time limit is started for this message; soltarEnCorrida restarts the trial.
        CONTROLESTIMULO = DELAYMENSAJE;
        PINTARFRENADO(); // the message stays until everything is released
    } else {
        ESTADOESTIMULO = ENESTIMULOVERDE;
        // The number, 1 for green and 2 for red, outlives the stage: retroalimentacion reads it
        // during the feedback to name the pedal that was expected.
        NUM_ESTIMULO = 1;
        DURACIONVERDE = duracionVerde();
        SETTIMERDELAY(DURACIONVERDE);
        PINTARFRENADO();
    }
}

void FrenadoLogica::pasoRojo()
{
    ESTADOESTIMULO = ENESTIMULOROJO;
    NUM_ESTIMULO = 2;
    SETTIMERDELAY(DURACIONROJO);
    PINTARFRENADO();
    // The release and brake times are both read from this variable, so a value left from the green
    // phase must not survive into the red one.
    MEMOMILISEGUNDOS = 0;
}

void FrenadoLogica::pasoMensaje()
{
    ESTADOESTIMULO = ENMENSAJEESTIMULO;
    // Practice shows its text for 2000 ms; the evaluation shows an empty panel for 100 ms.
    SETTIMERDELAY(INICIOFASEPRUEBA ? DURACIONMENSAJEPRUEBA : DURACIONMENSAJE);
    PINTARFRENADO();
}

void FrenadoLogica::pasoFinEstimulo()
{
    enviar("v");
    if (FINALESTIMULO) {
        const int series = INICIOFASEPRUEBA ? frenado::NUMSERIES_PRUEBA : frenado::NUMSERIES_ENSAYO;
        // CONTEOSERIES holds the hits before this one: in practice, with 3 series, the values 0
        // and 1 lead to another trial and 2 ends the phase on the third hit.
        if (CONTEOSERIES >= series - 1) {
            terminarFase(INICIOFASEPRUEBA);
            // Without this return the lines below would set the step back to INICIOESTIMULO after
            // the phase has ended.
            return;
        }
        ++CONTEOSERIES;
    } else {
        // CONTEOSERIES stays as it is, so a phase lasts until it has its hits and may record more
        // items than series.
        ESTADOESTIMULO = SINESTIMULO; // the same trial again
    }
    CONTROLESTIMULO = INICIOESTIMULO;
    ONTIMER();
}

void FrenadoLogica::vencePausa()
{
    SETTIMERDELAYDISABLE();
    CONTROLESTIMULO = DELAYVERDE;
    ONTIMER();
}

void FrenadoLogica::venceVerde()
{
    // ACIERTO_ covers a press made during the green ball. The mask covers an accelerator pressed
    // in the pause and held since, which never set ACIERTO_.
    if (ACIERTO_ || pointBoton() == PEDALDERECHO) {
        SETTIMERDELAYDISABLE();
        CONTROLESTIMULO = DELAYROJO; // the red ball is shown
        ONTIMER();
    } else {
        sinRespuesta(false); // the accelerator was not held when the green phase ended
    }
}

void FrenadoLogica::venceRojo()
{
    sinRespuesta(true); // the red phase ran out without the brake
}

void FrenadoLogica::sinRespuesta(bool repintar)
{
    ITEMSREGFRENADO item;
    item.SINRESPUESTA = true;
    registrarFrenado(item);
    SINRESPUESTA = true;
    // Asked for while CONTROLESTIMULO is still DELAYROJO, so with vsync this frame goes out as
    // "X"; moved below the assignments it would become "V".
    if (repintar)
        PINTARFRENADO();
    ESTADOESTIMULO = ENMENSAJEESTIMULO;
    CONTROLESTIMULO = DELAYMENSAJE;
    SETTIMERDELAYDISABLE();
    ONTIMER();
}

void FrenadoLogica::venceMensaje()
{
    SETTIMERDELAYDISABLE();
    CONTROLESTIMULO = FINESTIMULO;
    ONTIMER();
}

// ---------------------------------------------------------------------------------------------
// Screens

void FrenadoLogica::RESUMENRESULTADOS()
{
    // Counts what the table has gathered since it was last emptied, so the figures belong to the
    // current phase.
    const ConteoEnsayo c = contarEnsayo(itemsFase());
    ACIERTOS = c.ACIERTOS;
    ERRORES = c.ERRORES;
    ANTICIPOS = c.ANTICIPOS;
    SINRESPUESTAS = c.SINRESPUESTAS;
}

void FrenadoLogica::VISUALRESULTADOSFASE(bool v)
{
    // The base runs first so that the text set below is the last one written to the label.
    PruebaLogica::VISUALRESULTADOSFASE(v);
    if (v) {
        // "Errores" counts the wrong inputs alone on this test's screen.
        setTexto(QStringLiteral("Label_Resultados2A3"), QStringLiteral("Errores: ") + QString::number(ERRORES));
        vista()->aplicarControles();
    }
}

// ---------------------------------------------------------------------------------------------
// Painting

namespace {
void texto(QPainter &p, int x, int y, const QString &t, int size, const QColor &color, const QColor &fondo)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(size);
    f.setBold(false);
    p.setFont(f);
    p.setPen(color);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(fondo);
    // drawText places the baseline at y, while the callers give the top of the line; adding the
    // ascent converts one into the other.
    p.drawText(x, y + QFontMetrics(f).ascent(), t);
}
} // namespace

void FrenadoLogica::dibujarEstimulo(QPainter &p, qint32 estimulo)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    // This mode replaces the balls with black bars at separate places: red at x 303, green at x
    // 387.
    if (m_entorno.modoTestVelRespuesta) {
        if (estimulo == 2)
            p.fillRect(QRect(303, 0, 60, 150), Qt::black);
        else if (estimulo == 1)
            p.fillRect(QRect(387, 0, 60, 150), Qt::black);
        p.setBrush(Qt::white);
        return;
    }
    // Any number other than 1 is drawn red.
    const QColor c = estimulo == 1 ? QColor(0, 128, 0) : QColor(255, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRect(175, 10, 200, 200));
}

void FrenadoLogica::panel_EstimuloPaint(QPainter &p)
{
    const QSize s = BMP_ESTIMULO.isValid() ? BMP_ESTIMULO : tamanoEstimulo();
    const QColor fondo = colorFondoEstimulo();
    // The whole panel is wiped first, which also removes the ball or text of the previous frame.
    p.fillRect(QRect(QPoint(0, 0), s), fondo);
    if (ESTADOESTIMULO == ENESTIMULOVERDE || ESTADOESTIMULO == ENESTIMULOROJO) {
        // Keeps the pen, brush and render hint set for the ball from reaching the text drawn
        // below.
        p.save();
        dibujarEstimulo(p, ESTADOESTIMULO == ENESTIMULOVERDE ? 1 : 2);
        p.restore();
    }
    const QStringList t = retroalimentacion();
    const QColor rojo(255, 0, 0);
    if (t.size() == 1) {
        texto(p, 200, 70, t[0], 50, QColor(0, 0, 255), fondo);
    } else if (t.size() == 2) {
        texto(p, 202, 37, t[0], 47, rojo, fondo);
        const QString &l = t[1];
        // The left edge is picked by matching the wording, so a phrase changed in
        // retroalimentacion must be changed here too, or it falls through to 35, the place of the
        // left pedal line.
        const int x = l.startsWith(QLatin1String("No Anticipe")) || l.startsWith(QLatin1String("Suelte el pedal")) ? 120
            : l.startsWith(QLatin1String("Suelte los")) ? 155
            : l.endsWith(QLatin1String("derecho")) ? 45 : 35;
        texto(p, x, 125, l, 22, rojo, fondo);
    }
}

QStringList FrenadoLogica::retroalimentacion() const
{
    // In the evaluation the list is empty, so the examinee is not told how the trial went.
    if (ESTADOESTIMULO != ENMENSAJEESTIMULO || INICIOFASEPRUEBA)
        return {};
    const QString error = QStringLiteral("Error");
    if (ANTICIPO_)
        return {error, QStringLiteral("No Anticipe la respuesta")};
    if (ACIERTO_DOBLE)
        return {QStringLiteral("Bien!")};
    // The mask is read at paint time, so the advice depends on what is still held. DOSPEDALES
    // comes before NUM_ESTIMULO because both pedals pressed during a ball leave its number set.
    if (DOSPEDALES && pointBoton() == PEDALIZQUIERDO)
        return {error, QStringLiteral("Suelte el pedal Izquierdo")};
    if (DOSPEDALES)
        return {error, QStringLiteral("Suelte los Botones")};
    if (NUM_ESTIMULO == 1)
        return {error, QStringLiteral("Debe Responder con pedal derecho")};
    if (NUM_ESTIMULO == 2)
        return {error, QStringLiteral("Debe Responder con pedal izquierdo")};
    return {};
}

// ---------------------------------------------------------------------------------------------
// Results

QList<ITEMSREGFRENADO> FrenadoLogica::itemsFase() const
{
    return ITEMSFRENADO.lista();
}

bool FrenadoLogica::GUARDARRESULTADOS()
{
    // The table was emptied at the evaluation instructions, so these are the evaluation's items;
    // the date comes from the unit's clock.
    return guardarResultados(frenado::resultado(itemsFase(), clock().now()), vista()->widgetPadre());
}

} // namespace klov

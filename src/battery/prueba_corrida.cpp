// The run of a test: the step machine, the response, the held-button watch and the end watchdog.
#include "battery/prueba.h"

namespace klov {

using namespace prueba;

// ---------------------------------------------------------------------------------------------
// The step machine

void PruebaLogica::definirCorrida(std::initializer_list<std::pair<const qint32, PasoCorrida>> pasos, FinCorrida fin,
                                  std::function<bool()> antesDePaso)
{
    // The end steps are wired after the caller's table is copied in, so the results and
    // final-screen entries always lead to the shared handlers, even if the table already defines
    // those keys. A negative DELAYFINEVALUACION means the run has no closing delay, so no expiry
    // handler is added for it.
    m_pasos = pasos;
    m_fin = std::move(fin);
    m_antesDePaso = std::move(antesDePaso);
    m_pasos[m_fin.RESULFASEENSAYO].entrar = [this] { pasoResultadosEnsayo(); };
    m_pasos[m_fin.RESULFASEPRUEBA].entrar = [this] { pasoGuardarEvaluacion(); };
    if (m_fin.DELAYFINEVALUACION >= 0)
        m_pasos[m_fin.DELAYFINEVALUACION].vencer = [this] { venceCierre(); };
    m_pasos[m_fin.PANTALLAFINAL].entrar = [this] { pantallaFinal(); };
}

// Runs the entry action of the step named by CONTROLESTIMULO. Handlers set CONTROLESTIMULO first
// and then call this again, so several steps can run nested in one call until one starts a delay
// or simply returns. When antesDePaso answers false the step is not entered and CONTROLESTIMULO
// stays as it was.
void PruebaLogica::ONTIMER()
{
    if (m_cerrada)
        return;
    if (m_antesDePaso && !m_antesDePaso())
        return;
    const auto paso = m_pasos.find(CONTROLESTIMULO);
    if (paso != m_pasos.end() && paso->second.entrar)
        paso->second.entrar();
}

void PruebaLogica::TimerDelayTimer()
{
    if (m_cerrada)
        return;
    // The delay did fire, so the end watchdog is disarmed before the expiry handler can move the
    // run on.
    SETBACKUPSTIMER = false;
    const auto paso = m_pasos.find(CONTROLESTIMULO);
    if (paso != m_pasos.end() && paso->second.vencer)
        paso->second.vencer();
    else
        SETTIMERDELAYDISABLE();
}

void PruebaLogica::terminarFase(bool evaluacion)
{
    CONTROLESTIMULO = evaluacion ? m_fin.RESULFASEPRUEBA : m_fin.RESULFASEENSAYO;
    ONTIMER();
}

// CONTROLESTIMULO must already name the closing step when this is called, because that is how the
// closing delay is recognised and the watchdog armed.
void PruebaLogica::SETTIMERDELAY(int ms)
{
    // The closing delay is guarded by the end watchdog (Timer_backups).
    if (m_fin.DELAYFINEVALUACION >= 0 && CONTROLESTIMULO == m_fin.DELAYFINEVALUACION && CONTEOBACKUPS == 0) {
        agregarRegistro(NOMBRELOGACENTO() + QStringLiteral(": SetTimerDelay -> DelayFinEvaluacion "));
        SETBACKUPSTIMER = true;
        CONTEOBACKUPS = 1;
    }
    if (m_timerDelay)
        m_timerDelay->start(ms);
}

void PruebaLogica::SETTIMERDELAYDISABLE()
{
    if (m_timerDelay)
        m_timerDelay->stop();
}

bool PruebaLogica::delayActivo() const
{
    return m_timerDelay && m_timerDelay->isActive();
}

int PruebaLogica::delayIntervalo() const
{
    return m_timerDelay ? m_timerDelay->interval() : 0;
}

// ---------------------------------------------------------------------------------------------
// The end of every run

void PruebaLogica::pasoResultadosEnsayo()
{
    // The results screen comes in one change, painted once.
    ControlesJuntos juntos(m_vista);
    VISUALTITULO1(false);
    FASEENSAYO(false);
    FASEPRUEBA(false);
    PANELVISIBLEESTIMULOMENSAJES(false);
    VISUALRESULTADOSFASE(true);
    ESTADO = PANTALLARESULTADOFASEENSAYO;
    // The optional hook runs last, when ESTADO and the panels are already set, and still inside
    // the joint screen change.
    if (m_fin.alResultadosEnsayo)
        m_fin.alResultadosEnsayo();
}

void PruebaLogica::pasoGuardarEvaluacion()
{
    VISUALTITULO1(false);
    FASEENSAYO(false);
    FASEPRUEBA(false);
    PANELVISIBLEESTIMULOMENSAJES(false);
    ESTADO = PANTALLARESULTADOFASEPRUEBAS;
    // The flag keeps a second entry into this step from writing the results twice. On a failed
    // save CONTROLESTIMULO still names this step, so entering it again tries the save again.
    if (!m_resultadosGuardados) {
        if (!GUARDARRESULTADOS())
            return; // shown by the writer; the screen stays empty until F2
        m_resultadosGuardados = true;
    }
    const QString linea = NOMBRELOG() + QStringLiteral(": OnTimer->ControlEstimulo=ResulFasePrueba") + m_fin.FLECHAREGISTRO;
    // Without a closing delay the final screen follows at once. The line is logged before ONTIMER
    // so that it precedes the one written by pantallaFinal.
    if (m_fin.DELAYFINEVALUACION < 0) {
        ACTIVARPASOBOTONUP = false;
        CONTROLESTIMULO = m_fin.PANTALLAFINAL;
        agregarRegistroSiActivo(linea);
        ONTIMER();
        return;
    }
    // The step changes before the delay starts, since SETTIMERDELAY reads it to arm the watchdog.
    // From here either venceCierre or Timer_backupsTimer leads to the final screen.
    CONTROLESTIMULO = m_fin.DELAYFINEVALUACION;
    SETTIMERDELAY(DURACIONCIERREEVAL);
    agregarRegistroSiActivo(linea);
}

void PruebaLogica::venceCierre()
{
    agregarRegistro(NOMBRELOGACENTO() + QStringLiteral(": DelayFinEvaluacion -> SetTimerDelay "));
    agregarRegistroSiActivo(NOMBRELOG() + QStringLiteral(": TimerDelayTimer->ControlEstimulo=DelayFinEvaluacion")
                            + m_fin.FLECHAREGISTRO);
    ACTIVARPASOBOTONUP = false;
    SETTIMERDELAYDISABLE();
    CONTROLESTIMULO = m_fin.PANTALLAFINAL;
    ONTIMER();
}

// Last step of the run: it starts no delay and chooses no next step.
void PruebaLogica::pantallaFinal()
{
    VISUALTITULO1(false);
    FASEENSAYO(false);
    FASEPRUEBA(false);
    VISUALRESULTADOSFASEPRUEBA(false);
    VISUALTITULOFINPRUEBA(true);
    PANELVISIBLEESTIMULOMENSAJES(false);
    ESTADO = PANTALLAFINALPRUEBA;
    agregarRegistroSiActivo(NOMBRELOG() + QStringLiteral(": OnTimer->ControlEstimulo=FinFasePrueba") + m_fin.FLECHAREGISTRO);
}

void PruebaLogica::Timer_backupsTimer()
{
    if (m_cerrada || !SETBACKUPSTIMER)
        return;
    ++CONTEOBACKUPS;
    // Arming sets the count to 1, so the 11th tick brings it to 12 and forces the final screen,
    // unless the closing delay has fired before and cleared SETBACKUPSTIMER.
    if (CONTEOBACKUPS >= 12) {
        CONTEOBACKUPS = 0;
        SETBACKUPSTIMER = false;
        agregarRegistroSiActivo(
            QStringLiteral("Reacciones: 2a Opcion_Timer BackupsDelayTimer->ControlEstimulo=DelayFinEvaluacion -> "));
        ACTIVARPASOBOTONUP = false;
        CONTROLESTIMULO = m_fin.PANTALLAFINAL;
        SETTIMERDELAYDISABLE();
        ONTIMER();
    }
}

// ---------------------------------------------------------------------------------------------
// The stimulus cycle (attention, reactions)

void PruebaLogica::pasoInicioEstimulo()
{
    PANELVISIBLEESTIMULOMENSAJES(true);
    CONTROLESTIMULO = DELAYPAUSA;
    ANTICIPO_ = false;
    ACIERTO_ = false;
    SINRESPUESTA = false;
    FINALESTIMULO = false;
    NUM_ESTIMULO = 0;
    // Turns on the held-button watch in Timer3Timer.
    CONTROLPRESIONADO = true;
    // pasoFinEstimulo has already used this flag to repeat the position; left set, it would repeat
    // the same position again.
    RETENERPOSICION = false;
    // A trial correction still pending when the position starts again (held-button pause
    // during the wait) is over: without this a press in the next pause would be taken for an
    // answer to no stimulus and stop the cycle.
    if (NOACERTOENSAYO) {
        NOACERTOENSAYO = false;
        limpiarMarcas();
    }
    DIBUJADOESCENA();
    ONTIMER();
}

void PruebaLogica::pasoPausa()
{
    // While this state holds, respuestaEstimulo takes a press as an anticipation.
    ESTADOESTIMULO = ENPAUSAESTIMULO;
    NUM_ESTIMULO = 0;
    SETTIMERDELAY(pausaPosicion());
    PINTARESTIMULOYMENSAJES();
}

void PruebaLogica::pasoEstimulo()
{
    ESTADOESTIMULO = ENESTIMULO;
    NUM_ESTIMULO = estimuloPosicion();
    tonosInicioEstimulo(NUM_ESTIMULO);
    SETTIMERDELAY(DURACIONESTIMULO);
    PINTARESTIMULOYMENSAJES();
    // The start tick is read after the paint call, so the time that call takes is not counted as
    // part of the reaction.
    MEMOMILISEGUNDOS1 = quint64(clock().tickMs());
    MEMOMILISEGUNDOS = 0;
}

void PruebaLogica::pasoMensaje()
{
    ESTADOESTIMULO = ENMENSAJEESTIMULO;
    SETTIMERDELAY(INICIOFASEPRUEBA ? DURACIONMENSAJEPRUEBA : DURACIONMENSAJE);
    PINTARESTIMULOYMENSAJES();
}

void PruebaLogica::pasoFinEstimulo()
{
    enviar("v");
    // An anticipated position is repeated with both counters untouched. Otherwise CONTEOESTIMULO
    // runs from 1 to largoSerie(), while CONTEOSERIES counts from 0: with 2 series, 0 is below 1
    // and moves on to series 1, and the end of series 1 finishes the phase.
    if (RETENERPOSICION) {
        CONTROLESTIMULO = INICIOESTIMULO;
        ONTIMER();
    } else if (CONTEOESTIMULO < largoSerie()) {
        ++CONTEOESTIMULO;
        CONTROLESTIMULO = INICIOESTIMULO;
        ONTIMER();
    } else {
        CONTEOESTIMULO = 1;
        const int series = INICIOFASEPRUEBA ? NUMSERIES_PRUEBA() : NUMSERIES_ENSAYO();
        if (CONTEOSERIES < series - 1) {
            ++CONTEOSERIES;
            onCambioSerie();
            CONTROLESTIMULO = INICIOESTIMULO;
            ONTIMER();
        } else {
            terminarFase(INICIOFASEPRUEBA);
        }
    }
}

void PruebaLogica::vencePausa()
{
    // The early press was only registered when it came; its effect is here. The stimulus is
    // skipped, the message is shown and RETENERPOSICION makes the position run again.
    if (ANTICIPO_) {
        SETTIMERDELAYDISABLE();
        CONTROLESTIMULO = DELAYMENSAJE;
        RETENERPOSICION = true;
        PINTARESTIMULOYMENSAJES();
        ONTIMER();
    } else {
        CONTROLESTIMULO = DELAYESTIMULO;
        SETTIMERDELAYDISABLE();
        ONTIMER();
    }
}

void PruebaLogica::venceEstimulo()
{
    tonosSilencio();
    SETTIMERDELAYDISABLE();
    // FINALESTIMULO is still false when no answer has closed the stimulus, and that counts as no
    // response.
    if (FINALESTIMULO) {
        CONTROLESTIMULO = DELAYMENSAJE;
        PINTARESTIMULOYMENSAJES();
        ONTIMER();
    } else {
        onSinRespuesta();
    }
}

void PruebaLogica::venceMensaje()
{
    CONTROLESTIMULO = FINESTIMULO;
    SETTIMERDELAYDISABLE();
    ONTIMER();
}

void PruebaLogica::onSinRespuesta()
{
    FINALESTIMULO = true;
    ANTICIPO_ = false;
    SINRESPUESTA = true;
    ITEMSREG item;
    item.SINRESPUESTA = true;
    item.ESTIMULOPEDIDO = NUM_ESTIMULO;
    registrarItem(item);
    CONTROLESTIMULO = DELAYMENSAJE;
    // In the trial ONTIMER is not called and the delay is already stopped, so the cycle rests here
    // until respuestaEstimulo accepts the right input. In the evaluation the message step starts
    // at once.
    if (!INICIOFASEPRUEBA) {
        NOACERTOENSAYO = true;
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        PINTARESTIMULOYMENSAJES(); // then wait for the right input
    } else {
        PINTARESTIMULOYMENSAJES();
        ONTIMER();
    }
}

void PruebaLogica::respuestaEstimulo()
{
    if (ESTADOESTIMULO == ENMENSAJEESTIMULO) {
        if (!NOACERTOENSAYO)
            return; // feedback, or a second press in an anticipated pause: ignored
        // A pending correction is judged as if the stimulus were still on, against the same
        // NUM_ESTIMULO. Each such attempt is registered as an item of its own.
        ESTADOESTIMULO = ENESTIMULO;
    }
    if (ESTADOESTIMULO == ENPAUSAESTIMULO) {
        SINRESPUESTA = false;
        ANTICIPO_ = true;
        ACIERTO_ = false;
        ITEMSREG item;
        item.ANTICIPO = true;
        registrarItem(item);
        // Leaving the pause state limits the pause to one registered anticipation; vencePausa
        // reads ANTICIPO_ when the delay ends.
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        PINTARESTIMULOYMENSAJES();
        return; // the pause delay keeps running
    }
    if (ESTADOESTIMULO != ENESTIMULO)
        return;

    SINRESPUESTA = false;
    ANTICIPO_ = false;
    tonosSilencio();
    const qint32 boton = pointBoton();
    switch (boton) {
    case MANOIZQ: ESTIMULOCONTESTADO = 1; break;
    case MANODER: ESTIMULOCONTESTADO = 2; break;
    case PIEIZQ: ESTIMULOCONTESTADO = 3; break;
    case PIEDER: ESTIMULOCONTESTADO = 4; break;
    default: break; // several inputs at once: the previous code stays, and the answer is wrong
    }
    const qint32 esperado = mascaraEsperada(NUM_ESTIMULO);
    // The zero check keeps a stimulus with no expected input from being matched by an empty button
    // mask.
    if (esperado != 0 && boton == esperado) {
        ACIERTO_ = true;
        RESPUESTAERRONEA = false;
    } else {
        ACIERTO_ = false;
        RESPUESTAERRONEA = true;
    }
    ITEMSREG item;
    item.ACIERTO = ACIERTO_;
    item.RESPUESTAERRONEA = RESPUESTAERRONEA;
    item.ESTIMULOPEDIDO = NUM_ESTIMULO;
    item.ESTIMULOCONTESTADO = ESTIMULOCONTESTADO;
    // Only the low 32 bits of the tick are kept, so large values turn negative: 3000000000 is
    // stored as -1294967296.
    item.TIEMPO1 = qint32(quint32(MEMOMILISEGUNDOS1 & 0xFFFFFFFFu));
    item.TIEMPO2 = 0;
    item.TIEMPO = MEMOMILISEGUNDOS;
    registrarItem(item);

    if (!ACIERTO_ && !INICIOFASEPRUEBA && esperaCorreccion(NUM_ESTIMULO)) {
        // The trial waits for the right input.
        NOACERTOENSAYO = true;
        // With the delay stopped, no expiry can end the correction.
        SETTIMERDELAYDISABLE();
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        PINTARESTIMULOYMENSAJES();
    } else {
        if (ACIERTO_ && NOACERTOENSAYO) {
            NOACERTOENSAYO = false;
            limpiarMarcas();
            m_vista->pintarTablero();
        }
        FINALESTIMULO = true;
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        PINTARESTIMULOYMENSAJES();
        CONTROLESTIMULO = DELAYMENSAJE;
        SETTIMERDELAYDISABLE();
        ONTIMER();
    }
}

void PruebaLogica::Timer3Timer()
{
    if (m_cerrada)
        return;
    // Trial correction: the expected indicator blinks every 600 ms.
    if (NOACERTOENSAYO) {
        ++CONTEOTIMES;
        // On every sixth tick the mark is read, all marks are cleared and the opposite value is
        // written back, so at most one indicator is lit.
        if (CONTEOTIMES >= 6) {
            CONTEOTIMES = 0;
            const int n = ARCH_ESTIMULOS().size();
            if (NUM_ESTIMULO >= 1 && NUM_ESTIMULO <= n && NUM_ESTIMULO < int(IMGESTIMULO_MARC.size())) {
                const bool marca = !IMGESTIMULO_MARC[size_t(NUM_ESTIMULO)];
                IMGESTIMULO_MARC.fill(false);
                IMGESTIMULO_MARC[size_t(NUM_ESTIMULO)] = marca;
            } else {
                IMGESTIMULO_MARC.fill(false);
            }
            m_vista->pintarTablero();
        }
    }
    // Held button: the test pauses on the 12th consecutive tick with an input held.
    if (CONTROLPRESIONADO) {
        if (pointBotonPush()) {
            // The check comes before the increment, so the 12th held tick sees a count of 11.
            // UNDIDOMAXIMO lets the pause act once per hold; releasing the input resets both.
            if (CONTERUNDIDO * INTERVALOTIMER3 > AVISOPRESIONADO && !UNDIDOMAXIMO) {
                UNDIDOMAXIMO = true;
                SETTIMERDELAYDISABLE();
                ESTADOESTIMULO = ENMENSAJEESTIMULO;
                // The message step is set but not entered, and the delay is stopped, so the cycle
                // stands still.
                CONTROLESTIMULO = DELAYMENSAJE;
                PINTARESTIMULOYMENSAJES();
                tonosSilencio();
            }
            ++CONTERUNDIDO;
        } else {
            CONTERUNDIDO = 0;
            UNDIDOMAXIMO = false;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Stimulus hooks

qint32 PruebaLogica::mascaraEsperada(qint32 estimulo) const
{
    // One bit per stimulus: 3 gives 1 << 2 = 4. Values outside 1 to 4 give 0, which
    // respuestaEstimulo never accepts as right.
    return (estimulo >= 1 && estimulo <= 4) ? (1 << (estimulo - 1)) : 0;
}

void PruebaLogica::tonosInicioEstimulo(qint32 estimulo)
{
    if (!m_tonos)
        return;
    if (esEstimuloTono(estimulo))
        m_tonos->toneOn(1);
    else
        m_tonos->toneOff(1);
}

void PruebaLogica::tonosSilencio()
{
    if (!m_tonos)
        return;
    // 1 silences channel 1, 2 silences channel 2 and 3 silences both; with other values neither
    // channel is touched.
    const int mix = mezclaTonos();
    if (mix == 1 || mix == 3)
        m_tonos->toneOff(1);
    if (mix == 2 || mix == 3)
        m_tonos->toneOff(2);
}

void PruebaLogica::registrarItem(const ITEMSREG &item)
{
    agregarItem(ITEMS, item, m_desbordeRegistrado);
}

// Clears the marks without repainting; a caller that needs the change on screen at once must call
// pintarTablero, as respuestaEstimulo does.
void PruebaLogica::limpiarMarcas()
{
    IMGESTIMULO_MARC.fill(false);
}

} // namespace klov

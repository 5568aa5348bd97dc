#include "battery/prueba.h"

#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "core/mdiprincipal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <exception>

namespace klov {

using namespace prueba;

PruebaLogica::PruebaLogica(const PruebaEntorno &entorno) : m_entorno(entorno)
{
    if (!m_entorno.clock)
        m_entorno.clock = &Clock::system();
}

PruebaLogica::~PruebaLogica() = default;

QString prueba::nombreEntrada(qint32 codigo)
{
    switch (codigo) {
    case 1: return QStringLiteral("Mano Izquierda");
    case 2: return QStringLiteral("Mano Derecha");
    case 3: return QStringLiteral("Pie Izquierdo");
    case 4: return QStringLiteral("Pie Derecho");
    default: return QStringLiteral("Nada");
    }
}

void PruebaLogica::enviar(const QByteArray &command)
{
    if (m_entorno.panel)
        m_entorno.panel->sendPanel(command);
}

qint32 PruebaLogica::pointBoton() const
{
    return m_entorno.pointBoton ? m_entorno.pointBoton() : 0;
}

bool PruebaLogica::pointBotonPush() const
{
    return m_entorno.pointBotonPush ? m_entorno.pointBotonPush() : false;
}

void PruebaLogica::protegido(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        Dialogs::message(QString::fromUtf8(e.what()), m_vista->widgetPadre(), QStringLiteral("Error"));
    }
}

QString PruebaLogica::horaTexto() const
{
    return clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// ---------------------------------------------------------------------------------------------
// Creation and close

void PruebaLogica::FormCreate()
{
    // 1. Item table, folders, flags.
    ITEMS.limpiar();
    m_desbordeRegistrado = false;
    RECUR_DIR_ATEN = programDir() + QStringLiteral("recursos/");
    if (m_entorno.apagarPerillas)
        m_entorno.apagarPerillas();
    ESTADO = 0;
    ESTADOESTIMULO = 0;
    CONTROLESTIMULO = 0;
    CONTEOESTIMULO = 1;
    SETBACKUPSTIMER = false;
    CONTEOBACKUPS = 0;
    crearControles();

    // The window's timers: TimerDelay disabled, Timer3 (100 ms) and Timer_backups (200 ms) enabled.
    // An error in a timer handler is shown; the rest of that handler is skipped and the window
    // goes on (its other handlers keep running).
    m_timerDelay = clock().createTimer();
    m_timerDelay->setSingleShot(false);
    m_timerDelay->setCallback([this] { protegido([this] { TimerDelayTimer(); }); });
    if (usaTimer3()) {
        m_timer3 = clock().createTimer();
        m_timer3->setSingleShot(false);
        m_timer3->setCallback([this] { protegido([this] { Timer3Timer(); }); });
        m_timer3->start(INTERVALOTIMER3);
    }
    m_timerBackups = clock().createTimer();
    m_timerBackups->setSingleShot(false);
    m_timerBackups->setCallback([this] { protegido([this] { Timer_backupsTimer(); }); });
    m_timerBackups->start(INTERVALOBACKUPS);

    // The per-test log file name is fixed now so that a failed creation still has it.
    ARCHTEMPLOG_LOCAL = programDir() + QStringLiteral("LogBuzon/Error_")
        + clock().now().toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral(".txt");

    // 2. Off-screen images and pictures; a missing picture ends the creation here.
    IMGESCENA = QImage(tamanoTablero(), FORMATOPANTALLA);
    IMGESCENA.fill(Qt::white);
    BMP_ESTIMULO = tamanoEstimulo();
    if (!cargarImagenes())
        return;

    // 3. First screen.
    FASEENSAYO(false);
    VISUALRESULTADOSFASE(false);
    CARGARFRAME();
    VISUALTITULO1(true);
    ESTADO = INICIADO;

    // 4. (response-speed mode colours: the window)
    // 5. Tones loop silently from now on.
    if (m_entorno.tonos)
        m_tonos = m_entorno.tonos;
    else if (m_entorno.crearTonos && mezclaTonos() != 0) {
        m_tonosPropios = m_entorno.crearTonos(mezclaTonos());
        m_tonos = m_tonosPropios.get();
    }

    // 6. Frames tied to the panel's sync byte.
    PINTARESTIMULO = false;
    if (m_entorno.vsync && enviaA())
        enviar("A");

    // 7. The main window's program folder.
    if (m_entorno.prepararPrincipal)
        m_entorno.prepararPrincipal();

    // 8. Per-test event log.
    REGISTRO_LOCAL.clear();
    if (m_entorno.guardarLogEvent) {
        agregarRegistro(NOMBRELOG() + QStringLiteral(": Inicio Prueba , No.Consecutivo:")
                        + QString::number(MDIPRINCIPAL.NUMEROINTERNOEXAMEN) + QStringLiteral(",No.Examen:\"")
                        + QString::number(MDIPRINCIPAL.NUMEROCONSECUTIVO) + QStringLiteral("\",No.Doc:\"")
                        + MDIPRINCIPAL.NUMERODOCUMENTO + QStringLiteral("\" -> "));
    }
}

void PruebaLogica::FormClose()
{
    if (m_cerrada)
        return;
    m_cerrada = true;
    NOACERTOENSAYO = false;
    CONTROLPRESIONADO = false;
    m_timer3.reset();
    if (m_timerDelay)
        m_timerDelay->stop();
    if (m_timerBackups)
        m_timerBackups->stop();
    IMGTABLERO = QImage();
    IMGESTIMULO_I.fill(QImage());
    IMGESTIMULO_II.fill(QImage());
    if (m_tonos)
        tonosSilencio();
    m_tonosPropios.reset(); // STOP, CLOSE, FINALICE
    m_tonos = nullptr;
    enviar("F");
    if (m_entorno.guardarLogEvent) {
        agregarRegistro(NOMBRELOGCIERRE() + QStringLiteral(": Cierre Prueba -> "));
        if (m_entorno.registroPrincipal)
            m_entorno.registroPrincipal(REGISTRO_LOCAL);
        else
            for (const QString &line : std::as_const(REGISTRO_LOCAL))
                DayLog::append(line);
        if (QFile::exists(ARCHTEMPLOG_LOCAL))
            QFile::remove(ARCHTEMPLOG_LOCAL);
    }
}

// ---------------------------------------------------------------------------------------------
// Event log

void PruebaLogica::agregarRegistro(const QString &texto)
{
    REGISTRO_LOCAL << texto + horaTexto();
    if (ARCHTEMPLOG_LOCAL.isEmpty())
        return;
    QDir().mkpath(QFileInfo(ARCHTEMPLOG_LOCAL).absolutePath());
    QFile f(ARCHTEMPLOG_LOCAL);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray all;
        for (const QString &line : std::as_const(REGISTRO_LOCAL))
            all += line.toUtf8() + '\n';
        f.write(all);
    }
}

void PruebaLogica::agregarRegistroSiActivo(const QString &texto)
{
    if (m_entorno.guardarLogEvent)
        agregarRegistro(texto);
}

// ---------------------------------------------------------------------------------------------
// Panel events

void PruebaLogica::ONPRESIONAR(quint32 CAPTURETIEMPO)
{
    if (m_cerrada)
        return;
    MEMOMILISEGUNDOS = qint32(CAPTURETIEMPO);
    if (ESTADO == ENENSAYO || ESTADO == ENPRUEBA) {
        ACTIVARPASOBOTONUP = false;
        OBTENERRESPUESTAESTIMULO();
    } else if (ESTADO == PANTALLARESULTADOFASEENSAYO) {
        ACTIVARPASOBOTONUP = true;
    }
}

void PruebaLogica::ONSOLTAR()
{
    if (m_cerrada)
        return;
    switch (ESTADO) {
    case INICIADO:
        ESTADO = PANTALLAINICIOENSAYO;
        ITEMS.CONTEO = 0;
        m_desbordeRegistrado = false;
        VISUALTITULO1(false);
        DIBUJADOESCENA();
        FASEENSAYO(true);
        PANELVISIBLEESTIMULOMENSAJES(false);
        break;
    case PANTALLAINICIOENSAYO:
        ESTADO = ENENSAYO;
        INICIOFASEPRUEBA = false;
        CONTEOSERIES = 0;
        VERLABELINSTRUCCION(false);
        PANELVISIBLEESTIMULOMENSAJES(false);
        enviar("F");
        onInicioEnsayo();
        ONTIMER();
        break;
    case ENENSAYO:
    case ENPRUEBA:
        if (UNDIDOMAXIMO) {
            CONTERUNDIDO = 0;
            UNDIDOMAXIMO = false;
            CONTROLESTIMULO = (FINALESTIMULO && ACIERTO_) ? DELAYMENSAJE : INICIOESTIMULO;
            PINTARESTIMULOYMENSAJES();
            ONTIMER();
        }
        break;
    case PANTALLARESULTADOFASEENSAYO:
        if (ACTIVARPASOBOTONUP) {
            ACTIVARPASOBOTONUP = false;
            ESTADO = PANTALLAINICIOPRUEBA;
            ITEMS.CONTEO = 0; // the trial's items are dropped
            m_desbordeRegistrado = false;
            VISUALTITULO1(false);
            DIBUJADOESCENA();
            FASEENSAYO(false);
            VISUALRESULTADOSFASE(false);
            FASEPRUEBA(true);
            PANELVISIBLEESTIMULOMENSAJES(false);
        }
        break;
    case PANTALLAINICIOPRUEBA:
        ESTADO = ENPRUEBA;
        INICIOFASEPRUEBA = true;
        CONTEOSERIES = 0;
        CONTROLESTIMULO = INICIOESTIMULO;
        VERLABELINSTRUCCION(false);
        PANELVISIBLEESTIMULOMENSAJES(false);
        enviar("F");
        ONTIMER();
        break;
    case PANTALLAFINALPRUEBA:
        agregarRegistroSiActivo(NOMBRELOG() + QStringLiteral(": OnSoltar->Estado=PantallaFinalPrueba -> "));
        if (m_vista == &m_vistaNula)
            FormClose();
        else
            m_vista->cerrar();
        break;
    default:
        break;
    }
}

void PruebaLogica::WAITSYNC()
{
    if (m_cerrada)
        return;
    if (PINTARESTIMULO) {
        m_vista->pintarEstimulo();
        ++framesPintados;
        PINTARESTIMULO = false;
    }
}

void PruebaLogica::Edit_KeyDownKeyDown(int key)
{
    if (key != TECLA_F2 || m_cerrada)
        return;
    const QString text = QStringLiteral("Desea Cerrar La Prueba ") + NOMBREPRUEBA()
        + QStringLiteral("?\n\rSi: Finaliza la Prueba,\n\rNo: Continua con la prueba.");
    if (Dialogs::question(text, m_vista->widgetPadre(), QStringLiteral("Desea Cerrar esta Prueba?"))) {
        if (m_vista == &m_vistaNula)
            FormClose();
        else
            m_vista->cerrar();
    }
}

// ---------------------------------------------------------------------------------------------
// Step machine

void PruebaLogica::SETTIMERDELAY(int ms)
{
    if (CONTROLESTIMULO == DELAYFINEVALUACION && CONTEOBACKUPS == 0) {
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

void PruebaLogica::ONTIMER()
{
    if (m_cerrada)
        return;
    switch (CONTROLESTIMULO) {
    case INICIOESTIMULO:
        PANELVISIBLEESTIMULOMENSAJES(true);
        CONTROLESTIMULO = DELAYPAUSA;
        ANTICIPO_ = false;
        ACIERTO_ = false;
        SINRESPUESTA = false;
        FINALESTIMULO = false;
        NUM_ESTIMULO = 0;
        CONTROLPRESIONADO = true;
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
        break;
    case DELAYPAUSA:
        ESTADOESTIMULO = ENPAUSAESTIMULO;
        NUM_ESTIMULO = 0;
        SETTIMERDELAY(pausaPosicion());
        PINTARESTIMULOYMENSAJES();
        break;
    case DELAYESTIMULO:
        ESTADOESTIMULO = ENESTIMULO;
        NUM_ESTIMULO = estimuloPosicion();
        tonosInicioEstimulo(NUM_ESTIMULO);
        SETTIMERDELAY(DURACIONESTIMULO);
        PINTARESTIMULOYMENSAJES();
        MEMOMILISEGUNDOS1 = quint64(clock().tickMs());
        MEMOMILISEGUNDOS = 0;
        break;
    case DELAYMENSAJE:
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        SETTIMERDELAY(INICIOFASEPRUEBA ? DURACIONMENSAJEPRUEBA : DURACIONMENSAJE);
        PINTARESTIMULOYMENSAJES();
        break;
    case FINESTIMULO: {
        enviar("v");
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
                CONTROLESTIMULO = INICIOFASEPRUEBA ? RESULFASEPRUEBA : RESULFASEENSAYO;
                ONTIMER();
            }
        }
        break;
    }
    case RESULFASEENSAYO:
        pantallaResultadosEnsayo();
        break;
    case RESULFASEPRUEBA:
        VISUALTITULO1(false);
        FASEENSAYO(false);
        FASEPRUEBA(false);
        PANELVISIBLEESTIMULOMENSAJES(false);
        ESTADO = PANTALLARESULTADOFASEPRUEBAS;
        if (!GUARDARRESULTADOS())
            return; // shown by the writer; the screen stays empty until F2
        CONTROLESTIMULO = DELAYFINEVALUACION;
        SETTIMERDELAY(DURACIONCIERREEVAL);
        agregarRegistroSiActivo(NOMBRELOG() + QStringLiteral(": OnTimer->ControlEstimulo=ResulFasePrueba -> "));
        break;
    case DELAYFINEVALUACION:
        pantallaFinal();
        break;
    default:
        break;
    }
}

void PruebaLogica::pantallaResultadosEnsayo()
{
    VISUALTITULO1(false);
    FASEENSAYO(false);
    FASEPRUEBA(false);
    VISUALRESULTADOSFASE(true);
    PANELVISIBLEESTIMULOMENSAJES(false);
    ESTADO = PANTALLARESULTADOFASEENSAYO;
}

void PruebaLogica::pantallaFinal()
{
    VISUALTITULO1(false);
    FASEENSAYO(false);
    FASEPRUEBA(false);
    VISUALRESULTADOSFASEPRUEBA(false);
    VISUALTITULOFINPRUEBA(true);
    PANELVISIBLEESTIMULOMENSAJES(false);
    ESTADO = PANTALLAFINALPRUEBA;
    agregarRegistroSiActivo(NOMBRELOG() + QStringLiteral(": OnTimer->ControlEstimulo=FinFasePrueba -> "));
}

void PruebaLogica::TimerDelayTimer()
{
    if (m_cerrada)
        return;
    if (CONTROLESTIMULO == DELAYFINEVALUACION) {
        agregarRegistro(NOMBRELOGACENTO() + QStringLiteral(": DelayFinEvaluacion -> SetTimerDelay "));
        SETBACKUPSTIMER = false;
        agregarRegistroSiActivo(NOMBRELOG()
                                + QStringLiteral(": TimerDelayTimer->ControlEstimulo=DelayFinEvaluacion -> "));
        ACTIVARPASOBOTONUP = false;
        CONTROLESTIMULO = DELAYFINEVALUACION;
        SETTIMERDELAYDISABLE();
        ONTIMER();
        return;
    }
    SETBACKUPSTIMER = false;
    switch (CONTROLESTIMULO) {
    case DELAYPAUSA:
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
        break;
    case DELAYESTIMULO:
        tonosSilencio();
        SETTIMERDELAYDISABLE();
        if (FINALESTIMULO) {
            CONTROLESTIMULO = DELAYMENSAJE;
            PINTARESTIMULOYMENSAJES();
            ONTIMER();
        } else {
            onSinRespuesta();
        }
        break;
    case DELAYMENSAJE:
        CONTROLESTIMULO = FINESTIMULO;
        SETTIMERDELAYDISABLE();
        ONTIMER();
        break;
    default:
        SETTIMERDELAYDISABLE();
        break;
    }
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
    if (!INICIOFASEPRUEBA) {
        NOACERTOENSAYO = true;
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        PINTARESTIMULOYMENSAJES(); // then wait for the right input
    } else {
        PINTARESTIMULOYMENSAJES();
        ONTIMER();
    }
}

void PruebaLogica::OBTENERRESPUESTAESTIMULO()
{
    if (ESTADOESTIMULO == ENMENSAJEESTIMULO) {
        if (!NOACERTOENSAYO)
            return; // feedback, or a second press in an anticipated pause: ignored
        ESTADOESTIMULO = ENESTIMULO;
    }
    if (ESTADOESTIMULO == ENPAUSAESTIMULO) {
        SINRESPUESTA = false;
        ANTICIPO_ = true;
        ACIERTO_ = false;
        ITEMSREG item;
        item.ANTICIPO = true;
        registrarItem(item);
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
    item.TIEMPO1 = qint32(quint32(MEMOMILISEGUNDOS1 & 0xFFFFFFFFu));
    item.TIEMPO2 = 0;
    item.TIEMPO = MEMOMILISEGUNDOS;
    registrarItem(item);
    onRespuestaErronea(RESPUESTAERRONEA);

    if (ACIERTO_) {
        if (NOACERTOENSAYO) {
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
    } else if (!INICIOFASEPRUEBA && esperaCorreccion(NUM_ESTIMULO)) {
        NOACERTOENSAYO = true;
        SETTIMERDELAYDISABLE();
        ESTADOESTIMULO = ENMENSAJEESTIMULO;
        PINTARESTIMULOYMENSAJES();
    } else {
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
            if (CONTERUNDIDO * INTERVALOTIMER3 > AVISOPRESIONADO && !UNDIDOMAXIMO) {
                UNDIDOMAXIMO = true;
                SETTIMERDELAYDISABLE();
                ESTADOESTIMULO = ENMENSAJEESTIMULO;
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

void PruebaLogica::Timer_backupsTimer()
{
    avanzarBackups(DELAYFINEVALUACION);
}

void PruebaLogica::avanzarBackups(qint32 PASOFIN)
{
    if (m_cerrada || !SETBACKUPSTIMER)
        return;
    ++CONTEOBACKUPS;
    if (CONTEOBACKUPS >= 12) {
        CONTEOBACKUPS = 0;
        SETBACKUPSTIMER = false;
        agregarRegistroSiActivo(
            QStringLiteral("Reacciones: 2a Opcion_Timer BackupsDelayTimer->ControlEstimulo=DelayFinEvaluacion -> "));
        ACTIVARPASOBOTONUP = false;
        CONTROLESTIMULO = PASOFIN;
        SETTIMERDELAYDISABLE();
        ONTIMER();
    }
}

// ---------------------------------------------------------------------------------------------
// Stimulus hooks

qint32 PruebaLogica::mascaraEsperada(qint32 estimulo) const
{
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

void PruebaLogica::limpiarMarcas()
{
    IMGESTIMULO_MARC.fill(false);
}

// ---------------------------------------------------------------------------------------------
// Screens

void PruebaLogica::crearControles()
{
    CONTROLES.clear();
    auto def = [this](const char *name, const QString &texto, bool visible = true) {
        EstadoControl c;
        c.visible = visible;
        c.texto = texto;
        CONTROLES.insert(QString::fromLatin1(name), c);
    };
    def("Label_titulFase2", QStringLiteral("Fase de Ensayo"));
    def("Label_titulFase", QStringLiteral("Fase de Ensayo"));
    def("Label_Fondo", QString());
    def("Label_titulo1", TITULO1());
    def("Label_titulo2", QStringLiteral("Ensayo"));
    def("Label_titulo3", QStringLiteral("Presione cualquier botón o pedal para continuar"));
    def("Label_Instruccion1", QStringLiteral("Después de recibir instrucciones"));
    def("Label_Instruccion2", QStringLiteral("presione un botón o pedal para iniciar"));
    def("Label_Subtitulo", QStringLiteral("Responda así:"));
    def("Label_Resultados1A", QStringLiteral("Durante la fase de ensayo obtuvo los siguientes resultados"));
    def("Label_Resultados2A1", QStringLiteral("Errores"));
    def("Label_Resultados2A2", QStringLiteral("Errores"));
    def("Label_Resultados2A3", QStringLiteral("Errores"));
    def("panel_Frame_Indicativos", QString());
    def("panel_Estimulo", QString(), false);
}

void PruebaLogica::setControl(const QString &name, bool visible)
{
    CONTROLES[name].visible = visible;
}

void PruebaLogica::setControl(const QString &name, bool visible, const QString &texto)
{
    EstadoControl &c = CONTROLES[name];
    c.visible = visible;
    c.texto = texto;
}

void PruebaLogica::setTexto(const QString &name, const QString &texto)
{
    CONTROLES[name].texto = texto;
}

void PruebaLogica::setTop(const QString &name, int top)
{
    CONTROLES[name].top = top;
}

void PruebaLogica::VISUALTITULO1(bool v)
{
    setControl(QStringLiteral("Label_titulo1"), v);
    setControl(QStringLiteral("Label_titulo2"), v);
    setTop(QStringLiteral("Label_titulo3"), 626);
    setControl(QStringLiteral("Label_titulo3"), v);
    if (v)
        setTexto(QStringLiteral("Label_titulo3"), QStringLiteral("Presione cualquier botón o pedal para continuar"));
    m_vista->aplicarControles();
}

void PruebaLogica::FASEENSAYO(bool v)
{
    for (const char *n : {"Label_titulFase", "Label_titulFase2", "Label_Fondo", "Label_Instruccion1",
                          "Label_Instruccion2", "Label_Subtitulo", "panel_Frame_Indicativos"})
        setControl(QString::fromLatin1(n), v);
    m_vista->aplicarControles();
}

void PruebaLogica::FASEPRUEBA(bool v)
{
    setControl(QStringLiteral("Label_titulFase"), v);
    setControl(QStringLiteral("Label_titulFase2"), v);
    if (v)
        setTexto(QStringLiteral("Label_titulFase"), QStringLiteral("Fase de Evaluación"));
    setControl(QStringLiteral("Label_Fondo"), v);
    setControl(QStringLiteral("Label_Instruccion1"), v);
    setControl(QStringLiteral("Label_Instruccion2"), v);
    setControl(QStringLiteral("panel_Frame_Indicativos"), false);
    m_vista->aplicarControles();
}

namespace {
const QString kAvisoEvaluacion =
    QStringLiteral("A continuación presentará la evaluación, presione cualquier botón o pedal para iniciarla");
const QString kTituloFin = QStringLiteral("Fin de la Prueba");
} // namespace

QList<QPair<QString, QString>> PruebaLogica::textosPrevistos() const
{
    return {{QStringLiteral("Label_titulo3"), kAvisoEvaluacion}, {QStringLiteral("Label_titulo2"), kTituloFin}};
}

void PruebaLogica::marcoResultados(bool v, bool avisoEvaluacion)
{
    setControl(QStringLiteral("Label_titulo1"), v);
    setTop(QStringLiteral("Label_titulo3"), 568);
    setControl(QStringLiteral("Label_titulo3"), v);
    if (v && avisoEvaluacion)
        setTexto(QStringLiteral("Label_titulo3"), kAvisoEvaluacion);
    for (const char *n : {"Label_Resultados1A", "Label_Resultados2A1", "Label_Resultados2A2", "Label_Resultados2A3"})
        setControl(QString::fromLatin1(n), v);
}

void PruebaLogica::VISUALRESULTADOSFASE(bool v)
{
    marcoResultados(v, true);
    if (v) {
        RESUMENRESULTADOS();
        setTexto(QStringLiteral("Label_Resultados2A1"), QStringLiteral("Estimulos: ") + QString::number(estimulosEnsayo()));
        setTexto(QStringLiteral("Label_Resultados2A2"), QStringLiteral("Aciertos: ") + QString::number(ACIERTOS));
        setTexto(QStringLiteral("Label_Resultados2A3"),
                 QStringLiteral("Errores: ") + QString::number(ERRORES + ANTICIPOS + SINRESPUESTAS));
    }
    m_vista->aplicarControles();
}

void PruebaLogica::VISUALRESULTADOSFASEPRUEBA(bool v)
{
    marcoResultados(v, false);
    m_vista->aplicarControles();
}

void PruebaLogica::VISUALTITULOFINPRUEBA(bool v)
{
    setControl(QStringLiteral("Label_titulo1"), v, QStringLiteral(" "));
    setControl(QStringLiteral("Label_titulo2"), v, kTituloFin);
    setTop(QStringLiteral("Label_titulo3"), 626);
    setControl(QStringLiteral("Label_titulo3"), v, QStringLiteral("Presione un botón para continuar"));
    m_vista->aplicarControles();
}

void PruebaLogica::VERLABELINSTRUCCION(bool v)
{
    setControl(QStringLiteral("Label_Instruccion1"), v);
    setControl(QStringLiteral("Label_Instruccion2"), v);
    m_vista->aplicarControles();
}

void PruebaLogica::PANELVISIBLEESTIMULOMENSAJES(bool v)
{
    setControl(QStringLiteral("panel_Estimulo"), v);
    m_vista->aplicarControles();
}

void PruebaLogica::RESUMENRESULTADOS()
{
    ACIERTOS = ERRORES = ANTICIPOS = SINRESPUESTAS = 0;
    for (const ITEMSREG &it : ITEMS) {
        if (it.ACIERTO) {
            ++ACIERTOS;
        } else {
            if (it.RESPUESTAERRONEA)
                ++ERRORES;
            if (it.ANTICIPO)
                ++ANTICIPOS;
            else if (it.SINRESPUESTA)
                ++SINRESPUESTAS;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Painting

QPoint PruebaLogica::posicionIndicador(int n) const
{
    switch (n) {
    case 1: return {0, 0};
    case 2: return {456, 0};
    case 3: return {0, 136};
    case 4: return {456, 136};
    default: return {-1000, -1000};
    }
}

bool PruebaLogica::cargarImagenes()
{
    auto cargar = [this](QImage &img, const QString &file) {
        const QString path = RECUR_DIR_ATEN + file;
        if (img.load(path, "BMP") || img.load(path)) {
            // Converted once here (the 24-bit pictures), not at every draw.
            if (!img.hasAlphaChannel() && img.format() != FORMATOPANTALLA)
                img.convertTo(FORMATOPANTALLA);
            return true;
        }
        Dialogs::message(QStringLiteral("No se pudo cargar la imagen \"") + path + QStringLiteral("\"."),
                         m_vista->widgetPadre(), QStringLiteral("Error"));
        return false;
    };
    if (!usaTablero())
        return true;
    if (!cargar(IMGTABLERO, ARCH_TABLERO() + QStringLiteral(".bmp")))
        return false;
    const QStringList names = ARCH_ESTIMULOS();
    for (int i = 0; i < names.size() && i + 1 < int(IMGESTIMULO_I.size()); ++i) {
        if (!cargar(IMGESTIMULO_I[size_t(i + 1)], names[i] + QStringLiteral("-i.bmp")))
            return false;
        if (!cargar(IMGESTIMULO_II[size_t(i + 1)], names[i] + QStringLiteral("-ii.bmp")))
            return false;
    }
    return true;
}

void PruebaLogica::CARGARFRAME()
{
    IMGESCENA = QImage(tamanoTablero(), FORMATOPANTALLA);
    IMGESCENA.fill(Qt::white);
    if (!IMGTABLERO.isNull()) {
        QPainter p(&IMGESCENA);
        p.drawImage(posicionPanel(), IMGTABLERO);
    }
}

void PruebaLogica::DIBUJADOESCENA()
{
    m_vista->pintarTablero();
}

void PruebaLogica::PINTARESTIMULOYMENSAJES()
{
    if (m_entorno.vsync) {
        enviar((ESTADOESTIMULO != ENMENSAJEESTIMULO && NUM_ESTIMULO > 0) ? QByteArray("X") : QByteArray("V"));
        PINTARESTIMULO = true;
    } else {
        m_vista->pintarEstimulo();
    }
}

QColor PruebaLogica::colorFondoEstimulo() const
{
    return m_entorno.modoTestVelRespuesta ? QColor(Qt::white) : QColor(220, 220, 220);
}

QRect FrameEstimulo::zona() const
{
    QRect z;
    for (const Pieza &pieza : piezas)
        z |= pieza.rect();
    return z;
}

void FrameEstimulo::pintar(QPainter &p, const QRegion &parte) const
{
    QRegion fondoVisto = parte;
    for (const Pieza &pieza : piezas)
        fondoVisto -= pieza.rect();
    for (const QRect &r : fondoVisto)
        p.fillRect(r, fondo);
    for (const Pieza &pieza : piezas) {
        const QRect pr = pieza.rect();
        for (const QRect &r : parte) {
            const QRect d = r & pr;
            if (!d.isEmpty())
                p.drawImage(d.topLeft(), pieza.imagen, d.translated(-pieza.pos));
        }
    }
}

void PruebaLogica::panel_EstimuloPaint(QPainter &p)
{
    const QSize s = BMP_ESTIMULO.isValid() ? BMP_ESTIMULO : tamanoEstimulo();
    FrameEstimulo f;
    PruebaLogica::componerEstimulo(f);
    f.pintar(p, QRect(QPoint(0, 0), s));
}

bool PruebaLogica::componerEstimulo(FrameEstimulo &f)
{
    f.fondo = colorFondoEstimulo();
    f.piezas.clear();
    if (ESTADOESTIMULO != ENMENSAJEESTIMULO) {
        if (NUM_ESTIMULO > 0) {
            FrameEstimulo::Pieza pieza = piezaEstimulo(NUM_ESTIMULO);
            if (!pieza.imagen.isNull())
                f.piezas.push_back(std::move(pieza));
        }
    } else if (!INICIOFASEPRUEBA || UNDIDOMAXIMO) {
        mensajesRetroalimentacion(f);
    }
    return true;
}

FrameEstimulo::Pieza PruebaLogica::piezaEstimulo(qint32 estimulo)
{
    const auto hecha = m_piezasEstimulo.constFind(estimulo);
    if (hecha != m_piezasEstimulo.constEnd())
        return *hecha;
    QImage borrador(BMP_ESTIMULO.isValid() ? BMP_ESTIMULO : tamanoEstimulo(), FORMATOPANTALLA);
    const QColor fondo = colorFondoEstimulo();
    borrador.fill(fondo);
    {
        QPainter p(&borrador);
        dibujarEstimulo(p, estimulo);
    }
    // The rows and columns where a pixel is not the background (compared as stored, 32 bits).
    QImage muestra(1, 1, FORMATOPANTALLA);
    muestra.fill(fondo);
    const quint32 liso = *reinterpret_cast<const quint32 *>(muestra.constScanLine(0));
    int izq = borrador.width(), der = -1, arriba = borrador.height(), abajo = -1;
    for (int y = 0; y < borrador.height(); ++y) {
        const auto *fila = reinterpret_cast<const quint32 *>(borrador.constScanLine(y));
        int x0 = 0;
        while (x0 < borrador.width() && fila[x0] == liso)
            ++x0;
        if (x0 == borrador.width())
            continue;
        int x1 = borrador.width() - 1;
        while (fila[x1] == liso)
            --x1;
        izq = std::min(izq, x0);
        der = std::max(der, x1);
        arriba = std::min(arriba, y);
        abajo = y;
    }
    FrameEstimulo::Pieza pieza;
    if (der >= 0) {
        const QRect zona(QPoint(izq, arriba), QPoint(der, abajo));
        pieza.pos = zona.topLeft();
        pieza.imagen = borrador.copy(zona);
    }
    m_piezasEstimulo.insert(estimulo, pieza);
    return pieza;
}

QString PruebaLogica::textoDebeResponder(qint32 estimulo, QPoint &pos) const
{
    switch (estimulo) {
    case 1: pos = {20, 125}; return QStringLiteral("Debe Responder con la mano izquierda");
    case 2: pos = {25, 125}; return QStringLiteral("Debe Responder con la mano derecha");
    case 3: pos = {40, 125}; return QStringLiteral("Debe Responder con el pie izquierdo");
    case 4: pos = {45, 125}; return QStringLiteral("Debe Responder con el pie derecho");
    default: return QString();
    }
}

namespace {
// A line of the stimulus panel's messages, drawn once into a sprite of the panel's format with
// the background around it, then copied at every frame that shows it: the text is laid out and
// rasterised once, not on the panel's sync byte.
struct Letrero {
    QImage imagen;
    QPoint desde; // top-left of the sprite relative to the line's position
};

Letrero hacerLetrero(const QPoint &pos, const QString &text, int size, const QColor &color, const QColor &fondo,
                     int ancho)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(size);
    f.setBold(false);
    // A wider replacement font is made smaller until the line fits the panel.
    for (int s = size; s > size * 6 / 10 && pos.x() + QFontMetrics(f).horizontalAdvance(text) > ancho - 4; --s)
        f.setPointSize(s - 1);
    const QFontMetrics fm(f);
    // What the line touches: its glyphs and its opaque background box, with a margin.
    constexpr int margen = 4;
    const QRect caja = fm.boundingRect(text).united(QRect(0, -fm.ascent(), fm.horizontalAdvance(text), fm.height()))
                           .adjusted(-margen, -margen, margen, margen);
    Letrero l;
    l.desde = QPoint(caja.left(), caja.top() + fm.ascent());
    l.imagen = QImage(caja.size(), prueba::FORMATOPANTALLA);
    l.imagen.fill(fondo);
    QPainter p(&l.imagen);
    p.setFont(f);
    p.setPen(color);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(fondo);
    p.drawText(-caja.left(), -caja.top(), text);
    return l;
}

// The picture of a message line at pos (its top-left) on the panel filled with fondo.
FrameEstimulo::Pieza letreroEn(const QPoint &pos, const QString &text, int size, const QColor &color,
                               const QColor &fondo, int ancho = 554)
{
    static QHash<QString, Letrero> letreros;
    const QString clave = text + QLatin1Char('\x1f') + QString::number(size) + QLatin1Char('/') + QString::number(pos.x())
        + QLatin1Char('/') + QString::number(ancho) + QLatin1Char('/') + QString::number(color.rgba(), 16)
        + QLatin1Char('/') + QString::number(fondo.rgba(), 16);
    auto it = letreros.constFind(clave);
    if (it == letreros.constEnd())
        it = letreros.insert(clave, hacerLetrero(pos, text, size, color, fondo, ancho));
    return FrameEstimulo::Pieza{pos + it->desde, it->imagen};
}
} // namespace

void PruebaLogica::mensaje(FrameEstimulo &f, const QPoint &pos, const QString &text, int size, const QColor &color)
{
    f.piezas.push_back(letreroEn(pos, text, size, color, colorFondoEstimulo()));
}

void PruebaLogica::prepararMensajes()
{
    FrameEstimulo f;
    const bool undido = UNDIDOMAXIMO, anticipo = ANTICIPO_, acierto = ACIERTO_;
    const qint32 estimulo = NUM_ESTIMULO;
    auto componer = [&](bool u, bool an, bool ac, qint32 n) {
        UNDIDOMAXIMO = u;
        ANTICIPO_ = an;
        ACIERTO_ = ac;
        NUM_ESTIMULO = n;
        f.piezas.clear();
        mensajesRetroalimentacion(f);
    };
    componer(true, false, false, 0);
    componer(false, true, false, 0);
    componer(false, false, true, 0);
    for (qint32 n = 0; n < qint32(IMGESTIMULO_I.size()); ++n) {
        componer(false, false, false, n);
        if (n > 0)
            piezaEstimulo(n);
    }
    UNDIDOMAXIMO = undido;
    ANTICIPO_ = anticipo;
    ACIERTO_ = acierto;
    NUM_ESTIMULO = estimulo;
}

void PruebaLogica::mensajesRetroalimentacion(FrameEstimulo &f)
{
    const QColor rojo(255, 0, 0);
    if (UNDIDOMAXIMO) {
        mensaje(f, {202, 37}, QStringLiteral("Error"), 47, rojo);
        mensaje(f, {155, 125}, QStringLiteral("Suelte los Botones"), 22, rojo);
    } else if (ANTICIPO_) {
        mensaje(f, {202, 37}, QStringLiteral("Error"), 47, rojo);
        mensaje(f, {130, 125}, QStringLiteral("No Anticipe la respuesta"), 22, rojo);
    } else if (ACIERTO_) {
        mensaje(f, {200, 70}, QStringLiteral("Bien!"), 50, QColor(0, 0, 255));
    } else {
        mensaje(f, {202, 37}, QStringLiteral("Error"), 47, rojo);
        QPoint pos;
        const QString second = textoDebeResponder(NUM_ESTIMULO, pos);
        if (!second.isEmpty())
            mensaje(f, pos, second, 22, rojo);
    }
}

void PruebaLogica::panel_Frame_IndicativosPaint(QPainter &p)
{
    if (!IMGESCENA.isNull())
        p.drawImage(0, 0, IMGESCENA);
    const int n = ARCH_ESTIMULOS().size();
    for (int i = 1; i <= n && i < int(IMGESTIMULO_I.size()); ++i) {
        const QImage &img = IMGESTIMULO_MARC[size_t(i)] ? IMGESTIMULO_II[size_t(i)] : IMGESTIMULO_I[size_t(i)];
        if (!img.isNull())
            p.drawImage(posicionIndicador(i), img);
    }
}

} // namespace klov

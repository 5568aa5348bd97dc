// The frame of a test: creation, close, event log and the panel's events through the phases.
#include "battery/prueba.h"

#include "platform/daylog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "core/mdiprincipal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <utility>

namespace klov {

using namespace prueba;

PruebaLogica::PruebaLogica(const PruebaEntorno &entorno, IdentidadPrueba identidad)
    : m_entorno(entorno), m_identidad(std::move(identidad))
{
    if (!m_entorno.clock)
        m_entorno.clock = &Clock::system();
    // The stimulus cycle of attention and reactions; the end steps as numbered in prueba::.
    definirCorrida({{INICIOESTIMULO, {[this] { pasoInicioEstimulo(); }}},
                    {DELAYPAUSA, {[this] { pasoPausa(); }, [this] { vencePausa(); }}},
                    {DELAYESTIMULO, {[this] { pasoEstimulo(); }, [this] { venceEstimulo(); }}},
                    {DELAYMENSAJE, {[this] { pasoMensaje(); }, [this] { venceMensaje(); }}},
                    {FINESTIMULO, {[this] { pasoFinEstimulo(); }}}},
                   FinCorrida{});
}

PruebaLogica::~PruebaLogica() = default;

QString PruebaLogica::NOMBRELOGACENTO() const
{
    return m_identidad.NOMBRELOGACENTO.isEmpty() ? NOMBRELOG() : m_identidad.NOMBRELOGACENTO;
}

QString PruebaLogica::NOMBRELOGCIERRE() const
{
    return m_identidad.NOMBRELOGCIERRE.isEmpty() ? NOMBRELOG() : m_identidad.NOMBRELOGCIERRE;
}

QString PruebaLogica::TITULO1() const
{
    return m_identidad.TITULO1.isEmpty() ? NOMBREPRUEBA() : m_identidad.TITULO1;
}

int PruebaLogica::estimulosEnsayo() const
{
    return m_identidad.estimulosEnsayo > 0 ? m_identidad.estimulosEnsayo : NUMSERIES_ENSAYO() * largoSerie();
}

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

    // 2. Pictures (the board image is built in step 3); a missing picture ends the creation here.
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

bool PruebaLogica::eventoAdmitido()
{
    return !m_cerrada && (!m_fases.antesDeEvento || m_fases.antesDeEvento());
}

void PruebaLogica::ONPRESIONAR(quint32 CAPTURETIEMPO)
{
    if (!eventoAdmitido())
        return;
    MEMOMILISEGUNDOS = qint32(CAPTURETIEMPO);
    if (ESTADO == ENENSAYO || ESTADO == ENPRUEBA) {
        ACTIVARPASOBOTONUP = false;
        OBTENERRESPUESTAESTIMULO();
    } else if (ESTADO == PANTALLARESULTADOFASEENSAYO) {
        ACTIVARPASOBOTONUP = true;
    }
}

void PruebaLogica::OBTENERRESPUESTAESTIMULO()
{
    if (m_fases.respuesta)
        m_fases.respuesta();
    else
        respuestaEstimulo();
}

void PruebaLogica::ONSOLTAR()
{
    ONSOLTAR(quint32(PANELLINK.POINTTIEMPO));
}

void PruebaLogica::ONSOLTAR(quint32 CAPTURETIEMPO)
{
    if (!eventoAdmitido())
        return;
    if (m_fases.tiempoSoltar)
        MEMOMILISEGUNDOS = qint32(CAPTURETIEMPO);
    switch (ESTADO) {
    case INICIADO:
        abrirInstrucciones(false);
        break;
    case PANTALLAINICIOENSAYO:
        iniciarCorrida(false);
        break;
    case ENENSAYO:
    case ENPRUEBA:
        if (m_fases.soltarEnCorrida)
            m_fases.soltarEnCorrida();
        else
            reanudarPresionado();
        break;
    case PANTALLARESULTADOFASEENSAYO:
        if (ACTIVARPASOBOTONUP) {
            ACTIVARPASOBOTONUP = false;
            abrirInstrucciones(true);
        }
        break;
    case PANTALLAINICIOPRUEBA:
        iniciarCorrida(true);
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

void PruebaLogica::abrirInstrucciones(bool evaluacion)
{
    ESTADO = evaluacion ? PANTALLAINICIOPRUEBA : PANTALLAINICIOENSAYO;
    ITEMS.CONTEO = 0; // the trial's items are dropped
    m_desbordeRegistrado = false;
    if (m_fases.vaciarItems)
        m_fases.vaciarItems();
    const std::function<void()> &pantalla = evaluacion ? m_fases.alInicioPrueba : m_fases.alInicioEnsayo;
    if (pantalla)
        pantalla();
    else
        pantallaInstrucciones(evaluacion);
}

void PruebaLogica::iniciarCorrida(bool evaluacion)
{
    if (m_fases.puedeIniciarCorrida && !m_fases.puedeIniciarCorrida())
        return;
    if (!m_fases.pasoFijaEstado)
        ESTADO = evaluacion ? ENPRUEBA : ENENSAYO;
    INICIOFASEPRUEBA = evaluacion;
    CONTEOSERIES = 0;
    const std::function<void()> &inicio = evaluacion ? m_fases.alPrueba : m_fases.alEnsayo;
    if (inicio)
        inicio();
    else
        pantallaCorrida();
    ONTIMER();
}

void PruebaLogica::pantallaInstrucciones(bool evaluacion, bool tablero, bool panelEstimulo)
{
    VISUALTITULO1(false);
    if (tablero)
        DIBUJADOESCENA();
    FASEENSAYO(!evaluacion);
    if (evaluacion) {
        VISUALRESULTADOSFASE(false);
        FASEPRUEBA(true);
    }
    PANELVISIBLEESTIMULOMENSAJES(panelEstimulo);
}

void PruebaLogica::pantallaCorrida()
{
    CONTROLESTIMULO = INICIOESTIMULO;
    VERLABELINSTRUCCION(false);
    PANELVISIBLEESTIMULOMENSAJES(false);
    enviar("F");
}

void PruebaLogica::reanudarPresionado()
{
    if (!usaTimer3() || !UNDIDOMAXIMO)
        return;
    CONTERUNDIDO = 0;
    UNDIDOMAXIMO = false;
    CONTROLESTIMULO = (FINALESTIMULO && ACIERTO_) ? DELAYMENSAJE : INICIOESTIMULO;
    PINTARESTIMULOYMENSAJES();
    ONTIMER();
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

} // namespace klov

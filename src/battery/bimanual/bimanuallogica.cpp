// The two-hand tests' unit: creation and close, the panel's events through the phases, the run's
// steps, the timers and tones, the screens and the results.
#include "battery/bimanual/bimanuallogica.h"

#include "platform/dialogs.h"
#include "platform/paths.h"

#include <algorithm>

namespace klov {

using namespace bimanual;

BimanualLogica::BimanualLogica(const PruebaEntorno &entorno, Parametros parametros)
    : PruebaLogica(entorno, {.NOMBRELOG = parametros.NOMBRELOG,
                             .NOMBRELOGCIERRE = parametros.NOMBRELOGCIERRE,
                             .NOMBREPRUEBA = parametros.NOMBREPRUEBA,
                             .TITULO1 = parametros.TITULO1,
                             .ARCH_TABLERO = parametros.ARCH_TABLERO,
                             .posicionPanel = {0, 0},
                             .tamanoTablero = parametros.TABLERO,
                             .mezclaTonos = 3,
                             .usaTimer3 = false,
                             .enviaA = false}),
      P(std::move(parametros))
{
    if (!P.CARGARIMAGENES)
        P.CARGARIMAGENES = &m_cargarImagenesPropio;
    // The two runs; the final screen follows the save at once. No step runs while the pictures
    // load.
    // The trial's results screen: the evaluation's pictures load meanwhile.
    auto cargarEvaluacion = [this] {
        setControl(P.LABELCARGANDO, true);
        setControl(QStringLiteral("Label_titulo3"), false);
        vista()->aplicarControles();
        *P.CARGARIMAGENES = false;
        m_timer2->start(INTERVALOTIMER2);
    };
    auto siguiente = [this](qint32 paso) {
        return PasoCorrida{[this, paso] {
            CONTROLESTIMULO = paso;
            ONTIMER();
        }};
    };
    auto carrera = [this](bool evaluacion) { return PasoCorrida{[this, evaluacion] { iniciarCarrera(evaluacion); }}; };
    auto finDeCarrera = [this](bool evaluacion) {
        return PasoCorrida{[this, evaluacion] {
            finCarrera(evaluacion);
            terminarFase(evaluacion);
        }};
    };
    definirCorrida({{INICIOCAMINOENSAYO, siguiente(INICAMINOBIMANUAL)},
                    {INICAMINOBIMANUAL, carrera(false)},
                    {FINCAMINOBIMANUAL, finDeCarrera(false)},
                    {INICIOESTIMULOPRUEBA, siguiente(INICAMINOBIMANUALPRUEBA)},
                    {INICAMINOBIMANUALPRUEBA, carrera(true)},
                    {FINCAMINOBIMANUALPRUEBA, finDeCarrera(true)}},
                   {.RESULFASEENSAYO = RESULFASEENSAYO, .RESULFASEPRUEBA = GUARDARFASEPRUEBA, .DELAYFINEVALUACION = -1,
                    .PANTALLAFINAL = PANTALLAFINAL, .FLECHAREGISTRO = P.FLECHAREGISTRO,
                    .alResultadosEnsayo = cargarEvaluacion},
                   [this] { return cargarImagenes(); });
    // The phase screens: the roads run in the instructions (Timer1) and a run starts only with
    // both vehicles on their roads; a press in a run answers nothing (the knobs steer). No press
    // or release counts while the pictures load.
    auto instrucciones = [this](bool evaluacion) {
        pantallaInstrucciones(evaluacion, false, true); // the board was painted at creation
        if (!m_timer1->isActive())
            m_timer1->start(P.INTERVALOTIMER1);
    };
    definirFases({.alInicioEnsayo = [instrucciones] { instrucciones(false); },
                  .alEnsayo =
                      [this] {
                          ACTIVARFASEENSAYO = true;
                          VERLABELINSTRUCCION(false);
                      },
                  .alInicioPrueba = [instrucciones] { instrucciones(true); },
                  .alPrueba =
                      [this] {
                          CONTROLESTIMULO = INICIOESTIMULOPRUEBA;
                          VERLABELINSTRUCCION(false);
                          setControl(QStringLiteral("panel_Frame_Indicativos"), false);
                          setControl(QStringLiteral("Label_Subtitulo"), false);
                          vista()->aplicarControles();
                      },
                  .vaciarItems = [this] { LIMPIARARREGLO(); },
                  .respuesta = [] {},
                  .antesDeEvento = [this] { return cargarImagenes(); },
                  .puedeIniciarCorrida = [this] { return VERIFICARVEHICULOSENCAMINO(); }});
}

BimanualLogica::~BimanualLogica() = default;

// ---------------------------------------------------------------------------------------------
// Creation and close

void BimanualLogica::FormCreate()
{
    // 1. Knob or lever mode first, whatever VSYNC says.
    enviar(P.MODO);
    RECUR_DIR_BIMA = programDir() + QStringLiteral("recursos/");
    // 2. Start row, empty lists, flags.
    POS = P.POSINICIAL;
    ITEMSBIMANUAL.limpiar();
    ITEMSBIMANUAL_16MS.limpiar();
    CONTEOPERIODOS = {};
    m_desbordePeriodos = false;
    VEHICULOIZQFUERA = VEHICULODERFUERA = false;
    REGISTROIZQUIERDA = REGISTRODERECHA = REGISTROCONJUNTA = false;
    MEMOINICIOIZQUIERDA = MEMOINICIODERECHA = MEMOINICIOCONJUNTA = 0;
    MILISEGUNDOS = 0;
    ACTIVARFASEENSAYO = ACTIVARFASEPRUEBA = false;
    CARGACAMINOSENSAYO = CARGACAMINOSEVAL = false;
    // 3. The road tables.
    if (P.LLENARTABLAS)
        P.LLENARTABLAS();
    // 6. Run lengths.
    DDIAMETROVEHICULO = bimanual::DDIAMETROVEHICULO;
    TIEMPOENSAYOMS = P.TIEMPOENSAYOMS;
    TIEMPOPRUEBAMS = P.TIEMPOPRUEBAMS;

    m_timer1 = clock().createTickTimer();
    m_timer1->setSingleShot(false);
    m_timer1->setCallback([this] { protegido([this] { Timer1Timer(); }); });
    m_timer2 = clock().createTimer();
    m_timer2->setSingleShot(false);
    m_timer2->setCallback([this] { protegido([this] { Timer2Timer(); }); });
    m_sonidoAlto = clock().createTimer();
    m_sonidoAlto->setSingleShot(false);
    m_sonidoAlto->setCallback([this] { protegido([this] { Timer_sonidoAltoTimer(); }); });
    m_sonidoBajo = clock().createTimer();
    m_sonidoBajo->setSingleShot(false);
    m_sonidoBajo->setCallback([this] { protegido([this] { Timer_sonidoBajoTimer(); }); });

    // The frame: controls, PERILLASBIMANUAL := false, the panel picture (a missing one is shown
    // and ends the creation here), title screen, tones looping silently, event log.
    PruebaLogica::FormCreate();
    // 4. Creating; no step until the trial pictures are loaded.
    ESTADO = 0;
    CONTROLESTIMULO = -1;
    if (IMGESCENA.isNull())
        return; // the panel picture is missing
    DIBUJADOESCENA();
    IMGPANELIZQ = QImage(ANCHOCUADROCAMINO, P.ALTOCUADROCAMINO, QImage::Format_RGB32);
    IMGPANELIZQ.fill(QColor(220, 220, 220));
    IMGPANELDER = IMGPANELIZQ.copy();
    // 9. The pictures are loaded at the first tick of Timer2.
    ENTRAR__ = false;
    m_timer2->start(INTERVALOTIMER2);
}

void BimanualLogica::FormClose()
{
    if (cerrada())
        return;
    if (m_timer1)
        m_timer1->stop();
    if (m_timer2)
        m_timer2->stop();
    if (m_sonidoAlto)
        m_sonidoAlto->stop();
    if (m_sonidoBajo)
        m_sonidoBajo->stop();
    // Closed during a run (F2): the panel's buttons must work again for the next test.
    ACTIVARFASEENSAYO = ACTIVARFASEPRUEBA = false;
    if (entorno().fijarPerillas)
        entorno().fijarPerillas(false);
    soltarCaminos();
    CAMINOIZQ = QImage();
    CAMINODER = QImage();
    PruebaLogica::FormClose();
}

// ---------------------------------------------------------------------------------------------
// Panel events

void BimanualLogica::CHANGEPERILLAS()
{
    if (cerrada())
        return;
    SENSADOCAMINO();
}

// ---------------------------------------------------------------------------------------------
// Step machine

void BimanualLogica::iniciarCarrera(bool evaluacion)
{
    (evaluacion ? ACTIVARFASEPRUEBA : ACTIVARFASEENSAYO) = true;
    if (entorno().fijarPerillas)
        entorno().fijarPerillas(true);
    TIEMPOINICIOCAMINO = quint64(clock().tickMs());
    MILISEGUNDOS = 0;
    VEHICULOIZQFUERA = VEHICULODERFUERA = false;
    REGISTROIZQUIERDA = REGISTRODERECHA = REGISTROCONJUNTA = false;
    MEMOINICIOIZQUIERDA = MEMOINICIODERECHA = MEMOINICIOCONJUNTA = 0;
}

void BimanualLogica::finCarrera(bool evaluacion)
{
    (evaluacion ? ACTIVARFASEPRUEBA : ACTIVARFASEENSAYO) = false;
    if (entorno().fijarPerillas)
        entorno().fijarPerillas(false);
    REGISTROFINAL();
    silenciar();
}

// ---------------------------------------------------------------------------------------------
// Timers

void BimanualLogica::Timer1Timer()
{
    if (cerrada())
        return;
    ++ticksTimer1;
    DIBUJADOCAMINOSPRUEBA();
}

void BimanualLogica::Timer2Timer()
{
    if (cerrada())
        return;
    if (ESTADO == 0) {
        m_timer2->stop();
        CARGARCAMINOSFASEENSAYO();
        if (CARGACAMINOSENSAYO)
            DIBUJADOCAMINOSPRUEBA();
        setControl(P.LABELCARGANDO, false);
        vista()->aplicarControles();
        ESTADO = prueba::INICIADO;
        CONTROLESTIMULO = INICIOCAMINOENSAYO;
        m_timer2->start(INTERVALOTIMER2);
    } else if (ESTADO == prueba::PANTALLARESULTADOFASEENSAYO && !ENTRAR__) {
        m_timer2->stop();
        CARGARCAMINOSFASEEVALUACION();
        if (CARGACAMINOSEVAL)
            DIBUJADOCAMINOSPRUEBA();
        setControl(P.LABELCARGANDO, false);
        vista()->aplicarControles();
        m_timer2->start(INTERVALOTIMER2);
        ENTRAR__ = true;
    } else {
        m_timer2->stop();
        setControl(QStringLiteral("Label_titulo3"), true);
        vista()->aplicarControles();
        *P.CARGARIMAGENES = true;
    }
}

void BimanualLogica::Timer_sonidoAltoTimer()
{
    if (cerrada())
        return;
    const bool carrera = CONTROLESTIMULO == INICAMINOBIMANUAL || CONTROLESTIMULO == INICAMINOBIMANUALPRUEBA;
    if (!carrera || !VEHICULOIZQFUERA) {
        tono(TONOALTO, false);
        m_sonidoAlto->stop();
    }
}

void BimanualLogica::Timer_sonidoBajoTimer()
{
    if (cerrada())
        return;
    const bool carrera = CONTROLESTIMULO == INICAMINOBIMANUAL || CONTROLESTIMULO == INICAMINOBIMANUALPRUEBA;
    if (!carrera || !VEHICULODERFUERA) {
        tono(TONOBAJO, false);
        m_sonidoBajo->stop();
    }
}

bool BimanualLogica::timer1Activo() const
{
    return m_timer1 && m_timer1->isActive();
}

bool BimanualLogica::timer2Activo() const
{
    return m_timer2 && m_timer2->isActive();
}

bool BimanualLogica::timerSonidoActivo(int t) const
{
    const auto &timer = t == TONOALTO ? m_sonidoAlto : m_sonidoBajo;
    return timer && timer->isActive();
}

void BimanualLogica::tono(int t, bool fuera)
{
    if (m_tonoSonando[t] == fuera)
        return;
    m_tonoSonando[t] = fuera;
    if (!tonos())
        return;
    if (fuera)
        tonos()->toneOn(t);
    else
        tonos()->toneOff(t);
}

void BimanualLogica::silenciar()
{
    tono(TONOALTO, false);
    tono(TONOBAJO, false);
}

void BimanualLogica::DIBUJADOCAMINOSPRUEBA()
{
    const qint32 xi = columnaIzq();
    const qint32 xd = columnaDer();
    if (ACTIVARFASEENSAYO) {
        --POS;
        if (MILISEGUNDOS >= TIEMPOENSAYOMS) {
            POS = P.POSINICIAL;
            ACTIVARFASEENSAYO = false;
            CONTROLESTIMULO = FINCAMINOBIMANUAL;
            ONTIMER();
        }
    }
    if (ACTIVARFASEPRUEBA) {
        --POS;
        if (MILISEGUNDOS >= TIEMPOPRUEBAMS) {
            POS = P.POSINICIAL;
            ACTIVARFASEPRUEBA = false;
            CONTROLESTIMULO = FINCAMINOBIMANUALPRUEBA;
            ONTIMER();
        }
    }
    if (cerrada())
        return;
    pintarCamino(IMGPANELIZQ, CAMINOIZQ, xi, m_parcheIzq);
    pintarCamino(IMGPANELDER, CAMINODER, xd, m_parcheDer);
    avisarCaminos();
    SENSADOCAMINO();
}

const TablaCamino &BimanualLogica::tablaIzq() const
{
    return (ACTIVARFASEPRUEBA || ESTADO == prueba::PANTALLAINICIOPRUEBA) ? P.CAMINOIZQ2 : P.CAMINOIZQ1;
}

const TablaCamino &BimanualLogica::tablaDer() const
{
    return (ACTIVARFASEPRUEBA || ESTADO == prueba::PANTALLAINICIOPRUEBA) ? P.CAMINODER2 : P.CAMINODER1;
}

int BimanualLogica::filaLeida() const
{
    return std::clamp(P.filaSensada(POS), 0, std::max(0, tablaIzq().cuenta - 1));
}

// ---------------------------------------------------------------------------------------------
// Screens

void BimanualLogica::crearControles()
{
    PruebaLogica::crearControles();
    setControl(QStringLiteral("panel_Estimulo"), false);
    setControl(QStringLiteral("panel_Estimulo_Izq"), false);
    setControl(QStringLiteral("panel_Estimulo_Der"), false);
    setControl(P.LABELCARGANDO, true, QStringLiteral("Cargando...."));
}

void BimanualLogica::VISUALTITULO1(bool v)
{
    setControl(QStringLiteral("Label_titulo1"), v);
    setControl(QStringLiteral("Label_titulo2"), v);
    setTop(QStringLiteral("Label_titulo3"), 626);
    setControl(QStringLiteral("Label_titulo3"), false); // shown by the picture timer when ready
    if (v)
        setTexto(QStringLiteral("Label_titulo3"), QStringLiteral("Presione cualquier botón o pedal para continuar"));
    vista()->aplicarControles();
}

void BimanualLogica::FASEPRUEBA(bool v)
{
    FASEENSAYO(v);
    if (v)
        setTexto(QStringLiteral("Label_titulFase"), QStringLiteral("Fase de Evaluación"));
    vista()->aplicarControles();
}

void BimanualLogica::VERLABELINSTRUCCION(bool v)
{
    setControl(QStringLiteral("Label_Instruccion1"), v);
    setControl(QStringLiteral("Label_Instruccion2"), v);
    setControl(QStringLiteral("Label_Fondo"), v);
    vista()->aplicarControles();
}

void BimanualLogica::VISUALRESULTADOSFASE(bool v)
{
    marcoResultados(v, true);
    if (v) {
        RESUMENRESULTADOS();
        setTexto(QStringLiteral("Label_Resultados2A1"), QStringLiteral("Errores: ") + QString::number(ERRORES));
        setTexto(QStringLiteral("Label_Resultados2A2"), QString());
        setTexto(QStringLiteral("Label_Resultados2A3"), QString());
    }
    vista()->aplicarControles();
}

void BimanualLogica::PANELVISIBLEESTIMULOMENSAJES(bool v)
{
    setControl(QStringLiteral("panel_Estimulo_Izq"), v);
    setControl(QStringLiteral("panel_Estimulo_Der"), v);
    vista()->aplicarControles();
}

// ---------------------------------------------------------------------------------------------
// Results

bool BimanualLogica::GUARDARRESULTADOS()
{
    QList<ITEMSREGBIMANUAL> kept;
    QStringList avisos;
    const ResultadoPrueba r = resultado(P, ITEMSBIMANUAL.lista(), CONTEOPERIODOS, clock().now(), &kept, &avisos);
    ITEMSBIMANUAL_16MS.limpiar();
    for (const ITEMSREGBIMANUAL &it : kept)
        ITEMSBIMANUAL_16MS.agregar(it);
    for (const QString &a : avisos)
        Dialogs::message(a, vista()->widgetPadre());
    return guardarResultados(r, vista()->widgetPadre());
}

} // namespace klov

#include "battery/percepcion/percepcion.h"

#include "platform/dialogs.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace klov {

using namespace percepcion;

namespace {
// The station's colours are 0x00BBGGRR values.
QColor bgr(unsigned v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
const QColor kFondo = bgr(0xDCDCDC);
const QColor kCaja = bgr(0x72D3FE);
const QColor kSuelo = bgr(0x005538);
const QColor kVehiculo = bgr(0x0000E3);
const QColor kVerde = bgr(0x008000);
const QColor kTexto = bgr(0x908070);
const QColor kRojo = bgr(0x0000FF);
const QColor kAzul = bgr(0xFF0000);
} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and close

void PercepcionLogica::FormCreate()
{
    fijarSentido(true);
    VELOCIDAD_BAJA = true;
    ITEMSPERCEPCION.limpiar();
    m_timerTono = clock().createTimer();
    m_timerTono->setSingleShot(true);
    m_timerTono->setCallback([this] {
        if (tonos() && m_tonoSonando)
            tonos()->toneOff(m_tonoSonando);
        m_tonoSonando = 0;
    });
    PruebaLogica::FormCreate();
    IMGMENSAJES = QImage(697, 182, QImage::Format_RGB888);
    IMGMENSAJES.fill(kFondo);
    crearEscenas();
    panel_FrameIzqPaint();
    // The arrow of the exit marker; without it the creation ends here (the window still opens).
    const QString flecha = RECUR_DIR_ATEN + ARCH_FLECHA;
    if (!prueba::cargarImagen(IMGFLECHA, flecha))
        Dialogs::message(QStringLiteral("No se pudo cargar la imagen \"") + flecha + QStringLiteral("\"."),
                         vista()->widgetPadre(), QStringLiteral("Error"));
}

void PercepcionLogica::FormClose()
{
    if (cerrada())
        return;
    ACTIVARESCENA = false;
    if (m_timerTono)
        m_timerTono->stop();
    if (tonos() && m_tonoSonando)
        tonos()->toneOff(m_tonoSonando);
    m_tonoSonando = 0;
    PruebaLogica::FormClose();
}

void PercepcionLogica::crearControles()
{
    PruebaLogica::crearControles();
    setTexto(QStringLiteral("Label_titulo1"), QStringLiteral("Percepción de la velocidad"));
    setTexto(QStringLiteral("Label_Instruccion1"),
             QStringLiteral("Después de recibir instrucciones\npresione un botón o pedal para iniciar"));
    setTexto(QStringLiteral("Label_Instruccion2"),
             QStringLiteral("Instrucciones:\nPresione un botón cuando crea que el vehiculo\nva a salir despues de cruzar el bloque"));
    setControl(QStringLiteral("panel_FrameIzq"), false);
    setControl(QStringLiteral("panel_Mensajes"), false);
    setControl(QStringLiteral("panel_Frame_Indicativos"), false);
    setControl(QStringLiteral("Label_Subtitulo"), false);
}

// ---------------------------------------------------------------------------------------------
// Scene

void PercepcionLogica::fijarSentido(bool izqDer)
{
    SENTIDOIZQDER = izqDer;
    const Trayecto t = trayecto(izqDer);
    POSINICIAL = t.POSINICIAL;
    POSCAJA = t.POSCAJA;
    POSFINAL = t.POSFINAL;
    PIXELDOUBLE = POSINICIAL;
    POS = POSINICIAL;
}

void PercepcionLogica::crearEscenas()
{
    auto escena = [](int caja) {
        QImage img(ANCHOESCENA, ALTOESCENA, QImage::Format_RGB888);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(kCaja);
        p.drawRect(QRect(caja, 0, ANCHOCAJA - 1, ALTOESCENA - 1));
        p.fillRect(QRect(0, 193, ANCHOESCENA, 2), kSuelo);
        return img;
    };
    IMGESCENAIZQDER = escena(POSCAJAIZQDER);
    IMGESCENADERIZQ = escena(POSCAJADERIZQ);
    IMGPANEL = IMGESCENAIZQDER.copy();
}

void PercepcionLogica::dibujarDisco(QPainter &p, int pos) const
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kVehiculo);
    p.drawEllipse(QRect(pos, OFFSETVERTICALVEHICULO, DDIAMETROVEHICULO - 1, DDIAMETROVEHICULO - 1));
}

QRect PercepcionLogica::areaMarcador() const
{
    return SENTIDOIZQDER ? QRect(QPoint(POSCAJA + 199, 1), QPoint(POSCAJA + 239 - 1, 193 - 1))
                         : QRect(QPoint(POSCAJA + 1, 1), QPoint(POSCAJA + 41 - 1, 193 - 1));
}

void PercepcionLogica::dibujarMarcador(QPainter &p) const
{
    const int x = SENTIDOIZQDER ? POSCAJA + 199 : POSCAJA + 1;
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kVerde);
    p.drawEllipse(QRect(x, OFFSETVERTICALVEHICULO, DDIAMETROVEHICULO - 1, DDIAMETROVEHICULO - 1));
    if (!IMGFLECHA.isNull())
        p.drawImage(SENTIDOIZQDER ? POSCAJA + 202 : POSCAJA + 3, 10, IMGFLECHA);
}

void PercepcionLogica::borrarMarcador(QPainter &p) const
{
    p.fillRect(areaMarcador(), kCaja);
}

void PercepcionLogica::panel_FrameIzqPaint()
{
    IMGPANEL = (SENTIDOIZQDER ? IMGESCENAIZQDER : IMGESCENADERIZQ).copy();
    {
        QPainter p(&IMGPANEL);
        dibujarDisco(p, POS);
        if (!INICIOFASEPRUEBA)
            dibujarMarcador(p);
    }
    avisarEscena(IMGPANEL.rect());
}

void PercepcionLogica::avisarEscena(const QRect &r)
{
    if (auto *v = dynamic_cast<PercepcionVista *>(vista()))
        v->actualizarEscena(r);
}

void PercepcionLogica::avisarMensajes()
{
    if (auto *v = dynamic_cast<PercepcionVista *>(vista()))
        v->actualizarMensajes();
}

void PercepcionLogica::parpadeoMarcador()
{
    if (POS == POSINICIAL)
        CONTEOPARPADEO = 0;
    const bool lejos = SENTIDOIZQDER ? POS + 250 < POSCAJA : POSCAJA + 240 < POS - 250;
    if (CONTEOPARPADEO < 20 && lejos) {
        QPainter p(&IMGPANEL);
        dibujarMarcador(p);
        p.end();
        avisarEscena(areaMarcador().united(QRect(SENTIDOIZQDER ? POSCAJA + 202 : POSCAJA + 3, 10,
                                                 IMGFLECHA.width(), IMGFLECHA.height())));
    } else if (!RESPUESTA) {
        QPainter p(&IMGPANEL);
        borrarMarcador(p);
        p.end();
        avisarEscena(areaMarcador());
    }
    ++CONTEOPARPADEO;
    if (CONTEOPARPADEO > 30)
        CONTEOPARPADEO = 0;
}

void PercepcionLogica::moverDisco()
{
    ++PASOSRECORRIDO;
    PIXELDOUBLE += SENTIDOIZQDER ? velocidad() : -velocidad();
    POS = redondearPar(PIXELDOUBLE);
    // Only a small region around the disc (or the strip beside the box) reaches the panel, so
    // the disc slides behind the box and is not shown again during the run.
    QRect region;
    if (POS == POSINICIAL)
        region = IMGPANEL.rect();
    else if (SENTIDOIZQDER)
        region = POS < POSCAJA - DDIAMETROVEHICULO ? QRect(QPoint(POS - 4, 153), QPoint(POS + 44 - 1, 196 - 1))
                                                    : QRect(QPoint(POSCAJA - 44, 153), QPoint(POSCAJA - 1, 196 - 1));
    else
        region = POS > POSCAJA + ANCHOCAJA ? QRect(QPoint(POS - 4, 153), QPoint(POS + 44 - 1, 196 - 1))
                                           : QRect(QPoint(POSCAJA + 240, 153), QPoint(POSCAJA + 284 - 1, 196 - 1));
    const QImage &escena = SENTIDOIZQDER ? IMGESCENAIZQDER : IMGESCENADERIZQ;
    const QRect r = region.intersected(IMGPANEL.rect());
    if (!r.isEmpty()) {
        QPainter p(&IMGPANEL);
        p.drawImage(r.topLeft(), escena, r);
        p.setClipRect(r);
        dibujarDisco(p, POS);
        p.end();
        avisarEscena(r);
    }
    if (finDeRecorrido(SENTIDOIZQDER, POS)) {
        ACTIVARESCENA = false;
        if (!RESPUESTA) {
            ITEMSREGPERCEPCION item;
            item.SINRESPUESTA = true;
            item.SENTIDOIZQDER = SENTIDOIZQDER;
            item.VELOCIDADBAJA = VELOCIDAD_BAJA;
            registrarPercepcion(item);
            tonoBreve(1);
        }
        SINRESPUESTA = true;
        CONTROLFASE = MENSAJEESTIMULO;
        ACCIONESTIMULO();
    }
}

void PercepcionLogica::tonoBreve(int tono)
{
    // The tone sounds for 80 ms; the GUI thread is not held meanwhile, so every sync byte of
    // those 80 ms still moves the disc in its own frame.
    if (!tonos())
        return;
    if (m_tonoSonando && m_tonoSonando != tono)
        tonos()->toneOff(m_tonoSonando);
    tonos()->toneOn(tono);
    m_tonoSonando = tono;
    if (m_timerTono)
        m_timerTono->start(DURACIONTONO);
}

void PercepcionLogica::registrarPercepcion(const ITEMSREGPERCEPCION &item)
{
    agregarItem(ITEMSPERCEPCION, item, m_desbordePercepcion);
}

// ---------------------------------------------------------------------------------------------
// Panel events

void PercepcionLogica::WAITSYNC()
{
    if (cerrada())
        return;
    ++SYNCSRECIBIDOS;
    if (ACTIVARESCENA) {
        ++SYNCSENMOVIMIENTO;
        moverDisco();
    }
    if ((CONTROLESTIMULO == INICIOESTIMULOENSAYO || CONTROLESTIMULO == INICAMINOBIMANUALENSAYO) && !INICIOFASEPRUEBA)
        parpadeoMarcador();
}

void PercepcionLogica::DETECCIONPULSADOBOTON()
{
    // Only while the disc moves.
    MEMOTIEMPOPUSH = MEMOMILISEGUNDOS;
    if (CONTROLFASE != RUNESTIMULO || !ACTIVARESCENA)
        return;
    if (enVentanaAcierto(SENTIDOIZQDER, POS)) {
        if (RESPUESTA)
            return;
        RESPUESTA = true;
        ITEMSREGPERCEPCION item;
        item.ACIERTO = true;
        item.SENTIDOIZQDER = SENTIDOIZQDER;
        item.VELOCIDADBAJA = VELOCIDAD_BAJA;
        item.POSISION = MEMOTIEMPOPUSH - (VELOCIDAD_BAJA ? VISIBLE_PERCEPCION_VELBAJA : VISIBLE_PERCEPCION_VELALTA);
        registrarPercepcion(item);
        CONTROLFASE = MENSAJEESTIMULO;
        tonoBreve(2);
        if (!INICIOFASEPRUEBA) {
            // The exit marker and the disc at its true position.
            QPainter p(&IMGPANEL);
            dibujarMarcador(p);
            dibujarDisco(p, POS);
            p.end();
            avisarEscena(IMGPANEL.rect());
        }
        ACIERTO_ = true;
        ACCIONESTIMULO();
    } else {
        ITEMSREGPERCEPCION item;
        item.ANTICIPO = true;
        item.SENTIDOIZQDER = SENTIDOIZQDER;
        item.VELOCIDADBAJA = VELOCIDAD_BAJA;
        registrarPercepcion(item);
        CONTROLFASE = MENSAJEESTIMULO;
        ANTICIPO_ = true;
        ACCIONESTIMULO();
    }
}

// ---------------------------------------------------------------------------------------------
// Steps

PercepcionLogica::PercepcionLogica(const PruebaEntorno &entorno)
    : PruebaLogica(entorno, {.NOMBRELOG = QStringLiteral("Percepcion"),
                             .NOMBRELOGACENTO = QStringLiteral("Percepción"),
                             .NOMBREPRUEBA = QStringLiteral("Percepción de la Velocidad"),
                             .mezclaTonos = 3,
                             .usaTimer3 = false,
                             .usaTablero = false})
{
    auto finCamino = [this](bool evaluacion) {
        return PasoCorrida{[this, evaluacion] {
            ACTIVARESCENA = false;
            terminarFase(evaluacion);
        }};
    };
    // The runs: the stimulus machine ACCIONESTIMULO on CONTROLFASE.
    const PasoCorrida carrera{[this] { ACCIONESTIMULO(); }, [this] { venceEstimulo(); }};
    definirCorrida({{INICIOESTIMULOENSAYO, {[this] { pasoInicioEnsayo(); }}},
                    {INICAMINOBIMANUALENSAYO, carrera},
                    {FINCAMINOBIMANUALENSAYO, finCamino(false)},
                    {INICIOESTIMULOPRUEBA, {[this] { pasoInicioPrueba(); }}},
                    {INICAMINOBIMANUALPRUEBA, carrera},
                    {FINCAMINOBIMANUALPRUEBA, finCamino(true)}},
                   {.RESULFASEENSAYO = RESULFASEENSAYO, .RESULFASEPRUEBA = RESULFASEPRUEBA,
                    .DELAYFINEVALUACION = DELAYFINEVALUACION, .PANTALLAFINAL = PANTALLAFINAL});
    // The phase screens: the road scene from its start, on the left; a run's first step shows the
    // road and enters the phase.
    definirFases({.alInicioEnsayo =
                      [this] {
                          VISUALTITULO1(false);
                          FASEENSAYO(true);
                          fijarSentido(true);
                          panel_FrameIzqPaint();
                      },
                  .alEnsayo =
                      [this] {
                          VERLABELINSTRUCCION(false);
                          setControl(QStringLiteral("panel_Mensajes"), true);
                          vista()->aplicarControles();
                          CONTROLESTIMULO = INICIOESTIMULOENSAYO;
                      },
                  .alInicioPrueba =
                      [this] {
                          fijarSentido(true);
                          VELOCIDAD_BAJA = true;
                          VISUALTITULO1(false);
                          VISUALRESULTADOSFASE(false);
                          FASEPRUEBA(true);
                          INICIOFASEPRUEBA = true; // no exit marker on the evaluation's scene
                          panel_FrameIzqPaint();
                          INICIOFASEPRUEBA = false;
                      },
                  .alPrueba =
                      [this] {
                          agregarRegistroSiActivo(NOMBRELOG()
                                                  + QStringLiteral(": OnTimer->ControlEstimulo=IniFasePrueba -> "));
                          VERLABELINSTRUCCION(false);
                          setControl(QStringLiteral("panel_FrameIzq"), false);
                          setControl(QStringLiteral("Label_Fondo"), false);
                          setControl(QStringLiteral("panel_Mensajes"), false);
                          vista()->aplicarControles();
                          CONTROLESTIMULO = INICIOESTIMULOPRUEBA;
                      },
                  .vaciarItems =
                      [this] {
                          ITEMSPERCEPCION.CONTEO = 0;
                          m_desbordePercepcion = false;
                      },
                  .respuesta = [this] { DETECCIONPULSADOBOTON(); },
                  .pasoFijaEstado = true});
}

void PercepcionLogica::pasoInicioEnsayo()
{
    setControl(QStringLiteral("panel_FrameIzq"), true);
    vista()->aplicarControles();
    CONTROLESTIMULO = INICAMINOBIMANUALENSAYO;
    CONTROLFASE = INIESTIMULO;
    ACIERTO_ = ANTICIPO_ = SINRESPUESTA = false;
    ESTADO = prueba::ENENSAYO;
    VELOCIDAD_BAJA = true;
    FASEA = false;
    ONTIMER();
}

void PercepcionLogica::pasoInicioPrueba()
{
    ACIERTOS = ERRORES = ANTICIPOS = SINRESPUESTAS = 0;
    VELOCIDAD_BAJA = true;
    setControl(QStringLiteral("panel_FrameIzq"), true);
    vista()->aplicarControles();
    CONTROLESTIMULO = INICAMINOBIMANUALPRUEBA;
    CONTROLFASE = INIESTIMULO;
    ITEMSPERCEPCION.CONTEO = 0;
    m_desbordePercepcion = false;
    CONTEOSERIES = 0;
    ACIERTO_ = ANTICIPO_ = SINRESPUESTA = false;
    ESTADO = prueba::ENPRUEBA;
    FASEA = false;
    ONTIMER();
}

void PercepcionLogica::ACCIONESTIMULO()
{
    switch (CONTROLFASE) {
    case INIESTIMULO:
        MEMOTIEMPOPUSH = 0;
        RESPUESTA = false;
        ACIERTO_ = ANTICIPO_ = SINRESPUESTA = false;
        PASOSRECORRIDO = 0;
        if (!INICIOFASEPRUEBA)
            MOSTRARMENSAJE();
        fijarSentido(SENTIDOIZQDER);
        panel_FrameIzqPaint(); // the marker too in the practice phase
        CONTROLFASE = DELAYINICIO;
        ACCIONESTIMULO();
        break;
    case DELAYINICIO:
        SETTIMERDELAY(DURACIONPAUSA);
        break;
    case RUNESTIMULO:
        tonoBreve(1);
        break;
    case MENSAJEESTIMULO:
        if (!INICIOFASEPRUEBA) {
            MOSTRARMENSAJE();
            SETTIMERDELAY(DURACIONMENSAJE);
        } else {
            SETTIMERDELAY(DURACIONMENSAJEPRUEBA);
        }
        ACTIVARESCENA = false;
        break;
    case FINESTIMULO:
        reglaSeries();
        break;
    default:
        break;
    }
}

void PercepcionLogica::reglaSeries()
{
    if (!RESPUESTA) {
        CONTROLFASE = INIESTIMULO; // not hit: the same stimulus again
        ACCIONESTIMULO();
        return;
    }
    const int umbral = (INICIOFASEPRUEBA ? percepcion::NUMSERIES_PRUEBA : percepcion::NUMSERIES_ENSAYO) - 1;
    if (!FASEA) {
        if (CONTEOSERIES < umbral) {
            ++CONTEOSERIES;
        } else {
            FASEA = true;
            SENTIDOIZQDER = false;
            CONTEOSERIES = 0;
        }
    } else if (CONTEOSERIES < umbral) {
        ++CONTEOSERIES;
    } else {
        CONTROLESTIMULO = INICIOFASEPRUEBA ? FINCAMINOBIMANUALPRUEBA : FINCAMINOBIMANUALENSAYO;
        ONTIMER();
        return;
    }
    VELOCIDAD_BAJA = !VELOCIDAD_BAJA;
    CONTROLFASE = INIESTIMULO;
    ACCIONESTIMULO();
}

void PercepcionLogica::venceEstimulo()
{
    switch (CONTROLFASE) {
    case DELAYINICIO:
        SETTIMERDELAYDISABLE();
        ACTIVARESCENA = true;
        CONTROLFASE = RUNESTIMULO;
        enviar("FY"); // the panel counts the press time from here and moves the disc per frame
        ACCIONESTIMULO();
        break;
    case MENSAJEESTIMULO:
        SETTIMERDELAYDISABLE();
        CONTROLFASE = FINESTIMULO;
        ACCIONESTIMULO();
        break;
    default:
        SETTIMERDELAYDISABLE();
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Screens and texts

void PercepcionLogica::FASEENSAYO(bool v)
{
    for (const char *n : {"Label_titulFase", "Label_titulFase2", "Label_Fondo", "Label_Instruccion1",
                          "Label_Instruccion2", "panel_FrameIzq"})
        setControl(QString::fromLatin1(n), v);
    vista()->aplicarControles();
}

void PercepcionLogica::FASEPRUEBA(bool v)
{
    setControl(QStringLiteral("Label_titulFase"), v);
    setControl(QStringLiteral("Label_titulFase2"), v);
    if (v)
        setTexto(QStringLiteral("Label_titulFase"), QStringLiteral("Fase de Evaluación"));
    setControl(QStringLiteral("Label_Instruccion1"), v);
    setControl(QStringLiteral("Label_Instruccion2"), v);
    setControl(QStringLiteral("panel_FrameIzq"), v);
    vista()->aplicarControles();
}

void PercepcionLogica::PANELVISIBLEESTIMULOMENSAJES(bool v)
{
    setControl(QStringLiteral("panel_Mensajes"), v);
    setControl(QStringLiteral("panel_FrameIzq"), v);
    vista()->aplicarControles();
}

void PercepcionLogica::VISUALRESULTADOSFASE(bool v)
{
    marcoResultados(v, true);
    if (v) {
        int noAciertos = 0;
        for (const ITEMSREGPERCEPCION &it : ITEMSPERCEPCION)
            if (!it.ACIERTO)
                ++noAciertos;
        setTexto(QStringLiteral("Label_Resultados2A1"), QStringLiteral("Errores: ") + QString::number(noAciertos));
        setTexto(QStringLiteral("Label_Resultados2A2"), QString());
        setTexto(QStringLiteral("Label_Resultados2A3"), QString());
    }
    vista()->aplicarControles();
}

QList<TextoMensaje> PercepcionLogica::textosMensaje() const
{
    QList<TextoMensaje> t;
    if (INICIOFASEPRUEBA)
        return t;
    if (CONTROLFASE != MENSAJEESTIMULO) {
        t << TextoMensaje{QStringLiteral("Presione un botón cuando crea que el vehiculo"), {25, 30}, 22, true, kTexto}
          << TextoMensaje{QStringLiteral("va a salir despues de cruzar el bloque"), {90, 70}, 22, true, kTexto}
          << TextoMensaje{QStringLiteral("donde indica la flecha"), {200, 110}, 22, true, kTexto};
        return t;
    }
    if (ANTICIPO_) {
        t << TextoMensaje{QStringLiteral("Error"), {275, 25}, 47, false, kRojo}
          << TextoMensaje{QStringLiteral("No Anticipe la respuesta"), {190, 105}, 22, false, kRojo};
    } else if (RESPUESTA) {
        int banda; // -1 early, 0 right, 1 late
        if (SENTIDOIZQDER)
            banda = POS < POSCAJA + 160 ? -1 : (POS <= POSCAJA + 240 ? 0 : 1);
        else
            banda = POS > POSCAJA + 40 ? -1 : (POS >= POSCAJA - 40 ? 0 : 1);
        if (banda == 0) {
            t << TextoMensaje{QStringLiteral("Bien!"), {270, 40}, 50, false, kAzul};
        } else {
            t << TextoMensaje{banda < 0 ? QStringLiteral("!Advertencia¡") : QStringLiteral("!Tardo Mucho en Responder¡"),
                              {55, 35}, 30, false, kAzul}
              << TextoMensaje{QStringLiteral("Presione donde indica la Flecha."), {55, 85}, 30, false, kAzul};
        }
    } else {
        t << TextoMensaje{QStringLiteral("Error"), {275, 25}, 47, false, kRojo}
          << TextoMensaje{QStringLiteral("Debe Responder pulsando un botón"), {115, 105}, 22, false, kRojo};
    }
    return t;
}

void PercepcionLogica::MOSTRARMENSAJE()
{
    if (INICIOFASEPRUEBA)
        return;
    if (IMGMENSAJES.isNull())
        IMGMENSAJES = QImage(697, 182, QImage::Format_RGB888);
    IMGMENSAJES.fill(kFondo);
    QPainter p(&IMGMENSAJES);
    for (const TextoMensaje &m : textosMensaje()) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(m.tamano);
        f.setBold(m.negrita);
        p.setFont(f);
        p.setPen(m.color);
        p.drawText(m.pos.x(), m.pos.y() + QFontMetrics(f).ascent(), m.texto);
    }
    p.end();
    avisarMensajes();
}

// ---------------------------------------------------------------------------------------------
// Results

QList<ITEMSREGPERCEPCION> PercepcionLogica::itemsFase() const
{
    return ITEMSPERCEPCION.lista();
}

bool PercepcionLogica::GUARDARRESULTADOS()
{
    return guardarResultados(percepcion::resultado(itemsFase(), clock().now()), vista()->widgetPadre());
}

} // namespace klov

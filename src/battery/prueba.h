#pragma once
// Test window skeleton: the frame that every test of the battery shares.
//
// A test is made of two classes:
//
//   * its LOGIC, derived from klov::PruebaLogica. It holds the whole state of the test unit
//     (ESTADO, ESTADOESTIMULO, CONTROLESTIMULO, the counters, the item table, the event log) and
//     runs the phase machine, the stimulus step machine, the held-button watch, the end watchdog,
//     the frame requests to the panel and the F2 question. It owns no widget: it is given a
//     klov::Clock (its three timers), a klov::PanelSink ("X", "V", "v", "F", "A"), a
//     klov::ToneSink and a klov::RandomSource through a klov::PruebaEntorno, and it tells its
//     window what to show through the small klov::PruebaVista interface. Tests drive it with a
//     FakeClock and direct calls of ONPRESIONAR / ONSOLTAR / WAITSYNC.
//
//   * its WINDOW, derived from TFormPrueba (a QDialog). The window builds the controls (by the
//     objectNames of the test), shows the control states the logic keeps in CONTROLES, paints the
//     stimulus panel and the response board from the logic's paint routines into off-screen
//     images (synchronously, when the logic asks), and forwards the panel's entry points
//     ONPRESIONAR / ONSOLTAR / WAITSYNC and the F2 key to the logic.
//
// How a test derives from it (the attention test, src/battery/atencion/, is the worked example):
//
//   class ReaccionesLogica : public klov::PruebaLogica {
//   public:
//       // The test's constants (log prefix, F2 text, pictures, series) in a klov::IdentidadPrueba.
//       explicit ReaccionesLogica(const klov::PruebaEntorno &e) : PruebaLogica(e, identidad()) {}
//       int pausaPosicion() override { return prueba::DURACIONPAUSA; }
//       qint32 estimuloPosicion() override { ... }              // NUM_ESTIMULO of this position
//       bool esperaCorreccion(qint32 estimulo) const override;   // 5, 6: no trial wait
//       void onSinRespuesta() override;                           // stimuli 5 and 6
//       bool GUARDARRESULTADOS() override;                        // via klov::guardarResultados()
//       ...
//   };
//   class TFormReacciones : public TFormPrueba {
//   public:
//       explicit TFormReacciones(QWidget *owner = nullptr,
//                                const klov::PruebaEntorno &e = klov::PruebaEntorno::estacion())
//           : TFormPrueba(owner)
//       {
//           iniciar(std::make_unique<ReaccionesLogica>(e)); // builds controls, runs FormCreate
//       }
//   protected:
//       void crearControlesPropios() override;  // extra labels, moved geometry, caption
//   };
//   // and the window's row in the sequencer's table of steps (shell/sesion/ctrpruebas.cpp)
//
// The run of a test is one step machine in the base (CONTROLESTIMULO, ONTIMER, TimerDelayTimer):
// a table of steps, each with what it does when the run enters it and when its delay runs out. The
// base's table is the stimulus cycle of attention and reactions; a test whose cycle differs
// wholly (braking, speed perception, the two-hand tests) gives its own steps with
// definirCorrida(). Every run ends in the base's end steps (FinCorrida: the trial's results, the
// evaluation's save, the closing delay with its watchdog, the final screen), numbered by each test.
// The phase screens are one machine in the base too (ONSOLTAR, ONPRESIONAR): the base takes each
// screen to the next and keeps the guards; a test gives what its screens show, and its own part of
// a press or release in a run, with definirFases() (PantallasFase).
// usaTimer3() false leaves out the held-button watch and the blinking (braking).
#include "platform/clock.h"
#include "platform/sinks.h"
#include "core/panellink.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QLabel;
class QFrame;
class QLineEdit;

namespace klov {

namespace prueba {
// Screen phase ESTADO (0 while the window is being created).
constexpr qint32 INICIADO = 1;
constexpr qint32 PANTALLAINICIOENSAYO = 2;
constexpr qint32 ENENSAYO = 3;
constexpr qint32 PANTALLARESULTADOFASEENSAYO = 4;
constexpr qint32 PANTALLAINICIOPRUEBA = 5;
constexpr qint32 ENPRUEBA = 6;
constexpr qint32 PANTALLARESULTADOFASEPRUEBAS = 7;
constexpr qint32 PANTALLAFINALPRUEBA = 8;
constexpr qint32 FINFASEPRUEBA = 10;
// Stimulus sub-state ESTADOESTIMULO.
constexpr qint32 ENPAUSAESTIMULO = 1;
constexpr qint32 ENESTIMULO = 2;
constexpr qint32 ENMENSAJEESTIMULO = 3;
// Step CONTROLESTIMULO.
constexpr qint32 INICIOESTIMULO = 0;
constexpr qint32 DELAYPAUSA = 1;
constexpr qint32 DELAYANTICIPO = 2;
constexpr qint32 DELAYESTIMULO = 3;
constexpr qint32 DELAYRESPUESTA = 4;
constexpr qint32 DELAYMENSAJE = 5;
constexpr qint32 FINESTIMULO = 6;
constexpr qint32 RESULFASEENSAYO = 7;
constexpr qint32 INIFASEPRUEBA = 8;
constexpr qint32 RESULFASEPRUEBA = 9;
constexpr qint32 DELAYFINEVALUACION = 10;
// Durations (ms).
constexpr int DURACIONESTIMULO = 2500;
constexpr int DURACIONPAUSA = 500;
constexpr int DURACIONMENSAJE = 1000;
constexpr int DURACIONMENSAJEPRUEBA = 100; // feedback in the evaluation phase
constexpr int AVISOPRESIONADO = 1000;
constexpr int DURACIONCIERREEVAL = 1500;
// Timers.
constexpr int INTERVALOTIMER3 = 100;
constexpr int INTERVALOBACKUPS = 200;
// Item tables hold at most this many items per phase.
constexpr int MAXITEMS = 301;
// Input masks of POINTBOTON.
constexpr qint32 MANOIZQ = 1, MANODER = 2, PIEIZQ = 4, PIEDER = 8;
// Format of the off-screen frames and of the pictures drawn into them: the 32-bit format of the
// screen's window contents, so a frame is copied onto the window without a conversion.
constexpr QImage::Format FORMATOPANTALLA = QImage::Format_RGB32;
// Reads a picture of the program folder into img. The pictures are BMP files: they are read by the
// built-in reader without asking the image format plug-ins, which would otherwise all be loaded
// (with their libraries) to be asked; a file of another format is read by whichever plug-in knows it.
bool cargarImagen(QImage &img, const QString &ruta);
// Key code of F2.
constexpr int TECLA_F2 = 113;
// Database name of the panel input with code 1 .. 4 (mask 1, 2, 4, 8): "Mano Izquierda",
// "Mano Derecha", "Pie Izquierdo", "Pie Derecho"; "Nada" for any other code.
QString nombreEntrada(qint32 codigo);
// Result code of an item in the flat files: 1 Acierto, 3 Error, 4 Anticipo, 5 Sin Respuesta.
template <class Item>
int codigoResultadoItem(const Item &item)
{
    if (item.ACIERTO)
        return 1;
    if (item.ANTICIPO)
        return 4;
    if (item.SINRESPUESTA)
        return 5;
    return 3;
}
} // namespace prueba

// A bounded item table [0 .. N-1] with its count. agregar() never writes past the end: when the
// table is full it returns false and the item is dropped (the logic logs it).
template <typename T, int N = prueba::MAXITEMS>
struct TablaItems {
    std::array<T, N> ITEMS{};
    qint32 CONTEO = 0;

    static constexpr int capacidad() { return N; }
    bool agregar(const T &item)
    {
        if (CONTEO < 0 || CONTEO >= N)
            return false;
        ITEMS[size_t(CONTEO)] = item;
        ++CONTEO;
        return true;
    }
    void limpiar()
    {
        ITEMS.fill(T{});
        CONTEO = 0;
    }
    qint32 cuenta() const { return CONTEO; }
    const T &operator[](int i) const { return ITEMS[size_t(i)]; }
    T &operator[](int i) { return ITEMS[size_t(i)]; }
    const T *begin() const { return ITEMS.data(); }
    const T *end() const { return ITEMS.data() + CONTEO; }
    // The recorded items, in order.
    QList<T> lista() const
    {
        QList<T> list;
        list.reserve(cuenta());
        for (const T &it : *this)
            list << it;
        return list;
    }
};

// One recorded response, anticipation or timeout (the attention record; the reactions test uses
// ACIERTOSINRESPUESTA too). Exactly one of the outcome flags is true.
struct ITEMSREG {
    bool SINRESPUESTA = false;
    bool ANTICIPO = false;
    bool ACIERTO = false;
    bool ACIERTOSINRESPUESTA = false;
    bool RESPUESTAERRONEA = false;
    qint32 ESTIMULOPEDIDO = 0;
    qint32 ESTIMULOCONTESTADO = 0;
    qint32 TIEMPO1 = 0; // low 32 bits of the station tick at onset; not stored
    qint32 TIEMPO2 = 0; // always 0; not stored
    qint32 TIEMPO = 0;  // response time measured by the panel (ms)
};

// What the logic needs from the station. PruebaEntorno::estacion() fills it from the running
// station (the exam's clock, the panel link, configuration, main window state); tests fill it with
// fakes.
struct PruebaEntorno {
    Clock *clock = nullptr;
    PanelSink *panel = nullptr;
    RandomSource *random = nullptr;
    // The tone sink: either given (tests), or made by crearTonos(mix) at creation step 5 (the
    // window's tone player; mix 1 high, 2 low, 3 both) and destroyed at close (STOP, CLOSE,
    // FINALICE).
    ToneSink *tonos = nullptr;
    std::function<std::unique_ptr<ToneSink>(int mix)> crearTonos;
    // POINTBOTON and POINTBOTONPUSH of the panel link, read live.
    std::function<qint32()> pointBoton;
    std::function<bool()> pointBotonPush;
    // PERILLASBIMANUAL of the panel link := false at creation.
    std::function<void()> apagarPerillas;
    // PERILLASBIMANUAL set or cleared by the two-hand tests' road runs.
    std::function<void(bool)> fijarPerillas;
    // POINTVIZQ and POINTVDER of the panel link (knob or lever values, 0 to 254), read live.
    std::function<qint32()> pointVIzq;
    std::function<qint32()> pointVDer;
    bool vsync = true;                 // VSYNC
    bool modoTestVelRespuesta = false; // MODOTESTVELRESPUESTA
    bool guardarLogEvent = false;      // GUADARLOGEVENT
    int ajusteBarrasAncho = 85;        // AJUSTEBARRASTESTANCHO
    int ajusteBarrasEspacio = 1;       // AJUSTEBARRASTESTESPACIO
    // At close with logging on: the per-test lines go to the main window's event log and the day
    // file. Empty: appended to the day file (DayLog).
    std::function<void(const QStringList &)> registroPrincipal;
    // Creation step 7: the main window's program-folder field is set (station only).
    std::function<void()> prepararPrincipal;

    static PruebaEntorno estacion();
};

// A frame of the stimulus panel: pictures on the background colour, drawn in order (the pictures
// are opaque). Where the frame differs from the background lies within zona().
struct FrameEstimulo {
    struct Pieza {
        QPoint pos;
        QImage imagen;
        QRect rect() const { return QRect(pos, imagen.size()); }
    };
    QColor fondo;
    std::vector<Pieza> piezas;

    QRect zona() const;
    // Paints the part `parte` of the frame (panel coordinates).
    void pintar(QPainter &p, const QRegion &parte) const;
};

// State of one control of the window, as the logic wants it shown (keyed by objectName).
struct EstadoControl {
    bool visible = true;
    QString texto;
    int top = -1; // -1: keep the window's own
};

// The window side, as seen by the logic.
class PruebaVista {
public:
    virtual ~PruebaVista() = default;
    virtual void aplicarControles() {}  // CONTROLES changed
    // While held (calls may nest), CONTROLES changes wait and are applied, and painted, once when
    // the last hold ends.
    virtual void demorarControles(bool) {}
    virtual void pintarEstimulo() {}    // paint panel_Estimulo now (synchronously)
    virtual void pintarTablero() {}     // paint panel_Frame_Indicativos now
    virtual void cerrar() {}            // close the window
    virtual QWidget *widgetPadre() { return nullptr; } // parent of message boxes
};

// Screen changes made together, applied and painted once at the end of the scope.
class ControlesJuntos {
public:
    explicit ControlesJuntos(PruebaVista *vista) : m_vista(vista) { m_vista->demorarControles(true); }
    ~ControlesJuntos() { m_vista->demorarControles(false); }
    ControlesJuntos(const ControlesJuntos &) = delete;
    ControlesJuntos &operator=(const ControlesJuntos &) = delete;

private:
    PruebaVista *m_vista;
};

// What a test is called and how its frame is laid out: the test's constants, given once at
// construction. The defaults are the attention test's.
struct IdentidadPrueba {
    QString NOMBRELOG = {};       // "Atencion": prefix of the logged lines
    QString NOMBRELOGACENTO = {}; // "Atención": prefix of the always-lines (empty: NOMBRELOG)
    QString NOMBRELOGCIERRE = {}; // prefix of the close line (empty: NOMBRELOG)
    QString NOMBREPRUEBA = {};    // "Atención Concentrada" (F2 message)
    QString TITULO1 = {};         // text of Label_titulo1 (empty: NOMBREPRUEBA)
    QString ARCH_TABLERO = QStringLiteral("CP&FS_MUV-Dorv");
    QStringList ARCH_ESTIMULOS = {}; // indicator pictures, 1 .. n
    QPoint posicionPanel{99, 25};
    QSize tamanoTablero{555, 240};
    int mezclaTonos = 1;     // 0 none, 1 high, 2 low, 3 both
    bool usaTimer3 = true;   // the held-button watch and the blinking
    bool usaTablero = true;  // the board and indicator pictures
    bool enviaA = true;      // "A" at creation (with VSYNC)
    bool mensajesComunes = true; // false: the test draws its feedback lines itself
    bool estimuloEntero = false; // true: the test paints its stimulus panel whole (panel_EstimuloPaint)
    int NUMSERIES_ENSAYO = 3;
    int NUMSERIES_PRUEBA = 15;
    int largoSerie = 4;
    int estimulosEnsayo = 0; // stimuli of the trial (0: NUMSERIES_ENSAYO * largoSerie)
};

// One step of a test's run (a value of CONTROLESTIMULO): what it does when the run enters it
// (ONTIMER in that step) and when the step's delay runs out in it (TimerDelay).
struct PasoCorrida {
    std::function<void()> entrar = {};
    std::function<void()> vencer = {}; // empty: the delay stops
};

// The steps that end every run, as the test numbers them (values of CONTROLESTIMULO). The base
// runs them alike for every test:
//   RESULFASEENSAYO     the trial's results screen, one change (with the test's own part);
//   RESULFASEPRUEBA     the screen emptied and the evaluation's results written, once; if they are
//                       not written the screen stays empty (F2 closes);
//   DELAYFINEVALUACION  the closing delay (DURACIONCIERREEVAL), guarded by the end watchdog;
//                       -1: the final screen follows the save at once;
//   PANTALLAFINAL       the final screen, which a release closes.
struct FinCorrida {
    qint32 RESULFASEENSAYO = prueba::RESULFASEENSAYO;
    qint32 RESULFASEPRUEBA = prueba::RESULFASEPRUEBA;
    qint32 DELAYFINEVALUACION = prueba::DELAYFINEVALUACION;
    qint32 PANTALLAFINAL = prueba::DELAYFINEVALUACION;
    QString FLECHAREGISTRO = QStringLiteral(" -> "); // what ends the end's log lines
    std::function<void()> alResultadosEnsayo = {};   // the test's part of the trial's results screen
};

// The phase screens, as the panel's events take them on. The base walks them alike for every test:
//   INICIADO                     release: the trial's instructions, PANTALLAINICIOENSAYO
//   PANTALLAINICIOENSAYO         release: the trial's run, ENENSAYO, from its step CONTROLESTIMULO
//   ENENSAYO, ENPRUEBA           press: the answer; release: soltarEnCorrida
//   PANTALLARESULTADOFASEENSAYO  a press arms (ACTIVARPASOBOTONUP), the release after it: the
//                                evaluation's instructions, PANTALLAINICIOPRUEBA
//   PANTALLAINICIOPRUEBA         release: the evaluation's run, ENPRUEBA
//   PANTALLAFINALPRUEBA          release: logged, the test closes
// Both instructions screens empty the item tables first (ITEMS and vaciarItems). A run starts with
// INICIOFASEPRUEBA set for the evaluation, CONTEOSERIES at 0, the test's start of the run and then
// its step CONTROLESTIMULO (ONTIMER). An empty step is the base's (the attention test's).
struct PantallasFase {
    std::function<void()> alInicioEnsayo = {}; // what the trial's instructions show
    std::function<void()> alEnsayo = {};       // the trial's run starts (sets CONTROLESTIMULO)
    std::function<void()> alInicioPrueba = {}; // what the evaluation's instructions show
    std::function<void()> alPrueba = {};       // the evaluation's run starts (sets CONTROLESTIMULO)
    std::function<void()> vaciarItems = {};    // the test's own item tables
    std::function<void()> respuesta = {};      // a press in a run (empty: the stimulus cycle's answer)
    // A release in a run (empty: the held-button pause ends, for a test with that watch).
    std::function<void()> soltarEnCorrida = {};
    // False: the press or release is ignored (the two-hand tests while their pictures load).
    std::function<bool()> antesDeEvento = {};
    // False: the start screen stays, and the next release asks again (the two-hand tests: both
    // vehicles on their roads).
    std::function<bool()> puedeIniciarCorrida = {};
    bool pasoFijaEstado = false; // the run's first step sets ENENSAYO / ENPRUEBA (speed perception)
    bool tiempoSoltar = false;   // the release's panel time is kept in MEMOMILISEGUNDOS (braking)
};

class PruebaLogica {
public:
    PruebaLogica(const PruebaEntorno &entorno, IdentidadPrueba identidad);
    virtual ~PruebaLogica();
    PruebaLogica(const PruebaLogica &) = delete;
    PruebaLogica &operator=(const PruebaLogica &) = delete;

    void setVista(PruebaVista *vista) { m_vista = vista ? vista : &m_vistaNula; }
    PruebaVista *vista() const { return m_vista; }
    const PruebaEntorno &entorno() const { return m_entorno; }
    Clock &clock() const { return *m_entorno.clock; }

    // ---- Entry points ------------------------------------------------------------------------
    virtual void FormCreate();
    virtual void FormClose();
    void ONPRESIONAR(quint32 CAPTURETIEMPO);
    void ONSOLTAR(quint32 CAPTURETIEMPO); // the time is kept only for a test that asks (tiempoSoltar)
    void ONSOLTAR(); // without a time: the time of the panel frame being dispatched
    virtual void WAITSYNC();
    void Edit_KeyDownKeyDown(int key);
    bool cerrada() const { return m_cerrada; }

    // ---- Identity of the test (given at construction) ---------------------------------------
    const IdentidadPrueba &identidad() const { return m_identidad; }
    QString NOMBRELOG() const { return m_identidad.NOMBRELOG; }
    QString NOMBRELOGACENTO() const;
    QString NOMBRELOGCIERRE() const;
    QString NOMBREPRUEBA() const { return m_identidad.NOMBREPRUEBA; }
    QString TITULO1() const;
    QString ARCH_TABLERO() const { return m_identidad.ARCH_TABLERO; }
    QStringList ARCH_ESTIMULOS() const { return m_identidad.ARCH_ESTIMULOS; }
    QPoint posicionPanel() const { return m_identidad.posicionPanel; }
    QSize tamanoTablero() const { return m_identidad.tamanoTablero; }
    QSize tamanoEstimulo() const { return {554, 220}; }
    int mezclaTonos() const { return m_identidad.mezclaTonos; }
    bool usaTimer3() const { return m_identidad.usaTimer3; }
    bool usaTablero() const { return m_identidad.usaTablero; }
    bool enviaA() const { return m_identidad.enviaA; }
    virtual QPoint posicionIndicador(int n) const;  // board positions (attention layout)
    virtual QString textoDebeResponder(qint32 estimulo, QPoint &pos) const;

    // ---- Stimulus cycle hooks (attention defaults) -------------------------------------------
    int NUMSERIES_ENSAYO() const { return m_identidad.NUMSERIES_ENSAYO; }
    int NUMSERIES_PRUEBA() const { return m_identidad.NUMSERIES_PRUEBA; }
    int largoSerie() const { return m_identidad.largoSerie; }
    int estimulosEnsayo() const;
    virtual int pausaPosicion() { return prueba::DURACIONPAUSA; }
    virtual qint32 estimuloPosicion() = 0;            // stimulus of the current position
    qint32 mascaraEsperada(qint32 estimulo) const; // 1 << (n-1); 0: leave unanswered
    virtual bool esEstimuloTono(qint32) const { return false; }
    virtual void tonosInicioEstimulo(qint32 estimulo); // gains at onset
    void tonosSilencio();                              // every built tone to gain 0
    virtual void onSinRespuesta();                     // end of the response window, no press
    virtual void onCambioSerie() {}                    // before a new series in step 6
    virtual bool esperaCorreccion(qint32 /*estimulo*/) const { return true; } // trial wait

    // ---- The run: steps and timers -----------------------------------------------------------
    // Runs the step CONTROLESTIMULO of the test's table.
    void ONTIMER();
    // The delay ran out: the step's own end (the closing delay's: the final screen).
    void TimerDelayTimer();
    void Timer3Timer();
    // The end watchdog: on the 12th backup tick of the closing delay the final screen comes.
    void Timer_backupsTimer();
    // The run of the phase is over: to the trial's results, or the evaluation's save.
    void terminarFase(bool evaluacion);
    // The evaluation's results were written (they are written once).
    bool resultadosGuardados() const { return m_resultadosGuardados; }
    const FinCorrida &finCorrida() const { return m_fin; }
    void SETTIMERDELAY(int ms);
    void SETTIMERDELAYDISABLE();
    bool delayActivo() const;
    int delayIntervalo() const;
    // Evaluates a press in a run: the test's answer (PantallasFase::respuesta) or the stimulus
    // cycle's.
    void OBTENERRESPUESTAESTIMULO();

    // ---- Screens (they change CONTROLES and tell the window) ---------------------------------
    virtual void crearControles();   // initial control states (all the window's named controls)
    virtual void VISUALTITULO1(bool VISIBLE_);
    virtual void FASEENSAYO(bool VISIBLE_);
    virtual void FASEPRUEBA(bool VISIBLE_);
    virtual void VISUALRESULTADOSFASE(bool VISIBLE_);
    void VISUALRESULTADOSFASEPRUEBA(bool VISIBLE_);
    void VISUALTITULOFINPRUEBA(bool VISIBLE_);
    virtual void VERLABELINSTRUCCION(bool VISIBLE_);
    virtual void PANELVISIBLEESTIMULOMENSAJES(bool VISIBLE_);
    virtual void RESUMENRESULTADOS();
    void setControl(const QString &name, bool visible);
    void setControl(const QString &name, bool visible, const QString &texto);
    void setTexto(const QString &name, const QString &texto);
    void setTop(const QString &name, int top);
    EstadoControl control(const QString &name) const { return CONTROLES.value(name); }
    bool visible(const QString &name) const { return CONTROLES.value(name).visible; }

    // ---- Painting -----------------------------------------------------------------------------
    bool cargarImagenes();           // creation step 2; false (message shown) when one is missing
    // Builds IMGESCENA from IMGTABLERO, which it then lets go (no IMGESCENA without a panel
    // picture: the board is plain white).
    void CARGARFRAME();
    void DIBUJADOESCENA();           // asks the window to paint the board
    void PINTARESTIMULOYMENSAJES();  // requests a frame ("X"/"V" then paint on the next "P")
    virtual void panel_EstimuloPaint(QPainter &p);          // the whole stimulus area
    // The frame of the current state as pictures on the background colour: the stimulus
    // (dibujarEstimulo drawn once into a picture) or the feedback lines (mensajesRetroalimentacion).
    // The window shows the frame of a sync byte so, repainting only what differs from the last
    // one. False for a test that paints its panel itself (estimuloEntero, panel_EstimuloPaint
    // overridden): the window then paints it whole through panel_EstimuloPaint.
    bool componerEstimulo(FrameEstimulo &f);
    bool estimuloEntero() const { return m_identidad.estimuloEntero; }
    // The board: IMGESCENA at (0, 0), then the indicators (the window paints the part asked for
    // through the painter's clip; the rest of the panel is white).
    void panel_Frame_IndicativosPaint(QPainter &p);
    virtual void dibujarEstimulo(QPainter &p, qint32 estimulo) = 0;
    // The feedback lines of the frame, each through mensaje().
    void mensajesRetroalimentacion(FrameEstimulo &f);
    QColor colorFondoEstimulo() const;
    // dibujarEstimulo(estimulo) as a picture of the part where it differs from the background,
    // drawn once for each stimulus (dibujarEstimulo draws the same for the same stimulus); a null
    // picture for a stimulus that draws nothing.
    FrameEstimulo::Pieza piezaEstimulo(qint32 estimulo);
    // Draws every feedback screen and every stimulus of the test once, off screen, so that the
    // fonts, the message lines and the stimuli's pictures are ready before the first sync byte
    // that shows one (the window does it at creation).
    void prepararMensajes();
    // False for a test that draws its feedback lines itself (not through mensajesRetroalimentacion).
    bool mensajesComunes() const { return m_identidad.mensajesComunes; }
    // Texts the test puts up on its labels later (objectName, text), drawn ahead by the window at
    // creation: the results screens' notice and the closing title.
    QList<QPair<QString, QString>> textosPrevistos() const;

    // ---- Results ------------------------------------------------------------------------------
    // Writes the evaluation's results (the test's writer, built on klov::guardarResultados());
    // false when it failed: the step machine then stays on the empty screen (F2 closes).
    virtual bool GUARDARRESULTADOS() = 0;
    void registrarItem(const ITEMSREG &item);

    // ---- Event log ----------------------------------------------------------------------------
    void agregarRegistro(const QString &texto);        // texto + time, saved at once
    void agregarRegistroSiActivo(const QString &texto); // only when GUADARLOGEVENT
    QString horaTexto() const;                          // "yyyy-mm-dd hh:nn:ss"

    // ---- Unit state (names of the test unit) --------------------------------------------------
    qint32 ESTADO = 0;
    qint32 ESTADOESTIMULO = 0;
    qint32 CONTROLESTIMULO = 0;
    qint32 CONTEOSERIES = 0;
    qint32 CONTEOESTIMULO = 1;
    qint32 NUM_ESTIMULO = 0;
    bool INICIOFASEPRUEBA = false;
    bool ACIERTO_ = false;
    bool ANTICIPO_ = false;
    bool SINRESPUESTA = false;
    bool RESPUESTAERRONEA = false;
    bool FINALESTIMULO = false;
    bool NOACERTOENSAYO = false;
    bool CONTROLPRESIONADO = false;
    bool UNDIDOMAXIMO = false;
    qint32 CONTERUNDIDO = 0;
    qint32 CONTEOTIMES = 0;
    std::array<bool, 8> IMGESTIMULO_MARC{}; // [n]: indicator n drawn marked (1 .. 6)
    bool ACTIVARPASOBOTONUP = false;
    bool PINTARESTIMULO = false;
    qint32 MEMOMILISEGUNDOS = 0;
    quint64 MEMOMILISEGUNDOS1 = 0;
    qint32 ESTIMULOCONTESTADO = 0;
    qint32 ACIERTOS = 0, ERRORES = 0, ANTICIPOS = 0, SINRESPUESTAS = 0;
    bool RETENERPOSICION = false; // hold-back mark of an anticipated position
    bool SETBACKUPSTIMER = false;
    qint32 CONTEOBACKUPS = 0;
    TablaItems<ITEMSREG> ITEMS;   // ITEMSATENCION / CONTEOITEMATENCION and family
    QString RECUR_DIR_ATEN;
    QStringList REGISTRO_LOCAL;
    QString ARCHTEMPLOG_LOCAL;
    QHash<QString, EstadoControl> CONTROLES;
    // Pictures: board image, panel picture, indicators normal [n] and marked [n].
    QImage IMGESCENA, IMGTABLERO;
    std::array<QImage, 8> IMGESTIMULO_I, IMGESTIMULO_II;
    QSize BMP_ESTIMULO;
    int framesPintados = 0;       // frames painted on a sync byte (diagnostics, bench)

    ToneSink *tonos() const { return m_tonos; }

protected:
    // Runs a timer handler; an error it raises is shown in a message box and ends only it.
    void protegido(const std::function<void()> &handler);
    void enviar(const QByteArray &command);
    qint32 pointBoton() const;
    bool pointBotonPush() const;
    void limpiarMarcas();
    // Adds an item to an item table; the first item that no longer fits is logged, once.
    template <typename Tabla, typename Item>
    void agregarItem(Tabla &tabla, const Item &item, bool &desbordeAvisado)
    {
        if (!tabla.agregar(item) && !desbordeAvisado) {
            desbordeAvisado = true;
            agregarRegistro(NOMBRELOG() + QStringLiteral(": Tabla de items llena (") + QString::number(tabla.capacidad())
                            + QStringLiteral("), no se registran mas items -> "));
        }
    }
    // The frame of a results screen: Label_titulo1, Label_titulo3 (at top 568; with the notice that
    // the evaluation follows when avisoEvaluacion) and the four result labels.
    void marcoResultados(bool VISIBLE_, bool avisoEvaluacion);
    // The test's run: its own steps, in place of the stimulus cycle, and the numbers of its end
    // steps. antesDePaso runs before every step; false: no step runs now.
    void definirCorrida(std::initializer_list<std::pair<const qint32, PasoCorrida>> pasos, FinCorrida fin,
                        std::function<bool()> antesDePaso = {});
    // The test's part of the phase screens.
    void definirFases(PantallasFase fases) { m_fases = std::move(fases); }
    // The base's screens, for a test that adds to them: the instructions of the trial or the
    // evaluation (tablero: the board repainted; panelEstimulo: the stimulus panel shown), and the
    // start of a run (step INICIOESTIMULO, the panel cleared with "F").
    void pantallaInstrucciones(bool evaluacion, bool tablero = true, bool panelEstimulo = false);
    void pantallaCorrida();
    // A message line of the stimulus panel at pos (its top-left), in Arial of `size` points, on the
    // panel's background colour (the line is laid out and drawn into its picture once).
    void mensaje(FrameEstimulo &f, const QPoint &pos, const QString &text, int size, const QColor &color);
    PruebaEntorno m_entorno;

private:
    IdentidadPrueba m_identidad;
    PruebaVista m_vistaNula;
    PruebaVista *m_vista = &m_vistaNula;
    std::unique_ptr<Timer> m_timerDelay, m_timer3, m_timerBackups;
    std::unique_ptr<ToneSink> m_tonosPropios;
    ToneSink *m_tonos = nullptr;
    bool m_cerrada = false;
    bool m_desbordeRegistrado = false;
    QHash<qint32, FrameEstimulo::Pieza> m_piezasEstimulo;
    // The message lines' pictures, by line; they go with the window.
    QHash<QString, FrameEstimulo::Pieza> m_letreros;

    // The stimulus cycle (the base's steps).
    void pasoInicioEstimulo();
    void pasoPausa();
    void pasoEstimulo();
    void pasoMensaje();
    void pasoFinEstimulo();
    void vencePausa();
    void venceEstimulo();
    void venceMensaje();
    void respuestaEstimulo(); // the stimulus cycle's answer
    // The phase screens.
    bool eventoAdmitido();
    void abrirInstrucciones(bool evaluacion);
    void iniciarCorrida(bool evaluacion);
    void reanudarPresionado(); // the release after the held-button pause
    PantallasFase m_fases;
    // The end steps.
    void pasoResultadosEnsayo();
    void pasoGuardarEvaluacion();
    void venceCierre();
    void pantallaFinal();
    std::map<qint32, PasoCorrida> m_pasos;
    FinCorrida m_fin;
    std::function<bool()> m_antesDePaso;
    bool m_resultadosGuardados = false;
};

} // namespace klov

// The window of a test: controls by objectName, synchronous painting, event forwarding.
// It is the panel link's event target (klov::PanelEventTarget) while the sequencer shows it.
class TFormPrueba : public QDialog, public klov::PruebaVista, public klov::PanelEventTarget {
    Q_OBJECT
public:
    explicit TFormPrueba(QWidget *owner = nullptr);
    ~TFormPrueba() override;

    klov::PruebaLogica *logica() const { return m_logica.get(); }

    // Entry points called by the panel link through the running-test receiver.
    void ONPRESIONAR(quint32 CAPTURETIEMPO) override;
    void ONSOLTAR(quint32 CAPTURETIEMPO) override; // the time is kept by the braking test only
    void ONSOLTAR();
    void WAITSYNC() override;

    // The stimulus panel's frame as last painted.
    const QImage &imagenEstimulo() const;
    QWidget *panel_Estimulo() const { return m_panelEstimulo; }
    QWidget *panel_Frame_Indicativos() const { return m_panelTablero; }
    QLabel *etiqueta(const QString &objectName) const;

    // PruebaVista
    void aplicarControles() override;
    void demorarControles(bool demorar) override;
    void pintarEstimulo() override;
    void pintarTablero() override;
    void cerrar() override;
    QWidget *widgetPadre() override { return this; }

protected:
    // Called by the derived constructor: takes the logic, builds the common controls,
    // crearControlesPropios(), then runs the creation handler (FormCreate).
    void iniciar(std::unique_ptr<klov::PruebaLogica> logica);
    // Extra controls and changed geometry/texts of the test (after the common controls exist).
    virtual void crearControlesPropios() {}
    // A label of Panel1 (slate bold Arial, centred unless said).
    QLabel *crearEtiqueta(const QString &objectName, const QRect &geometria, const QString &texto,
                          int altoPx, QWidget *padre = nullptr);
    QWidget *Panel1() const { return m_panel1; }

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void crearControlesComunes();
    void centrarPanel();
    void crearImagenEstimulo() const;
    // The control of that objectName (found once, then kept).
    QWidget *control(const QString &objectName);
    std::unique_ptr<klov::PruebaLogica> m_logica;
    QWidget *m_panel1 = nullptr;
    QWidget *m_panelEstimulo = nullptr;
    QWidget *m_panelTablero = nullptr;
    QLineEdit *m_edit = nullptr;
    // The stimulus panel shows m_frameEstimulo, or m_imgEstimulo after a whole paint (a test that
    // paints its panel itself: only such a test holds that picture). The board is painted from
    // the test's pictures, with no picture of its own.
    klov::FrameEstimulo m_frameEstimulo, m_frameNuevo;
    bool m_estimuloEnImagen = false;
    int m_controlesDemorados = 0;      // holds of demorarControles
    bool m_controlesPendientes = false; // changes waiting for the last hold to end
    QRect m_zonaEstimulo; // where the panel differs from the background
    mutable QImage m_imgEstimulo;
    bool m_cerrando = false;
    QHash<QString, QPointer<QWidget>> m_controles;
};

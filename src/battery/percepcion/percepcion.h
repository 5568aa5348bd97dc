#pragma once
// Speed perception test ("Percepción de la Velocidad"): a red disc moves along a road strip, one
// step per panel sync byte after "FY", and disappears behind a box; the examinee presses when the
// disc is expected to come out on the other side. PercepcionLogica is the widget-free test unit on
// the skeleton of battery/prueba.h (phases, F2 question, event log, watchdog); it keeps the road
// scene and the message panel as off-screen images that the window TFormPercepcion shows.
#include "battery/percepcion/percepciondatos.h"
#include "battery/prueba.h"
#include "battery/resultados.h"

#include <QDateTime>
#include <QImage>
#include <QRect>

namespace klov {

namespace percepcion {
// Phase steps CONTROLESTIMULO of this test.
constexpr qint32 INICIOESTIMULOENSAYO = 0;
constexpr qint32 INICAMINOBIMANUALENSAYO = 1;
constexpr qint32 FINCAMINOBIMANUALENSAYO = 2;
constexpr qint32 RESULFASEENSAYO = 3;
constexpr qint32 INICIOESTIMULOPRUEBA = 4;
constexpr qint32 INICAMINOBIMANUALPRUEBA = 5;
constexpr qint32 FINCAMINOBIMANUALPRUEBA = 6;
constexpr qint32 RESULFASEPRUEBA = 7;
constexpr qint32 DELAYFINEVALUACION = 8;
constexpr qint32 PANTALLAFINAL = 10;
// Stimulus machine CONTROLFASE.
constexpr qint32 INIESTIMULO = 1;
constexpr qint32 DELAYINICIO = 2;
constexpr qint32 RUNESTIMULO = 3;
constexpr qint32 MENSAJEESTIMULO = 4;
constexpr qint32 FINESTIMULO = 5;

// One text of the message panel.
struct TextoMensaje {
    QString texto;
    QPoint pos;
    int tamano = 22;
    bool negrita = false;
    QColor color;
};

// The rows, lines and summary of the evaluation's items (fecha: the summary's FECHA).
ResultadoPrueba resultado(const QList<ITEMSREGPERCEPCION> &items, const QDateTime &fecha);
} // namespace percepcion

// The window side of the road scene (implemented by TFormPercepcion).
class PercepcionVista {
public:
    virtual ~PercepcionVista() = default;
    virtual void actualizarEscena(const QRect &region) = 0; // IMGPANEL changed in region
    virtual void actualizarMensajes() = 0;                  // IMGMENSAJES changed
};

class PercepcionLogica : public PruebaLogica {
public:
    explicit PercepcionLogica(const PruebaEntorno &entorno);

    qint32 estimuloPosicion() override { return 0; }
    void dibujarEstimulo(QPainter &, qint32) override {}

    void FormCreate() override;
    void FormClose() override;
    void WAITSYNC() override;
    void DETECCIONPULSADOBOTON(); // a press in a run (OBTENERRESPUESTAESTIMULO of this test)

    void crearControles() override;
    void FASEENSAYO(bool VISIBLE_) override;
    void FASEPRUEBA(bool VISIBLE_) override;
    void VISUALRESULTADOSFASE(bool VISIBLE_) override;
    void PANELVISIBLEESTIMULOMENSAJES(bool VISIBLE_) override; // the road and message panels
    bool GUARDARRESULTADOS() override;

    // Stimulus machine of the running phase (ACCIONESTIMULO / ACCIONESTIMULOPRUEBA).
    void ACCIONESTIMULO();
    // Texts of the message panel as MOSTRARMENSAJE draws them now (none in the evaluation).
    QList<percepcion::TextoMensaje> textosMensaje() const;
    void MOSTRARMENSAJE();
    // The whole road panel: the direction's scene, the disc at POS, the exit marker (practice).
    void panel_FrameIzqPaint();

    // ---- Unit state of this test -------------------------------------------------------------
    qint32 CONTROLFASE = 0;
    bool SENTIDOIZQDER = true;
    bool VELOCIDAD_BAJA = true;
    double PIXELDOUBLE = percepcion::POSINICIALIZQDER;
    qint32 POS = percepcion::POSINICIALIZQDER;
    qint32 POSCAJA = percepcion::POSCAJAIZQDER;
    qint32 POSINICIAL = percepcion::POSINICIALIZQDER;
    qint32 POSFINAL = percepcion::POSFINALIZQDER;
    bool ACTIVARESCENA = false;
    bool RESPUESTA = false;
    qint32 MEMOTIEMPOPUSH = 0;
    bool FASEA = false;
    qint32 CONTEOPARPADEO = 0;
    TablaItems<percepcion::ITEMSREGPERCEPCION> ITEMSPERCEPCION; // ITEMSPERCEPCION / CONTEOITEMPERCEPCION
    // Counts kept for checking the movement against the panel's frames.
    quint64 SYNCSRECIBIDOS = 0;  // sync bytes received by the window
    quint64 SYNCSENMOVIMIENTO = 0; // of them, while the disc moved
    qint32 PASOSRECORRIDO = 0;   // steps of the current run

    // Off-screen images: the two scenes (left to right, right to left), what the road panel
    // shows, the message panel, the arrow picture.
    QImage IMGESCENAIZQDER, IMGESCENADERIZQ, IMGPANEL, IMGMENSAJES, IMGFLECHA;

    QList<percepcion::ITEMSREGPERCEPCION> itemsFase() const;
    double velocidad() const { return VELOCIDAD_BAJA ? percepcion::VELOCIDADBAJA_PX : percepcion::VELOCIDADALTA_PX; }

private:
    void fijarSentido(bool izqDer);
    void crearEscenas();
    void dibujarDisco(QPainter &p, int pos) const;
    void dibujarMarcador(QPainter &p) const;
    void borrarMarcador(QPainter &p) const;
    QRect areaMarcador() const;
    void parpadeoMarcador();
    void moverDisco();
    void tonoBreve(int tono);
    void registrarPercepcion(const percepcion::ITEMSREGPERCEPCION &item);
    void reglaSeries();
    // The phase's steps (ONTIMER) and the stimulus machine's delays.
    void pasoInicioEnsayo();
    void pasoInicioPrueba();
    void venceEstimulo();
    void avisarEscena(const QRect &r);
    void avisarMensajes();
    std::unique_ptr<Timer> m_timerTono;
    int m_tonoSonando = 0;
    bool m_desbordePercepcion = false;
};

} // namespace klov

class TFormPercepcion : public TFormPrueba, public klov::PercepcionVista {
    Q_OBJECT
public:
    explicit TFormPercepcion(QWidget *owner = nullptr);
    TFormPercepcion(QWidget *owner, const klov::PruebaEntorno &entorno);
    klov::PercepcionLogica *percepcion() const { return static_cast<klov::PercepcionLogica *>(logica()); }
    QWidget *panel_FrameIzq() const { return m_frameIzq; }
    QWidget *panel_Mensajes() const { return m_mensajes; }

    void actualizarEscena(const QRect &region) override;
    void actualizarMensajes() override;

protected:
    void crearControlesPropios() override;

private:
    QWidget *m_frameIzq = nullptr;
    QWidget *m_mensajes = nullptr;
};

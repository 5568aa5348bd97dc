#pragma once
// Two-hand coordination tests (fine with the knobs, coarse with the levers): one widget-free test
// unit for both, given the constants of its test in a bimanual::Parametros.
//
// Two roads scroll down their panels, one picture row per Timer1 tick, while a red disc in the
// upper half of each panel follows the knob (lever) of its hand. The on-road test reads the road
// tables, never the pictures: a disc is on its road when LADO1 - 100 < x and x + 57 < LADO2 - 100
// for the row under the disc's centre. Every off-road period of a hand, and every joint period
// while both are off, is timed on the station's monotonic tick and kept in the period list; the
// high tone sounds while the left disc is off, the low tone while the right one is.
//
// The logic keeps the phases, screens, F2 question and event log of the test skeleton
// (battery/prueba.h); the window (TFormBimanual, TFormBimanualGruesa) shows the two road frames the
// logic draws into IMGPANELIZQ / IMGPANELDER.
#include "roads/arregloscaminos.h"
#include "core/baremos.h"
#include "battery/prueba.h"
#include "battery/resultados.h"

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <array>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace klov {

namespace bimanual {
// Values of CONTROLESTIMULO (0 starts the trial run, 8 writes the results, 10 the final screen).
constexpr qint32 INICIOCAMINOENSAYO = 0;
constexpr qint32 INICAMINOBIMANUAL = 1;
constexpr qint32 FINCAMINOBIMANUAL = 2;
constexpr qint32 RESULFASEENSAYO = 3;
constexpr qint32 INIFASEPRUEBA = 4;
constexpr qint32 INICIOESTIMULOPRUEBA = 5;
constexpr qint32 INICAMINOBIMANUALPRUEBA = 6;
constexpr qint32 FINCAMINOBIMANUALPRUEBA = 7;
constexpr qint32 GUARDARFASEPRUEBA = 8;
constexpr qint32 PANTALLAFINAL = 10;

constexpr int ANCHOCUADROCAMINO = 379; // width of a road panel and of the road window
constexpr int OFFSETCAMINO = 100;      // picture column = panel column + 100
constexpr int DRADIO = 29;
constexpr int DDIAMETROVEHICULO = 58;
constexpr int INTERVALOTIMER2 = 1000;  // picture loading
constexpr int INTERVALOTONOS = 100;    // end of the off-road tones
constexpr int MAXPERIODOS = 501;       // periods of one phase
constexpr int DURACIONMINIMA = 10;     // shortest period the summary counts (ms)

// Tones: the high one belongs to the left hand, the low one to the right hand.
constexpr int TONOALTO = 1;
constexpr int TONOBAJO = 2;

// Kinds of off-road period.
constexpr qint32 IZQUIERDA = 1;
constexpr qint32 DERECHA = 2;
constexpr qint32 CONJUNTA = 3;

// One off-road period: kind, start and length in ms from the start of the run.
struct ITEMSREGBIMANUAL {
    qint32 TIPO = 0;
    qint32 INICIO = 0;
    qint32 DURACION = 0;
    bool operator==(const ITEMSREGBIMANUAL &) const = default;
};
using TablaPeriodos = TablaItems<ITEMSREGBIMANUAL, MAXPERIODOS>;

// The count and the length sum per kind (indexed by TIPO) of every period closed in a phase. The
// period list holds the first MAXPERIODOS periods only; the summaries and the trial's error count
// come from these, so a period past the list still counts.
struct ConteoPeriodos {
    struct Suma {
        qint32 cuenta[4] = {0, 0, 0, 0};
        qint32 total[4] = {0, 0, 0, 0};
    };
    Suma todos;  // every period
    Suma largos; // the periods of at least DURACIONMINIMA ms
    void agregar(const ITEMSREGBIMANUAL &it);
    // The counts of the periods of a list (a phase whose periods all fit in it).
    static ConteoPeriodos de(const QList<ITEMSREGBIMANUAL> &periodos);
};

// A road table as the test reads it: its rows [0, cuenta).
struct TablaCamino {
    const FILACAMINO *filas = nullptr;
    int cuenta = 0;
};

// What the result writer stores for one of the two tests.
struct ValoresEscritor {
    QString tablaEventos;        // "bd_bimanual"
    QString tablaResumen;        // "bd_bimanual_resumen" (periods of at least 10 ms)
    QString tablaResumenZuq;     // "bd_bimanual_zuq_resumen" (all periods)
    QString archivoDat;          // "bimanual.dat"
    QString codigoCompartida;    // "Codigo:0051"
    int lineaSettpru = 14;
    qint32 *contadorGuardado = nullptr;
    QString nombreT;             // "bimanual": norms of the T scores
    QString BaremosUnit::*rangoApro = nullptr; // RANGO_APROBIMANUAL
    QString BaremosUnit::*tteRango = nullptr;  // RESUMEN_BF_TTE_RANGO
    QString BaremosUnit::*errRango = nullptr;  // RESUMEN_BF_ERR_RANGO
};

// The constants of one of the two tests.
struct Parametros {
    QString NOMBRELOG;         // "Bimanual": prefix of the event log
    QString NOMBRELOGCIERRE;   // prefix of the close line
    QString NOMBREPRUEBA;      // in the close question: "Desea Cerrar La Prueba " + this + "?"
    QString TITULO1;           // "Bi-manual"
    QString FLECHAREGISTRO;    // what ends the two step lines of the log ("  -> " fine, " -> " coarse)
    QByteArray MODO;           // "A" knob mode, "B" lever mode
    QString ARCH_TABLERO;      // panel picture (without ".bmp")
    QSize TABLERO;             // size of panel_Frame_Indicativos
    QString LABELCARGANDO;     // objectName of the "Cargando...." label
    int ALTOCUADROCAMINO = 353;        // height of a road panel and of the road window
    int ADJCENTRADOVERTVEHICULO = 152; // panel row of the top of the disc
    int POSINICIAL = 3800;     // first picture row shown at a run start
    int INTERVALOTIMER1 = 13;  // ms per road row
    qint32 TIEMPOENSAYOMS = 30000;
    qint32 TIEMPOPRUEBAMS = 50000;
    std::function<void()> LLENARTABLAS; // fills the four tables (the generated routines, in order)
    TablaCamino CAMINOIZQ1, CAMINOIZQ2, CAMINODER1, CAMINODER2;
    QString IMGIZQ1, IMGDER1, IMGIZQ2, IMGDER2; // road pictures in "recursos/"
    // Kept from one window of the test to the next (false at program start).
    bool *CARGARIMAGENES = nullptr;
    ValoresEscritor escritor;

    // Picture row under the disc's centre for a given first shown row.
    int filaSensada(int pos) const { return pos + ADJCENTRADOVERTVEHICULO + DRADIO; }
};

// The disc's left panel column for a knob or lever value 0 .. 254: trunc(321 * v / 254).
qint32 columnaDisco(qint32 valor);
// Row r of a table, r bounded to the table (rows before 0 read row 0, rows past the end the last).
FILACAMINO filaCamino(const TablaCamino &tabla, int fila);
// A disc at panel column x is on the road of this row (strict: an edge column is off).
bool discoEnCamino(const FILACAMINO &fila, qint32 x);

// The writer's rows: event rows and ".dat" lines of the listed periods of at least 10 ms, the
// summary of the periods of at least 10 ms and the supplementary summary of all periods, both
// from conteo (every period of the run, also those past the full list). kept receives the listed
// periods of at least 10 ms; avisos the messages of a failed percentage computation (run length 0).
ResultadoPrueba resultado(const Parametros &p, const QList<ITEMSREGBIMANUAL> &periodos, const ConteoPeriodos &conteo,
                          const QDateTime &fecha, QList<ITEMSREGBIMANUAL> *kept = nullptr,
                          QStringList *avisos = nullptr);
// A road picture drawn from its table (used when the picture file is missing): off-road green,
// the road grey between its edges.
QImage caminoDesdeTabla(const TablaCamino &tabla, int filasMinimas);

// The disc as the painter draws it (black pen, red brush, the ellipse in the 58 x 58 square),
// kept as the runs of its pixels on each row: drawing it into a road picture, and putting back
// what lay under it, are a few row copies, without a painter or an allocation.
class Disco {
public:
    Disco();
    // The square's top-left corner at pos; the square must lie inside img (Format_RGB32).
    // Draws the disc, keeping the pixels under the square; restaurar() puts them back.
    void dibujar(QImage &img, QPoint pos);
    void restaurar(QImage &img);
    bool dibujado() const { return m_dibujado; }
    void olvidar() { m_dibujado = false; } // the picture it was drawn into is gone

private:
    struct Tramo {
        int fila, x, largo, desde; // desde: index of its first pixel in m_pixeles
    };
    std::vector<Tramo> m_tramos;
    std::vector<QRgb> m_pixeles;
    std::array<QRgb, DDIAMETROVEHICULO * DDIAMETROVEHICULO> m_debajo{};
    QPoint m_pos;
    bool m_dibujado = false;
};

// The colour runs of every row of a road picture, within the columns of the road window. The
// pictures are flat colours, so a row holds a few runs; from one frame to the next only the
// pixels where the rows' runs differ change, and a tick repaints those, not the whole window.
class FilasPintadas {
public:
    // img in Format_RGB32; columns x0 .. x0 + ancho - 1.
    void leer(const QImage &img, int x0, int ancho);
    void vaciar();
    int filas() const { return int(m_complejo.size()); }
    int ancho() const { return m_ancho; }
    // The part of a road window alto rows tall that changes when it moves from picture row
    // antes to picture row ahora, plus the given rectangles (in window coordinates): bands of
    // rows, in each the columns where some row differs. A row too varied to hold as runs, or
    // outside the picture, counts as changed all along.
    QRegion cambio(int antes, int ahora, int alto, std::initializer_list<QRect> ademas) const;

private:
    // Adds to tramos the columns [a, b) in which rows f and g differ.
    void diferencias(int f, int g, std::vector<std::pair<int, int>> &tramos) const;

    int m_ancho = 0;
    std::vector<quint32> m_inicio;   // first run of each row (size filas + 1)
    std::vector<quint16> m_x;        // where each run starts
    std::vector<QRgb> m_color;       // its colour
    std::vector<bool> m_complejo;    // the row holds too many runs
    // The columns in which each row differs from the next one (the road moves a row a tick):
    // pairs [a, b) from m_paso[f] to m_paso[f + 1].
    std::vector<quint32> m_paso;
    std::vector<std::pair<quint16, quint16>> m_pasoTramos;
    mutable std::vector<std::pair<int, int>> m_tramos;
    mutable std::vector<QRect> m_rects;
};
} // namespace bimanual

// The window side of the roads (implemented by the two-hand windows).
class BimanualVista {
public:
    virtual ~BimanualVista() = default;
    // IMGPANELIZQ / IMGPANELDER were drawn; only the given parts differ from the last frames.
    virtual void actualizarCaminos(const QRegion &izq, const QRegion &der) = 0;
};

class BimanualLogica : public PruebaLogica {
public:
    BimanualLogica(const PruebaEntorno &entorno, bimanual::Parametros parametros);
    ~BimanualLogica() override;
    const bimanual::Parametros &parametros() const { return P; }

    qint32 estimuloPosicion() override { return 0; }
    void dibujarEstimulo(QPainter &, qint32) override {}

    // ---- Entry points -------------------------------------------------------------------------
    void FormCreate() override;
    void FormClose() override;
    void WAITSYNC() override {}
    void CHANGEPERILLAS();

    // ---- Timers -------------------------------------------------------------------------------
    void Timer1Timer();
    void Timer2Timer();
    void Timer_sonidoAltoTimer();
    void Timer_sonidoBajoTimer();
    bool timer1Activo() const;
    bool timer2Activo() const;
    bool timerSonidoActivo(int tono) const;

    // ---- Roads --------------------------------------------------------------------------------
    void CARGARCAMINOSFASEENSAYO();
    void CARGARCAMINOSFASEEVALUACION();
    void DIBUJADOCAMINOSPRUEBA();
    void SENSADOCAMINO();
    bool VERIFICARVEHICULOSENCAMINO();
    void REGISTROFINAL();
    void LIMPIARARREGLO();
    void RESUMENRESULTADOS() override;

    // ---- Screens ------------------------------------------------------------------------------
    void crearControles() override;
    void VISUALTITULO1(bool VISIBLE_) override;
    void FASEPRUEBA(bool VISIBLE_) override;
    void VERLABELINSTRUCCION(bool VISIBLE_) override;
    void VISUALRESULTADOSFASE(bool VISIBLE_) override;
    void PANELVISIBLEESTIMULOMENSAJES(bool VISIBLE_) override;

    bool GUARDARRESULTADOS() override;

    bool enCarrera() const { return ACTIVARFASEENSAYO || ACTIVARFASEPRUEBA; }
    qint32 columnaIzq() const;
    qint32 columnaDer() const;
    // The row the on-road test reads now (bounded to the table).
    int filaLeida() const;
    bool cargarImagenes() const { return P.CARGARIMAGENES && *P.CARGARIMAGENES; }

    // ---- Unit state -------------------------------------------------------------------------
    qint32 POS = 0;
    qint32 DDIAMETROVEHICULO = bimanual::DDIAMETROVEHICULO;
    qint32 TIEMPOENSAYOMS = 0, TIEMPOPRUEBAMS = 0;
    bool ACTIVARFASEENSAYO = false, ACTIVARFASEPRUEBA = false;
    quint64 TIEMPOINICIOCAMINO = 0;
    qint32 MILISEGUNDOS = 0;
    bool VEHICULOIZQFUERA = false, VEHICULODERFUERA = false;
    bool REGISTROIZQUIERDA = false, REGISTRODERECHA = false, REGISTROCONJUNTA = false;
    qint32 MEMOINICIOIZQUIERDA = 0, MEMOINICIODERECHA = 0, MEMOINICIOCONJUNTA = 0;
    bimanual::TablaPeriodos ITEMSBIMANUAL;      // the periods of the current phase
    bimanual::ConteoPeriodos CONTEOPERIODOS;    // counts and sums of all of them, past the list too
    bimanual::TablaPeriodos ITEMSBIMANUAL_16MS; // the periods the writer kept
    bool CARGACAMINOSENSAYO = false, CARGACAMINOSEVAL = false;
    bool ENTRAR__ = false;
    bool ENTROENFUNCION = false;
    // The road pictures of the current phase (the disc on show drawn in) and the two road frames
    // on show (a window over the picture while the road window lies inside it).
    QImage CAMINOIZQ, CAMINODER, IMGPANELIZQ, IMGPANELDER;
    QString RECUR_DIR_BIMA;
    quint64 ticksTimer1 = 0; // Timer1 ticks handled (bench)

private:
    void iniciarCarrera(bool evaluacion);
    void finCarrera(bool evaluacion);
    void abrirOCerrar(bool fuera, bool &registro, qint32 &inicio, qint32 tipo, bool elevarCero);
    void agregarPeriodo(qint32 tipo, qint32 inicio, qint32 duracion);
    void cargarCaminos(const QString &izq, const QString &der, const bimanual::TablaCamino &tIzq,
                       const bimanual::TablaCamino &tDer);
    QImage cargarCamino(const QString &archivo, const bimanual::TablaCamino &tabla);
    // The disc on show in a road picture, with the pixels under it.
    struct Parche {
        bimanual::Disco disco;
        bool vista = false;  // the panel's frame is a window over the picture
        bimanual::FilasPintadas filas; // the picture's runs
        // While vista: the last frame's row and its disc.
        qint32 posMostrada = 0;
        QRect discoMostrado;
        QRegion cambio; // what the last frame changed in the panel
    };
    void pintarCamino(QImage &panel, QImage &camino, qint32 x, Parche &parche);
    void restaurarParche(QImage &camino, Parche &parche);
    void soltarCaminos();
    void tono(int tono, bool fuera);
    void silenciar();
    const bimanual::TablaCamino &tablaIzq() const;
    const bimanual::TablaCamino &tablaDer() const;
    void avisarCaminos();

    bimanual::Parametros P;
    std::unique_ptr<Timer> m_timer1, m_timer2, m_sonidoAlto, m_sonidoBajo;
    bool m_tonoSonando[3] = {false, false, false};
    bool m_desbordePeriodos = false;
    bool m_cargarImagenesPropio = false;
    Parche m_parcheIzq, m_parcheDer;
};

} // namespace klov

// The window of a two-hand test: the two road panels show the logic's road frames; knob or lever
// changes during a run reach the logic through CHANGEPERILLAS.
class TFormBimanualComun : public TFormPrueba, public klov::BimanualVista {
    Q_OBJECT
public:
    klov::BimanualLogica *bimanual() const { return static_cast<klov::BimanualLogica *>(logica()); }
    QWidget *panel_Estimulo_Izq() const { return m_izq; }
    QWidget *panel_Estimulo_Der() const { return m_der; }

    void CHANGEPERILLAS() override;
    void actualizarCaminos(const QRegion &izq, const QRegion &der) override;

    // Where the controls that differ between the two tests lie.
    struct Geometria {
        int fondoTop = 73;      // Label_Fondo
        int instruccion1Top = 92, instruccion2Top = 135;
        int caminosTop = 226;   // the two road panels
        QRect tablero;          // panel_Frame_Indicativos
    };

protected:
    TFormBimanualComun(QWidget *owner, const klov::PruebaEntorno &entorno, klov::bimanual::Parametros parametros,
                       const Geometria &geometria, const QString &titulo);
    void crearControlesPropios() override;

private:
    Geometria m_geometria;
    int m_altoCamino = 353;
    QWidget *m_izq = nullptr; // klov::LienzoImagen
    QWidget *m_der = nullptr; // klov::LienzoImagen
};

#pragma once
// Braking reaction test ("Reacción al Frenado"): the examinee holds the accelerator (right pedal)
// while a green ball is shown, and when it turns red lifts the foot and presses the brake (left
// pedal). FrenadoLogica is the widget-free test unit on the skeleton of battery/prueba.h (its own
// trial steps, no held-button watch, no tones); TFormFrenado is its window.
#include "battery/frenado/frenadodatos.h"
#include "battery/prueba.h"
#include "battery/resultados.h"

#include <QDateTime>

namespace klov {

namespace frenado {
// Trial steps CONTROLESTIMULO of this test.
constexpr qint32 INICIOESTIMULO = 0;
constexpr qint32 DELAYPAUSA = 1;
constexpr qint32 DELAYVERDE = 2;
constexpr qint32 DELAYROJO = 3;
constexpr qint32 DELAYMENSAJE = 4;
constexpr qint32 FINESTIMULO = 5;
constexpr qint32 RESULFASEENSAYO = 6;
constexpr qint32 RESULFASEPRUEBA = 8;
constexpr qint32 FINFASEPRUEBA = 9;
constexpr qint32 DELAYFINEVALUACION = 10;
// Stimulus sub-state ESTADOESTIMULO of this test.
constexpr qint32 SINESTIMULO = 0;
constexpr qint32 ENPAUSAESTIMULO = 1;
constexpr qint32 ENESTIMULOVERDE = 2;
constexpr qint32 ENESTIMULOROJO = 3;
constexpr qint32 ENMENSAJEESTIMULO = 4;

// The rows, lines and summary of the evaluation's items (fecha: the summary's FECHA).
ResultadoPrueba resultado(const QList<ITEMSREGFRENADO> &items, const QDateTime &fecha);
} // namespace frenado

class FrenadoLogica : public PruebaLogica {
public:
    explicit FrenadoLogica(const PruebaEntorno &entorno);

    QPoint posicionIndicador(int n) const override;
    qint32 estimuloPosicion() override { return NUM_ESTIMULO; }

    void crearControles() override;
    void VISUALRESULTADOSFASE(bool VISIBLE_) override;
    void RESUMENRESULTADOS() override;
    void panel_EstimuloPaint(QPainter &p) override;
    void dibujarEstimulo(QPainter &p, qint32 estimulo) override;
    bool GUARDARRESULTADOS() override;

    // Requests a frame: "X" in the green and red steps, "V" otherwise; painted on the next "P".
    void PINTARFRENADO();
    // The feedback the stimulus panel shows now: {"Error", second line}, {"Bien!"} or nothing
    // (the evaluation's feedback is the empty panel).
    QStringList retroalimentacion() const;
    // Length of the next green phase: an entry of DATOSALEATORIOS + 1000, drawn again outside
    // TIEMPOMINIMO .. TIEMPOMAXIMO.
    int duracionVerde();

    // ---- Unit state of this test -------------------------------------------------------------
    bool ACIERTO_DOBLE = false;  // the trial ended with a hit
    bool DOSPEDALES = false;     // both pedals down, or another input held when the green was due
    bool SOLTARVERDEOK = false;  // the accelerator was released during the red ball
    qint32 TIEMPOPARCIAL = 0;    // release time of this trial
    qint32 DURACIONVERDE = 0;    // green phase drawn last (ms)
    TablaItems<frenado::ITEMSREGFRENADO> ITEMSFRENADO; // ITEMSFRENADO / CONTEOITEMFRENADO

    QList<frenado::ITEMSREGFRENADO> itemsFase() const;

private:
    void registrarFrenado(const frenado::ITEMSREGFRENADO &item);
    void itemError();
    void aMensaje(); // stop the delay, feedback stage, step 4, repaint, run it
    // The panel's events in a run (OBTENERRESPUESTAESTIMULO of this test, and its release).
    void clasificarRespuesta();
    void soltarEnCorrida();
    // The trial's steps.
    bool antesDePaso();
    void pasoInicio();
    void pasoPausa();
    void pasoVerde();
    void pasoRojo();
    void pasoMensaje();
    void pasoFinEstimulo();
    void vencePausa();
    void venceVerde();
    void venceRojo();
    void venceMensaje();
    // No answer in the step: item, feedback (repintar: the frame asked for first).
    void sinRespuesta(bool repintar);
    bool m_desbordeFrenado = false;
};

} // namespace klov

class TFormFrenado : public TFormPrueba {
    Q_OBJECT
public:
    explicit TFormFrenado(QWidget *owner = nullptr);
    TFormFrenado(QWidget *owner, const klov::PruebaEntorno &entorno);
    klov::FrenadoLogica *frenado() const { return static_cast<klov::FrenadoLogica *>(logica()); }

protected:
    void crearControlesPropios() override;
};

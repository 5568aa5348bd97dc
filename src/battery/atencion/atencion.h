#pragma once
// Concentrated attention test ("Atención Concentrada", window TFormAtencion, unit ATENCION):
// four stimuli (high tone, green triangle, blue rectangle, yellow ellipse) in the fixed cyclic
// order triangle, ellipse, rectangle, tone, with the pauses of DATOSVARIABLESDELAY; each answered
// with its own input (left hand, right hand, left foot, right foot). Built on the test skeleton
// (battery/prueba.h).
#include "battery/prueba.h"
#include "battery/resultados.h"

#include <array>

namespace klov {

namespace atencion {
constexpr int NUMSERIES_ENSAYO = 3;
constexpr int NUMSERIES_PRUEBA = 15;
// Stimulus of position CONTEOESTIMULO 1..4 of every series.
constexpr std::array<qint32, 5> ORDENESTIMULOS = {0, 2, 4, 3, 1};
// Pause before each stimulus, ms, read at CONTEOSERIES * 4 + CONTEOESTIMULO (1 .. 60 used).
extern const std::array<qint32, 109> DATOSVARIABLESDELAY;
// Database names of the stimuli / answered codes 0 .. 4.
QString nombreEstimulo(qint32 codigo);
// Result code of an item in "atencion.dat": 1 Acierto, 3 Error, 4 Anticipo, 5 Sin Respuesta.
int codigoResultado(const ITEMSREG &item);
QString textoResultado(const ITEMSREG &item);
} // namespace atencion

using ITEMSREGATENCION = ITEMSREG;

// Summary of the evaluation's items.
struct ResumenAtencion {
    qint32 TACIERTOS = 0, TERRORES = 0, TANTICIPOS = 0, TSINRESP = 0;
    qint32 PTIEMPOS = 0, PTIEMPACIE = 0;
    qint32 totalErrores() const { return TERRORES + TANTICIPOS + TSINRESP; }
    QString VALORT_TMRR, VALORT_TMRA, VALORT_ERR;
};
ResumenAtencion resumirAtencion(const TablaItems<ITEMSREG> &items);

class AtencionLogica : public PruebaLogica {
public:
    explicit AtencionLogica(const PruebaEntorno &entorno);

    int pausaPosicion() override;
    qint32 estimuloPosicion() override;
    bool esEstimuloTono(qint32 estimulo) const override { return estimulo == 1; }
    void dibujarEstimulo(QPainter &p, qint32 estimulo) override;
    bool GUARDARRESULTADOS() override;

    // What the writer stores for the current items (also used by the tests).
    ResultadoPrueba resultado() const;

    qint32 CONTEOESTIMULODELAY = 1;
    TablaItems<ITEMSREG> &ITEMSATENCION() { return ITEMS; }
    qint32 CONTEOITEMATENCION() const { return ITEMS.CONTEO; }
};

} // namespace klov

class TFormAtencion : public TFormPrueba {
    Q_OBJECT
public:
    explicit TFormAtencion(QWidget *owner = nullptr,
                           const klov::PruebaEntorno &entorno = klov::PruebaEntorno::estacion());
    klov::AtencionLogica *atencion() const { return static_cast<klov::AtencionLogica *>(logica()); }

protected:
    void crearControlesPropios() override;
};

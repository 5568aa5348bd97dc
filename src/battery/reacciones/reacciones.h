#pragma once
// Multiple reactions test ("Reacciones Multiples"): six stimuli, four answered each with its own
// input and two that must not be answered, in series whose order is drawn from a fixed table.
// ReaccionesLogica is the widget-free test unit on the skeleton of battery/prueba.h;
// TFormReacciones is its window.
#include "battery/prueba.h"
#include "battery/reacciones/reaccionesdatos.h"
#include "battery/resultados.h"

#include <QDateTime>

#include <array>

namespace klov {

class ReaccionesLogica : public PruebaLogica {
public:
    explicit ReaccionesLogica(const PruebaEntorno &entorno);

    int pausaPosicion() override { return reacciones::DURACIONPAUSA; }
    qint32 estimuloPosicion() override;
    bool esEstimuloTono(qint32 estimulo) const override { return estimulo == 3 || estimulo == 4; }
    void tonosInicioEstimulo(qint32 estimulo) override;
    void onSinRespuesta() override;
    void onCambioSerie() override { GENERARALEATORIO(); }
    bool esperaCorreccion(qint32 estimulo) const override { return estimulo >= 1 && estimulo <= 4; }
    QString textoDebeResponder(qint32 estimulo, QPoint &pos) const override;
    void dibujarEstimulo(QPainter &p, qint32 estimulo) override;
    bool GUARDARRESULTADOS() override;
    void crearControles() override;
    void FASEENSAYO(bool VISIBLE_) override;

    // Draws a row of the order table into ESTIMULOALEATORIO (row 1 to 31, from the random source).
    void GENERARALEATORIO();

    // Slots 1..6 hold the series' order (values 1..6 of defaultDato); slot 0 is 0.
    std::array<qint32, 7> ESTIMULOALEATORIO{};
    qint32 FILAALEATORIA = 0; // row drawn last (1..31), 0 before the first draw

    // The evaluation's items as a list (what the writer stores).
    QList<ITEMSREG> itemsFase() const;
};

// The writer of the multiple reactions test on the common frame (battery/resultados.h).
namespace reacciones {
// The rows, lines and summary of the evaluation's items (fecha: the summary's FECHA).
klov::ResultadoPrueba resultado(const QList<ITEMSREG> &items, const QDateTime &fecha);
bool guardarResultados(const QList<ITEMSREG> &items, const QDateTime &fecha, QWidget *parent = nullptr);
} // namespace reacciones

} // namespace klov

class TFormReacciones : public TFormPrueba {
    Q_OBJECT
public:
    explicit TFormReacciones(QWidget *owner = nullptr);
    TFormReacciones(QWidget *owner, const klov::PruebaEntorno &entorno);
    klov::ReaccionesLogica *reacciones() const { return static_cast<klov::ReaccionesLogica *>(logica()); }

protected:
    void crearControlesPropios() override;
};

// The on-road test of the two-hand tests: where each disc is, whether it is on its road, and the
// off-road periods it opens and closes.
#include "battery/bimanual/bimanuallogica.h"

#include <algorithm>

namespace klov {

using namespace bimanual;

namespace bimanual {

qint32 columnaDisco(qint32 valor)
{
    return qint32(double(ANCHOCUADROCAMINO - DDIAMETROVEHICULO) * double(valor) / 254.0);
}

FILACAMINO filaCamino(const TablaCamino &tabla, int fila)
{
    if (!tabla.filas || tabla.cuenta <= 0)
        return FILACAMINO{{0, 0, 0, 0, 0}};
    return tabla.filas[std::clamp(fila, 0, tabla.cuenta - 1)];
}

bool discoEnCamino(const FILACAMINO &fila, qint32 x)
{
    return fila[2] - OFFSETCAMINO < x && x + (DDIAMETROVEHICULO - 1) < fila[3] - OFFSETCAMINO;
}

} // namespace bimanual

qint32 BimanualLogica::columnaIzq() const
{
    return columnaDisco(entorno().pointVIzq ? entorno().pointVIzq() : 0);
}

qint32 BimanualLogica::columnaDer() const
{
    return columnaDisco(entorno().pointVDer ? entorno().pointVDer() : 0);
}

void BimanualLogica::SENSADOCAMINO()
{
    if (!enCarrera() || ENTROENFUNCION)
        return;
    ENTROENFUNCION = true;
    struct Salida {
        bool &f;
        ~Salida() { f = false; }
    } salida{ENTROENFUNCION};

    MILISEGUNDOS = qint32(quint32((quint64(clock().tickMs()) - TIEMPOINICIOCAMINO) & 0xFFFFFFFFu));
    const int fila = P.filaSensada(POS);
    VEHICULOIZQFUERA = !discoEnCamino(filaCamino(tablaIzq(), fila), columnaIzq());
    VEHICULODERFUERA = !discoEnCamino(filaCamino(tablaDer(), fila), columnaDer());

    // Joint, left, right: a period opens when its disc(s) leave and closes when they are back.
    abrirOCerrar(VEHICULOIZQFUERA && VEHICULODERFUERA, REGISTROCONJUNTA, MEMOINICIOCONJUNTA, CONJUNTA, true);
    abrirOCerrar(VEHICULOIZQFUERA, REGISTROIZQUIERDA, MEMOINICIOIZQUIERDA, IZQUIERDA, true);
    abrirOCerrar(VEHICULODERFUERA, REGISTRODERECHA, MEMOINICIODERECHA, DERECHA, true);

    if (VEHICULOIZQFUERA) {
        tono(TONOALTO, true);
        if (!m_sonidoAlto->isActive())
            m_sonidoAlto->start(INTERVALOTONOS);
    }
    if (VEHICULODERFUERA) {
        tono(TONOBAJO, true);
        if (!m_sonidoBajo->isActive())
            m_sonidoBajo->start(INTERVALOTONOS);
    }
}

void BimanualLogica::abrirOCerrar(bool fuera, bool &registro, qint32 &inicio, qint32 tipo, bool elevarCero)
{
    // The open flag alone tells an open period: one that opened in the run's first millisecond
    // (start 0) closes like any other.
    if (fuera) {
        if (!registro) {
            inicio = MILISEGUNDOS;
            registro = true;
        }
    } else if (registro) {
        const qint32 d = MILISEGUNDOS - inicio;
        agregarPeriodo(tipo, inicio, (d == 0 && elevarCero) ? 1 : d);
        inicio = 0;
        registro = false;
    }
}

void BimanualLogica::agregarPeriodo(qint32 tipo, qint32 inicio, qint32 duracion)
{
    const ITEMSREGBIMANUAL it{tipo, inicio, duracion};
    CONTEOPERIODOS.agregar(it);
    agregarItem(ITEMSBIMANUAL, it, m_desbordePeriodos);
}

bool BimanualLogica::VERIFICARVEHICULOSENCAMINO()
{
    const int fila = P.filaSensada(POS);
    VEHICULOIZQFUERA = !discoEnCamino(filaCamino(tablaIzq(), fila), columnaIzq());
    VEHICULODERFUERA = !discoEnCamino(filaCamino(tablaDer(), fila), columnaDer());
    return !VEHICULOIZQFUERA && !VEHICULODERFUERA;
}

void BimanualLogica::REGISTROFINAL()
{
    auto cerrar = [this](bool &registro, qint32 &inicio, qint32 tipo) {
        if (!registro)
            return;
        agregarPeriodo(tipo, inicio, MILISEGUNDOS - inicio);
        inicio = 0;
        registro = false;
    };
    cerrar(REGISTROCONJUNTA, MEMOINICIOCONJUNTA, CONJUNTA);
    cerrar(REGISTROIZQUIERDA, MEMOINICIOIZQUIERDA, IZQUIERDA);
    cerrar(REGISTRODERECHA, MEMOINICIODERECHA, DERECHA);
}

void BimanualLogica::LIMPIARARREGLO()
{
    ITEMSBIMANUAL.limpiar();
    CONTEOPERIODOS = {};
    m_desbordePeriodos = false;
}

void BimanualLogica::RESUMENRESULTADOS()
{
    // Left and right periods of any length, also those past the full list.
    ERRORES = CONTEOPERIODOS.todos.cuenta[IZQUIERDA] + CONTEOPERIODOS.todos.cuenta[DERECHA];
}

} // namespace klov

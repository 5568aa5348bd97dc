#include "battery/bimanual/bimanual.h"

#include "core/mdiprincipal.h"
#include "core/settpru.h"

namespace klov::bimanual {

namespace {
// Inputs and steps are accepted; kept from one window of the test to the next.
bool CARGARIMAGENES = false;
} // namespace

Parametros parametrosFina()
{
    namespace T = ARREGLOSCAMINOS;
    Parametros p;
    p.NOMBRELOG = QStringLiteral("Bimanual");
    p.NOMBRELOGCIERRE = QStringLiteral("Bimanual");
    p.NOMBREPRUEBA = QStringLiteral("Bimanual");
    p.TITULO1 = QStringLiteral("Bi-manual");
    p.FLECHAREGISTRO = QStringLiteral("  -> ");
    p.MODO = "A";
    p.ARCH_TABLERO = QStringLiteral("CPBiman_MUV-Dorv");
    p.TABLERO = QSize(350, 126);
    p.LABELCARGANDO = QStringLiteral("Label_Cargando");
    p.ALTOCUADROCAMINO = 353;
    p.ADJCENTRADOVERTVEHICULO = 152;
    p.POSINICIAL = 3800;
    p.INTERVALOTIMER1 = 13;
    p.TIEMPOENSAYOMS = 30000;
    p.TIEMPOPRUEBAMS = 50000;
    p.LLENARTABLAS = [] {
        T::LLENARARREGLOSCAMINOS1();
        T::LLENARARREGLOSCAMINOS2();
        T::LLENARARREGLOSCAMINOS3();
        T::LLENARARREGLOSCAMINOS4();
    };
    p.CAMINOIZQ1 = {T::CAMINOIZQ1, T::FILAS};
    p.CAMINOIZQ2 = {T::CAMINOIZQ2, T::FILAS};
    p.CAMINODER1 = {T::CAMINODER1, T::FILAS};
    p.CAMINODER2 = {T::CAMINODER2, T::FILAS};
    p.IMGIZQ1 = QStringLiteral("img_izq1.bmp");
    p.IMGDER1 = QStringLiteral("img_der1.bmp");
    p.IMGIZQ2 = QStringLiteral("img_izq2.bmp");
    p.IMGDER2 = QStringLiteral("img_der2.bmp");
    p.CARGARIMAGENES = &CARGARIMAGENES;
    ValoresEscritor &e = p.escritor;
    e.tablaEventos = QStringLiteral("bd_bimanual");
    e.tablaResumen = QStringLiteral("bd_bimanual_resumen");
    e.tablaResumenZuq = QStringLiteral("bd_bimanual_zuq_resumen");
    e.archivoDat = QStringLiteral("bimanual.dat");
    e.codigoCompartida = QStringLiteral("Codigo:0051");
    e.lineaSettpru = settpru::lineaHecha(settpru::BimanualFina);
    e.contadorGuardado = &MDIPRINCIPAL.CONTEOGUARDADOBIMANUFINA;
    e.nombreT = QStringLiteral("bimanual");
    e.rangoApro = &BaremosUnit::RANGO_APROBIMANUAL;
    e.tteRango = &BaremosUnit::RESUMEN_BF_TTE_RANGO;
    e.errRango = &BaremosUnit::RESUMEN_BF_ERR_RANGO;
    return p;
}

} // namespace klov::bimanual

namespace {
TFormBimanualComun::Geometria geometriaFina()
{
    TFormBimanualComun::Geometria g;
    g.fondoTop = 73;
    g.instruccion1Top = 92;
    g.instruccion2Top = 135;
    g.caminosTop = 226;
    g.tablero = QRect(337, 630, 350, 126);
    return g;
}
} // namespace

TFormBimanual::TFormBimanual(QWidget *owner) : TFormBimanual(owner, klov::PruebaEntorno::estacion()) {}

TFormBimanual::TFormBimanual(QWidget *owner, const klov::PruebaEntorno &entorno)
    : TFormBimanual(owner, entorno, klov::bimanual::parametrosFina())
{
}

TFormBimanual::TFormBimanual(QWidget *owner, const klov::PruebaEntorno &entorno, klov::bimanual::Parametros parametros)
    : TFormBimanualComun(owner, entorno, std::move(parametros), geometriaFina(), QStringLiteral("Bimanual"))
{
    setObjectName(QStringLiteral("FormBimanual"));
}

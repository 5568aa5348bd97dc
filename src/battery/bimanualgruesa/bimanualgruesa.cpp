#include "battery/bimanualgruesa/bimanualgruesa.h"

#include "core/mdiprincipal.h"
#include "core/settpru.h"

namespace klov::bimanual {

namespace {
// Inputs and steps are accepted; kept from one window of the test to the next.
bool CARGARIMAGENES = false;
} // namespace

Parametros parametrosGruesa()
{
    namespace T = ARREGLOSCAMINOSARMAS;
    Parametros p;
    p.NOMBRELOG = QStringLiteral("BimanualGruesa");
    p.NOMBRELOGCIERRE = QStringLiteral("bimanualGruesa");
    p.NOMBREPRUEBA = QStringLiteral("Bimanual Gruesa");
    p.TITULO1 = QStringLiteral("Bi-manual Gruesa");
    p.FLECHAREGISTRO = QStringLiteral(" -> ");
    p.MODO = "B";
    p.ARCH_TABLERO = QStringLiteral("CPBimanGruesa_MUV-Dorv");
    p.TABLERO = QSize(350, 143);
    p.LABELCARGANDO = QStringLiteral("Label1");
    p.ALTOCUADROCAMINO = 229;
    p.ADJCENTRADOVERTVEHICULO = 90;
    p.POSINICIAL = 8800;
    p.INTERVALOTIMER1 = 11;
    p.TIEMPOENSAYOMS = 30000;
    p.TIEMPOPRUEBAMS = 90000;
    p.LLENARTABLAS = [] {
        T::LLENARARREGLOSCAMINOS1();
        T::LLENARARREGLOSCAMINOS1B();
        T::LLENARARREGLOSCAMINOS2();
        T::LLENARARREGLOSCAMINOS2B();
        T::LLENARARREGLOSCAMINOS3();
        T::LLENARARREGLOSCAMINOS3B();
        T::LLENARARREGLOSCAMINOS4();
        T::LLENARARREGLOSCAMINOS4B();
    };
    p.CAMINOIZQ1 = {T::CAMINOIZQ1, T::FILAS};
    p.CAMINOIZQ2 = {T::CAMINOIZQ2, T::FILAS};
    p.CAMINODER1 = {T::CAMINODER1, T::FILAS};
    p.CAMINODER2 = {T::CAMINODER2, T::FILAS};
    p.IMGIZQ1 = QStringLiteral("img_armas_izq1.bmp");
    p.IMGDER1 = QStringLiteral("img_armas_der1.bmp");
    p.IMGIZQ2 = QStringLiteral("img_armas_izq2.bmp");
    p.IMGDER2 = QStringLiteral("img_armas_der2.bmp");
    p.CARGARIMAGENES = &CARGARIMAGENES;
    ValoresEscritor &e = p.escritor;
    e.tablaEventos = QStringLiteral("bd_bimanualgruesa");
    e.tablaResumen = QStringLiteral("bd_bimanualgruesa_resumen");
    e.tablaResumenZuq = QStringLiteral("bd_bimanualgruesa_zuq_resumen");
    e.archivoDat = QStringLiteral("bimanualgruesa.dat");
    e.codigoCompartida = QStringLiteral("Codigo:0056");
    e.lineaSettpru = settpru::lineaHecha(settpru::BimanualGruesa);
    e.contadorGuardado = &MDIPRINCIPAL.CONTEOGUARDADOBIMANUGRUESA;
    e.nombreT = QStringLiteral("bimanualgruesa");
    e.rangoApro = &BaremosUnit::RANGO_APROBIMANUALGRUESA;
    e.tteRango = &BaremosUnit::RESUMEN_BG_TTE_RANGO;
    e.errRango = &BaremosUnit::RESUMEN_BG_ERR_RANGO;
    return p;
}

} // namespace klov::bimanual

namespace {
TFormBimanualComun::Geometria geometriaGruesa()
{
    TFormBimanualComun::Geometria g;
    g.fondoTop = 93;
    g.instruccion1Top = 112;
    g.instruccion2Top = 155;
    g.caminosTop = 272;
    g.tablero = QRect(337, 580, 350, 143);
    return g;
}
} // namespace

TFormBimanualGruesa::TFormBimanualGruesa(QWidget *owner) : TFormBimanualGruesa(owner, klov::PruebaEntorno::estacion()) {}

TFormBimanualGruesa::TFormBimanualGruesa(QWidget *owner, const klov::PruebaEntorno &entorno)
    : TFormBimanualGruesa(owner, entorno, klov::bimanual::parametrosGruesa())
{
}

TFormBimanualGruesa::TFormBimanualGruesa(QWidget *owner, const klov::PruebaEntorno &entorno,
                                         klov::bimanual::Parametros parametros)
    : TFormBimanualComun(owner, entorno, std::move(parametros), geometriaGruesa(), QStringLiteral("FormBimanualGruesa"))
{
    setObjectName(QStringLiteral("FormBimanualGruesa"));
}

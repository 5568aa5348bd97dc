#pragma once
// Speed perception test: scene geometry, speeds, item record and what its writer stores.
// Pure data and functions: the test logic, the window and the writer use them.
#include <QList>
#include <QString>
#include <QtGlobal>

namespace klov::percepcion {

// Scene (pixels inside the road panel, 960 x 195).
constexpr int ANCHOESCENA = 960;
constexpr int ALTOESCENA = 195;
constexpr int DDIAMETROVEHICULO = 40;
constexpr int OFFSETVERTICALVEHICULO = ALTOESCENA - DDIAMETROVEHICULO - 2; // 153
constexpr int ANCHOCAJA = 240;
constexpr int POSINICIALIZQDER = 54;
constexpr int POSCAJAIZQDER = 634;
constexpr int POSFINALIZQDER = 1300;
constexpr int POSINICIALDERIZQ = 866;
constexpr int POSCAJADERIZQ = 86;
constexpr int POSFINALDERIZQ = -400;
constexpr double VELOCIDADBAJA_PX = 2.66; // pixels per sync byte
constexpr double VELOCIDADALTA_PX = 3.83;
constexpr int VISIBLE_PERCEPCION_VELBAJA = 3625; // ms from the start until wholly behind the box
constexpr int VISIBLE_PERCEPCION_VELALTA = 2521;
constexpr int OCULTO_VELBAJA = 1250; // ms from full occlusion until the disc begins to come out
constexpr int OCULTO_VELALTA = 869;
constexpr int DURACIONPAUSA = 1000;
constexpr int DURACIONMENSAJE = 3000;      // practice feedback
constexpr int DURACIONMENSAJEPRUEBA = 100; // evaluation feedback
constexpr int NUMSERIES_ENSAYO = 2;        // hits per direction, practice
constexpr int NUMSERIES_PRUEBA = 3;        // hits per direction, evaluation
constexpr int DURACIONTONO = 80;           // ms a tone sounds

inline const QString ARCH_FLECHA = QStringLiteral("flecha1.bmp");

// Colours (RGB; the station's values 0x00BBGGRR).
constexpr unsigned COLORFONDO = 0xDCDCDC;
constexpr unsigned COLORCAJA_RGB = 0xFED372;     // 0x72D3FE
constexpr unsigned COLORSUELO_RGB = 0x385500;    // 0x005538
constexpr unsigned COLORVEHICULO_RGB = 0xE30000; // 0x0000E3
constexpr unsigned COLORTEXTO_RGB = 0x708090;    // 0x908070

struct ITEMSREGPERCEPCION {
    bool SINRESPUESTA = false;
    bool ANTICIPO = false;
    bool ACIERTO = false;
    bool SENTIDOIZQDER = false;
    bool VELOCIDADBAJA = false;
    qint32 POSISION = 0; // hit: panel time of the press minus the full-occlusion time
    bool operator==(const ITEMSREGPERCEPCION &) const = default;
};

// Nearest integer, halves to the even neighbour.
qint32 redondearPar(double x);

// Geometry of one direction.
struct Trayecto {
    int POSINICIAL;
    int POSCAJA;
    int POSFINAL;
};
Trayecto trayecto(bool izqDer);
// The hit window: from the disc wholly behind the box until the run ends.
bool enVentanaAcierto(bool izqDer, int pos);
// The run is over at this position.
bool finDeRecorrido(bool izqDer, int pos);
// The disc still moves in its visible part (region copy follows the disc).
bool discoVisible(bool izqDer, int pos);

// Values of an item as stored.
struct ValoresItem {
    QString RESULT;    // "Acierto", "Anticipo", "Sin Respuesta"
    int codigo = 0;    // 1 hit, 4 anticipation, 5 no response
    QString SENTIDO;   // "Izquierda" (left to right), "Derecha"
    QString VELOCIDAD; // "16.00" or "23.00"
    qint32 OCULTO = 0; // 1250 or 869
    QString VISIBLE;   // "3625" or "2521"
    qint32 RESPUESMS = 0;
    qint32 DELTAMS = 0;
    double DELTAC = 0;
};
ValoresItem valores(const ITEMSREGPERCEPCION &item);
struct ResumenPercepcion {
    qint32 TACIERTOS = 0;
    qint32 TANTICIPOS = 0;
    qint32 TSINRESP = 0;
    qint32 TDESVPROM = 0;   // mean DELTAMS of the hits, rounded half to even
    double DISTPROMDE = 0;  // mean DELTAC of the hits
};
ResumenPercepcion resumir(const QList<ITEMSREGPERCEPCION> &items);

// One "percepcion.dat" line, without its line end (the writer ends every line with CR LF).
QString lineaDat(qint64 fechaHoraUnix, const QString &tipoDoc, const QString &numeroDocumento,
                 const ITEMSREGPERCEPCION &item);

} // namespace klov::percepcion

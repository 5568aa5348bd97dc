#pragma once
// Multiple reactions test: stimuli, series orders, item record and what its writer stores.
// Pure data and functions (no window, no clock): the test logic and the writer use them.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>
#include <array>

#include "battery/prueba.h"

namespace klov::reacciones {

// Stimuli 1..6: 1 blue rectangle, 2 yellow ellipse, 3 high tone, 4 low tone (answered with
// left hand, right hand, left foot, right foot), 5 red diamond, 6 green cross (not answered).
constexpr int NUMESTIMULOS = 6;
constexpr int NUMSERIES_ENSAYO = 3;
constexpr int NUMSERIES_PRUEBA = 6;
constexpr int DURACIONPAUSA = 500;
constexpr int ESTIMULOS_ENSAYO = NUMSERIES_ENSAYO * NUMESTIMULOS; // 18

// Pictures in "recursos/" ("-i.bmp" normal, "-ii.bmp" marked).
inline const QString ARCH_TABLERO = QStringLiteral("CP&FS_MUV-Dorv");
inline const QStringList ARCH_ESTIMULOS = {
    QStringLiteral("Bluebox"), QStringLiteral("Yellowball"), QStringLiteral("TAgudo"),
    QStringLiteral("TGrave"),  QStringLiteral("Reddiamond"), QStringLiteral("greencross")};

// The fixed table of series orders, rows 1..32 (row 32 is never drawn).
extern const std::array<std::array<qint32, 6>, 32> defaultDato;

// Value v of an order slot -> stimulus: 1 -> 2, 2 -> 4, 3 -> 3, 4 -> 1, 5 -> 5, 6 -> 6.
int estimuloDeValor(int v);
// Input mask of POINTBOTON that answers stimulus 1..4 (1, 2, 4, 8); 0 for 5, 6 and others.
int mascaraEsperada(int estimulo);
// Code of the input pressed: mask 1 -> 1, 2 -> 2, 4 -> 3, 8 -> 4; other masks: keep previous.
int codigoContestado(int mascara, int anterior);
// Database name of a stimulus or answered code: "Mano Izquierda", "Mano Derecha",
// "Pie Izquierdo", "Pie Derecho"; "Nada" for 0, 5, 6.
QString nombreBD(int codigo);

// The item record: the skeleton's record, whose ACIERTOSINRESPUESTA marks stimulus 5 or 6
// correctly left unanswered.
using ITEMSREGREACCIONES = klov::ITEMSREG;

// RESULT text of an item and its code in "reaccion.dat".
QString textoResultado(const ITEMSREGREACCIONES &item);
int codigoResultado(const ITEMSREGREACCIONES &item); // 1 Acierto, 2 Acierto Sin Respuesta, 3 Error, 4 Anticipo, 5 Sin Respuesta

struct ResumenReacciones {
    qint32 TACIERTOS = 0;
    qint32 TERRORES = 0;
    qint32 TANTICIPOS = 0;
    qint32 TSINRESP = 0;
    qint32 PTIEMPOS = 0;
    qint32 PTIEMPACIE = 0;
    qint32 errorTotal() const { return TERRORES + TANTICIPOS + TSINRESP; }
};
ResumenReacciones resumir(const QList<ITEMSREGREACCIONES> &items);

// One "reaccion.dat" line, without its line end (the writer ends every line with CR LF).
QString lineaDat(qint64 fechaHoraUnix, const QString &tipoDoc, const QString &numeroDocumento,
                 const ITEMSREGREACCIONES &item);

} // namespace klov::reacciones

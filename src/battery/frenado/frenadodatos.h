#pragma once
// Braking reaction test: constants, the green-phase table, the item record and what its writer
// stores. Pure data and functions: the test logic and the writer use them.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

namespace klov::frenado {

constexpr int DURACIONPAUSA = 500;     // pause before the green ball
constexpr int TIEMPOMINIMO = 1000;     // shortest green phase
constexpr int TIEMPOMAXIMO = 3000;     // longest green phase
constexpr int DURACIONROJO = 3200;     // longest red phase
constexpr int DURACIONMENSAJE = 2000;  // feedback, practice phase
constexpr int DURACIONMENSAJEPRUEBA = 100; // feedback, evaluation phase
constexpr int NUMSERIES_ENSAYO = 3;    // hits that end the practice phase
constexpr int NUMSERIES_PRUEBA = 10;   // hits that end the evaluation phase
constexpr int PEDALDERECHO = 8;        // accelerator
constexpr int PEDALIZQUIERDO = 4;      // brake
constexpr int AMBOSPEDALES = PEDALDERECHO | PEDALIZQUIERDO;

inline const QString ARCH_TABLERO = QStringLiteral("FS-BReact");
inline const QString ARCH_ESTIMULO1 = QStringLiteral("Greenball");
inline const QString ARCH_ESTIMULO2 = QStringLiteral("Redball");

// Added to 1000 ms to give the length of the green phase; entries 1..99 (index 0..98 here).
extern const std::array<qint32, 99> DATOSALEATORIOS;

struct ITEMSREGFRENADO {
    bool SINRESPUESTA = false;
    bool ANTICIPO = false;
    bool ACIERTO = false;
    bool RESPUESTAERRONEA = false;
    qint32 TIEMPOPARCIAL = 0;
    qint32 TIEMPOTOTAL = 0;
    bool operator==(const ITEMSREGFRENADO &) const = default;
};

// RESULT text: "Acierto", else "Anticipo", else "Sin Respuesta", else "Error".
QString textoResultado(const ITEMSREGFRENADO &item);
// Code in "frenado.dat": 1 hit, 3 wrong input, 4 anticipation, 5 no response.
int codigoResultado(const ITEMSREGFRENADO &item);

// Practice results screen counts.
struct ConteoEnsayo {
    int ACIERTOS = 0;
    int ERRORES = 0; // wrong inputs only (shown as "Errores")
    int ANTICIPOS = 0;
    int SINRESPUESTAS = 0;
};
ConteoEnsayo contarEnsayo(const QList<ITEMSREGFRENADO> &items);

struct ResumenFrenado {
    qint32 TDETENCION = 0;  // hits
    qint32 TANTICIPOS = 0;
    qint32 TSINRESP = 0;
    qint32 PTIEMPOPAR = 0;  // mean accelerator release time of the hits, truncated
    qint32 PTIEMPTOTA = 0;  // mean brake time of the hits, truncated
};
ResumenFrenado resumir(const QList<ITEMSREGFRENADO> &items);

// One "frenado.dat" line, without its line end (the writer ends every line with CR LF).
QString lineaDat(qint64 fechaHoraUnix, const QString &tipoDoc, const QString &numeroDocumento,
                 const ITEMSREGFRENADO &item);

} // namespace klov::frenado

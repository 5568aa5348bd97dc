#pragma once
// The rule by which both two-hand tests read a road row: a disc 58 pixels across whose left
// edge lies at panel column x is on its road when its picture columns x + 100 to x + 157 lie
// strictly between columns 2 and 3 of the row under its centre.
#include "roads/arregloscaminos.h"

#include <utility>

namespace klov::reglacamino {

constexpr int OFFSETCAMINO = 100;     // picture column = panel column + 100
constexpr int DIAMETRO = 58;          // the disc
constexpr int XMAXIMA = 379 - DIAMETRO; // 321: the road panel's width less the disc
constexpr int FILAMASFINO = 181;      // row read: scroll position + 181 (fine), + 119 (coarse)
constexpr int FILAMASGRUESO = 119;

// Disc column of a knob or lever value 0 to 254 (0 to 321, truncated toward zero).
inline int columnaDisco(int valor)
{
    return static_cast<int>(static_cast<double>(valor) * XMAXIMA / 254.0);
}

inline bool discoEnCamino(qint32 lado1, qint32 lado2, int x)
{
    return lado1 - OFFSETCAMINO < x && x + DIAMETRO - 1 < lado2 - OFFSETCAMINO;
}

inline bool discoEnCamino(const FILACAMINO &fila, int x)
{
    return discoEnCamino(fila.c[2], fila.c[3], x);
}

// First and last disc column 0 to 321 on the road in a row; {0, -1} when there is none.
inline std::pair<int, int> posiciones(const FILACAMINO &fila)
{
    int primera = -1, ultima = -1;
    for (int x = 0; x <= XMAXIMA; ++x) {
        if (discoEnCamino(fila, x)) {
            if (primera < 0)
                primera = x;
            ultima = x;
        }
    }
    return primera < 0 ? std::pair<int, int>{0, -1} : std::pair<int, int>{primera, ultima};
}

} // namespace klov::reglacamino

// Provisional road tables: straight roads of the right extent, so that both two-hand tests run
// until the generated tables are built into the station. Each road is 110 picture columns wide
// and centred in the road window (picture columns 234 to 344: panel columns 134 to 244).
#include "roads/arregloscaminos.h"

namespace klov {

namespace {
constexpr qint32 kLado1 = 234;
constexpr qint32 kLado2 = 344;

void recta(FILACAMINO *tabla, int desde, int hasta)
{
    for (int r = desde; r <= hasta; ++r) {
        tabla[r][0] = kLado1;
        tabla[r][1] = kLado2;
        tabla[r][2] = kLado1;
        tabla[r][3] = kLado2;
    }
}
} // namespace

namespace ARREGLOSCAMINOS {
FILACAMINO CAMINOIZQ1[FILAS];
FILACAMINO CAMINOIZQ2[FILAS];
FILACAMINO CAMINODER1[FILAS];
FILACAMINO CAMINODER2[FILAS];
void LLENARARREGLOSCAMINOS1() { recta(CAMINOIZQ1, 0, FILASLLENAS - 1); }
void LLENARARREGLOSCAMINOS2() { recta(CAMINOIZQ2, 0, FILASLLENAS - 1); }
void LLENARARREGLOSCAMINOS3() { recta(CAMINODER1, 0, FILASLLENAS - 1); }
void LLENARARREGLOSCAMINOS4() { recta(CAMINODER2, 0, FILASLLENAS - 1); }
} // namespace ARREGLOSCAMINOS

namespace ARREGLOSCAMINOSARMAS {
FILACAMINO CAMINOIZQ1[FILAS];
FILACAMINO CAMINOIZQ2[FILAS];
FILACAMINO CAMINODER1[FILAS];
FILACAMINO CAMINODER2[FILAS];
void LLENARARREGLOSCAMINOS1() { recta(CAMINOIZQ1, 0, MITAD - 1); }
void LLENARARREGLOSCAMINOS1B() { recta(CAMINOIZQ1, MITAD, FILAS - 1); }
void LLENARARREGLOSCAMINOS2() { recta(CAMINOIZQ2, 0, MITAD - 1); }
void LLENARARREGLOSCAMINOS2B() { recta(CAMINOIZQ2, MITAD, FILAS - 1); }
void LLENARARREGLOSCAMINOS3() { recta(CAMINODER1, 0, MITAD - 1); }
void LLENARARREGLOSCAMINOS3B() { recta(CAMINODER1, MITAD, FILAS - 1); }
void LLENARARREGLOSCAMINOS4() { recta(CAMINODER2, 0, MITAD - 1); }
void LLENARARREGLOSCAMINOS4B() { recta(CAMINODER2, MITAD, FILAS - 1); }
} // namespace ARREGLOSCAMINOSARMAS

} // namespace klov

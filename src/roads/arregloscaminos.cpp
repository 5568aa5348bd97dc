/*
 * Copies constant road data into eight global tables that other code reads. Two namespaces use the
 * same table names for separate storage: one takes the FINO data, the other the GRUESO data. A
 * table holds its road only after its fill functions have run, and the GRUESO ones need two calls
 * each.
 */
#include "roads/arregloscaminos.h"

#include "roads/caminosdatos.h"

namespace klov {

namespace {

// Rows desde to hasta in ascending order, each row's columns 0, 1, 2 and 3; column 4 untouched.
void copiar(FILACAMINO *tabla, const qint32 (*datos)[4], int desde, int hasta)
{
    // Both ends are included, so callers pass the row count less one. Nothing checks the range:
    // "hasta" must lie inside both the table and the data.
    for (int r = desde; r <= hasta; ++r) {
        tabla[r].c[0] = datos[r][0];
        tabla[r].c[1] = datos[r][1];
        tabla[r].c[2] = datos[r][2];
        tabla[r].c[3] = datos[r][3];
    }
}

} // namespace

namespace ARREGLOSCAMINOS {

FILACAMINO CAMINOIZQ1[FILAS];
FILACAMINO CAMINOIZQ2[FILAS];
FILACAMINO CAMINODER1[FILAS];
FILACAMINO CAMINODER2[FILAS];

// Fills rows 0 to FILASLLENAS - 1 in one call; any later rows are left as they were.
void LLENARARREGLOSCAMINOS1() { copiar(CAMINOIZQ1, caminosdatos::FINO_IZQ1, 0, FILASLLENAS - 1); }
void LLENARARREGLOSCAMINOS2() { copiar(CAMINOIZQ2, caminosdatos::FINO_IZQ2, 0, FILASLLENAS - 1); }
void LLENARARREGLOSCAMINOS3() { copiar(CAMINODER1, caminosdatos::FINO_DER1, 0, FILASLLENAS - 1); }
void LLENARARREGLOSCAMINOS4() { copiar(CAMINODER2, caminosdatos::FINO_DER2, 0, FILASLLENAS - 1); }

} // namespace ARREGLOSCAMINOS

namespace ARREGLOSCAMINOSARMAS {

FILACAMINO CAMINOIZQ1[FILAS];
FILACAMINO CAMINOIZQ2[FILAS];
FILACAMINO CAMINODER1[FILAS];
FILACAMINO CAMINODER2[FILAS];

// The plain function fills rows 0 to MITAD - 1 and its "B" partner MITAD to FILAS - 1. The halves
// meet without gap or overlap, so their order is free, but both are needed for a whole table.
void LLENARARREGLOSCAMINOS1() { copiar(CAMINOIZQ1, caminosdatos::GRUESO_IZQ1, 0, MITAD - 1); }
void LLENARARREGLOSCAMINOS1B() { copiar(CAMINOIZQ1, caminosdatos::GRUESO_IZQ1, MITAD, FILAS - 1); }
void LLENARARREGLOSCAMINOS2() { copiar(CAMINOIZQ2, caminosdatos::GRUESO_IZQ2, 0, MITAD - 1); }
void LLENARARREGLOSCAMINOS2B() { copiar(CAMINOIZQ2, caminosdatos::GRUESO_IZQ2, MITAD, FILAS - 1); }
void LLENARARREGLOSCAMINOS3() { copiar(CAMINODER1, caminosdatos::GRUESO_DER1, 0, MITAD - 1); }
void LLENARARREGLOSCAMINOS3B() { copiar(CAMINODER1, caminosdatos::GRUESO_DER1, MITAD, FILAS - 1); }
void LLENARARREGLOSCAMINOS4() { copiar(CAMINODER2, caminosdatos::GRUESO_DER2, 0, MITAD - 1); }
void LLENARARREGLOSCAMINOS4B() { copiar(CAMINODER2, caminosdatos::GRUESO_DER2, MITAD, FILAS - 1); }

} // namespace ARREGLOSCAMINOSARMAS

} // namespace klov

#pragma once
// Road-edge tables of the two two-hand coordination tests.
//
// A row FILACAMINO describes the pixel row with the same number of its road picture: columns 0
// and 1 are the outer left and right edge, 2 and 3 the left and right edge of the drivable part
// (LADO1, LADO2), all as road-picture columns; column 4 is always 0. The tests read only
// columns 2 and 3.
//
// The tables are filled by fixed routines (nothing is computed at run time and nothing can
// fail), called at every creation of the test window before the table is read.
#include <QtGlobal>

namespace klov {

struct FILACAMINO {
    qint32 c[5];
    qint32 &operator[](int i) { return c[i]; }
    qint32 operator[](int i) const { return c[i]; }
};

// Fine set: knob test. Rows 0 to 4223 are filled; rows 4224 to 4241 stay 0.
namespace ARREGLOSCAMINOS {
constexpr int FILAS = 4242;
constexpr int FILASLLENAS = 4224;
extern FILACAMINO CAMINOIZQ1[FILAS]; // left road, trial phase ("img_izq1.bmp")
extern FILACAMINO CAMINOIZQ2[FILAS]; // left road, evaluation phase ("img_izq2.bmp")
extern FILACAMINO CAMINODER1[FILAS]; // right road, trial phase ("img_der1.bmp")
extern FILACAMINO CAMINODER2[FILAS]; // right road, evaluation phase ("img_der2.bmp")
void LLENARARREGLOSCAMINOS1();
void LLENARARREGLOSCAMINOS2();
void LLENARARREGLOSCAMINOS3();
void LLENARARREGLOSCAMINOS4();
} // namespace ARREGLOSCAMINOS

// Coarse set: lever test. Every row is filled, each table in two halves (rows 0 to 4650, then
// rows 4651 to 9290).
namespace ARREGLOSCAMINOSARMAS {
constexpr int FILAS = 9291;
constexpr int MITAD = 4651;
extern FILACAMINO CAMINOIZQ1[FILAS]; // left road, trial phase ("img_armas_izq1.bmp")
extern FILACAMINO CAMINOIZQ2[FILAS]; // left road, evaluation phase ("img_armas_izq2.bmp")
extern FILACAMINO CAMINODER1[FILAS]; // right road, trial phase ("img_armas_der1.bmp")
extern FILACAMINO CAMINODER2[FILAS]; // right road, evaluation phase ("img_armas_der2.bmp")
void LLENARARREGLOSCAMINOS1();
void LLENARARREGLOSCAMINOS1B();
void LLENARARREGLOSCAMINOS2();
void LLENARARREGLOSCAMINOS2B();
void LLENARARREGLOSCAMINOS3();
void LLENARARREGLOSCAMINOS3B();
void LLENARARREGLOSCAMINOS4();
void LLENARARREGLOSCAMINOS4B();
} // namespace ARREGLOSCAMINOSARMAS

} // namespace klov

#pragma once
// Constant rows of the eight road tables (columns 0 to 3), written at build time by caminosgen
// from the road descriptions. The fill routines of arregloscaminos.h copy them into the tables.
#include <QtGlobal>

namespace klov::caminosdatos {

extern const qint32 FINO_IZQ1[4224][4];
extern const qint32 FINO_IZQ2[4224][4];
extern const qint32 FINO_DER1[4224][4];
extern const qint32 FINO_DER2[4224][4];
extern const qint32 GRUESO_IZQ1[9291][4];
extern const qint32 GRUESO_IZQ2[9291][4];
extern const qint32 GRUESO_DER1[9291][4];
extern const qint32 GRUESO_DER2[9291][4];

} // namespace klov::caminosdatos

#pragma once
// Flat colours of the road pictures. Every pixel of a picture row says, by its colour alone,
// whether it lies within the outer pair (columns 0 and 1 of the row) and within the inner pair
// (columns 2 and 3), and whether that pair is crossed (left value greater than the right one).
// A row's four values are therefore the ends of the two painted spans, and reading them back
// from the picture gives the table row exactly.
#include <QRgb>
#include <QtGlobal>

namespace klov::pinturacamino {

// Wide enough for the save area under the disc: x + 100 + 61 with x up to 321 reaches column 481.
constexpr int ANCHO = 482;

enum Marca : unsigned {
    EXTERIOR = 1,        // between the outer edges (inclusive)
    EXTERIORCRUZADO = 2, // ... and the outer pair is crossed
    INTERIOR = 4,        // between the inner edges (inclusive)
    INTERIORCRUZADO = 8, // ... and the inner pair is crossed
};

inline unsigned marcas(const qint32 *c, int x)
{
    unsigned m = 0;
    const qint32 a0 = qMin(c[0], c[1]), a1 = qMax(c[0], c[1]);
    const qint32 b0 = qMin(c[2], c[3]), b1 = qMax(c[2], c[3]);
    if (x >= a0 && x <= a1)
        m |= EXTERIOR | (c[0] > c[1] ? EXTERIORCRUZADO : 0u);
    if (x >= b0 && x <= b1)
        m |= INTERIOR | (c[2] > c[3] ? INTERIORCRUZADO : 0u);
    return m;
}

// One colour per combination: grass, verge, asphalt, and warning tints where a pair is crossed.
inline QRgb color(unsigned m)
{
    static const QRgb tabla[16] = {
        qRgb(58, 128, 52),   // 0: grass
        qRgb(176, 152, 108), // 1: verge (outer only)
        qRgb(200, 60, 40),   // 2: (unused alone)
        qRgb(214, 96, 64),   // 3: crossed outer pair
        qRgb(96, 96, 104),   // 4: drivable part outside the outer pair
        qRgb(72, 72, 78),    // 5: asphalt
        qRgb(120, 60, 60),   // 6: (unused)
        qRgb(140, 70, 70),   // 7: asphalt over a crossed outer pair
        qRgb(240, 200, 40),  // 8: (unused alone)
        qRgb(250, 210, 60),  // 9: (unused)
        qRgb(230, 180, 30),  // 10: (unused)
        qRgb(220, 170, 20),  // 11: (unused)
        qRgb(236, 196, 48),  // 12: crossed inner pair
        qRgb(246, 222, 90),  // 13: crossed inner pair within the outer pair
        qRgb(210, 150, 30),  // 14: (unused)
        qRgb(200, 130, 20),  // 15: both pairs crossed
    };
    return tabla[m & 15u];
}

// The combination a colour stands for, or -1 for a colour that is none of them.
inline int marcasDeColor(QRgb c)
{
    for (unsigned m = 0; m < 16; ++m)
        if (qRed(color(m)) == qRed(c) && qGreen(color(m)) == qGreen(c) && qBlue(color(m)) == qBlue(c))
            return static_cast<int>(m);
    return -1;
}

} // namespace klov::pinturacamino

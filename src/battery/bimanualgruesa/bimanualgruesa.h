#pragma once
// Two-hand coordination test, coarse ("Bi-manual Gruesa"): the fine test played with the two
// levers on the coarse roads, with lower road panels; trial run 30 s, evaluation run 90 s,
// 11 ms a road row.
#include "battery/bimanual/bimanuallogica.h"

namespace klov::bimanual {
// The constants of the coarse test, on the coarse road tables (ARREGLOSCAMINOSARMAS).
Parametros parametrosGruesa();
} // namespace klov::bimanual

class TFormBimanualGruesa : public TFormBimanualComun {
    Q_OBJECT
public:
    explicit TFormBimanualGruesa(QWidget *owner = nullptr);
    TFormBimanualGruesa(QWidget *owner, const klov::PruebaEntorno &entorno);
    TFormBimanualGruesa(QWidget *owner, const klov::PruebaEntorno &entorno, klov::bimanual::Parametros parametros);
};

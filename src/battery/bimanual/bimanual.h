#pragma once
// Two-hand coordination test, fine ("Bi-manual"): the two knobs steer the discs along the fine
// roads; trial run 30 s, evaluation run 50 s, 13 ms a road row.
#include "battery/bimanual/bimanuallogica.h"

namespace klov::bimanual {
// The constants of the fine test, on the fine road tables (ARREGLOSCAMINOS).
Parametros parametrosFina();
} // namespace klov::bimanual

class TFormBimanual : public TFormBimanualComun {
    Q_OBJECT
public:
    explicit TFormBimanual(QWidget *owner = nullptr);
    TFormBimanual(QWidget *owner, const klov::PruebaEntorno &entorno);
    TFormBimanual(QWidget *owner, const klov::PruebaEntorno &entorno, klov::bimanual::Parametros parametros);
};

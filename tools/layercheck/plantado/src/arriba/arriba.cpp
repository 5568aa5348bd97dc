#include "arriba/arriba.h"

#include "abajo/abajo.h"

int arriba()
{
    return abajo() + 1;
}

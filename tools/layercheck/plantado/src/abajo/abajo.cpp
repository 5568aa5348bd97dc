#include "abajo/abajo.h"

int abajo()
{
    return 1;
}

#include "lado/lado.h"

int lado()
{
    return 2;
}

/*
 * Draws from Qt's global generator; a non-positive n gives 0 without a draw.
 */
#include "platform/sinks.h"

#include <QRandomGenerator>

namespace klov {

int SystemRandom::random(int n)
{
    return n <= 0 ? 0 : int(QRandomGenerator::global()->bounded(n));
}

double SystemRandom::randomReal()
{
    return QRandomGenerator::global()->generateDouble();
}

} // namespace klov

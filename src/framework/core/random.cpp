/*
 * Draws integers from a generator seeded once per object.
 */
#include "framework/core/random.h"

#include "framework/core/errors.h"

#include <cstdint>

namespace framework {

Random::Random() : generator_(QRandomGenerator::system()->generate()) {}

int Random::InRange(int min, int max) {
    if (max < min)
        throw OutOfBoundsException("The upper end of the range lies below its lower end.");
    // bounded excludes its upper end; adding 1 in 64 bits keeps INT_MAX from overflowing.
    return static_cast<int>(generator_.bounded(static_cast<qint64>(min), static_cast<qint64>(max) + 1));
}

} // namespace framework

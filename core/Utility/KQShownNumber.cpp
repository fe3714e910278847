/*
 * Within a thousandth it rounds: 2.9996 gives 3, 2.99 gives 2.
 */
#include "core/Utility/KQShownNumber.h"

#include <cmath>

double KQShownWhole(double value)
{
    const double nearest = std::round(value);
    return std::abs(value - nearest) < 1e-3 ? nearest : std::trunc(value);
}

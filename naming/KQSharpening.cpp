/*
 * Scales the sharpening radius to the output's longer side: a radius of 1 becomes 3 at 6000
 * pixels, while 800 pixels give 0.4, raised to 0.5.
 */
#include "naming/KQSharpening.h"

#include <algorithm>

double KQSharpening::radiusFor(QSize size) const
{
    const double longSide = std::max(size.width(), size.height());
    return std::max(0.5, radius * longSide / 2000);
}

/*
 * Turns a pointer movement into a new pattern origin, axis by axis.
 */
#include "editor/KQPatternDrag.h"

#include "text/KQText.h"

#include <algorithm>

namespace {

double shifted(double origin, double moved, double tile)
{
    // The negated test also catches NaN.
    if (!(tile > 0))
        return origin;
    // From 0.25, a move of 30 over a tile of 100 gives 0.55; from 0.9 the same move stops at 1.
    return std::clamp(double(float(origin) + float(moved) / float(tile)), -1.0, 1.0);
}

} // namespace

QPointF KQPatternDrag::draggedOrigin(const KQText &text, const QPointF &downPoint, const QPointF &curPoint)
{
    const QPointF c = text.convertPoint(curPoint), d = text.convertPoint(downPoint);
    const QPointF origin = text.scriptOrigin();
    const QSizeF tile = text.textSizeOfScript();
    return QPointF(shifted(origin.x(), float(c.x() - d.x()), tile.width()),
        shifted(origin.y(), float(c.y() - d.y()), tile.height()));
}

/*
 * Fits one shape into another while keeping its aspect ratio, and measures the direction from a
 * centre to a point. Ratios and angles pass through single precision, so results can differ
 * slightly from a calculation made in double throughout.
 */
#include "core/Utility/KQQuartzUtility.h"

#include <cmath>
#include <numbers>

namespace {

bool isZeroRect(const QRectF &r)
{
    return r.x() == 0 && r.y() == 0 && r.width() == 0 && r.height() == 0;
}

} // namespace

QRectF KQAspectFitRect(const QRectF &source, const QRectF &target)
{
    if (isZeroRect(source) || isZeroRect(target))
        return {};
    const float a = float(source.width() / source.height());
    const float A = float(target.width() / target.height());
    if (a > A) {
        const double height = target.width() / a;
        return {target.x(), (target.height() - height) * 0.5, target.width(), height};
    }
    const double width = a * target.height();
    return {(target.width() - width) * 0.5, target.y(), width, target.height()};
}

QSizeF KQAspectFitSize(const QSizeF &size, const QSizeF &box)
{
    // Avoids dividing zero by zero; the size comes back unchanged, whereas KQAspectFitRect returns
    // an empty rectangle.
    if ((size.width() == 0 && size.height() == 0) || (box.width() == 0 && box.height() == 0))
        return size;
    const float B = float(box.width() / box.height());
    const float r = float(size.width() / size.height());
    // A 400 × 200 size in a 100 × 100 box has r = 2 and B = 1, so the width limits it: 100 × 50.
    if (B > r)
        return {r * box.height(), box.height()};
    return {box.width(), box.width() / r};
}

double KQDirectionAngle(const QPointF &point, const QPointF &centre, double tolerance)
{
    const float dx = float(point.x() - centre.x());
    const float dy = float(point.y() - centre.y());
    const float pi = float(std::numbers::pi);
    // Keeps the division below from a zero dy. A point on the centre itself gives 3π/2.
    if (dy == 0)
        return dx > 0 ? double(pi / 2) : double(3 * pi / 2);

    // The angle runs from the positive y axis towards positive x. atan covers half a turn, so the
    // signs pick the rest: (1, -1) gives -π/4 + π = 3π/4, and (-1, 1) gives 7π/4.
    float theta = std::atan(dx / dy);
    if (dy < 0)
        theta = theta + pi;
    else if (dx < 0)
        theta = float(double(theta) + 2 * std::numbers::pi);

    const double t = theta;
    const double quarter = std::numbers::pi / 2;
    if (tolerance >= std::fabs(t))
        return 0;
    if (tolerance >= std::fabs(t - quarter))
        return quarter;
    if (tolerance >= std::fabs(t - std::numbers::pi))
        return std::numbers::pi;
    if (tolerance >= std::fabs(t - 3 * quarter))
        return 3 * quarter;
    // Just short of a full turn snaps to 0, not 2π, so both sides of the axis agree.
    if (tolerance >= std::fabs(t - 2 * std::numbers::pi))
        return 0;
    return t;
}

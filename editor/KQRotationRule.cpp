/*
 * Turns pointer movement about a centre into a new angle, brought back by at most one turn and
 * then snapped to eighths.
 */
#include "editor/KQRotationRule.h"

#include "core/Utility/KQQuartzUtility.h"

#include <cmath>
#include <numbers>

KQRotationRule::Step KQRotationRule::rotate(
    double angle, const QPointF &centre, const QPointF &downPoint, const QPointF &curPoint)
{
    const double delta = KQDirectionAngle(downPoint, centre, 0) - KQDirectionAngle(curPoint, centre, 0);
    double a = angle + delta;
    if (a > 2 * std::numbers::pi)
        a -= 2 * std::numbers::pi;
    else if (a < 0)
        a += 2 * std::numbers::pi;
    const double snappedAngle = snapped(a);
    return {.angle = snappedAngle, .isSnapped = snappedAngle != a};
}

double KQRotationRule::snapped(double a)
{
    for (int eighth = 0; eighth <= 8; ++eighth) {
        const double target = eighth * std::numbers::pi / 4;
        // Targets lie about 0.785 apart, so the bands cannot overlap and the first match is the
        // only one.
        if (std::abs(a - target) <= snapBand)
            return eighth == 8 ? 0.0 : target;
    }
    return a;
}

double KQRotationRule::wrapped(double a)
{
    const double turn = 2 * std::numbers::pi;
    double r = std::fmod(a, turn);
    if (r < 0)
        r += turn;
    // Adding a turn to a tiny negative remainder can round to exactly 2π, which must become 0.
    return r >= turn ? 0.0 : r;
}

#pragma once

#include <QPointF>

// Turning a watermark with its rotation handle: the angle follows the
// pointer's direction about the frame's centre and clicks onto every eighth
// of a turn within 0.1 radian. Angles are radians in [0, 2π), clockwise on
// the y-down screen.
class KQRotationRule
{
public:
    static constexpr double snapBand = 0.1;

    struct Step
    {
        double angle = 0;
        // The angle was pulled onto an eighth of a turn: the drag's reference
        // point must stay where it is while it holds.
        bool isSnapped = false;
    };

    // angle turned by the pointer's move from downPoint to curPoint about centre.
    static Step rotate(
        double angle, const QPointF &centre, const QPointF &downPoint, const QPointF &curPoint);

    // a pulled onto the nearest eighth of a turn within snapBand (2π becomes
    // 0); a itself when none is that near.
    static double snapped(double a);

    // a brought into [0, 2π).
    static double wrapped(double a);
};

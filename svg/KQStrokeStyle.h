#pragma once

#include <QList>
#include <Qt>

// How an outline is stroked, in the user space of its path. dashLengths are
// absolute lengths alternating on and off (empty: a solid line); an odd count
// repeats, so that on and off swap on the second pass.
struct KQStrokeStyle
{
    double lineWidth = 1.0;
    // Ratio of miter length to line width past which a miter join becomes a bevel.
    double miterLimit = 10.0;
    Qt::PenJoinStyle lineJoin = Qt::SvgMiterJoin;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    QList<double> dashLengths;
    double dashPhase = 0.0;
};

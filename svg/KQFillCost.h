#pragma once

#include <QPainterPath>
#include <QSize>
#include <QTransform>

// An estimate of the work of filling a path on a surface. The antialiasing
// rasteriser keeps each row's edge crossings in a list it walks for every new
// one, so a shape whose edges cross every row many times (a self-crossing
// zigzag of a few hundred points) costs it minutes, while a detailed but
// ordinary outline costs little; the plain scanline fill is linear in the
// crossings.
struct KQFillCost
{
    // Pixels the edges cross, over all rows.
    double crossings = 0;
    // Over every row, the square of the pixels crossed in it.
    double rowWork = 0;

    // The cost of filling path, under transform, on a surface of surfaceSize
    // pixels. Linear in the path's size after flattening and in the rows.
    static KQFillCost of(const QPainterPath &path, const QTransform &transform, const QSize &surfaceSize);
};

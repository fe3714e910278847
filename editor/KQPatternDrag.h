#pragma once

#include <QPointF>

class KQText;

// Dragging a pattern text shifts its tile grid: the pattern origin, in
// fractions of one tile, follows the pointer within [−1, 1] on each axis.
class KQPatternDrag
{
public:
    // text's pattern origin after the pointer moved from downPoint to
    // curPoint (both turned into the text's space by its angle). An axis on
    // which the tile has no positive size keeps its value.
    static QPointF draggedOrigin(const KQText &text, const QPointF &downPoint, const QPointF &curPoint);
};

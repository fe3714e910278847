#include "svg/KQFillCost.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

KQFillCost KQFillCost::of(const QPainterPath &path, const QTransform &transform, const QSize &surfaceSize)
{
    const int rows = surfaceSize.height();
    const double width = surfaceSize.width();
    if (rows <= 0 || width <= 0 || path.isEmpty())
        return {};
    // Pixels crossed per row, as differences from the row above.
    std::vector<double> change(std::size_t(rows) + 1, 0.0);
    const auto addEdge = [&](QPointF a, QPointF b) {
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
            return;
        if (a.y() > b.y())
            std::swap(a, b);
        const double top = std::clamp(std::floor(a.y()), 0.0, double(rows));
        const double bottom = std::clamp(std::floor(b.y()) + 1, 0.0, double(rows));
        if (bottom <= top)
            return;
        // Left and right of the surface the rasteriser keeps no more than one pixel a row.
        const double across = std::fabs(std::clamp(b.x(), 0.0, width) - std::clamp(a.x(), 0.0, width));
        const double perRow = across / (bottom - top) + 1;
        change[std::size_t(top)] += perRow;
        change[std::size_t(bottom)] -= perRow;
    };
    // Each subpath is closed for filling, so its closing edge counts too.
    for (const QPolygonF &polygon : path.toSubpathPolygons(transform)) {
        for (qsizetype i = 1; i < polygon.size(); ++i)
            addEdge(polygon[i - 1], polygon[i]);
        if (polygon.size() > 2)
            addEdge(polygon.back(), polygon.front());
    }
    KQFillCost cost;
    double crossed = 0;
    for (int row = 0; row < rows; ++row) {
        crossed += change[std::size_t(row)];
        cost.crossings += crossed;
        cost.rowWork += crossed * crossed;
    }
    return cost;
}

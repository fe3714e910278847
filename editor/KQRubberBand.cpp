/*
 * Turns a drag into a rectangle with non-negative sides, then picks the watermarks it meets by
 * converting that rectangle into each one's own space.
 */
#include "editor/KQRubberBand.h"

#include <cmath>

QRectF KQRubberBand::band(const QPointF &startPoint, const QPointF &curPoint)
{
    // From (50, 40) to (10, 60) this gives x 10, y 40, width 40, height 20.
    return QRectF(std::min(startPoint.x(), curPoint.x()), std::min(startPoint.y(), curPoint.y()),
        std::abs(curPoint.x() - startPoint.x()), std::abs(curPoint.y() - startPoint.y()));
}

QList<KQOverlayPtr> KQRubberBand::select(const QRectF &band, const QList<KQOverlayPtr> &overlays)
{
    QList<KQOverlayPtr> selected;
    for (const KQOverlayPtr &overlay : overlays) {
        if (!overlay || overlay->isRepeatedPatternText() || overlay->isHidden())
            continue;
        if (overlay->convertRect(band).intersects(overlay->frame()))
            selected << overlay;
    }
    return selected;
}

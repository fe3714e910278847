/*
 * Finds the watermark under a point by walking the list from the front, turning the point into
 * each overlay's space instead of rotating frames.
 */
#include "editor/KQOverlayHitTest.h"

KQOverlayPtr KQOverlayAtPoint(
    const QList<KQOverlayPtr> &overlays, const QPointF &point, const QRectF &canvasFrame)
{
    for (const KQOverlayPtr &overlay : overlays) {
        if (!overlay || overlay->isHidden())
            continue;
        if (overlay->isRepeatedPatternText())
            return canvasFrame.contains(point) ? overlay : nullptr;
        if (overlay->frame().contains(overlay->convertPoint(point)))
            return overlay;
    }
    return nullptr;
}

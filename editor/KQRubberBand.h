#pragma once

#include "core/KQOverlay.h"

#include <QList>
#include <QPointF>
#include <QRectF>

// Selecting by dragging a rectangle over empty canvas.
class KQRubberBand
{
public:
    // The rectangle spanned by the press and the pointer, whichever way it was dragged.
    static QRectF band(const QPointF &startPoint, const QPointF &curPoint);

    // The watermarks, in list order, whose unrotated frame meets band turned
    // into their own space. Pattern texts are never taken: they cover the
    // whole photo; nor are hidden watermarks, which the user cannot see.
    static QList<KQOverlayPtr> select(const QRectF &band, const QList<KQOverlayPtr> &overlays);
};

#pragma once

#include "core/KQOverlay.h"

#include <QList>
#include <QPointF>
#include <QRectF>

// The watermark a click at point (overlay space) lands on: the first of
// overlays (front first) whose unrotated frame holds the point turned back by
// its angle. A repeated-pattern text ends the search: it covers the whole
// photo, so it is the answer for a point inside canvasFrame and nothing lies
// under it for a point outside. A hidden watermark is passed over (it is
// chosen in the layer list). Null when nothing is hit.
KQOverlayPtr KQOverlayAtPoint(
    const QList<KQOverlayPtr> &overlays, const QPointF &point, const QRectF &canvasFrame);

#pragma once

#include "core/KQOverlay.h"
#include "core/KQTracker.h"

#include <QRectF>

// Resizing from one of the eight handles. The aspect ratio is always kept:
// a middle handle is driven by its own axis, a corner by the horizontal
// movement unless that is exactly 0, then by the vertical one. The opposite
// corner or edge stays put. A frame wider than tall keeps a width of at
// least 6 units, any other a height of at least 6 (the other side follows
// the aspect ratio).
class KQHandleResizeRule
{
public:
    static constexpr double minimumSize = 6.0;

    // The unrotated frame after moving handle node by (ox, oy), measured in
    // the frame's own unrotated space. frame unchanged for nodes 8 and 9, for
    // no movement, and for a frame without positive size.
    static QRectF resizedFrame(const QRectF &frame, KQTrackerNode node, float ox, float oy);

    // Resizes overlay and re-places the new frame so that the fixed point
    // stays where it was on screen at the overlay's angle. False (nothing
    // changed) where resizedFrame changes nothing.
    static bool resize(KQOverlay &overlay, KQTrackerNode node, float ox, float oy);
};

/*
 * Computes the frame a handle drag produces and applies it to an overlay. The handle decides the
 * new size and which corner stays, the minimum size is enforced next, and the position is worked
 * out last from the fixed corner.
 */
#include "editor/KQHandleResizeRule.h"

QRectF KQHandleResizeRule::resizedFrame(const QRectF &frame, KQTrackerNode node, float ox, float oy)
{
    const double w = frame.width(), h = frame.height();
    // The range test relies on the eight resize nodes being consecutive. Writing !(w > 0) also
    // turns away a NaN size.
    if ((ox == 0 && oy == 0) || !(w > 0) || !(h > 0) || node < KQTrackerNodeTopLeft
        || node > KQTrackerNodeLeftMiddle)
        return frame;
    const double k = w / h;
    double dx = ox, dy = oy;
    double newW = w, newH = h;
    // Which corner stays: 0 top left, 1 top right, 2 bottom right, 3 bottom left.
    enum { TopLeft, TopRight, BottomRight, BottomLeft } fixed = TopLeft;
    switch (node) {
    case KQTrackerNodeTopLeft:
        if (ox == 0)
            dx = k * dy;
        dy = dx / k;
        newW = w - dx;
        newH = h - dy;
        fixed = BottomRight;
        break;
    case KQTrackerNodeTopMiddle:
        newW = w - k * dy;
        newH = h - dy;
        fixed = BottomLeft;
        break;
    case KQTrackerNodeTopRight:
        if (ox == 0)
            dx = -k * dy;
        dy = -dx / k;
        newW = w + dx;
        newH = h - dy;
        fixed = BottomLeft;
        break;
    case KQTrackerNodeRightMiddle:
    case KQTrackerNodeBottomRight:
        // For 200 x 100, k is 2: ox = 20 gives 220 x 110 whatever oy is, while ox = 0 with oy = 5
        // gives 210 x 105.
        if (ox == 0)
            dx = k * dy;
        dy = dx / k;
        newW = w + dx;
        newH = h + dy;
        fixed = TopLeft;
        break;
    case KQTrackerNodeBottomMiddle:
        newW = w + k * dy;
        newH = h + dy;
        fixed = TopLeft;
        break;
    case KQTrackerNodeBottomLeft:
        if (ox == 0)
            dx = -k * dy;
        dy = -dx / k;
        newW = w - dx;
        newH = h + dy;
        fixed = TopRight;
        break;
    case KQTrackerNodeLeftMiddle:
        newW = w - dx;
        newH = h - dx / k;
        fixed = BottomRight;
        break;
    }
    // Also catches a drag past the fixed corner, where the size has gone negative: with k = 2 the
    // result is 6 x 3.
    if (k > 1 && newW < minimumSize) {
        newW = minimumSize;
        newH = minimumSize / k;
    } else if (k <= 1 && newH < minimumSize) {
        newH = minimumSize;
        newW = minimumSize * k;
    }
    const bool keepsRight = fixed == TopRight || fixed == BottomRight;
    const bool keepsBottom = fixed == BottomLeft || fixed == BottomRight;
    // Uses the size after the minimum was applied, so the fixed corner holds even then.
    const double x = keepsRight ? frame.right() - newW : frame.left();
    const double y = keepsBottom ? frame.bottom() - newH : frame.top();
    return QRectF(x, y, newW, newH);
}

bool KQHandleResizeRule::resize(KQOverlay &overlay, KQTrackerNode node, float ox, float oy)
{
    const QRectF before = overlay.frame();
    const QRectF after = resizedFrame(before, node, ox, oy);
    if (after == before)
        return false;
    overlay.setFrame(after);
    // Resizing moved the centre, about which the overlay is turned, so the old centre is needed to
    // put the fixed point back.
    overlay.updateFrameByCenterPoint(before.center());
    return true;
}

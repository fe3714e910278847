/*
 * Picks the cursor for a tracker handle by sorting the handle's direction, the watermark's angle
 * included, into sectors of the circle.
 */
#include "editor/KQHandleCursor.h"

#include <numbers>

KQCursorShape KQHandleCursor::forNode(KQTrackerNode node, double ownerAngle)
{
    if (node == KQTrackerNodeRotation)
        return KQCursorShape::Rotate;
    if (node < KQTrackerNodeTopLeft || node > KQTrackerNodeLeftMiddle)
        return KQCursorShape::Keep;
    const double a = KQTracker().angleOfNode(node, ownerAngle);
    const double e = std::numbers::pi / 8; // one sixteenth of a turn
    // With e at 22.5 degrees, this takes 0 up to 22.5, 157.5 to 202.5 and above 337.5. Exact
    // borders go to the diagonals, so 22.5 itself gives SizeBDiag.
    if ((a >= 0 && a < e) || a > 15 * e || (a > 7 * e && a < 9 * e))
        return KQCursorShape::SizeVertical;
    if ((a > 3 * e && a < 5 * e) || (a > 11 * e && a < 13 * e))
        return KQCursorShape::SizeHorizontal;
    if ((a >= 13 * e && a <= 15 * e) || (a >= 5 * e && a <= 7 * e))
        return KQCursorShape::SizeFDiag;
    if ((a >= e && a <= 3 * e) || (a >= 9 * e && a <= 11 * e))
        return KQCursorShape::SizeBDiag;
    return KQCursorShape::Keep;
}

/*
 * Checks the frame that dragging a handle gives. A table of drags on upright frames goes through
 * resizedFrame, which returns the new frame, and one drag on a turned overlay goes through resize,
 * which changes the overlay itself. In both, the aspect ratio is kept and one corner stays where
 * it is.
 */
#include "editor/KQHandleResizeRule.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

struct ResizeCase
{
    const char *name;
    QRectF frame;
    KQTrackerNode node;
    float ox, oy;
    QRectF expected;
};

// Twice as wide as high, with its right edge at 300 and its bottom at 200: 20 more in width goes
// with 10 more in height.
constexpr QRectF wide(100, 100, 200, 100);

// For the top left by (-10, 30) the 30 is ignored: the width becomes 210, the height 210 / 2 =
// 105, and the fixed corner (300, 200) puts the origin at (90, 95). Dragged 500 inwards the width
// would be negative, so it stops at 6 × 3 with the origin at (294, 197).
const ResizeCase resizeCases[] = {
    // The corner's horizontal movement drives; the opposite corner stays.
    {"top left out, ox drives", wide, KQTrackerNodeTopLeft, -10, 30, {90, 95, 210, 105}},
    {"bottom right straight down, oy drives", wide, KQTrackerNodeBottomRight, 0, 10, {100, 100, 220, 110}},
    {"top right out", wide, KQTrackerNodeTopRight, 20, 0, {100, 90, 220, 110}},
    {"top right straight up, oy drives", wide, KQTrackerNodeTopRight, 0, -10, {100, 90, 220, 110}},
    {"bottom left out", wide, KQTrackerNodeBottomLeft, -20, 99, {80, 100, 220, 110}},
    {"bottom left straight down", wide, KQTrackerNodeBottomLeft, 0, 10, {80, 100, 220, 110}},
    {"top middle up keeps bottom left", wide, KQTrackerNodeTopMiddle, 50, -10, {100, 90, 220, 110}},
    {"bottom middle down keeps top left", wide, KQTrackerNodeBottomMiddle, 50, 10, {100, 100, 220, 110}},
    {"right middle in", wide, KQTrackerNodeRightMiddle, -40, 77, {100, 100, 160, 80}},
    {"right middle, oy drives when ox is 0", wide, KQTrackerNodeRightMiddle, 0, 10, {100, 100, 220, 110}},
    {"left middle out keeps bottom right", wide, KQTrackerNodeLeftMiddle, -20, 5, {80, 90, 220, 110}},
    {"left middle ignores oy", wide, KQTrackerNodeLeftMiddle, 0, 30, wide},
    // The minimum of 6 in the side the aspect ratio favours.
    {"wide frame stops at width 6", wide, KQTrackerNodeRightMiddle, -1000, 0, {100, 100, 6, 3}},
    {"tall frame stops at height 6", {100, 100, 50, 100}, KQTrackerNodeRightMiddle, -1000, 0,
        {100, 100, 3, 6}},
    {"shrinking past the fixed corner stops there", wide, KQTrackerNodeTopLeft, 500, 0, {294, 197, 6, 3}},
    // Nothing to do.
    {"no movement", wide, KQTrackerNodeBottomRight, 0, 0, wide},
    {"rotation handle", wide, KQTrackerNodeRotation, 10, 10, wide},
    {"no handle", wide, KQTrackerNodeNone, 10, 10, wide},
    {"a frame without height", {0, 0, 10, 0}, KQTrackerNodeBottomRight, 10, 10, {0, 0, 10, 0}},
};

} // namespace

TEST(KQHandleResizeRule, movesEachHandleByItsTableAndKeepsTheAspectRatio)
{
    for (const ResizeCase &c : resizeCases) {
        SCOPED_TRACE(c.name);
        const QRectF r = KQHandleResizeRule::resizedFrame(c.frame, c.node, c.ox, c.oy);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
    }
}

TEST(KQHandleResizeRule, keepsTheFixedCornerStillOnScreenAtAnAngle)
{
    // At 30° the bottom-right corner (opposite the dragged top left) must not move on screen.
    KQOverlay overlay;
    overlay.setFrame({100, 100, 200, 100});
    overlay.setAngle(std::numbers::pi / 6);
    const QPointF corner = overlay.convertPointToPreview({300, 200});
    // The 40 counts along the frame's own side, not across the screen: the width grows from 200 to
    // 240 in spite of the turn.
    ASSERT_TRUE(KQHandleResizeRule::resize(overlay, KQTrackerNodeTopLeft, -40, 0));
    EXPECT_NEAR(overlay.frame().width(), 240, 1e-9);
    EXPECT_NEAR(overlay.frame().height(), 120, 1e-9);
    // Read from the new frame, since the unturned frame may have to shift for the corner to hold
    // still on screen.
    const QPointF after = overlay.convertPointToPreview(overlay.frame().bottomRight());
    EXPECT_NEAR(after.x(), corner.x(), 1e-9);
    EXPECT_NEAR(after.y(), corner.y(), 1e-9);
    EXPECT_EQ(overlay.tracker().frame(), overlay.frame());
}

/*
 * Checks where a tracker puts its handles round a frame, which handle a point hits, and how a
 * handle's direction turns with its owner. The first two start from a tracker with a set frame;
 * the angles are asked of one without a frame. Node numbers double as indices into the table of
 * positions, so its order must follow the constants.
 */
#include "core/KQTracker.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

KQTracker trackerOn(const QRectF &frame)
{
    KQTracker tracker;
    tracker.setFrame(frame);
    return tracker;
}

} // namespace

TEST(KQTracker, placesHandlesClockwiseFromTheTopLeftAndRotationAbove)
{
    const KQTracker tracker = trackerOn({10, 20, 100, 50});
    const QPointF expected[] = {
        {10, 20}, {60, 20}, {110, 20}, {110, 45}, {110, 70}, {60, 70}, {10, 70}, {10, 45}, {60, 4}, {0, 0}};
    // The loop includes KQTrackerNodeNone, whose entry is the closing (0, 0). The entry before it
    // is the rotation handle, 16 above the top middle: 20 - 16 = 4.
    for (KQTrackerNode node = 0; node <= KQTrackerNodeNone; ++node) {
        SCOPED_TRACE(node);
        EXPECT_EQ(tracker.positionOfNode(node), expected[node]);
    }
    EXPECT_EQ(tracker.positionOfNode(42), QPointF(0, 0));
    EXPECT_EQ(tracker.nodeRectAtNode(KQTrackerNodeBottomRight), QRectF(107, 67, 6, 6));
}

TEST(KQTracker, hitsHandleSquaresWithTheFarEdgesLeftOut)
{
    const KQTracker tracker = trackerOn({10, 20, 100, 50});
    // Each handle is a 6 × 6 square about its position: the top left one spans 7 to 13 in x, so 7
    // hits and 13 misses.
    const struct
    {
        QPointF point;
        KQTrackerNode node;
    } cases[] = {
        {{10, 20}, KQTrackerNodeTopLeft},
        {{7, 17}, KQTrackerNodeTopLeft}, // lower edges count
        {{13, 20}, KQTrackerNodeNone}, // right edge does not
        {{10, 23}, KQTrackerNodeNone}, // nor the bottom edge
        {{112.9, 72.9}, KQTrackerNodeBottomRight},
        {{60, 4}, KQTrackerNodeRotation},
        {{60, 45}, KQTrackerNodeNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        EXPECT_EQ(tracker.nodeAtPoint(c.point), c.node);
    }
    // On a frame narrower than a handle the lower number wins.
    EXPECT_EQ(trackerOn({0, 0, 4, 40}).nodeAtPoint({1.5, 0}), KQTrackerNodeTopLeft);
}

TEST(KQTracker, turnsHandleDirectionsWithTheWatermark)
{
    const KQTracker tracker;
    // Directions run clockwise from straight up: the top right handle has π/4 of its own, and an
    // owner at π/2 makes it 3π/4.
    const struct
    {
        KQTrackerNode node;
        double owner, expected;
    } cases[] = {
        {KQTrackerNodeTopMiddle, 0, 0},
        {KQTrackerNodeTopMiddle, pi / 2, pi / 2},
        {KQTrackerNodeTopRight, pi / 2, 3 * pi / 4},
        {KQTrackerNodeTopLeft, pi / 2, pi / 4}, // 7π/4 + π/2 loses 2π
        {KQTrackerNodeLeftMiddle, 0, 3 * pi / 2},
        {KQTrackerNodeRotation, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_NEAR(tracker.angleOfNode(c.node, c.owner), c.expected, 1e-12);
    }
}

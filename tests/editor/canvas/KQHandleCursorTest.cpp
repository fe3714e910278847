#include "editor/KQHandleCursor.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
using S = KQCursorShape;

struct CursorCase
{
    KQTrackerNode node;
    double angle;
    KQCursorShape expected;
};

const CursorCase cursorCases[] = {
    // Upright: the arrows run along each handle.
    {KQTrackerNodeTopLeft, 0, S::SizeFDiag},
    {KQTrackerNodeTopMiddle, 0, S::SizeVertical},
    {KQTrackerNodeTopRight, 0, S::SizeBDiag},
    {KQTrackerNodeRightMiddle, 0, S::SizeHorizontal},
    {KQTrackerNodeBottomRight, 0, S::SizeFDiag},
    {KQTrackerNodeBottomMiddle, 0, S::SizeVertical},
    {KQTrackerNodeBottomLeft, 0, S::SizeBDiag},
    {KQTrackerNodeLeftMiddle, 0, S::SizeHorizontal},
    {KQTrackerNodeRotation, 1.0, S::Rotate},
    {KQTrackerNodeNone, 0, S::Keep},
    // Turned by a quarter: the top middle is now a side, the top right a "\\" corner.
    {KQTrackerNodeTopMiddle, pi / 2, S::SizeHorizontal},
    {KQTrackerNodeTopRight, pi / 2, S::SizeFDiag},
    // At 30° the top middle leans right, past the vertical sector: the "/" diagonal.
    {KQTrackerNodeTopMiddle, pi / 6, S::SizeBDiag},
    {KQTrackerNodeTopMiddle, pi / 8 - 0.01, S::SizeVertical},
    // Sector edges: π/8 itself belongs to the diagonal, 3π/8 too.
    {KQTrackerNodeTopMiddle, pi / 8, S::SizeBDiag},
    {KQTrackerNodeTopMiddle, 3 * pi / 8, S::SizeBDiag},
    // The sum wraps once past a full turn: the top left at 45° points up.
    {KQTrackerNodeTopLeft, pi / 4, S::SizeVertical},
    // A negative angle names no sector: the cursor stays.
    {KQTrackerNodeTopMiddle, -0.5, S::Keep},
};

} // namespace

TEST(KQHandleCursor, picksTheArrowAlongTheTurnedHandle)
{
    for (const CursorCase &c : cursorCases) {
        SCOPED_TRACE(testing::Message() << "node " << c.node << " at " << c.angle);
        EXPECT_EQ(KQHandleCursor::forNode(c.node, c.angle), c.expected);
    }
}

#include "editor/KQRotationRule.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// A point at direction a (0 down, π/2 right) and distance 100 from centre.
QPointF at(const QPointF &centre, double a)
{
    return centre + QPointF(100 * std::sin(a), 100 * std::cos(a));
}

} // namespace

TEST(KQRotationRule, snapsToEighthsOfATurnWithinTheBand)
{
    const struct
    {
        double a, expected;
    } cases[] = {
        {0.05, 0},
        {pi / 4 - 0.1, pi / 4},
        {pi / 4 + 0.1, pi / 4},
        {pi / 4 + 0.11, pi / 4 + 0.11},
        {2 * pi - 0.05, 0},
        {pi + 0.02, pi},
        {1.0, 1.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_DOUBLE_EQ(KQRotationRule::snapped(c.a), c.expected);
    }
}

TEST(KQRotationRule, followsThePointerAndReportsAHeldSnap)
{
    const QPointF centre(200, 200);
    // The pointer turning from direction π to π − 0.5 turns the watermark by +0.5.
    KQRotationRule::Step step = KQRotationRule::rotate(0.1, centre, at(centre, pi), at(centre, pi - 0.5));
    EXPECT_NEAR(step.angle, 0.6, 1e-5);
    EXPECT_FALSE(step.isSnapped);
    // Within 0.1 of 45° it holds at exactly 45°.
    step = KQRotationRule::rotate(0.3, centre, at(centre, pi), at(centre, pi - 0.45));
    EXPECT_DOUBLE_EQ(step.angle, pi / 4);
    EXPECT_TRUE(step.isSnapped);
    // Across the zero direction the angle wraps into [0, 2π).
    step = KQRotationRule::rotate(6.0, centre, at(centre, 0.2), at(centre, 2 * pi - 0.3));
    EXPECT_NEAR(step.angle, 6.5 - 2 * pi, 1e-5);
}

TEST(KQRotationRule, wrapsAnyAngleIntoOneTurn)
{
    EXPECT_NEAR(KQRotationRule::wrapped(-0.5), 2 * pi - 0.5, 1e-12);
    EXPECT_NEAR(KQRotationRule::wrapped(2 * pi + 0.25), 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(KQRotationRule::wrapped(1.0), 1.0);
}

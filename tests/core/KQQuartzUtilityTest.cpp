/*
 * Checks the aspect-fit and angle helpers against tables of plain numbers. The fit tests cover
 * rectangles and bare sizes, with empty input on either side; the angle tests run first with a
 * tolerance of 0 and then with one that snaps to quarter turns. Loops over a table add a trace, so
 * a failure tells which row it came from.
 */
#include "core/Utility/KQQuartzUtility.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

struct FitRectCase
{
    QRectF source, target, expected;
};

constexpr double pi = std::numbers::pi;

} // namespace

TEST(KQAspectFitRect, fillsTargetInOneDimensionMeasuringTheOffsetFromZero)
{
    // Fourth row: the scale is min(100/400, 100/200) = 0.25, giving 100 × 50. The free axis gets
    // (100 - 50) / 2 = 25 without the target's own y of 20, while the filled axis keeps the
    // target's x of 10.
    const FitRectCase cases[] = {
        {{0, 0, 400, 200}, {0, 0, 100, 100}, {0, 25, 100, 50}},
        {{0, 0, 400, 200}, {0, 0, 100, 300}, {0, 125, 100, 50}},
        {{0, 0, 400, 200}, {0, 0, 300, 100}, {50, 0, 200, 100}},
        {{0, 0, 400, 200}, {10, 20, 100, 100}, {10, 25, 100, 50}},
        {{0, 0, 0, 10}, {0, 0, 100, 100}, {50, 0, 0, 100}},
        {{0, 0, 4000, 3000}, {0, 0, 1000, 1000}, {0, 125, 1000, 750}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "source " << c.source.width() << "x" << c.source.height());
        const QRectF r = KQAspectFitRect(c.source, c.target);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-4);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-4);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-4);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-4);
    }
}

TEST(KQAspectFitRect, isZeroWhenEitherRectangleIsZero)
{
    EXPECT_EQ(KQAspectFitRect({}, {0, 0, 100, 100}), QRectF());
    EXPECT_EQ(KQAspectFitRect({0, 0, 100, 100}, {}), QRectF());
}

TEST(KQAspectFitSize, scalesUpOrDownAndLeavesZeroSizesAlone)
{
    EXPECT_NEAR(KQAspectFitSize({3000, 1000}, {2000, 2000}).height(), 666.6667, 1e-3);
    EXPECT_EQ(KQAspectFitSize({3000, 1000}, {2000, 2000}).width(), 2000);
    EXPECT_EQ(KQAspectFitSize({100, 50}, {2000, 2000}), QSizeF(2000, 1000));
    EXPECT_EQ(KQAspectFitSize({1000, 3000}, {2000, 2000}).height(), 2000);
    EXPECT_EQ(KQAspectFitSize({0, 0}, {2000, 2000}), QSizeF(0, 0));
    EXPECT_EQ(KQAspectFitSize({300, 200}, {0, 0}), QSizeF(300, 200));
}

TEST(KQDirectionAngle, measuresFromStraightDownTowardsTheRight)
{
    const QPointF c(50, 50);
    // y grows downwards, so (0, 10) lies below the centre and gives 0; right, up and left follow
    // at quarter turns. The centre itself has no direction and is expected at 3π/2.
    struct Case
    {
        QPointF delta;
        double expected;
    } cases[] = {
        {{0, 10}, 0},
        {{10, 0}, pi / 2},
        {{0, -10}, pi},
        {{-10, 0}, 3 * pi / 2},
        {{-10, 10}, double(5.497787f)},
        {{0, 0}, 3 * pi / 2},
        {{10, 10}, double(float(pi / 4))},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.delta.x() << "," << k.delta.y());
        EXPECT_NEAR(KQDirectionAngle(c + k.delta, c, 0), k.expected, 1e-6);
    }
}

TEST(KQDirectionAngle, snapsToQuarterTurnsWithinTolerance)
{
    const QPointF c(0, 0);
    EXPECT_NEAR(KQDirectionAngle({10, 0.5}, c, 0.1), pi / 2, 1e-9);
    EXPECT_NEAR(KQDirectionAngle({-0.2, 10}, c, 0.1), 0, 1e-9); // just short of 2π snaps to 0
    // atan2(10, 5) is about 1.107, which is 0.46 short of π/2 and so outside the tolerance of 0.1.
    EXPECT_GT(KQDirectionAngle({10, 5}, c, 0.1), 1.0); // far from any quarter: unchanged
}

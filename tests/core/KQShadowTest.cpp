#include "core/KQShadow.h"

#include <gtest/gtest.h>

TEST(KQShadow, startsBlackAtHalfAlphaWithBlurFiveAngle45Offset10)
{
    const KQShadow shadow;
    EXPECT_EQ(shadow.color().rgb() & 0xFFFFFF, 0u);
    EXPECT_NEAR(shadow.color().alphaF(), 0.5, 1e-4);
    EXPECT_EQ(shadow.blur(), 5.0f);
    EXPECT_EQ(shadow.angle(), 45.0f);
    EXPECT_EQ(shadow.offset(), 10.0f);

    const KQShadow red(Qt::red, 2, 90, 20);
    EXPECT_EQ(red.color(), QColor(Qt::red));
    EXPECT_EQ(red.blur(), 2.0f);
    EXPECT_EQ(red.angle(), 90.0f);
    EXPECT_EQ(red.offset(), 20.0f);
}

TEST(KQShadow, offsetPointsAlongTheAngleWithYUp)
{
    const struct {
        float angle, offset, reference;
        double dx, dy;
    } cases[] = {
        {45, 10, 100, 7.0710678, -7.0710678},
        {45, 10, 0, 0, 0},
        {90, 10, 50, 0, -5},
        {180, 50, 10, -5, 0},
        {270, 10, 30, 0, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << "° " << c.offset << "% of " << c.reference);
        KQShadow shadow;
        shadow.setAngle(c.angle);
        shadow.setOffset(c.offset);
        const QPointF v = shadow.offsetWithReference(c.reference);
        // Single-precision cos 90° is not quite 0.
        EXPECT_NEAR(v.x(), c.dx, 1e-5);
        EXPECT_NEAR(v.y(), c.dy, 1e-5);
    }
}

#include "core/KQShadow.h"

#include "core/KQShadowControls.h"

#include <cmath>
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
    const struct
    {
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

// The panel and the command line show a shadow's direction clockwise from up
// and its opacity in percent; the shadow keeps the direction counter-clockwise
// from the right and the opacity in its colour.
TEST(KQShadowControls, mapToTheShadowAndBack)
{
    const struct
    {
        double shownAngle;
        float storedAngle;
    } angles[] = {{0, 270}, {90, 0}, {135, 45}, {180, 90}, {359, 269}, {360, 270}};
    for (const auto &c : angles) {
        SCOPED_TRACE(c.shownAngle);
        const KQShadowControls controls {
            .offset = 12, .blur = 7, .angle = c.shownAngle, .opacity = 70, .color = Qt::red};
        const KQShadow shadow = controls.shadow();
        EXPECT_EQ(shadow.angle(), c.storedAngle);
        EXPECT_EQ(shadow.offset(), 12.0f);
        EXPECT_EQ(shadow.blur(), 7.0f);
        EXPECT_NEAR(shadow.color().alphaF(), 0.7, 1e-3);
        EXPECT_EQ(shadow.color().rgb(), QColor(Qt::red).rgb());
        KQShadowControls back = controls;
        back.angle = std::fmod(c.shownAngle, 360);
        EXPECT_EQ(KQShadowControls::of(shadow), back);
    }
}

TEST(KQShadowControls, showWholeNumbersOfAStoredShadow)
{
    // What a profile or a drag may leave: fractions, shown truncated.
    const KQShadow shadow(QColor::fromRgbF(0, 0, 1, 0.557f), 4.9f, 45.7f, 10.99f);
    const KQShadowControls shown = KQShadowControls::of(shadow);
    EXPECT_EQ(shown.angle, 135);
    EXPECT_EQ(shown.offset, 10);
    EXPECT_EQ(shown.blur, 4);
    EXPECT_EQ(shown.opacity, 55);
    EXPECT_EQ(shown.color, QColor(Qt::blue));
    // The defaults of a new watermark's shadow: 45° stored, shown as 135.
    EXPECT_EQ(KQShadowControls::of(KQShadow()), KQShadowControls());
}

TEST(KQShadowControls, giveBackEveryWholeOpacityTheyWereSetTo)
{
    // The alpha keeps 16 bits: 3 % comes back as 2.9999…, which must read 3,
    // or a field's arrows could never step past it.
    for (int percent = 0; percent <= 100; ++percent) {
        KQShadowControls controls;
        controls.opacity = percent;
        EXPECT_EQ(KQShadowControls::of(controls.shadow()).opacity, percent);
    }
}

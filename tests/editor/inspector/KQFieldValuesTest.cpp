/*
 * Tables of input and expected output for the pure functions behind the inspector's angle and
 * opacity controls.
 */
#include "inspector/KQFieldValues.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace KQFieldValues;

// Out of range, the stepper wraps round (-1 to 359, 400 to 40), while a typed value falls back to
// 0.
TEST(KQFieldValues, wrapsAndResetsAnglesAsEachControlDoes)
{
    const struct
    {
        int value;
        int slider, stepper, field;
    } cases[] = {
        {0, 0, 0, 0},
        {45, 45, 45, 45},
        {359, 359, 359, 359},
        {360, 0, 0, 0},
        {-1, -1, 359, 0},
        {400, 400, 40, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        // The slider is compared only from 0 to 360; its column for -1 and 400 is not used.
        if (c.value >= 0 && c.value <= 360)
            EXPECT_EQ(degreesFromSlider(c.value), c.slider);
        EXPECT_EQ(degreesFromStepper(c.value), c.stepper);
        EXPECT_EQ(degreesFromField(c.value), c.field);
    }
}

TEST(KQFieldValues, showsWholeDegreesAndPercents)
{
    const double pi = std::numbers::pi;
    const struct
    {
        double radians;
        // Degrees are cut, not rounded, after a tiny tolerance: just under 45 shows 45, but just
        // over 0.5 shows 0.
        int degrees;
    } angles[] = {{0, 0}, {radiansOf(45), 45}, {pi / 4 - 1e-9, 45}, {0.5 * pi / 180 + 1e-9, 0}, {2 * pi, 0},
        {-pi / 2, 270}, {qQNaN(), 0}};
    for (const auto &c : angles)
        EXPECT_EQ(shownDegrees(c.radians), c.degrees) << c.radians;

    const struct
    {
        double opacity;
        // 0.29 times 100 falls slightly below 29 in floating point and must still show 29, whereas
        // 0.555 is cut to 55.
        int percent;
    } opacities[] = {{0.8, 80}, {0.29, 29}, {0.555, 55}, {1.5, 100}, {-0.1, 0}};
    for (const auto &c : opacities)
        EXPECT_EQ(shownOpacity(c.opacity), c.percent) << c.opacity;
    EXPECT_EQ(opacityFromField(150), 100);
    EXPECT_EQ(opacityFromField(-3), 0);
    EXPECT_EQ(opacityFromField(42), 42);
}

/*
 * Checks how KQOutputSize turns a resize rule and a photo's size into the output size. A table
 * runs through the rules, photos measured as 0 × 0 and the neverEnlarges flag. Fitting into a box
 * gets a further test, because its ratio passes through a float and can miss the round number. The
 * last test pins the empty result for a resizeWay without a rule.
 */
#include "naming/KQResizeRule.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(KQOutputSize, followsEveryResizeRule)
{
    struct Case
    {
        const char *what;
        KQResizeRule rule;
        QSizeF photo;
        QSizeF output;
    };
    // An edge rule scales both sides by edgeLength over the chosen edge: 1500 for the short edge
    // of 3000 × 4000 is a factor of 0.5. With neverEnlarges, a result larger than the photo gives
    // way to the photo's own size: 4000 × 1000 fitted into 5000 × 2000 would become 5000 × 1250,
    // so it stays as it is.
    const Case cases[] = {
        {"keep", {.resizeWay = KQResizeKeepOriginalSize, .outputWidth = 10}, {4000, 3000}, {4000, 3000}},
        {"by width", {.resizeWay = KQResizeByWidth, .outputWidth = 800}, {4000, 3000}, {800, 600}},
        {"by width enlarges", {.resizeWay = KQResizeByWidth, .outputWidth = 800}, {400, 300}, {800, 600}},
        {"by height", {.resizeWay = KQResizeByHeight, .outputHeight = 600}, {3000, 4000}, {450, 600}},
        {"by percentage", {.resizeWay = KQResizeByPercentage, .percentage = 50}, {4000, 3000}, {2000, 1500}},
        {"by percentage enlarges", {.resizeWay = KQResizeByPercentage, .percentage = 250}, {40, 30},
            {100, 75}},
        {"unmeasured by width", {.resizeWay = KQResizeByWidth, .outputWidth = 800}, {0, 0}, {0, 0}},
        {"unmeasured by height", {.resizeWay = KQResizeByHeight, .outputHeight = 800}, {0, 0}, {0, 0}},
        {"long edge of a landscape", {.resizeWay = KQResizeByLongEdge, .edgeLength = 2000}, {4000, 3000},
            {2000, 1500}},
        {"long edge of a portrait", {.resizeWay = KQResizeByLongEdge, .edgeLength = 2000}, {3000, 4000},
            {1500, 2000}},
        {"short edge of a portrait", {.resizeWay = KQResizeByShortEdge, .edgeLength = 1500}, {3000, 4000},
            {1500, 2000}},
        {"short edge enlarges", {.resizeWay = KQResizeByShortEdge, .edgeLength = 600}, {400, 300},
            {800, 600}},
        {"unmeasured by an edge", {.resizeWay = KQResizeByLongEdge, .edgeLength = 800}, {0, 0}, {0, 0}},
        {"no enlarging by width", {.resizeWay = KQResizeByWidth, .outputWidth = 800, .neverEnlarges = true},
            {400, 300}, {400, 300}},
        {"no enlarging by percentage",
            {.resizeWay = KQResizeByPercentage, .percentage = 250, .neverEnlarges = true}, {40, 30},
            {40, 30}},
        {"no enlarging by an edge",
            {.resizeWay = KQResizeByShortEdge, .edgeLength = 600, .neverEnlarges = true}, {400, 300},
            {400, 300}},
        {"no enlarging still shrinks",
            {.resizeWay = KQResizeByLongEdge, .edgeLength = 2000, .neverEnlarges = true}, {4000, 3000},
            {2000, 1500}},
        {"no enlarging a fit that grows one side",
            {.resizeWay = KQResizeFitSize, .outputWidth = 5000, .outputHeight = 2000, .neverEnlarges = true},
            {4000, 1000}, {4000, 1000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The result is an optional; an empty one equals no size and fails here too.
        EXPECT_EQ(KQOutputSize(c.rule, c.photo), c.output);
    }
}

TEST(KQOutputSize, fitSizeScalesDownAndUpWithASinglePrecisionRatio)
{
    const KQResizeRule fit {.resizeWay = KQResizeFitSize, .outputWidth = 1000, .outputHeight = 1000};
    // As a float, 4000 / 3000 is about 1.33333337, which makes the height about 749.99998. The
    // expected value repeats that rounding, since a plain 750 would not match.
    const double singlePrecisionHeight = 1000 / double(float(4000.0 / 3000.0));
    for (const QSizeF photo : {QSizeF(4000, 3000), QSizeF(400, 300)}) {
        const QSizeF output = KQOutputSize(fit, photo).value();
        EXPECT_EQ(output.width(), 1000);
        EXPECT_DOUBLE_EQ(output.height(), singlePrecisionHeight);
        EXPECT_EQ(std::lround(output.height()), 750);
    }
    // 3000 / 4000 is 0.75, which a float holds exactly, so 750 can be compared directly.
    EXPECT_EQ(KQOutputSize(fit, {3000, 4000}), QSizeF(750, 1000));
}

TEST(KQOutputSize, anUnknownRuleLeavesTheSizeToTheCaller)
{
    // An empty optional is not the 0 × 0 of an unmeasured photo, which does hold a value.
    EXPECT_FALSE(KQOutputSize({.resizeWay = 7}, {4000, 3000}).has_value());
}

#include "naming/KQResizeRule.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(KQOutputSize, followsEveryResizeRule)
{
    struct Case
    {
        const char *what;
        KQResizeRule rule;
        QSizeF photo;
        QSizeF output;
    };
    const Case cases[] = {
        {"keep", {.resizeWay = KQResizeKeepOriginalSize, .outputWidth = 10}, {4000, 3000}, {4000, 3000}},
        {"by width", {.resizeWay = KQResizeByWidth, .outputWidth = 800}, {4000, 3000}, {800, 600}},
        {"by width enlarges", {.resizeWay = KQResizeByWidth, .outputWidth = 800}, {400, 300}, {800, 600}},
        {"by height", {.resizeWay = KQResizeByHeight, .outputHeight = 600}, {3000, 4000}, {450, 600}},
        {"by percentage", {.resizeWay = KQResizeByPercentage, .percentage = 50}, {4000, 3000}, {2000, 1500}},
        {"by percentage enlarges", {.resizeWay = KQResizeByPercentage, .percentage = 250}, {40, 30}, {100, 75}},
        {"unmeasured by width", {.resizeWay = KQResizeByWidth, .outputWidth = 800}, {0, 0}, {0, 0}},
        {"unmeasured by height", {.resizeWay = KQResizeByHeight, .outputHeight = 800}, {0, 0}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KQOutputSize(c.rule, c.photo), c.output);
    }
}

TEST(KQOutputSize, fitSizeScalesDownAndUpWithASinglePrecisionRatio)
{
    const KQResizeRule fit{.resizeWay = KQResizeFitSize, .outputWidth = 1000, .outputHeight = 1000};
    const double singlePrecisionHeight = 1000 / double(float(4000.0 / 3000.0));
    for (const QSizeF photo : {QSizeF(4000, 3000), QSizeF(400, 300)}) {
        const QSizeF output = KQOutputSize(fit, photo).value();
        EXPECT_EQ(output.width(), 1000);
        EXPECT_DOUBLE_EQ(output.height(), singlePrecisionHeight);
        EXPECT_EQ(std::lround(output.height()), 750);
    }
    EXPECT_EQ(KQOutputSize(fit, {3000, 4000}), QSizeF(750, 1000));
}

TEST(KQOutputSize, anUnknownRuleLeavesTheSizeToTheCaller)
{
    EXPECT_FALSE(KQOutputSize({.resizeWay = 5}, {4000, 3000}).has_value());
}

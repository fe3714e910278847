#include "core/KQAlignment.h"

#include <gtest/gtest.h>

// The anchors' grid: each anchor's point, the rectangle that has it there,
// and which way an offset given inwards runs, with the unset value as the
// centre for points and as no shift for rectangles.
TEST(KQAlignment, theGridRuleGivesPointsRectanglesAndInwardOffsets)
{
    const QRectF photo(10, 20, 400, 300);
    struct Case
    {
        KQAlignment alignment;
        QPointF point;
        QPointF inwards; // of (8 px, 10 %) on a 400 × 300 photo
        QPointF rectOrigin; // of a 40 × 30 rectangle with its point at (100, 100)
    };
    const Case cases[] = {
        {KQAlignmentTopLeft, {10, 20}, {8, 30}, {100, 100}},
        {KQAlignmentTopCenter, {210, 20}, {8, 30}, {80, 100}},
        {KQAlignmentTopRight, {410, 20}, {-8, 30}, {60, 100}},
        {KQAlignmentRightCenter, {410, 170}, {-8, 30}, {60, 85}},
        {KQAlignmentBottomRight, {410, 320}, {-8, -30}, {60, 70}},
        {KQAlignmentBottomCenter, {210, 320}, {8, -30}, {80, 70}},
        {KQAlignmentBottomLeft, {10, 320}, {8, -30}, {100, 70}},
        {KQAlignmentLeftCenter, {10, 170}, {8, 30}, {100, 85}},
        {KQAlignmentCenter, {210, 170}, {8, 30}, {80, 85}},
        {KQAlignmentNone, {210, 170}, {8, 30}, {100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alignment);
        EXPECT_EQ(KQAnchorPoint(photo, c.alignment), c.point);
        const QPointF pixels = KQOffsetFromAnchor(c.alignment, {8, 10}, KQPositionUnitPixel, photo.size());
        const QPointF percent
            = KQOffsetFromAnchor(c.alignment, {2, 10}, KQPositionUnitPercentage, photo.size());
        EXPECT_EQ(QPointF(pixels.x(), percent.y()), c.inwards);
        EXPECT_EQ(percent.x(), c.inwards.x());
        EXPECT_EQ(KQRectWithAnchor({100, 100}, c.alignment, 40, 30).topLeft(), c.rectOrigin);
    }
}

// A ratio rectangle measured on a canvas places its watermark back at the
// same offset, and an offset in canvas units is the photo's pixels times the
// canvas's scale, at any scale.
TEST(KQAlignment, ratiosAndPixelOffsetsConvertBothWaysOnAScaledCanvas)
{
    const QSizeF canvas(600, 400); // a 1200 × 800 photo at half size
    const QRectF ratio = KQRatioOfFrame({-30, 20}, {150, 40}, canvas);
    EXPECT_EQ(ratio, QRectF(-0.05, 0.05, 0.25, 0.1));
    EXPECT_EQ(KQOffsetOfRatio(ratio, canvas), QPointF(-30, 20));
    EXPECT_EQ(KQOffsetOfRatio(ratio, canvas * 2), QPointF(-60, 40));
    EXPECT_EQ(KQPixelsOfOffset({-30, 20}, 0.5), QPointF(-60, 40));
    EXPECT_EQ(KQOffsetOfPixels({-60, 40}, 0.5), QPointF(-30, 20));
}

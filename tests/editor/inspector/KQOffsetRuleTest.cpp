/*
 * Checks the arithmetic between a watermark's place on the canvas and its offset from an anchor,
 * in percent or photo pixels. applyOffset turns a typed offset into a frame, while referenceOf and
 * shownOffsets go the other way, so several tests write a value and read it back. The anchor in
 * use travels through the in-out argument fixed: applyOffset fills it in and holds to it, moveTo
 * clears it.
 */
#include "inspector/KQOffsetRule.h"

#include "core/KQOverlay.h"
#include "text/KQText.h"

#include <gtest/gtest.h>

namespace {

// A canvas of 1000 × 800 at half a canvas unit per photo pixel.
KQLayoutContext canvas(KQPositionUnit unit = KQPositionUnitPercentage)
{
    return {.canvasFrame = QRectF(0, 0, 1000, 800),
        .photoRatioOfSize = 0.5,
        .pUnit = unit,
        .photoCount = 1,
        .selectedPhoto = 0};
}

// The anchor is not passed in: it is picked from where the frame lies, so the frame must be set
// before the updates.
KQOverlayPtr watermark(const QRectF &frame, const KQLayoutContext &context)
{
    auto overlay = std::make_shared<KQOverlay>();
    overlay->setFrame(frame);
    overlay->updateAlignmentAndRatio(context);
    overlay->updateOffsetPixel(context);
    overlay->fillPhotoEntries(1);
    return overlay;
}

} // namespace

TEST(KQOffsetRule, putsTheEdgeAtTheOffsetFromEachAnchor)
{
    // The frame's own origin plays no part, just its size. A positive offset runs right or down
    // whatever the anchor: from the right 1000 − 200 + 50 = 850, from the centre 400 + 50 = 450,
    // from the bottom 800 − 100 + 50 = 750.
    const QRectF C(0, 0, 1000, 800), F(0, 0, 200, 100);
    const struct
    {
        KQAlignment k;
        double left, top;
    } cases[] = {
        {KQAlignmentTopLeft, 50, 50},
        {KQAlignmentTopCenter, 450, 50},
        {KQAlignmentTopRight, 850, 50},
        {KQAlignmentRightCenter, 850, 400},
        {KQAlignmentBottomRight, 850, 750},
        {KQAlignmentBottomCenter, 450, 750},
        {KQAlignmentBottomLeft, 50, 750},
        {KQAlignmentLeftCenter, 50, 400},
        {KQAlignmentCenter, 450, 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.k);
        EXPECT_DOUBLE_EQ(KQOffsetRule::edgeFor(Qt::Horizontal, c.k, 50, F, C), c.left);
        EXPECT_DOUBLE_EQ(KQOffsetRule::edgeFor(Qt::Vertical, c.k, 50, F, C), c.top);
    }
}

TEST(KQOffsetRule, movesOneWatermarkByItsOwnAnchorInBothUnits)
{
    // The last row shows that a frame may leave the canvas altogether: −5000 pixels are −2500
    // units, and 800 − 2500 = −1700.
    const struct
    {
        KQPositionUnit unit;
        double value;
        double left;
    } cases[] = {
        {KQPositionUnitPercentage, 5, 850}, // 1000 − 200 + 50: partly off the photo
        {KQPositionUnitPercentage, -5, 750},
        {KQPositionUnitPixel, 100, 850}, // 100 photo pixels are 50 canvas units
        {KQPositionUnitPixel, -5000, -1700},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const KQLayoutContext context = canvas(c.unit);
        // This lies 10 units from the right and bottom edges, hence the bottom right anchor, whose
        // zero offset is at x = 800.
        const KQOverlayPtr overlay = watermark(QRectF(790, 690, 200, 100), context);
        ASSERT_EQ(overlay->wmAlignment(), KQAlignmentBottomRight);
        KQAlignment fixed = KQAlignmentNone;
        ASSERT_TRUE(KQOffsetRule::applyOffset({overlay}, Qt::Horizontal, c.value, fixed, context));
        EXPECT_DOUBLE_EQ(overlay->frame().x(), c.left);
        EXPECT_DOUBLE_EQ(overlay->frame().y(), 690); // the other axis stays
        // Held to its anchor, whatever is nearer now, and the entries follow.
        EXPECT_EQ(overlay->wmAlignment(), KQAlignmentBottomRight);
        EXPECT_EQ(overlay->offsetAlignment(), KQAlignmentBottomRight);
        // The entry is in photo pixels whatever unit was typed: 850 lies 50 units past 800, which
        // is 100 pixels.
        EXPECT_FLOAT_EQ(overlay->xPixelArray().value(0), float((c.left - 800) / 0.5));
        const auto reference = KQOffsetRule::referenceOf({overlay}, KQAlignmentNone, context);
        EXPECT_DOUBLE_EQ(KQOffsetRule::shownOffsets(*reference, c.unit, context).x(), c.value);
    }
}

TEST(KQOffsetRule, movesSeveralAsOneBlockAnchoredAtTheirUnion)
{
    const KQLayoutContext context = canvas();
    const QList<KQOverlayPtr> three {watermark(QRectF(100, 100, 50, 40), context),
        watermark(QRectF(300, 250, 100, 50), context), watermark(QRectF(200, 150, 30, 30), context)};
    // Union 100,100 300 × 200: nearest to the top left.
    const auto reference = KQOffsetRule::referenceOf(three, KQAlignmentNone, context);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->frame, QRectF(100, 100, 300, 200));
    EXPECT_EQ(reference->alignment, KQAlignmentTopLeft);
    // 100 units are 10 % of the width but 12.5 % of the height, and 200 photo pixels on either
    // axis.
    EXPECT_EQ(KQOffsetRule::shownOffsets(*reference, KQPositionUnitPercentage, context), QPointF(10, 12.5));
    EXPECT_EQ(KQOffsetRule::shownOffsets(*reference, KQPositionUnitPixel, context), QPointF(200, 200));

    KQAlignment fixed = KQAlignmentNone;
    // 50 % of 800 puts the union's top at 400, so all three move down by 300 and keep their
    // distances.
    ASSERT_TRUE(KQOffsetRule::applyOffset(three, Qt::Vertical, 50, fixed, context));
    EXPECT_EQ(fixed, KQAlignmentTopLeft);
    EXPECT_EQ(three[0]->frame(), QRectF(100, 400, 50, 40));
    EXPECT_EQ(three[1]->frame(), QRectF(300, 550, 100, 50));
    EXPECT_EQ(three[2]->frame(), QRectF(200, 450, 30, 30));
    for (const KQOverlayPtr &overlay : three)
        EXPECT_EQ(overlay->wmAlignment(), KQAlignmentTopLeft);
    // Now nearer the bottom, the block keeps the anchor it was given.
    const auto moved = KQOffsetRule::referenceOf(three, fixed, context);
    EXPECT_EQ(moved->alignment, KQAlignmentTopLeft);
    EXPECT_DOUBLE_EQ(KQOffsetRule::shownOffsets(*moved, KQPositionUnitPercentage, context).y(), 50);
}

TEST(KQOffsetRule, showsWholePixelsTruncatedTowardZero)
{
    const KQLayoutContext context = canvas();
    // 6.8 is cut to 6 and −6.8 to −6, where rounding down would give −7. 6.9999998 has to count as
    // 7, so a plain cut is not enough.
    const struct
    {
        double left;
        double shown;
    } cases[] = {
        {3.4, 6}, // 6.8 px
        {-3.4, -6}, // −6.8 px
        {3.4999999, 7}, // a rounding error short of 7
        {-3.4999999, -7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left);
        const KQOffsetRule::Reference reference {QRectF(c.left, 0, 10, 10), KQAlignmentTopLeft};
        EXPECT_DOUBLE_EQ(KQOffsetRule::shownOffsets(reference, KQPositionUnitPixel, context).x(), c.shown);
    }
}

TEST(KQOffsetRule, holdsPixelOffsetsToFiveThousandEitherWay)
{
    // The clamp has to come before the value is narrowed to int: the low 32 bits of 1 << 40 are
    // zero, so narrowing first would give 0 instead of 5000.
    const struct
    {
        qint64 typed;
        int held;
    } cases[] = {{6000, 5000}, {5000, 5000}, {-5001, -5000}, {0, 0}, {-42, -42}, {1LL << 40, 5000}};
    for (const auto &c : cases)
        EXPECT_EQ(KQOffsetRule::clampedPixels(c.typed), c.held) << c.typed;
}

TEST(KQOffsetRule, aMoveToAnOriginLetsGoOfHeldAnchors)
{
    const KQLayoutContext context = canvas();
    const KQOverlayPtr one = watermark(QRectF(10, 10, 100, 50), context);
    // The anchor is held both on the overlay and in fixed. The move leaves 20 units on the right
    // and 10 below, so the nearest anchor, bottom right, takes over.
    one->setOffsetAlignment(KQAlignmentTopLeft);
    KQAlignment fixed = KQAlignmentTopLeft;
    ASSERT_TRUE(KQOffsetRule::moveTo({one}, QPointF(880, 740), fixed, context));
    EXPECT_EQ(one->frame(), QRectF(880, 740, 100, 50));
    EXPECT_EQ(one->wmAlignment(), KQAlignmentBottomRight);
    EXPECT_EQ(fixed, KQAlignmentNone);

    const QList<KQOverlayPtr> two {
        watermark(QRectF(0, 0, 100, 100), context), watermark(QRectF(200, 100, 100, 100), context)};
    // The origin is that of the union, 300 × 200, which then ends exactly in the corner at 1000,
    // 800.
    ASSERT_TRUE(KQOffsetRule::moveTo(two, QPointF(700, 600), fixed, context));
    EXPECT_EQ(two[0]->frame(), QRectF(700, 600, 100, 100));
    EXPECT_EQ(two[1]->frame(), QRectF(900, 700, 100, 100));
    EXPECT_EQ(two[0]->wmAlignment(), KQAlignmentBottomRight);
    EXPECT_EQ(two[1]->wmAlignment(), KQAlignmentBottomRight);
}

TEST(KQOffsetRule, refusesAPatternTextABadCanvasAndNothing)
{
    KQLayoutContext context = canvas();
    KQAlignment fixed = KQAlignmentNone;
    EXPECT_FALSE(KQOffsetRule::referenceOf({}, KQAlignmentNone, context));
    auto pattern = std::make_shared<KQText>(QStringLiteral("©"), context, context.canvasFrame);
    pattern->setTextType(1);
    EXPECT_FALSE(KQOffsetRule::referenceOf({pattern}, KQAlignmentNone, context));
    EXPECT_FALSE(KQOffsetRule::moveTo({pattern}, QPointF(5, 5), fixed, context));
    EXPECT_FALSE(KQOffsetRule::applyOffset({}, Qt::Horizontal, 5, fixed, context));
    const KQOverlayPtr overlay = watermark(QRectF(10, 10, 100, 50), context);
    EXPECT_FALSE(KQOffsetRule::applyOffset({overlay}, Qt::Horizontal, qQNaN(), fixed, context));
    // A zero ratio is refused even though the unit is percent and the offset itself needs no
    // pixels.
    context.photoRatioOfSize = 0;
    EXPECT_FALSE(KQOffsetRule::applyOffset({overlay}, Qt::Horizontal, 5, fixed, context));
    // Refused calls must leave the frame where it was.
    EXPECT_EQ(overlay->frame(), QRectF(10, 10, 100, 50));
}

#include "inspector/KQPositionPad.h"

#include <gtest/gtest.h>

namespace {

// A pad of 96 × 96: the circle's centre runs from 8 to 88 on either axis.
KQPositionPad pad()
{
    return KQPositionPad(QSizeF(96, 96));
}

} // namespace

TEST(KQPositionPad, startsCentredAndGivesTheRatioOfTheCircle)
{
    KQPositionPad p = pad();
    EXPECT_EQ(p.circle().centerPoint(), QPointF(48, 48));
    EXPECT_EQ(p.circle().getFrame(), QRectF(40, 40, 16, 16));
    const struct
    {
        QPointF pointer;
        QSizeF ratio;
    } cases[] = {
        {{8, 8}, {0, 0}}, {{88, 88}, {1, 1}}, {{28, 68}, {0.25, 0.75}},
        {{-100, 500}, {0, 1}}, // dragged far outside: held inside the pad
    };
    p.press(QPointF(48, 48));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pointer.x());
        EXPECT_EQ(p.drag(c.pointer), c.ratio);
    }
}

TEST(KQPositionPad, aPressOutsideTheCircleJumpsThereUnheldAndAPressOnItWaits)
{
    KQPositionPad p = pad();
    // On the circle: nothing to announce until the pointer moves.
    EXPECT_FALSE(p.press(QPointF(50, 45)));
    EXPECT_TRUE(p.circle().isSelected());
    p.release();
    EXPECT_FALSE(p.circle().isSelected());
    EXPECT_FALSE(p.drag(QPointF(60, 60))); // not held

    // Near the edge: the centre lands under the pointer, past the ratio's
    // range, until the first drag step holds it back.
    const std::optional<QSizeF> jumped = p.press(QPointF(2, 94));
    ASSERT_TRUE(jumped);
    EXPECT_DOUBLE_EQ(jumped->width(), -6.0 / 80);
    EXPECT_DOUBLE_EQ(jumped->height(), 86.0 / 80);
    EXPECT_EQ(p.drag(QPointF(2, 94)), QSizeF(0, 1));
}

TEST(KQPositionPad, followsARatioInsideThePad)
{
    KQPositionPad p = pad();
    p.follow(QSizeF(0.5, 0.25));
    EXPECT_EQ(p.circle().centerPoint(), QPointF(48, 28));
    p.follow(QSizeF(-2, 3));
    EXPECT_EQ(p.circle().centerPoint(), QPointF(8, 88));
    p.setSize(QSizeF(196, 196)); // a larger pad keeps the ratio
    EXPECT_EQ(p.ratio(), QSizeF(0, 1));

    // A pad not laid out yet has no room to show a ratio, but keeps it for
    // when it has.
    KQPositionPad unsized;
    unsized.follow(QSizeF(0.25, 0.75));
    EXPECT_EQ(unsized.ratio(), QSizeF(0, 0));
    unsized.setSize(QSizeF(96, 96));
    EXPECT_EQ(unsized.circle().centerPoint(), QPointF(28, 68));
}

TEST(KQPositionPad, placesAFrameAtTheRatioOfTheRoomThePhotoLeavesIt)
{
    const QRectF canvas(20, 10, 1000, 800);
    const struct
    {
        QSizeF ratio;
        QPointF origin;
    } cases[] = {
        {{0, 0}, {20, 10}},
        {{1, 1}, {820, 710}},
        {{0.5, 0.5}, {420, 360}},
        {{0.25, 1}, {220, 710}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ratio.width());
        const QPointF origin = KQPositionPad::originFor(c.ratio, QSizeF(200, 100), canvas);
        EXPECT_EQ(origin, c.origin);
        EXPECT_EQ(KQPositionPad::ratioOf(QRectF(origin, QSizeF(200, 100)), canvas), c.ratio);
    }
    // A frame as wide as the photo stands in the middle of its axis.
    EXPECT_EQ(KQPositionPad::ratioOf(QRectF(20, 10, 1000, 100), canvas).width(), 0.5);
}

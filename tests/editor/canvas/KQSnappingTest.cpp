/*
 * Checks how a dragged box is drawn onto nearby lines and which guide lines are shown for it.
 * snapRect() returns the offset to add to the box, along with the line it found; alignmentLine()
 * compares a single line with one rectangle. guideLines() moves nothing: it reports the lines that
 * already coincide within a tolerance. The lines of a rectangle come from lineOfRect(), which has
 * a test of its own.
 */
#include "editor/KQSnapping.h"

#include <gtest/gtest.h>

namespace {

constexpr QRectF photo(0, 0, 1000, 600);

KQOverlayPtr watermarkAt(const QRectF &frame, double angle = 0)
{
    auto overlay = std::make_shared<KQOverlay>();
    overlay->setFrame(frame);
    overlay->setAngle(angle);
    return overlay;
}

// The offsets are what must be added to the box. At x = 447 and 100 wide its centre is 497, so 3
// takes it to the photo's 500. A distance found for the top also limits the left edge: with 3
// found, a left edge 5 away is passed over and one 2 away is taken.
struct SnapCase
{
    const char *name;
    QRectF dragged;
    KQSnapOptions options;
    float offsetX, offsetY;
    bool snaps;
};

const KQSnapOptions photoOnly {.toPhoto = true, .toObjects = false};
const KQSnapOptions both {.toPhoto = true, .toObjects = true};
const KQSnapOptions neither {.toPhoto = false, .toObjects = false};

// Another watermark at (200, 300, 100, 50): edges 200 and 300, centre 250.
const SnapCase snapCases[] = {
    {"top 5 below the photo's top jumps up", {100, 5, 200, 100}, photoOnly, 0, -5, true},
    {"top 3 away, left 5 away: the shared distance leaves only the top", {5, 3, 200, 100}, photoOnly, 0, -3,
        true},
    {"top 3 away, left 2 away: both", {2, 3, 200, 100}, photoOnly, -2, -3, true},
    {"the middle line lands on the photo's middle", {300, 246, 100, 100}, photoOnly, 0, 4, true},
    {"the centre line lands on the photo's centre", {447, 100, 100, 100}, photoOnly, 3, 0, true},
    {"bottom 8 above the photo's bottom: equality counts", {100, 492, 100, 100}, photoOnly, 0, 8, true},
    {"9 away is out of range", {100, 9, 200, 100}, photoOnly, 0, 0, false},
    {"left edge onto another's right edge", {303, 100, 50, 20}, both, -3, 0, true},
    {"left edge onto another's left edge", {197, 100, 50, 20}, both, 3, 0, true},
    {"never onto another's centre", {252, 100, 30, 20}, both, 0, 0, false},
    {"other watermarks are ignored by default", {303, 100, 50, 20}, photoOnly, 0, 0, false},
    {"with both settings off nothing snaps", {100, 5, 200, 100}, neither, 0, 0, false},
};

} // namespace

TEST(KQSnapping, pullsTheDraggedBoxOntoThePhotoAndOtherWatermarks)
{
    const QList<KQOverlayPtr> others {watermarkAt({200, 300, 100, 50})};
    for (const SnapCase &c : snapCases) {
        SCOPED_TRACE(c.name);
        const KQSnapping::Snap snap = KQSnapping(photo, others, c.options).snapRect(c.dragged);
        EXPECT_EQ(snap.line.has_value(), c.snaps);
        EXPECT_FLOAT_EQ(snap.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(snap.offsetY, c.offsetY);
    }
}

TEST(KQSnapping, theSnapLineSpansThePhotoAndTheWatermark)
{
    const KQSnapping::Snap snap = KQSnapping(photo, {}, photoOnly).snapRect({100, 5, 200, 100});
    ASSERT_TRUE(snap.line);
    // The line lies on the photo's top and runs across both boxes, from the smaller left, 0, to
    // the larger right, 1000.
    EXPECT_EQ(*snap.line, (KQLine {0, 0, 1000, 0}));
    EXPECT_TRUE(snap.line->isHorizon());
}

TEST(KQSnapping, onATieTheLineTestedLaterWins)
{
    // A photo 12 high: top 0, middle 6, bottom 12.
    const QRectF flat(0, 0, 1000, 12);
    // Goes in as the range and comes out as the distance found, here 3, so it is set back before
    // each call.
    float d = KQSnapping::snapDistance;
    // The first argument is a line, not a rectangle: it lies at y = 3, equally far from the top at
    // 0 and the middle at 6.
    std::optional<KQLine> line = KQSnapping::alignmentLine({10, 3, 20, 3}, flat, d, true);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->beginY, 6); // middle over top
    EXPECT_FLOAT_EQ(d, 3);
    d = KQSnapping::snapDistance;
    line = KQSnapping::alignmentLine({10, 9, 20, 9}, flat, d, true);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->beginY, 12); // bottom over middle
    d = KQSnapping::snapDistance;
    line = KQSnapping::alignmentLine({10, 3, 20, 3}, flat, d, false);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->beginY, 0); // no middle without centres
}

TEST(KQSnapping, linesOfARectAndTheirQueries)
{
    const QRectF r(10, 20, 100, 50);
    EXPECT_EQ(KQSnapping::lineOfRect(r, KQAlignmentLineLeft), (KQLine {10, 20, 10, 70}));
    EXPECT_EQ(KQSnapping::lineOfRect(r, KQAlignmentLineRight), (KQLine {110, 20, 110, 70}));
    EXPECT_EQ(KQSnapping::lineOfRect(r, KQAlignmentLineBottom), (KQLine {10, 70, 110, 70}));
    EXPECT_EQ(KQSnapping::lineOfRect(r, KQAlignmentLineTop), (KQLine {10, 20, 110, 20}));
    EXPECT_EQ(KQSnapping::lineOfRect(r, KQAlignmentLineMiddle), (KQLine {10, 45, 110, 45}));
    EXPECT_EQ(KQSnapping::lineOfRect(r, KQAlignmentLineCenter), (KQLine {60, 20, 60, 70}));
    // These kinds name none of the six lines above and give an invalid line instead of some
    // default edge.
    for (unsigned kind : {0u, 3u, 63u, 64u}) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(KQSnapping::lineOfRect(r, kind).isValid());
    }
    const KQLine vertical = KQSnapping::lineOfRect(r, KQAlignmentLineCenter);
    EXPECT_TRUE(vertical.isVertical());
    EXPECT_FALSE(vertical.isHorizon());
    EXPECT_FLOAT_EQ(vertical.centerY(), 45);
}

TEST(KQSnapping, guideLinesShowEveryCoincidingLineIncludingCentres)
{
    // The other watermark turned by a quarter: its box on screen is 50 wide, 100 high.
    const QList<KQOverlayPtr> others {watermarkAt({400, 300, 100, 50}, 1.5707963267948966)};
    // Turned about (450, 325), the other's box spans 425 to 475 across and 275 to 375 down. Its
    // lines count here although snapping to objects is off.
    const KQSnapping snapping(photo, others, photoOnly);
    // Left edge on the other's centre (450), top edge on the photo's top.
    QList<KQLine> lines = snapping.guideLines({450, 0, 30, 20}, KQSnapping::moveTolerance);
    EXPECT_TRUE(lines.contains(KQLine(0, 0, 1000, 0)));
    // Runs from the dragged box's top at 0 to the other box's bottom at 375.
    EXPECT_TRUE(lines.contains(KQLine(450, 0, 450, 375)));
    // Its right edge at 475, the other's turned box's right edge.
    lines = snapping.guideLines({445, 100, 30, 20}, KQSnapping::moveTolerance);
    EXPECT_TRUE(lines.contains(KQLine(475, 100, 475, 375)));
    // 0.3 away shows during a resize, not after a move.
    EXPECT_TRUE(
        snapping.guideLines({0.3, 100, 30, 20}, KQSnapping::resizeTolerance).contains(KQLine(0, 0, 0, 600)));
    EXPECT_TRUE(snapping.guideLines({0.3, 100, 30, 20}, KQSnapping::moveTolerance).isEmpty());
    // The box's left and top lie exactly on the photo's here, yet with both settings off there is
    // no guide line.
    EXPECT_TRUE(KQSnapping(photo, others, neither).guideLines({0, 0, 30, 20}, 1).isEmpty());
}

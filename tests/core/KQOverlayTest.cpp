/*
 * Checks the geometry of KQOverlay, which stores a frame's position relative to an anchor of the
 * canvas and rebuilds the frame on canvases of other sizes. updateAlignmentAndRatio and
 * updateOffsetPixel measure the current frame, as fractions of the canvas or as photo pixels;
 * updateFrameByAlignmentRatio and updateFrameByOffsetPixel go the other way. Measuring comes
 * first, since the pixel offset needs an anchor and placement needs the stored size. Further tests
 * cover rotation, group moves, the layout entries kept per photo, cloning, and input that must be
 * refused.
 */
#include "core/KQOverlay.h"

#include "core/KQLayoutContext.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Fields not named here keep the defaults of KQLayoutContext. The ratio is the scale from photo
// pixels to canvas pixels: at 0.5, 100 photo pixels take 50 on the canvas.
KQLayoutContext canvas(double w, double h, double ratio = 1.0)
{
    return {.canvasFrame = QRectF(0, 0, w, h), .photoRatioOfSize = ratio};
}

std::shared_ptr<KQOverlay> overlayAt(const QRectF &frame)
{
    auto overlay = std::make_shared<KQOverlay>();
    overlay->setFrame(frame);
    return overlay;
}

void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// A stand-in for the repeated-pattern text: it records where its pattern
// origin would be written.
class PatternText : public KQOverlay
{
public:
    bool isRepeatedPatternText() const override { return true; }
    QList<qsizetype> storedAt;

protected:
    // Only records the index and writes no origin, so a test can see which photos were written and
    // how often.
    void storePatternOrigin(qsizetype index) override { storedAt << index; }
};

// Everything the placement operations may change, to tell that a refused one changed nothing.
struct Placement
{
    QRectF frame, trackerFrame, ratio;
    double xPixel, yPixel;
    KQAlignment alignment;
    QList<QRectF> ratios;
    QList<float> xs, ys, angles;
    QList<KQAlignment> alignments;
    QSizeF originRatio;

    // The values must follow the order in which the fields are declared. Neighbours such as xs, ys
    // and angles share a type, so a swap would still compile.
    static Placement of(const KQOverlay &o)
    {
        return {o.frame(), o.tracker().frame(), o.ratioOfFrameByAlignment(), o.xPixel(), o.yPixel(),
            o.wmAlignment(), o.ratioOfFrameByAlignmentArray(), o.xPixelArray(), o.yPixelArray(),
            o.angleArray(), o.wmAlignmentArray(), o.originRatio()};
    }
    // Plain numbers are compared exactly, while Qt's rectangle and size comparisons allow a tiny
    // difference. A NaN in a field makes two snapshots unequal, even two of the same overlay.
    bool operator==(const Placement &) const = default;
};

} // namespace

TEST(KQOverlayPlacement, worksTheExampleFromLandscapeEditorToOutputImage)
{
    // The right edge is at 950 and the bottom at 540, so the offsets from the bottom right corner
    // are -50 / 1000 = -0.05 and -60 / 600 = -0.1. The size becomes 150 / 1000 = 0.15 and 60 / 600
    // = 0.1.
    const auto overlay = overlayAt({800, 480, 150, 60});
    ASSERT_TRUE(overlay->updateAlignmentAndRatio(canvas(1000, 600)));
    EXPECT_EQ(overlay->wmAlignment(), KQAlignmentBottomRight);
    expectRect(overlay->ratioOfFrameByAlignment(), {-0.05, -0.1, 0.15, 0.1}, 1e-12);

    // The height follows the canvas, 0.1 * 2000 = 200, and the width follows the shape of the old
    // frame, 200 * 150 / 60 = 500, not 0.15 * 3000 = 450. The right edge lands at 3000 - 150 =
    // 2850 and the bottom at 2000 - 200 = 1800, which gives x 2350 and y 1600.
    ASSERT_TRUE(overlay->updateFrameByAlignmentRatio(false, canvas(3000, 2000)));
    expectRect(overlay->frame(), {2350, 1600, 500, 200}, 1e-9);
    EXPECT_EQ(overlay->tracker().frame(), overlay->frame());
}

TEST(KQOverlayPlacement, takesTheNearestAnchorAndTheHighestOnATie)
{
    // Each anchor of the frame is compared with the same anchor of the canvas. At x 225 the left
    // edges are 225 apart and so are the centres, 275 against 500, and the tie goes to top centre.
    // A frame that fills the canvas ties on each anchor at distance 0, and the centre wins.
    const struct
    {
        const char *what;
        QRectF frame;
        KQAlignment expected;
    } cases[] = {
        {"frame equal to the canvas", {0, 0, 1000, 600}, KQAlignmentCenter},
        {"centred on the top edge", {450, 0, 100, 50}, KQAlignmentTopCenter},
        {"as far from top left as from top centre", {225, 0, 100, 50}, KQAlignmentTopCenter},
        {"near the left edge's middle", {20, 280, 100, 50}, KQAlignmentLeftCenter},
        {"near the bottom left", {30, 500, 100, 50}, KQAlignmentBottomLeft},
        {"outside the canvas beyond the top right", {1100, -200, 100, 50}, KQAlignmentTopRight},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto overlay = overlayAt(c.frame);
        ASSERT_TRUE(overlay->updateAlignmentAndRatio(canvas(1000, 600)));
        EXPECT_EQ(overlay->wmAlignment(), c.expected);
    }
    const auto full = overlayAt({0, 0, 1000, 600});
    full->updateAlignmentAndRatio(canvas(1000, 600));
    expectRect(full->ratioOfFrameByAlignment(), {0, 0, 1, 1});
}

TEST(KQOverlayPlacement, overridesWinInTheOrderUnionOffsetHeld)
{
    // Without an override the nearest anchor, bottom right, is taken. Each row sets one more
    // override, and the one added last wins; KQAlignmentNone means that an override is absent.
    const struct
    {
        KQAlignment unionAlignment, offsetAlignment, held, expected;
    } cases[] = {
        {KQAlignmentNone, KQAlignmentNone, KQAlignmentNone, KQAlignmentBottomRight},
        {KQAlignmentTopLeft, KQAlignmentNone, KQAlignmentNone, KQAlignmentTopLeft},
        {KQAlignmentTopLeft, KQAlignmentCenter, KQAlignmentNone, KQAlignmentCenter},
        {KQAlignmentTopLeft, KQAlignmentCenter, KQAlignmentLeftCenter, KQAlignmentLeftCenter},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.unionAlignment << " " << c.offsetAlignment << " " << c.held);
        const auto overlay = overlayAt({800, 480, 150, 60});
        overlay->setWmUnionAlignment(c.unionAlignment);
        overlay->setOffsetAlignment(c.offsetAlignment);
        KQLayoutContext context = canvas(1000, 600);
        context.oldAlignment = c.held;
        overlay->updateAlignmentAndRatio(context);
        EXPECT_EQ(overlay->wmAlignment(), c.expected);
        // The ratio is measured from the anchor in force.
        const QPointF offset
            = KQAnchorPoint(overlay->frame(), c.expected) - KQAnchorPoint({0, 0, 1000, 600}, c.expected);
        // For the centre, the frame's (875, 510) less the canvas's (500, 300) is (375, 210), hence
        // ratios of 0.375 and 0.35; from the top left the same frame gives 0.8 and 0.8.
        EXPECT_NEAR(overlay->ratioOfFrameByAlignment().x(), offset.x() / 1000, 1e-12);
        EXPECT_NEAR(overlay->ratioOfFrameByAlignment().y(), offset.y() / 600, 1e-12);
    }
}

TEST(KQOverlayPlacement, percentageUnitKeepsFivePercentFromTheCornerOnEveryShape)
{
    // 5 % from the right and bottom of a landscape photo, a tenth of its height, 3 : 2.
    const auto overlay = overlayAt({2550, 1700, 300, 200});
    ASSERT_TRUE(overlay->updateAlignmentAndRatio(canvas(3000, 2000)));
    ASSERT_EQ(overlay->wmAlignment(), KQAlignmentBottomRight);

    // The ratio is measured once and used for each photo in turn, so a placement that disturbed it
    // would show on the next shape. On 1200 x 1800 the height is 180, the width 270, the right
    // edge 1140 and the bottom 1710.
    const struct
    {
        double w, h;
    } photos[] = {{1200, 1800}, {3000, 2000}, {640, 480}};
    for (const auto &p : photos) {
        SCOPED_TRACE(testing::Message() << p.w << " x " << p.h);
        ASSERT_TRUE(overlay->updateFrameByAlignmentRatio(false, canvas(p.w, p.h)));
        const QRectF f = overlay->frame();
        EXPECT_NEAR((p.w - f.right()) / p.w, 0.05, 1e-12);
        EXPECT_NEAR((p.h - f.bottom()) / p.h, 0.05, 1e-12);
        EXPECT_NEAR(f.height() / p.h, 0.1, 1e-12);
        EXPECT_NEAR(f.width() / f.height(), 1.5, 1e-12);
    }
}

TEST(KQOverlayPlacement, pixelUnitKeepsTheDistanceInPhotoPixels)
{
    // 100 photo pixels from the right and 50 from the bottom of a photo 2000 pixels wide shown at 100 %.
    const auto overlay = overlayAt({1700, 850, 200, 100});
    const KQLayoutContext shown = canvas(2000, 1000, 1.0);
    // The order matters: the anchor has to be known before an offset from it can be measured. The
    // edges at 1900 and 950 then give 1900 - 2000 = -100 and 950 - 1000 = -50, negative because
    // the frame lies inside the bottom right corner.
    ASSERT_TRUE(overlay->updateAlignmentAndRatio(shown));
    ASSERT_TRUE(overlay->updateOffsetPixel(shown));
    EXPECT_DOUBLE_EQ(overlay->xPixel(), -100);
    EXPECT_DOUBLE_EQ(overlay->yPixel(), -50);

    // The distance on the canvas is the stored offset times the ratio, 100 * 0.5 = 50 in the first
    // row, whatever the shape of the canvas.
    const struct
    {
        double w, h, ratio, fromRight, fromBottom;
    } cases[] = {
        {1000, 500, 0.5, 50, 25}, // output image of half the photo's width
        {2000, 1000, 1.0, 100, 50}, // the canvas at 100 %
        {1200, 1800, 1.0, 100, 50}, // a portrait photo, same pixels
        {4000, 2000, 2.0, 200, 100}, // enlarged output
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.ratio);
        ASSERT_TRUE(overlay->updateFrameByOffsetPixel(false, canvas(c.w, c.h, c.ratio)));
        const QRectF f = overlay->frame();
        EXPECT_NEAR(c.w - f.right(), c.fromRight, 1e-9);
        EXPECT_NEAR(c.h - f.bottom(), c.fromBottom, 1e-9);
        EXPECT_NEAR(f.height() / c.h, 0.1, 1e-12); // the size still follows the height
    }
}

TEST(KQOverlayPlacement, snapsToTheGridPositionWithZeroOffsets)
{
    const auto overlay = overlayAt({123, 45, 100, 50});
    KQLayoutContext context = canvas(1000, 600);
    context.watermarkAlignmenWay = KQAlignmentBottomRight;
    // The frame moves flush with the anchor and keeps its size: 1000 - 100 = 900 and 600 - 50 =
    // 550.
    ASSERT_TRUE(overlay->updateFrameByAlignment(context));
    EXPECT_EQ(overlay->frame(), QRectF(900, 550, 100, 50));
    EXPECT_EQ(overlay->tracker().frame(), overlay->frame());
    EXPECT_EQ(overlay->wmAlignment(), KQAlignmentBottomRight);
    EXPECT_EQ(overlay->xPixel(), 0);
    EXPECT_EQ(overlay->yPixel(), 0);

    context.watermarkAlignmenWay = KQAlignmentNone;
    const Placement before = Placement::of(*overlay);
    EXPECT_FALSE(overlay->updateFrameByAlignment(context));
    EXPECT_EQ(Placement::of(*overlay), before);
}

TEST(KQOverlayPlacement, anEditGoesToEveryPhotoOrOnlyToTheEditedOne)
{
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "batch editing" : "single photo");
        const auto overlay = overlayAt({0, 0, 100, 50});
        overlay->setAngle(0.25);
        // The four entries are filled before the edit, so they start with angle 0.25 and no
        // alignment. Edited values found in them later must have been written after this call.
        overlay->fillPhotoEntries(4);
        overlay->setFrame({800, 480, 150, 60});
        overlay->setAngle(0.5);
        KQLayoutContext context = canvas(1000, 600);
        context.batchControlOverlay = batch;
        context.selectedPhoto = 2; // the third photo
        overlay->updateAlignmentAndRatio(context);
        overlay->updateOffsetPixel(context);

        for (qsizetype i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const bool edited = batch || i == 2;
            EXPECT_EQ(overlay->wmAlignmentArray().at(i), edited ? KQAlignmentBottomRight : KQAlignmentNone);
            EXPECT_EQ(overlay->ratioOfFrameByAlignmentArray().at(i),
                edited ? overlay->ratioOfFrameByAlignment() : QRectF());
            EXPECT_EQ(overlay->xPixelArray().at(i), edited ? -50.0f : 0.0f);
            EXPECT_EQ(overlay->angleArray().at(i), edited ? 0.5f : 0.25f);
            // Only a photo edited on its own sits elsewhere than the shared layout.
            EXPECT_EQ(overlay->isAdjustedOnPhoto(i), !batch && i == 2);
        }
        // The shared layout follows edits for every photo only; a new photo gets it.
        EXPECT_EQ(overlay->baseEntry().wmAlignment, batch ? KQAlignmentBottomRight : KQAlignmentNone);
        EXPECT_EQ(overlay->baseEntry().angle, batch ? 0.5f : 0.25f);
        EXPECT_EQ(overlay->isCurrentlyAdjusted(), !batch);
        // The index -1 names no photo to copy, so the entry comes from the shared layout. After a
        // single-photo edit the overlay's own offset is -50 while the new entry gets 0, which
        // tells the two sources apart.
        overlay->insertPhotoEntry(4, -1);
        EXPECT_EQ(overlay->xPixelArray().at(4), batch ? -50.0f : 0.0f);
        EXPECT_FALSE(overlay->isAdjustedOnPhoto(4));

        // A later edit for every photo brings the adjusted one back in line.
        context.batchControlOverlay = true;
        // The overlay still holds the edited values, so measuring again without moving it brings
        // the shared layout and the five entries to the same state.
        overlay->updateAlignmentAndRatio(context);
        overlay->updateOffsetPixel(context);
        for (qsizetype i = 0; i < 5; ++i)
            EXPECT_FALSE(overlay->isAdjustedOnPhoto(i)) << i;
    }
}

TEST(KQOverlayPlacement, aPatternTextCoversTheCanvasAndWritesOnlyItsOriginAndAngle)
{
    PatternText text;
    text.setFrame({10, 10, 50, 20});
    text.fillPhotoEntries(3);
    text.setAngle(1.0);
    const QList<QRectF> ratiosBefore = text.ratioOfFrameByAlignmentArray();

    const KQLayoutContext context = canvas(1200, 800);
    ASSERT_TRUE(text.updateFrameByAlignmentRatio(false, context));
    EXPECT_EQ(text.frame(), context.canvasFrame);
    EXPECT_EQ(text.tracker().frame(), context.canvasFrame);
    // A scale of 0 is accepted here, because a pattern text takes the whole canvas and no offset
    // has to be scaled.
    ASSERT_TRUE(text.updateFrameByOffsetPixel(false, canvas(600, 400, 0)));
    EXPECT_EQ(text.frame(), QRectF(0, 0, 600, 400));

    text.setFrame({100, 100, 50, 20});
    text.updateAlignmentAndRatio(context);
    text.updateOffsetPixel(context);
    // Two updates ran, yet between them each photo's origin is to be written just once.
    EXPECT_EQ(text.storedAt, (QList<qsizetype> {0, 1, 2}));
    EXPECT_EQ(text.ratioOfFrameByAlignmentArray(), ratiosBefore);
    EXPECT_EQ(text.xPixelArray(), (QList<float> {0, 0, 0}));
    EXPECT_EQ(text.angleArray(), (QList<float> {1, 1, 1}));
}

TEST(KQOverlayPlacement, refusesCanvasesFramesAndScalesWithoutPositiveSize)
{
    // Ordered comparisons with NaN are false, so a check such as w <= 0 would miss it, and
    // infinity passes as a positive width. Both need a check of their own.
    const double nan = std::nan("");
    const double inf = INFINITY;
    const struct
    {
        const char *what;
        QRectF frame;
        QRectF ratio;
        KQLayoutContext context;
    } cases[] = {
        {"zero canvas", {10, 10, 100, 50}, {0, 0, 0.1, 0.1}, canvas(0, 0)},
        {"zero canvas height", {10, 10, 100, 50}, {0, 0, 0.1, 0.1}, canvas(1000, 0)},
        {"negative canvas", {10, 10, 100, 50}, {0, 0, 0.1, 0.1}, canvas(-1000, 600)},
        {"canvas of no number", {10, 10, 100, 50}, {0, 0, 0.1, 0.1}, canvas(nan, 600)},
        {"endless canvas", {10, 10, 100, 50}, {0, 0, 0.1, 0.1}, canvas(inf, 600)},
        {"zero scale", {10, 10, 100, 50}, {0, 0, 0.1, 0.1}, canvas(1000, 600, 0)},
        {"negative scale", {10, 10, 100, 50}, {0, 0, 0.1, 0.1}, canvas(1000, 600, -1)},
        {"zero frame", {0, 0, 0, 0}, {0, 0, 0.1, 0.1}, canvas(1000, 600)},
        {"zero frame width", {10, 10, 0, 50}, {0, 0, 0.1, 0.1}, canvas(1000, 600)},
        {"zero ratio height", {10, 10, 100, 50}, {0, 0, 0.1, 0}, canvas(1000, 600)},
        {"ratio of no number", {10, 10, 100, 50}, {nan, 0, 0.1, 0.1}, canvas(1000, 600)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto overlay = overlayAt(c.frame);
        overlay->setRatioOfFrameByAlignment(c.ratio);
        overlay->setWmAlignment(KQAlignmentTopLeft);
        overlay->setXPixel(5);
        overlay->fillPhotoEntries(2);
        const Placement before = Placement::of(*overlay);

        KQLayoutContext snap = c.context;
        // A real position is requested, so that a refusal to snap comes from the canvas or the
        // frame and not from a missing choice.
        snap.watermarkAlignmenWay = KQAlignmentCenter;
        // Each operation either refuses and changes nothing, or leaves only finite numbers.
        const bool results[] = {
            overlay->updateFrameByAlignmentRatio(false, c.context),
            overlay->updateFrameByOffsetPixel(false, c.context),
            overlay->updateOffsetPixel(c.context),
            overlay->updateAlignmentAndRatio(c.context),
            overlay->updateFrameByAlignment(snap),
            overlay->updateOriginByUnionFrame({0, 0, 10, 10}, c.context),
        };
        const Placement after = Placement::of(*overlay);
        // The overlay has to be unchanged only if each call refused. Once one succeeds, the checks
        // for finite values below are what counts.
        if (std::find(std::begin(results), std::end(results), true) == std::end(results)) {
            EXPECT_EQ(after, before);
        }
        for (const QRectF &r : {after.frame, after.trackerFrame, after.ratio}) {
            for (const double v : {r.x(), r.y(), r.width(), r.height()})
                EXPECT_TRUE(std::isfinite(v)) << v;
        }
        EXPECT_TRUE(std::isfinite(after.xPixel) && std::isfinite(after.yPixel));
        // The plus sign joins the two lists into one; it does not add their elements.
        for (const float v : after.xs + after.ys)
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(KQOverlayPlacement, refusedCanvasesLeaveEveryOperationWithoutEffect)
{
    for (const KQLayoutContext &context : {canvas(0, 600), canvas(1000, -1), canvas(std::nan(""), 1)}) {
        const auto overlay = overlayAt({10, 10, 100, 50});
        overlay->setRatioOfFrameByAlignment({0, 0, 0.1, 0.1});
        overlay->fillPhotoEntries(1);
        const Placement before = Placement::of(*overlay);
        KQLayoutContext snap = context;
        snap.watermarkAlignmenWay = KQAlignmentCenter;
        EXPECT_FALSE(overlay->updateFrameByAlignmentRatio(false, context));
        EXPECT_FALSE(overlay->updateFrameByOffsetPixel(false, context));
        EXPECT_FALSE(overlay->updateAlignmentAndRatio(context));
        EXPECT_FALSE(overlay->updateOffsetPixel(context));
        EXPECT_FALSE(overlay->updateFrameByAlignment(snap));
        EXPECT_FALSE(overlay->updateOriginByUnionFrame({0, 0, 10, 10}, context));
        // A union rectangle of zero width would mean dividing by zero when the position inside it
        // is expressed as a fraction.
        EXPECT_FALSE(overlay->updateOriginRatio({0, 0, 0, 10}));
        EXPECT_EQ(Placement::of(*overlay), before);
    }
}

TEST(KQOverlayPlacement, anOffsetWithoutAnchorIsNotRescaled)
{
    const auto overlay = overlayAt({10, 10, 100, 50});
    // No anchor has been measured, so the 100 must stay as it is. Dividing by the scale would give
    // 200 after the first call and 400 after the second; calling twice shows up such drift.
    overlay->setXPixel(100);
    ASSERT_TRUE(overlay->updateOffsetPixel(canvas(1000, 600, 0.5)));
    ASSERT_TRUE(overlay->updateOffsetPixel(canvas(1000, 600, 0.5)));
    EXPECT_EQ(overlay->xPixel(), 100);
}

TEST(KQOverlayRotation, convertsToThePreviewAndBack)
{
    for (const double angle : {0.0, 0.3, pi / 2, pi, 4.0, -1.2}) {
        SCOPED_TRACE(angle);
        const auto overlay = overlayAt({100, 50, 200, 80});
        overlay->setAngle(angle);
        for (const QPointF p : {QPointF(0, 0), QPointF(123.4, -56.7), QPointF(200, 90)}) {
            const QPointF back = overlay->convertPoint(overlay->convertPointToPreview(p));
            EXPECT_NEAR(back.x(), p.x(), 1e-9);
            EXPECT_NEAR(back.y(), p.y(), 1e-9);
        }
    }
    const auto overlay = overlayAt({100, 50, 200, 80});
    overlay->setAngle(pi / 2);
    // A quarter turn clockwise on the y-down screen: the top left corner goes to the top right.
    const QPointF corner = overlay->convertPointToPreview({100, 50});
    EXPECT_NEAR(corner.x(), 240, 1e-9);
    EXPECT_NEAR(corner.y(), -10, 1e-9);
    // The bounding rectangle has its sides swapped around the same centre: 200 - 40 = 160 and 90 -
    // 100 = -10. A quarter turn either way gives the same one, so both conversions agree.
    expectRect(overlay->convertRectToPreview(overlay->frame()), {160, -10, 80, 200}, 1e-9);
    expectRect(overlay->convertRect(overlay->frame()), {160, -10, 80, 200}, 1e-9);
}

TEST(KQOverlayRotation, turnsTheFrameAboutAPointKeepingItsSize)
{
    const auto overlay = overlayAt({100, 0, 20, 10}); // centre (110, 5)
    overlay->setAngle(pi / 2);
    // The centre turns from (110, 5) to (100, 15), and the frame of 20 by 10 is laid around it
    // unturned, so it starts at (90, 10).
    overlay->updateFrameByCenterPoint({100, 5});
    // (10, 0) from the point turns to (0, 10).
    expectRect(overlay->frame(), {90, 10, 20, 10}, 1e-9);
    EXPECT_EQ(overlay->tracker().frame(), overlay->frame());
}

TEST(KQOverlayGroupMove, followsTheUnionRectangleWithoutTheTracker)
{
    const auto overlay = overlayAt({200, 150, 50, 20});
    // Unlike the overlay's own frame, so a move that carried the tracker along would be noticed.
    overlay->tracker().setFrame({1, 2, 3, 4});
    // The origin is kept as a fraction of the union rectangle: (200 - 100) / 400 and (150 - 100) /
    // 200 are both 0.25. In the new rectangle that is 0.25 * 800 = 200 and 0.25 * 400 = 100. The
    // size stays, and the anchor and pixel offset are measured anew.
    ASSERT_TRUE(overlay->updateOriginRatio({100, 100, 400, 200}));
    EXPECT_EQ(overlay->originRatio(), QSizeF(0.25, 0.25));
    ASSERT_TRUE(overlay->updateOriginByUnionFrame({0, 0, 800, 400}, canvas(1000, 600)));
    EXPECT_EQ(overlay->frame(), QRectF(200, 100, 50, 20));
    EXPECT_EQ(overlay->tracker().frame(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(overlay->wmAlignment(), KQAlignmentTopLeft);
    EXPECT_EQ(overlay->xPixel(), 200);
}

TEST(KQOverlayPhotoEntries, keepsOneEntryPerPhotoThroughEdits)
{
    const auto overlay = overlayAt({10, 10, 100, 50});
    overlay->setRatioOfFrameByAlignment({0.1, 0.2, 0.3, 0.4});
    overlay->setXPixel(7);
    overlay->setWmAlignment(KQAlignmentCenter);
    overlay->setAngle(0.5);
    KQLayoutContext context = canvas(1000, 1000);
    context.photoCount = 12;
    overlay->finishDecoding(context); // as a profile loaded with 12 photos in the list
    ASSERT_EQ(overlay->ratioOfFrameByAlignmentArray().size(), 12);
    for (const qsizetype size :
        {overlay->oldRatioOfFrameByAlignmentArray().size(), overlay->xPixelArray().size(),
            overlay->yPixelArray().size(), overlay->wmAlignmentArray().size(), overlay->angleArray().size()})
        EXPECT_EQ(size, 12);
    EXPECT_EQ(overlay->ratioOfFrameByAlignmentArray().count(QRectF(0.1, 0.2, 0.3, 0.4)), 12);
    EXPECT_EQ(overlay->frame().height(), 400); // placed on the canvas by ratio

    // This list is a copy, so the change takes effect only once it is set again.
    QList<float> xs = overlay->xPixelArray();
    xs[3] = 33;
    overlay->setXPixelArray(xs);
    overlay->insertPhotoEntry(0, 3); // a new photo starts with photo 3's layout
    EXPECT_EQ(overlay->xPixelArray().first(), 33);
    overlay->insertPhotoEntry(100, -1); // no photo to copy: the current values, at the end
    EXPECT_EQ(overlay->xPixelArray().last(), 7);
    // Photo 3, with its 33, went to index 4 when the entry was inserted in front. Moving entry 0
    // to 5 brings it back to 3, and removing 5 drops the duplicate, so one 33 is left among 12 + 2
    // - 1 = 13 entries.
    overlay->movePhotoEntry(0, 5);
    EXPECT_EQ(overlay->xPixelArray().at(5), 33);
    overlay->removePhotoEntry(5);
    overlay->removePhotoEntry(99);
    EXPECT_EQ(overlay->xPixelArray().count(33.0f), 1);
    EXPECT_EQ(overlay->angleArray().size(), 13);
    EXPECT_EQ(overlay->wmAlignmentArray().size(), 13);

    // Loading a photo's entries; one beyond the lists loads nothing.
    overlay->setXPixel(0);
    overlay->loadLayoutOfPhoto(3);
    EXPECT_EQ(overlay->xPixel(), 33);
    overlay->loadLayoutOfPhoto(13);
    EXPECT_EQ(overlay->xPixel(), 33);
}

TEST(KQOverlayCopy, sharesNoMutableStateWithTheOriginal)
{
    const auto original = overlayAt({10, 20, 30, 40});
    original->fillPhotoEntries(3);
    original->tracker().setFrame({10, 20, 30, 40});
    const Placement before = Placement::of(*original);
    // Kept separately, since Placement does not cover the shadow.
    const KQShadow shadowBefore = original->shadow();

    const KQOverlayPtr copy = original->clone();
    ASSERT_NE(copy, original);
    EXPECT_EQ(Placement::of(*copy), before);
    // The shadow, the tracker, the frame and the per-photo lists are each changed on the copy. Had
    // clone() shared one of them, the original would change with it.
    copy->shadow().setColor(Qt::red);
    copy->shadow().setBlur(20);
    copy->tracker().setFrame({0, 0, 1, 1});
    copy->setFrame({1, 1, 1, 1});
    QList<float> xs = copy->xPixelArray();
    xs[0] = 99;
    copy->setXPixelArray(xs);
    copy->updateAlignmentAndRatio(canvas(100, 100));
    copy->updateOffsetPixel(canvas(100, 100));

    EXPECT_EQ(Placement::of(*original), before);
    EXPECT_EQ(original->shadow(), shadowBefore);
}

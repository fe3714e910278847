/*
 * Checks the arithmetic that places a photo in the preview, with tables of worked cases. fit and
 * zoomed both return a placement: the document size, the canvas rectangle inside it and, for a
 * zoom, the scroll position. The other tests cover the limits of a pinch, the percent titles and
 * the mapping between photo pixels and overlay points; none of them needs a widget.
 */
#include "editor/KQPreviewGeometry.h"

#include <gtest/gtest.h>

namespace {

struct FitCase
{
    const char *what;
    QSizeF photo;
    QSizeF visible;
    // Left null when no canvas is expected.
    QRectF canvas;
};

// Rectangles compared to a hundredth of a point.
void expectNear(const QRectF &actual, const QRectF &expected)
{
    // The tables give rounded values such as 66.67 for two thirds of 100, so an exact comparison
    // would fail.
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

} // namespace

TEST(KQPreviewGeometry, fitsThePhotoByTheRulesOfFit)
{
    // The margin looks at the height alone: 3000 × 2000 fills the width but leaves 133 points of
    // height free, so it stays. 2000 × 1900 would be 800 high, so it becomes 760 high and 800
    // wide, at x = 100.
    const FitCase cases[] = {
        {"a small photo is shown at 100 %, centred", {300, 200}, {1000, 800}, {350, 300, 300, 200}},
        {"a large photo is fitted and left alone while 40 points stay free", {3000, 2000}, {1000, 800},
            {0, 66.67, 1000, 666.67}},
        {"a fitted height within 40 points of the area shrinks to the area − 40", {2000, 1900}, {1000, 800},
            {(1000 - 760 * 2000 / 1900.0) / 2, 20, 760 * 2000 / 1900.0, 760}},
        {"a portrait photo is fitted by its height and keeps the margin", {2000, 3000}, {1000, 800},
            {(1000 - 760 * 2 / 3.0) / 2, 20, 760 * 2 / 3.0, 760}},
        {"a photo as tall as the area is never enlarged but shrinks by the margin", {500, 800}, {1000, 800},
            {(1000 - 760 * 500 / 800.0) / 2, 20, 760 * 500 / 800.0, 760}},
        {"an unmeasured photo gets no canvas", {0, 0}, {1000, 800}, {}},
    };
    for (const FitCase &c : cases) {
        SCOPED_TRACE(c.what);
        const KQPreviewGeometry::Placement placement = KQPreviewGeometry::fit(c.photo, c.visible);
        EXPECT_EQ(placement.documentSize, c.visible);
        if (c.canvas.isNull())
            EXPECT_TRUE(placement.canvas.isEmpty());
        else
            expectNear(placement.canvas, c.canvas);
    }
}

TEST(KQPreviewGeometry, aFixedZoomGrowsTheDocumentOnlyWhereTheCanvasExceedsTheArea)
{
    struct Case
    {
        const char *what;
        double zoom;
        QSizeF document;
        QRectF canvas;
        QPointF scroll;
    };
    const Case cases[] = {
        {"200 % fits: the document is the area", 2.0, {1000, 800}, {200, 200, 600, 400}, {0, 0}},
        {"400 % is wider than the area only", 4.0, {1200, 800}, {0, 0, 1200, 800}, {100, 0}},
        {"25 % is centred", 0.25, {1000, 800}, {462.5, 375, 75, 50}, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // 300 × 200 at 400 % gives 1200 × 800; the 200 points of excess width are split evenly,
        // hence a scroll of 100.
        const QSizeF canvas = KQPreviewGeometry::zoomedCanvasSize({300, 200}, c.zoom);
        const KQPreviewGeometry::Placement placement = KQPreviewGeometry::zoomed(canvas, {1000, 800});
        EXPECT_EQ(placement.documentSize, c.document);
        expectNear(placement.canvas, c.canvas);
        EXPECT_EQ(placement.scrollPosition, c.scroll);
    }
    // Only the height exceeds the area here: the scroll is (2000 − 800) / 2 = 600, and the 600
    // wide canvas leaves the document at the area's width.
    const KQPreviewGeometry::Placement tall = KQPreviewGeometry::zoomed({600, 2000}, {1000, 800});
    EXPECT_EQ(tall.documentSize, QSizeF(1000, 2000));
    EXPECT_EQ(tall.scrollPosition, QPointF(0, 600));
}

TEST(KQPreviewGeometry, aPinchStopsAtFiveAndFourHundredPercentOfThePhotoWidth)
{
    struct Case
    {
        double magnification;
        double canvasWidth;
        double expected;
    };
    // The new width is canvasWidth × (1 + magnification), held between 150 and 12000 for a photo
    // 3000 wide.
    const Case cases[] = {
        {0.5, 1000, 1500}, // inside the range
        {-0.99, 300, 150}, // 3 would be 1 % of 3000: held at 5 %
        {2.0, 10000, 12000}, // 30000 would be 1000 %: held at 400 %
        {0, 150, 150}, // at the limit already
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.magnification);
        EXPECT_DOUBLE_EQ(KQPreviewGeometry::pinchedWidth(c.magnification, c.canvasWidth, 3000), c.expected);
    }
}

TEST(KQPreviewGeometry, zoomTitlesReadAndShowTruncatedPercentages)
{
    EXPECT_EQ(KQPreviewGeometry::titleOfZoom(1.379), "137%");
    EXPECT_EQ(KQPreviewGeometry::titleOfZoom(0.3333), "33%");
    EXPECT_EQ(KQPreviewGeometry::titleOfZoom(4.0), "400%");
    EXPECT_FLOAT_EQ(float(KQPreviewGeometry::zoomOfTitle("125%").value()), 1.25f);
    EXPECT_FALSE(KQPreviewGeometry::zoomOfTitle("Fit"));
    EXPECT_FALSE(KQPreviewGeometry::zoomOfTitle("%"));
    EXPECT_FALSE(KQPreviewGeometry::zoomOfTitle("-20%"));
    // Truncation makes this round trip delicate: 0.29 × 100 in double falls just below 29 and
    // would read 28%.
    for (int percent : KQPreviewGeometry::zoomPercentages())
        EXPECT_EQ(KQPreviewGeometry::titleOfZoom(
                      KQPreviewGeometry::zoomOfTitle(QString::number(percent) + "%").value()),
            QString::number(percent) + "%");
}

TEST(KQPreviewGeometry, photoPixelsMapToOverlaySpaceAndBack)
{
    const QRectF canvas(350, 300, 600, 400);
    const QPointF point = KQPreviewGeometry::photoToOverlay({150, 100}, canvas, 2.0);
    EXPECT_EQ(point, QPointF(650, 500));
    EXPECT_EQ(KQPreviewGeometry::overlayToPhoto(point, canvas, 2.0), QPointF(150, 100));
    // A ratio of 0 yields the zero point instead of a division by zero.
    EXPECT_EQ(KQPreviewGeometry::overlayToPhoto(point, canvas, 0), QPointF());
}

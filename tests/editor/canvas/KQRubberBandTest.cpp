#include "editor/KQRubberBand.h"

#include "editor/KQCascade.h"
#include "editor/KQPatternDrag.h"
#include "text/KQText.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

KQOverlayPtr watermarkAt(const QRectF &frame, double angle = 0)
{
    auto overlay = std::make_shared<KQOverlay>();
    overlay->setFrame(frame);
    overlay->setAngle(angle);
    return overlay;
}

std::shared_ptr<KQText> patternText()
{
    auto text = std::make_shared<KQText>();
    text->setTextType(1);
    text->setFrame({0, 0, 1000, 600});
    text->setTextSizeOfScript({100, 50});
    return text;
}

// The pattern origin is kept in single precision.
void expectNear(const QPointF &actual, const QPointF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
}

} // namespace

TEST(KQRubberBand, takesWhatItMeetsInListOrderButNeverAPattern)
{
    const KQOverlayPtr a = watermarkAt({100, 100, 50, 50});
    const KQOverlayPtr b = watermarkAt({300, 100, 50, 50});
    // Turned by 45°: a diamond about (465, 125), which misses the corners of its unturned frame.
    const KQOverlayPtr turned = watermarkAt({440, 100, 50, 50}, std::numbers::pi / 4);
    const KQOverlayPtr pattern = patternText();
    const QList<KQOverlayPtr> all {b, pattern, a, turned};

    // Dragged up and to the left: the band is the same rectangle.
    const QRectF band = KQRubberBand::band({320, 160}, {120, 40});
    EXPECT_EQ(band, QRectF(120, 40, 200, 120));
    EXPECT_EQ(KQRubberBand::select(band, all), (QList<KQOverlayPtr> {b, a}));
    EXPECT_TRUE(KQRubberBand::select({0, 0, 1000, 600}, {pattern}).isEmpty());
    EXPECT_EQ(KQRubberBand::select({460, 120, 5, 5}, all), QList<KQOverlayPtr> {turned});
    EXPECT_TRUE(KQRubberBand::select({441, 101, 3, 3}, all).isEmpty());
    EXPECT_TRUE(KQRubberBand::select({200, 20, 50, 30}, all).isEmpty());
    b->setHidden(true);
    EXPECT_EQ(KQRubberBand::select(band, all), QList<KQOverlayPtr> {a});
}

TEST(KQPatternDrag, shiftsTheGridInTilesAndHoldsItWithinOneTile)
{
    const std::shared_ptr<KQText> text = patternText();
    text->setScriptOrigin({0.25, 0});
    // 50 right and 10 down are half a tile across and a fifth down.
    expectNear(KQPatternDrag::draggedOrigin(*text, {100, 100}, {150, 110}), {0.75, 0.2});
    // Never past one tile either way.
    expectNear(KQPatternDrag::draggedOrigin(*text, {100, 100}, {400, -200}), {1, -1});
    // A tile of no size moves nothing on that axis.
    text->setTextSizeOfScript({0, 50});
    expectNear(KQPatternDrag::draggedOrigin(*text, {100, 100}, {150, 110}), {0.25, 0.2});
}

TEST(KQCascade, stepsTwoUnitsUntilTheNextWouldLeaveThePhoto)
{
    const QRectF canvas(0, 0, 100, 100);
    const QRectF made(10, 10, 84, 84);
    KQCascade cascade;
    EXPECT_EQ(cascade.place(made, canvas), made);
    EXPECT_EQ(cascade.place(made, canvas), made.translated(2, 2));
    EXPECT_EQ(cascade.place(made, canvas), made.translated(4, 4));
    EXPECT_EQ(cascade.place(made, canvas), made.translated(6, 6)); // right edge on the photo's: still in
    EXPECT_EQ(cascade.place(made, canvas), made); // 8 would pass it: back to the start
    EXPECT_EQ(cascade.place(made, canvas), made.translated(2, 2));
    cascade.reset();
    EXPECT_EQ(cascade.place(made, canvas), made);
}

// A block (a paste, a duplicate) moves as one: each step of the cascade
// checks every frame, and one that would leave the photo starts the whole
// block over.
TEST(KQCascade, movesABlockAsOneUntilAnyOfItWouldLeaveThePhoto)
{
    const QRectF canvas(0, 0, 100, 100);
    const QList<QRectF> block {QRectF(0, 0, 10, 10), QRectF(10, 80, 84, 14)};
    struct Step
    {
        QPointF offset;
        const char *why;
    };
    const QList<Step> steps {
        {{0, 0}, "the first lands where it was made"},
        {{2, 2}, "then 2 further"},
        {{4, 4}, "the wide frame's right edge at 98"},
        {{6, 6}, "edges on the photo's: still in"},
        {{0, 0}, "8 would take the wide frame out: the block starts over"},
        {{2, 2}, "and cascades again"},
    };
    KQCascade cascade;
    for (const Step &step : steps)
        EXPECT_EQ(cascade.placeBlock(block, canvas), step.offset) << step.why;

    // Nothing to place still takes a step; a lone frame follows the same rule.
    EXPECT_EQ(cascade.placeBlock({}, canvas), QPointF(4, 4));
    EXPECT_EQ(cascade.place(block[1], canvas), block[1].translated(6, 6));
    EXPECT_EQ(cascade.place(block[1], canvas), block[1]);
}

TEST(KQCascade, aCopyStartsOneStepAwayFromItsOriginal)
{
    const QRectF canvas(0, 0, 100, 100);
    const QRectF made(10, 10, 20, 20);
    KQCascade cascade;
    cascade.stepAwayFromOrigin();
    EXPECT_EQ(cascade.place(made, canvas), made.translated(2, 2));
    // Once under way the cascade goes on from where it is.
    cascade.stepAwayFromOrigin();
    EXPECT_EQ(cascade.place(made, canvas), made.translated(4, 4));
    // With no room left to step, the edge wins: the copy starts the cascade over.
    const QRectF atEdge(80, 80, 20, 20);
    EXPECT_EQ(cascade.place(atEdge, canvas), atEdge);
    cascade.reset();
    cascade.stepAwayFromOrigin();
    EXPECT_EQ(cascade.xOffset(), 2);
}

/*
 * Checks which overlay KQOverlayAtPoint picks for a point. One list, ordered front to back, is
 * probed at five points; a second list without the pattern shows that the pattern is what stops
 * the search.
 */
#include "editor/KQOverlayHitTest.h"

#include "text/KQText.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

KQOverlayPtr box(const QRectF &frame, double angle = 0)
{
    auto overlay = std::make_shared<KQOverlay>();
    overlay->setFrame(frame);
    overlay->setAngle(angle);
    return overlay;
}

KQOverlayPtr pattern()
{
    auto text = std::make_shared<KQText>();
    text->setTextType(1);
    return text;
}

} // namespace

TEST(KQOverlayAtPoint, takesTheFrontmostHitAndStopsAtTheFirstPattern)
{
    const QRectF canvas(100, 100, 400, 300);
    const KQOverlayPtr front = box({120, 120, 50, 50});
    // Its centre is (250, 210), so on screen it covers x 240 to 260 and y 160 to 260: (250, 170)
    // hits it, (210, 210) does not.
    const KQOverlayPtr turned = box({200, 200, 100, 20}, std::numbers::pi / 2); // stands upright on screen
    const KQOverlayPtr script = pattern();
    const KQOverlayPtr underPattern = box({450, 350, 100, 100}); // hangs out of the photo
    const QList<KQOverlayPtr> overlays {front, turned, script, underPattern};
    struct Case
    {
        const char *what;
        QPointF point;
        KQOverlayPtr expected;
    };
    const Case cases[] = {
        {"inside the front watermark", {130, 130}, front},
        {"inside a turned watermark as it stands on screen", {250, 170}, turned},
        {"beside a turned watermark, inside its unturned frame", {210, 210}, script},
        {"on the photo: the pattern hides what lies below", {470, 370}, script},
        {"off the photo: nothing, even over a watermark below the pattern", {520, 420}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KQOverlayAtPoint(overlays, c.point, canvas), c.expected);
    }
    // The same point as in the last case, now without a pattern: the search reaches the box,
    // although the point lies outside the canvas.
    EXPECT_EQ(KQOverlayAtPoint({front, underPattern}, {520, 420}, canvas), underPattern);
}

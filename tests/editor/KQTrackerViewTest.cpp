/*
 * Renders the tracker view into an image and samples single pixels to see which handles and
 * outlines it paints. The view needs a size before it is drawn, and what it shows comes from
 * setSelection and, for a lone pattern, setCanvasFrame.
 */
#include "editor/KQTrackerView.h"

#include "text/KQText.h"

#include <QImage>

#include <gtest/gtest.h>
#include <numbers>

namespace {

QImage drawn(KQTrackerView &view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    // DrawChildren without DrawWindowBackground keeps the widget from filling the image first, so
    // unpainted pixels stay black.
    view.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

bool isHandleGreen(const QImage &image, QPointF at)
{
    const QColor c = image.pixelColor(at.toPoint());
    return c.green() > 150 && c.red() < 120 && c.blue() < 120;
}

KQOverlayPtr watermark(const QRectF &frame, double angle)
{
    auto overlay = std::make_shared<KQOverlay>();
    overlay->setFrame(frame);
    overlay->setAngle(angle);
    return overlay;
}

} // namespace

TEST(KQTrackerView, drawsTheNineHandlesOfEachSelectedWatermarkTurnedWithIt)
{
    KQTrackerView view;
    view.resize(500, 400);
    const KQOverlayPtr upright = watermark({100, 100, 200, 50}, 0);
    // Turned about its centre (350, 270), it covers x 330 to 370 and y 220 to 320.
    const KQOverlayPtr turned = watermark({300, 250, 100, 40}, std::numbers::pi / 2);
    view.setSelection({upright, turned});
    const QImage image = drawn(view);
    // Relies on the nodes being numbered without gaps from the top left to the rotation handle.
    for (KQTrackerNode node = KQTrackerNodeTopLeft; node <= KQTrackerNodeRotation; ++node) {
        SCOPED_TRACE(node);
        EXPECT_TRUE(isHandleGreen(image, upright->tracker().positionOfNode(node)));
        // Node positions are in the unturned frame; the conversion gives the place on screen.
        EXPECT_TRUE(
            isHandleGreen(image, turned->convertPointToPreview(turned->tracker().positionOfNode(node))));
    }
    // Where the turned frame's corner would lie unturned there is no handle.
    EXPECT_FALSE(isHandleGreen(image, {300, 250}));
    EXPECT_EQ(view.tracker(), &upright->tracker());
}

TEST(KQTrackerView, aLonePatternTextGetsAYellowOutlineOfThePhotoAndNoHandles)
{
    KQTrackerView view;
    view.resize(500, 400);
    view.setCanvasFrame({50, 40, 400, 300});
    auto pattern = std::make_shared<KQText>();
    pattern->setTextType(1);
    pattern->setFrame({100, 100, 100, 100});
    view.setSelection({pattern});
    QImage image = drawn(view);
    // The antialiased 1-point line straddles two pixel rows.
    const QColor above = image.pixelColor(250, 39), below = image.pixelColor(250, 40);
    // Each row gets about half of the line's colour, so only their sum is dependable.
    EXPECT_GT(above.red() + below.red(), 200);
    EXPECT_GT(above.green() + below.green(), 200);
    EXPECT_LT(above.blue() + below.blue(), 40);
    EXPECT_FALSE(isHandleGreen(image, {100, 100}));

    // With a second member every one gets handles again.
    view.setSelection({pattern, watermark({300, 200, 50, 50}, 0)});
    image = drawn(view);
    EXPECT_TRUE(isHandleGreen(image, {100, 100}));
    EXPECT_TRUE(isHandleGreen(image, {300, 200}));
}

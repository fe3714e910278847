/*
 * Shows a window on a screen of scale 2, adds a text and a photo, and compares pixel sizes with
 * logical sizes. The scale has to travel from the window through the preview's layout context to
 * the text's image.
 */
#include "EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "core/KQOverlayManager.h"
#include "editor/KQCanvasView.h"
#include "editor/KQPreview.h"
#include "text/KQText.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Run with QT_SCALE_FACTOR=2 (its own ctest entry): the canvas and the texts
// are drawn at device resolution, and the layout knows the screen's scale.
TEST(HighDensityScreen, theCanvasAndItsTextsAreDrawnAtDeviceResolution)
{
    EditorTestSupport::resetSharedState();
    KQMainWindowController window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (window.devicePixelRatioF() != 2)
        GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    QTemporaryDir folder;
    // The text starts with a context that names no screen scale, so its sharp image below shows
    // that the scale reached it later.
    auto text = std::make_shared<KQText>(QStringLiteral("Crisp"),
        KQLayoutContext {.canvasFrame = {0, 0, 400, 300}, .photoRatioOfSize = 1}, QRectF(0, 0, 400, 300));
    KQOverlayManager::overlayManager().addOverlay(text);
    EditorTestSupport::importPhotos(
        window, {EditorTestSupport::writePhoto(folder.path(), "a.jpg", {1600, 1200})});

    KQPreview *preview = window.preview();
    EXPECT_EQ(preview->layoutContext().screenScaleFactor, 2);
    ASSERT_FALSE(text->textImage().isNull());
    EXPECT_DOUBLE_EQ(text->textImage().devicePixelRatio(), 2);
    // One pixel of tolerance covers rounding a fractional logical width to whole pixels.
    EXPECT_NEAR(text->textImage().width(), 2 * text->textImageRect().width(), 1);
    const QImage canvas = preview->canvasView()->grab().toImage();
    // The grabbed image counts device pixels while the widget's width is logical, hence the factor
    // 2.
    EXPECT_EQ(canvas.width(), 2 * preview->canvasView()->width());
    EditorTestSupport::resetSharedState();
}

/*
 * Checks moving and zooming the view by hand, first as bare arithmetic and then through events
 * sent to the preview of a real window. The fixture opens a 3000 × 2000 photo at 200 % so that the
 * view has room to scroll. The event tests read the scroll bars or a photo point, send the input
 * and read again. Event positions are in the preview's own coordinates, so a viewport point has
 * the current scroll added, and again after each scroll.
 */
#include "editor/KQHandPan.h"

#include "app/KQMainWindowController.h"
#include "core/KQOverlayManager.h"
#include "editor/KQPreview.h"
#include "editor/KQScrollView.h"
#include "tests/editor/EditorTestSupport.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class HandPanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = EditorTestSupport::openWindowWithPhoto(folder.path(), {3000, 2000});
        ASSERT_TRUE(window);
        window->zoomTo(2.0);
        preview()->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        EditorTestSupport::resetSharedState();
    }

    KQPreview *preview() const { return window->preview(); }
    QPoint scroll() const
    {
        return {preview()->scrollView()->horizontalScrollBar()->value(),
            preview()->scrollView()->verticalScrollBar()->value()};
    }
    // Where a document point is on the photo, in photo pixels.
    QPointF photoPointAt(QPointF inPreview) const
    {
        const QRectF canvas = preview()->canvasFrame();
        // One factor serves both axes, as the canvas keeps the photo's proportions: on a canvas
        // 6000 wide it is 0.5, so 600 from the left edge is photo pixel 300.
        return (inPreview - canvas.topLeft()) * (3000 / canvas.width());
    }
    // button is the one that changed and buttons those held afterwards, so a move passes NoButton
    // and a release leaves its button out of buttons.
    void send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint at)
    {
        QMouseEvent event(
            type, QPointF(at), preview()->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(preview(), &event);
    }

    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
};

} // namespace

TEST(KQHandPan, theGrabbedPointStaysUnderThePointer)
{
    KQHandPan pan;
    EXPECT_FALSE(pan.isActive());
    pan.begin({100, 100}, {500, 300});
    EXPECT_TRUE(pan.isActive());
    // The scroll moves against the pointer: 60 to the left gives 500 + 60, 30 down gives 300 - 30.
    EXPECT_EQ(pan.scrollPositionAt({40, 130}), QPoint(560, 270));
    pan.end();
    EXPECT_FALSE(pan.isActive());

    // Doubling the canvas about the pointer keeps the pointed photo point.
    EXPECT_EQ(
        KQScrollPositionKeeping({200, 100}, {0, 0}, {0, 0, 1000, 500}, {0, 0, 2000, 1000}), QPoint(200, 100));
    // The pointer is at viewport 0 with the view scrolled by 300, which is 200 into a canvas
    // starting at 100. Doubled that is 400, plus the canvas's 100, so the scroll becomes 500.
    EXPECT_EQ(
        KQScrollPositionKeeping({0, 0}, {300, 0}, {100, 0, 1000, 500}, {100, 0, 2000, 1000}), QPoint(500, 0));
}

TEST_F(HandPanTest, spaceAndADragOrTheMiddleButtonMoveTheViewAndLeaveTheWatermarksWhereTheyAre)
{
    ASSERT_EQ(KQOverlayManager::overlayManager().overlayCount(), 0);
    window->menus().newText->trigger();
    ASSERT_EQ(KQOverlayManager::overlayManager().overlayCount(), 1);
    const KQOverlayPtr text = KQOverlayManager::overlayManager().overlayAtIndex(0);
    preview()->setFocus();
    const QRectF placed = text->frame();
    // Grab the text itself: by hand, the view moves and the text does not.
    const QPoint grabbed = placed.center().toPoint();
    const QPoint before = scroll();

    QTest::keyPress(preview(), Qt::Key_Space);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grabbed);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grabbed + QPoint(-120, -80));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grabbed + QPoint(-120, -80));
    QTest::keyRelease(preview(), Qt::Key_Space);
    EXPECT_EQ(scroll(), before + QPoint(120, 80));
    EXPECT_EQ(text->frame(), placed);

    // The first drag moved the view, so the current scroll is read again. Dragging right and down
    // takes (50, 40) off the scroll: 120 - 50 = 70 and 80 - 40 = 40.
    const QPoint middle = QPoint(600, 400) + scroll();
    send(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, middle);
    send(QEvent::MouseMove, Qt::NoButton, Qt::MiddleButton, middle + QPoint(50, 40));
    send(QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, middle + QPoint(50, 40));
    EXPECT_EQ(scroll(), before + QPoint(70, 40));
    EXPECT_EQ(text->frame(), placed);
}

TEST_F(HandPanTest, ctrlAndTheWheelOrAPinchZoomAboutThePointer)
{
    const QPoint inViewport(300, 200);
    QPointF atPointer = QPointF(inViewport + scroll());
    const QPointF photoPoint = photoPointAt(atPointer);
    QWheelEvent wheel(atPointer, preview()->mapToGlobal(atPointer), {}, {0, 120}, Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview(), &wheel);
    EXPECT_GT(preview()->effectiveZoom(), 2.0);
    // The zoom changed the scroll, so the same viewport spot is now another preview point. Scroll
    // bars hold whole numbers, hence the tolerance.
    atPointer = QPointF(inViewport + scroll());
    EXPECT_NEAR(photoPointAt(atPointer).x(), photoPoint.x(), 2);
    EXPECT_NEAR(photoPointAt(atPointer).y(), photoPoint.y(), 2);

    // A negative value zooms out. The result is compared with the photo point from before the
    // wheel, so the drift of both zooms has to fit in the 2 pixels.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, atPointer,
        atPointer, preview()->mapToGlobal(atPointer), -0.3, {}, 0);
    QApplication::sendEvent(preview(), &pinch);
    atPointer = QPointF(inViewport + scroll());
    EXPECT_NEAR(photoPointAt(atPointer).x(), photoPoint.x(), 2);
    EXPECT_NEAR(photoPointAt(atPointer).y(), photoPoint.y(), 2);
}

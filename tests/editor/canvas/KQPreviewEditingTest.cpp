// The canvas driven by QTest mouse and key events, in the main window.

#include "app/KQMainMenus.h"
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "editor/KQCanvasGesture.h"
#include "editor/KQPreview.h"
#include "editor/KQTrackerView.h"
#include "editor/layers/KQLayerList.h"
#include "editor/layers/KQLayerToggles.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/strip/KQPhotoStrip.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQThumbnailGrid.h"
#include "platform/ui/KQThumbnailModel.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/PostedNotifications.h"
#include "text/KQText.h"

#include <QAction>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>
#include <numbers>

using namespace EditorTestSupport;

namespace {

// Each test gets its own main window with one 600 × 400 photo shown at 100 %. Settings,
// watermarks, undo history and the position unit live in shared objects that outlast a test, so
// SetUp and TearDown bring them to a known state.
class PreviewEditing : public testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        // Set before the window is built. The edge test relies on snapping to the photo; with
        // snapping to objects off, other watermarks do not pull on a drag.
        KQSettings::shared().setValue(KQSettingKeys::WatermarkAutoSnapToPhoto, true);
        KQSettings::shared().setValue(KQSettingKeys::WatermarkAutoSnapToObjects, false);
        KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, true);
        window = std::make_unique<KQMainWindowController>();
        window->resize(1024, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        importPhotos(*window, {writePhoto(folder.path(), "photo.jpg", QSize(600, 400))});
        canvas = preview()->canvasFrame();
        ASSERT_EQ(canvas.size(), QSizeF(600, 400)); // 100 %: a canvas unit is a photo pixel
    }
    void TearDown() override
    {
        window.reset();
        resetSharedState();
        // The arrow key test switches to pixels, while the percentage test asserts this unit at
        // its start.
        KQDataManager::dataManager().setPUnit(KQPositionUnitPercentage);
    }

    KQPreview *preview() const { return window->preview(); }

    // A watermark at frame (relative to the photo's top left) on top, selected.
    KQOverlayPtr addWatermark(const QRectF &frame, double angle = 0)
    {
        auto overlay = std::make_shared<KQOverlay>();
        // Tests give frames from the photo's corner, but an overlay's frame is in preview
        // coordinates, hence the shift by the canvas origin.
        overlay->setFrame(frame.translated(canvas.topLeft()));
        overlay->setAngle(angle);
        preview()->addNewOverlay(overlay);
        // New watermarks can be set off from each other by a running offset; clearing it keeps one
        // call from affecting the next.
        preview()->gesture().cascade().reset();
        return overlay;
    }

    // A press at from, moves in steps of about 4 points, a release at to.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseMove(preview(), from.toPoint());
        QTest::mousePress(preview(), Qt::LeftButton, modifiers, from.toPoint());
        // A drag by (100, 100) is 141 long and makes 35 moves; a very short one still makes one.
        // The last move lands on the end point itself, so the release adds no movement. The moves
        // carry no modifiers, only the press and the release do.
        const int steps = std::max(1, int(QLineF(from, to).length() / 4));
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(preview(), (from + (to - from) * i / steps).toPoint());
        QTest::mouseRelease(preview(), Qt::LeftButton, modifiers, to.toPoint());
    }

    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
    // In preview coordinates, and only good until the layout changes: tests that wait for the
    // layer list or switch photos read it again.
    QRectF canvas;
};

} // namespace

TEST_F(PreviewEditing, aWatermarkDraggedNearThePhotosLeftEdgeSnapsOntoItWithAGuideLine)
{
    // The steps are written out instead of using drag(), because the snap and the guide line have
    // to be seen between the last move and the release.
    const KQOverlayPtr mark = addWatermark({100, 50, 100, 40});
    const QPointF grab = canvas.topLeft() + QPointF(150, 70);
    QTest::mouseMove(preview(), grab.toPoint());
    QTest::mousePress(preview(), Qt::LeftButton, {}, grab.toPoint());
    // Counting down by 4 from 146, the last move is at 58, which is 92 left of the grab:
    // unsnapped, the left edge would be 100 - 92 = 8 from the photo's.
    for (int x = 146; x >= 56; x -= 4)
        QTest::mouseMove(preview(), (canvas.topLeft() + QPointF(x, 70)).toPoint());
    // The left edge is now 6 from the photo's: pulled onto it, the line drawn.
    EXPECT_DOUBLE_EQ(mark->frame().left(), canvas.left());
    ASSERT_FALSE(preview()->trackerView()->alignmentLines().isEmpty());
    EXPECT_EQ(preview()->trackerView()->alignmentLines().first().x1(), canvas.left());
    EXPECT_TRUE(KQDataManager::dataManager().isDragging());
    QTest::mouseRelease(preview(), Qt::LeftButton, {}, (canvas.topLeft() + QPointF(56, 70)).toPoint());
    EXPECT_TRUE(preview()->trackerView()->alignmentLines().isEmpty());
    EXPECT_FALSE(KQDataManager::dataManager().isDragging());
    // Stored for the photo: flush with the left edge, 50 pixels down.
    EXPECT_EQ(mark->wmAlignmentArray().first(), KQAlignmentTopLeft);
    // The offsets count from the stored corner in photo pixels, so the snap has to leave a true 0
    // here and not a small rest.
    EXPECT_FLOAT_EQ(mark->xPixelArray().first(), 0);
    EXPECT_FLOAT_EQ(mark->yPixelArray().first(), 50);
}

TEST_F(PreviewEditing, aWatermarkLockedInTheLayerListCannotBeDraggedUntilUnlocked)
{
    KQLayerList *layers = window->layerList();
    // The list reaches its full width only after a while, and the canvas must not be measured
    // before that.
    ASSERT_TRUE(QTest::qWaitFor([layers] { return layers->width() == 240; })) << "the layer list opens";
    // The canvas makes room for the list.
    QTest::qWait(50);
    canvas = preview()->canvasFrame();
    const KQOverlayPtr mark = addWatermark({100, 50, 100, 40});
    QListWidget *rows = layers->rows();
    ASSERT_EQ(rows->count(), 1);
    // The lock's place is worked out from the row at each click, and the same click turns the lock
    // on and off again.
    const auto clickLock = [rows] {
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
            KQLayerToggles::toggleRect(rows->visualItemRect(rows->item(0)), KQLayerToggles::Lock).center());
    };
    clickLock();
    ASSERT_TRUE(mark->isLocked());
    EXPECT_TRUE(rows->item(0)->data(KQLayerToggles::LockedRole).toBool());
    const QRectF frame = mark->frame();

    // Neither a move nor a corner handle changes it.
    drag(canvas.topLeft() + QPointF(150, 70), canvas.topLeft() + QPointF(250, 170));
    EXPECT_EQ(mark->frame(), frame);
    // (200, 90) is the bottom right corner of the watermark, so this drag would resize it if it
    // were not locked.
    drag(canvas.topLeft() + QPointF(200, 90), canvas.topLeft() + QPointF(260, 140));
    EXPECT_EQ(mark->frame(), frame);

    clickLock();
    EXPECT_FALSE(mark->isLocked());
    // The same drag that did nothing before. It goes 100 to the right, and the check leaves 10 of
    // slack.
    drag(canvas.topLeft() + QPointF(150, 70), canvas.topLeft() + QPointF(250, 170));
    EXPECT_GT(mark->frame().left(), frame.left() + 90);
}

TEST_F(PreviewEditing, aCornerDraggedAtThirtyDegreesGrowsTheWatermarkAboutTheOppositeCorner)
{
    const KQOverlayPtr mark = addWatermark({200, 150, 120, 60}, std::numbers::pi / 6);
    // Kept in preview coordinates, where the turned watermark is seen; frame() alone is the
    // unturned rectangle.
    const QPointF fixedCorner = mark->convertPointToPreview(mark->frame().topLeft());
    const QPointF handle = mark->convertPointToPreview(mark->frame().bottomRight());
    QTest::mouseMove(preview(), handle.toPoint());
    // At 30° the bottom-right handle points almost straight down.
    EXPECT_EQ(preview()->cursor().shape(), Qt::SizeVerCursor);
    // Outwards along the turned diagonal by about 40 points.
    const QPointF outwards = (handle - fixedCorner) / QLineF(fixedCorner, handle).length() * 40;
    // The diagonal of 120 × 60 is about 134, so 40 more makes the width about 120 × 174 / 134 =
    // 156. Asking for over 150 allows for whole-pixel pointer positions.
    drag(handle, handle + outwards);
    EXPECT_GT(mark->frame().width(), 150);
    EXPECT_NEAR(mark->frame().width() / mark->frame().height(), 2.0, 1e-9);
    const QPointF corner = mark->convertPointToPreview(mark->frame().topLeft());
    EXPECT_NEAR(corner.x(), fixedCorner.x(), 1e-6);
    EXPECT_NEAR(corner.y(), fixedCorner.y(), 1e-6);
    EXPECT_NEAR(mark->angle(), std::numbers::pi / 6, 1e-6); // per-photo angles are single precision
}

TEST_F(PreviewEditing, aRubberBandTakesThreeWatermarksThatThenMoveAsOneBlock)
{
    const KQOverlayPtr a = addWatermark({100, 100, 60, 30});
    const KQOverlayPtr b = addWatermark({200, 150, 60, 30});
    const KQOverlayPtr c = addWatermark({300, 200, 60, 30});
    const KQOverlayPtr outside = addWatermark({450, 320, 60, 30});
    // Adding a watermark selects it, so a click on bare photo clears the selection first.
    // Otherwise the one outside the band would still be selected.
    QTest::mouseClick(preview(), Qt::LeftButton, {}, (canvas.topLeft() + QPointF(20, 380)).toPoint());
    ASSERT_TRUE(preview()->editingOverlaysArray().isEmpty());
    // The band covers 90 to 370 across and 90 to 240 down: all of a, b and c, which reach to (360,
    // 230), and nothing of the one at (450, 320).
    drag(canvas.topLeft() + QPointF(90, 90), canvas.topLeft() + QPointF(370, 240));
    EXPECT_EQ(preview()->editingOverlaysArray().size(), 3);
    for (const KQOverlayPtr &mark : {a, b, c})
        EXPECT_TRUE(preview()->editingOverlaysArray().contains(mark));
    const QRectF before[] = {a->frame(), b->frame(), c->frame(), outside->frame()};
    drag(canvas.topLeft() + QPointF(230, 165), canvas.topLeft() + QPointF(270, 185));
    const KQOverlayPtr moved[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(moved[i]->frame().x() - before[i].x(), 40, 1e-4);
        EXPECT_NEAR(moved[i]->frame().y() - before[i].y(), 20, 1e-4);
    }
    EXPECT_EQ(outside->frame(), before[3]);
}

TEST_F(PreviewEditing, aDragIsOneUndoStepThatRestoresTheEntriesExactly)
{
    const KQOverlayPtr mark = addWatermark({100, 100, 60, 30});
    const QRectF frame = mark->frame();
    const QList<float> xs = mark->xPixelArray(), ys = mark->yPixelArray();
    const QList<QRectF> ratios = mark->ratioOfFrameByAlignmentArray();
    drag(frame.center(), frame.center() + QPointF(120, 90));
    // Without a real move, the undo checks below would pass on their own.
    ASSERT_NE(mark->frame(), frame);
    const QRectF moved = mark->frame();
    EXPECT_EQ(window->menus().undo->text(), "Undo Move");
    // One undo has to cover the whole drag; with a step for each mouse move it would take back
    // only the last of them.
    window->menus().undo->trigger();
    // Compared exactly: undo has to put the old values back, while the redo below is allowed a
    // rounding error.
    EXPECT_EQ(mark->frame(), frame);
    EXPECT_EQ(mark->xPixelArray(), xs);
    EXPECT_EQ(mark->yPixelArray(), ys);
    EXPECT_EQ(mark->ratioOfFrameByAlignmentArray(), ratios);
    window->menus().undo->trigger(); // the new watermark itself
    EXPECT_EQ(KQOverlayManager::overlayManager().overlayCount(), 0);
    // The first redo brings the watermark back, the second moves it. The checks read the move
    // through mark, so redo has to return the same object and not a copy.
    window->menus().redo->trigger();
    window->menus().redo->trigger();
    EXPECT_NEAR(mark->frame().x(), moved.x(), 1e-3);
    EXPECT_NEAR(mark->frame().y(), moved.y(), 1e-3);
}

TEST_F(PreviewEditing, arrowKeysNudgeByPhotoPixelsAsOneUndoStepPerBurst)
{
    KQDataManager::dataManager().setPUnit(KQPositionUnitPixel);
    const KQOverlayPtr mark = addWatermark({100, 100, 60, 30});
    PostedNotifications posted({KQNotification::ChangeWatermarkPostion});
    QUndoStack &stack = KQEditHistory::editHistory().undoStack();
    // Adding the watermark is a step of its own, so later counts are compared with this and not
    // with 0.
    const int steps = stack.count();
    preview()->setFocus();
    const QRectF before = mark->frame();
    const float x = mark->xPixelArray().first(), y = mark->yPixelArray().first();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(preview(), Qt::Key_Right);
    QTest::keyClick(preview(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(mark->frame(), before.translated(3, 10));
    EXPECT_FLOAT_EQ(mark->xPixelArray().first(), x + 3);
    EXPECT_FLOAT_EQ(mark->yPixelArray().first(), y + 10);
    EXPECT_EQ(stack.count(), steps + 1);
    // Any other key ends the burst, and lets the inspector refresh like every key.
    QTest::keyClick(preview(), Qt::Key_A);
    // Three times Right, then Shift and Down as two keys, then A: 3 + 2 + 1.
    EXPECT_EQ(posted.takeAll().size(), 6); // Shift included
    // Starts a new burst, so it takes two undos to get back: one for this press, one for the four
    // arrow presses before.
    QTest::keyClick(preview(), Qt::Key_Left);
    EXPECT_EQ(stack.count(), steps + 2);
    window->menus().undo->trigger();
    window->menus().undo->trigger();
    EXPECT_EQ(mark->frame(), before);
    EXPECT_FLOAT_EQ(mark->xPixelArray().first(), x);
}

TEST_F(PreviewEditing, inThePercentageUnitArrowKeysStepAQuarterPercentUpToAHundred)
{
    ASSERT_EQ(KQDataManager::dataManager().pUnit(), KQPositionUnitPercentage);
    const KQOverlayPtr mark = addWatermark({100, 100, 60, 30}); // nearest the left middle
    const KQAlignment anchor = mark->wmAlignment();
    QUndoStack &stack = KQEditHistory::editHistory().undoStack();
    const int steps = stack.count();
    const QRectF before = mark->frame();
    preview()->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(preview(), Qt::Key_Right);
    QTest::keyClick(preview(), Qt::Key_Down, Qt::ShiftModifier);
    // A step is 0.25 % of the photo's side, ten times that with Shift: 3 × 1.5 = 4.5 across and
    // 2.5 % of 400 = 10 down.
    EXPECT_NEAR(mark->frame().x() - before.x(), 3 * 0.0025 * 600, 1e-6);
    EXPECT_NEAR(mark->frame().y() - before.y(), 0.025 * 400, 1e-6);
    EXPECT_EQ(stack.count(), steps + 1);

    // Held at 100 % from the anchor, however often the key is pressed.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(preview(), Qt::Key_Right, Qt::ShiftModifier);
    // Forty steps of 2.5 % would add 600 to the 104.5 reached so far; the offset stops at 600, the
    // photo's full width. Though now far from it, the watermark keeps its anchor.
    EXPECT_NEAR(mark->frame().x(), canvas.x() + 600, 1e-6);
    EXPECT_EQ(mark->wmAlignment(), anchor);
    // One undo takes back all 44 arrow presses, as no other key came between them to end the
    // burst.
    window->menus().undo->trigger();
    EXPECT_EQ(mark->frame(), before);
}

TEST_F(PreviewEditing, newTextFromTheMenuThenDeleteAndBackspaceRemoveTheSelection)
{
    window->menus().newText->trigger();
    window->menus().newText->trigger();
    ASSERT_EQ(KQOverlayManager::overlayManager().overlayCount(), 2);
    const KQOverlayPtr second = KQOverlayManager::overlayManager().overlayAtIndex(0);
    const KQOverlayPtr first = KQOverlayManager::overlayManager().overlayAtIndex(1);
    EXPECT_TRUE(dynamic_cast<KQText *>(second.get()));
    EXPECT_EQ(second->frame().topLeft() - first->frame().topLeft(), QPointF(2, 2));
    EXPECT_EQ(preview()->editingOverlaysArray(), QList<KQOverlayPtr> {second});
    preview()->setFocus();
    QTest::keyClick(preview(), Qt::Key_Delete);
    EXPECT_EQ(KQOverlayManager::overlayManager().overlays(), QList<KQOverlayPtr> {first});
    preview()->selectOverlay(first);
    QTest::keyClick(preview(), Qt::Key_Backspace);
    EXPECT_EQ(KQOverlayManager::overlayManager().overlayCount(), 0);
    // With the last watermark gone the cascade's offset is back at 0, so the shift between new
    // texts does not carry on from the deleted ones.
    EXPECT_EQ(preview()->gesture().cascade().xOffset(), 0);
}

TEST_F(PreviewEditing, theRotationHandleShowsTheRotateCursor)
{
    const KQOverlayPtr mark = addWatermark({200, 150, 120, 60});
    const QPointF handle = mark->tracker().positionOfNode(KQTrackerNodeRotation);
    QTest::mouseMove(preview(), handle.toPoint());
    // Qt reports this shape for a cursor made from a picture, so the check shows that a drawn
    // cursor is set, not which one.
    EXPECT_EQ(preview()->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseMove(preview(), (mark->frame().center()).toPoint());
    EXPECT_EQ(preview()->cursor().shape(), Qt::OpenHandCursor);
    QTest::mouseMove(preview(), mark->frame().topLeft().toPoint());
    EXPECT_EQ(preview()->cursor().shape(), Qt::SizeFDiagCursor);
}

TEST_F(PreviewEditing, aDragOnThisPhotoOnlyAdjustsItAndTheStripMarksIt)
{
    importPhotos(*window, {writePhoto(folder.path(), "second.jpg", QSize(600, 400))});
    window->photoStrip()->selectPhoto(0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview()->shownIndex() == 0; }));
    canvas = preview()->canvasFrame();
    const KQOverlayPtr mark = addWatermark({100, 50, 100, 40});
    const auto badgesOf = [this](int row) {
        const QAbstractItemModel *model = window->photoStrip()->grid()->model();
        return model->data(model->index(row, 0), KQThumbnailModel::BadgesRole)
            .value<QList<KQThumbnailBadge>>();
    };
    ASSERT_TRUE(badgesOf(0).isEmpty());

    QAction *thisPhoto = nullptr, *allPhotos = nullptr;
    for (QAction *action : window->findChild<QToolBar *>()->actions()) {
        if (action->text() == "This Photo")
            thisPhoto = action;
        if (action->text() == "All Photos")
            allPhotos = action;
    }
    ASSERT_TRUE(thisPhoto && allPhotos);
    thisPhoto->trigger();
    drag(canvas.topLeft() + QPointF(150, 70), canvas.topLeft() + QPointF(300, 200));
    EXPECT_TRUE(mark->isAdjustedOnPhoto(0));
    EXPECT_FALSE(mark->isAdjustedOnPhoto(1));
    EXPECT_EQ(badgesOf(0).size(), 1);
    EXPECT_TRUE(badgesOf(1).isEmpty());
    EXPECT_TRUE(window->photoStrip()
                    ->grid()
                    ->model()
                    ->index(0, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains("this photo only"));

    // Back on all photos the shared layout is where it was; undo of the drag
    // takes the badge away.
    allPhotos->trigger();
    // Had the drag changed the shared layout, this would be about 100 + 150 = 250.
    EXPECT_DOUBLE_EQ(mark->baseEntry().xPixel, 100);
    // A single undo has to reach the drag, so switching between this photo and all photos must not
    // be a step of its own.
    KQEditHistory::editHistory().undo();
    EXPECT_FALSE(mark->isAdjustedOnPhoto(0));
    EXPECT_TRUE(badgesOf(0).isEmpty());
}

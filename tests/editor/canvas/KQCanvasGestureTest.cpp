/*
 * Plays mouse input into a KQCanvasGesture and checks what becomes of the watermarks: frames,
 * angles, selection, per-photo entries, notifications and reported edits. A hover finds the handle
 * under the pointer, a press settles the selection, drags change the watermarks and the release
 * ends the step. Each test has its own managers and gesture. The gesture fetches the layout
 * context through a function, so a change a test makes to context counts from the next fetch on.
 */
#include "editor/KQCanvasGesture.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "tests/support/PostedNotifications.h"
#include "text/KQText.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

void expectNear(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-4);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-4);
}

// A 1000 × 600 canvas showing photo 1 of three at half size, and a gesture
// over a layout of its own.
class CanvasGesture : public testing::Test
{
protected:
    void SetUp() override
    {
        // The settings object is shared by the whole process, so both switches are set before each
        // test and do not depend on what ran earlier.
        KQSettings::shared().setValue(KQSettingKeys::WatermarkAutoSnapToPhoto, true);
        KQSettings::shared().setValue(KQSettingKeys::WatermarkAutoSnapToObjects, false);
        context.canvasFrame = QRectF(0, 0, 1000, 600);
        context.photoRatioOfSize = 0.5;
        context.photoCount = 3;
        context.selectedPhoto = 1;
    }

    // The alignment and pixel offset are derived from the frame and context before the per-photo
    // entries are filled for the three photos. Inserting at the end puts a new watermark below the
    // earlier ones, since index 0 is on top.
    KQOverlayPtr add(const QRectF &frame, double angle = 0)
    {
        auto overlay = std::make_shared<KQOverlay>();
        overlay->setFrame(frame);
        overlay->setAngle(angle);
        overlay->updateAlignmentAndRatio(context);
        overlay->updateOffsetPixel(context);
        overlay->fillPhotoEntries(3);
        overlays.insertOverlay(overlay, overlays.overlayCount());
        return overlay;
    }

    std::shared_ptr<KQText> addPattern()
    {
        auto text = std::make_shared<KQText>();
        text->setTextType(1);
        text->setFrame(context.canvasFrame);
        text->setTextSizeOfScript({100, 50});
        text->fillPhotoEntries(3);
        overlays.insertOverlay(text, overlays.overlayCount());
        return text;
    }

    // Press at from, drag in steps of at most 5 to to, release.
    void dragFromTo(QPointF from, QPointF to, int steps = 8)
    {
        // The hover settles which handle the press will take hold of, so it has to come before the
        // press.
        gesture.hover(from, false);
        gesture.press(from, false, 1);
        // Counted from the start point, so rounding does not build up and the last step lands on
        // the end point.
        for (int i = 1; i <= steps; ++i)
            gesture.drag(from + (to - from) * i / steps, false);
        gesture.release();
    }

    KQLayoutContext context;
    KQOverlayManager overlays;
    KQDataManager data;
    // Must stay below overlays and data: members are built in order of declaration, and this
    // initialiser uses both.
    KQCanvasGesture gesture {overlays, data, [this] { return context; }};
};

} // namespace

TEST_F(CanvasGesture, clickSelectsTheTopmostAndShiftClickAddsWithoutToggling)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    const KQOverlayPtr b = add({500, 300, 100, 100});
    gesture.press({150, 150}, false, 1);
    gesture.release();
    EXPECT_EQ(gesture.selection(), QList<KQOverlayPtr> {a});
    gesture.press({550, 350}, true, 1);
    gesture.release();
    gesture.press({150, 150}, true, 1);
    gesture.release();
    // The Shift-click on a, already selected, leaves it selected. The outer parentheses keep the
    // macro from splitting the list at its comma.
    EXPECT_EQ(gesture.selection(), (QList<KQOverlayPtr> {a, b}));
    // A click on empty canvas deselects.
    gesture.press({900, 50}, false, 1);
    gesture.release();
    EXPECT_TRUE(gesture.selection().isEmpty());
}

TEST_F(CanvasGesture, theHoverFindsHandlesBeforeBodiesAndTurnedHandlesUnderThePointer)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    const KQOverlayPtr b = add({150, 160, 200, 100}, pi / 2); // turned: its box is 100 wide, 200 high
    const KQOverlayPtr tiny = add({600, 100, 4, 20});
    // Turned about (250, 210), b covers x 200 to 300 and y 110 to 310 on screen. Its top middle at
    // (250, 160) goes to (300, 210), only 10 below a's corner handle at (300, 200).
    gesture.setSelection({a, b, tiny});
    // Inside both bodies: the open hand, led by the topmost.
    EXPECT_EQ(gesture.hover({220, 160}, false), KQCursorShape::OpenHand);
    EXPECT_EQ(gesture.draggingNode(), KQTrackerNodeNone);
    EXPECT_EQ(gesture.guideOverlay(), a);
    // a's bottom-right corner lies inside b's body: the handle wins.
    EXPECT_EQ(gesture.hover({300, 200}, false), KQCursorShape::SizeFDiag);
    EXPECT_EQ(gesture.draggingNode(), KQTrackerNodeBottomRight);
    // b's top middle, turned a quarter, sits on the right of its box and shows the left-right arrow.
    EXPECT_EQ(gesture.hover(b->convertPointToPreview({250, 160}), false), KQCursorShape::SizeHorizontal);
    EXPECT_EQ(gesture.guideOverlay(), b);
    EXPECT_EQ(gesture.draggingNode(), KQTrackerNodeTopMiddle);
    // On a watermark 4 wide the squares of nodes 0 and 1 overlap: the lower number wins.
    gesture.hover({601.5, 100}, false);
    // Node 1 at x = 602 is nearer to the pointer than node 0 at x = 600, so nearness does not
    // decide.
    EXPECT_EQ(gesture.draggingNode(), KQTrackerNodeTopLeft);
    // With Shift held the arrow shows and the handle is not looked for.
    EXPECT_EQ(gesture.hover({300, 200}, true), KQCursorShape::Arrow);
}

TEST_F(CanvasGesture, aPatternIsSelectedOnlyByADoubleClickAndNeverByABand)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    const std::shared_ptr<KQText> pattern = addPattern();
    gesture.press({150, 150}, false, 1);
    gesture.release();
    // A single click on the pattern deselects; Shift-click on it does nothing.
    gesture.press({700, 400}, true, 1);
    EXPECT_EQ(gesture.selection(), QList<KQOverlayPtr> {a});
    gesture.release();
    gesture.press({700, 400}, false, 1);
    EXPECT_TRUE(gesture.selection().isEmpty());
    gesture.release();
    gesture.press({700, 400}, false, 2);
    EXPECT_EQ(gesture.selection(), QList<KQOverlayPtr> {pattern});
    EXPECT_TRUE(gesture.isContainScriptObject());
    gesture.release();
    // A click outside the photo deselects; a band from there over everything
    // takes the watermark only.
    gesture.press({1010, 610}, false, 1);
    EXPECT_TRUE(gesture.selection().isEmpty());
    gesture.drag({10, 50}, false);
    EXPECT_TRUE(gesture.isMultipleChoice());
    // The band runs up and to the left, from (1010, 610) to (10, 50); the rectangle is normalised
    // to its top-left corner with a positive size.
    EXPECT_EQ(gesture.boundsRect(), QRectF(10, 50, 1000, 560));
    gesture.release();
    EXPECT_EQ(gesture.selection(), QList<KQOverlayPtr> {a});
}

TEST_F(CanvasGesture, draggingASelectedPatternShiftsItsGridAndRecordsItPerPhoto)
{
    const std::shared_ptr<KQText> pattern = addPattern();
    // A double-click first: dragFromTo presses with a click count of 1, which would not select the
    // pattern.
    gesture.press({500, 300}, false, 2);
    gesture.release();
    dragFromTo({500, 300}, {550, 310}, 5);
    // The origin counts in grid cells of 100 × 50: a drag by (50, 10) gives 50 / 100 = 0.5 and 10
    // / 50 = 0.2. The frame still spans the whole photo.
    EXPECT_NEAR(pattern->scriptOrigin().x(), 0.5, 1e-6);
    EXPECT_NEAR(pattern->scriptOrigin().y(), 0.2, 1e-6);
    EXPECT_EQ(pattern->frame(), context.canvasFrame);
    for (const QPointF &origin : pattern->scriptOriginArray())
        EXPECT_NEAR(origin.x(), 0.5, 1e-6);
}

TEST_F(CanvasGesture, aMoveSnapsToThePhotoEdgeAndHoldsUntilThePointerPullsItLoose)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    // The pointer holds a 50 below its top edge, so the top would be at the pointer's y − 50 if
    // nothing snapped.
    gesture.press({150, 150}, false, 1);
    gesture.drag({150, 145}, false); // top at 95
    gesture.drag({150, 57}, false); // top at 7: snaps onto 0
    EXPECT_DOUBLE_EQ(a->frame().y(), 0);
    ASSERT_FALSE(gesture.alignmentLines().isEmpty());
    EXPECT_EQ(gesture.alignmentLines().first(), (KQLine {0, 0, 1000, 0}));
    gesture.drag({150, 55}, false); // the pointer still within the range: held
    EXPECT_DOUBLE_EQ(a->frame().y(), 0);
    gesture.drag({150, 70}, false); // 20 below where it snapped: loose
    // 70 − 50 = 20: once loose, the frame is back where the pointer's full travel puts it, so the
    // snap costs no distance.
    EXPECT_NEAR(a->frame().y(), 20, 1e-4);
    EXPECT_TRUE(gesture.alignmentLines().isEmpty());
    gesture.release();
    EXPECT_TRUE(gesture.alignmentLines().isEmpty());
    EXPECT_FALSE(data.isDragging());
}

TEST_F(CanvasGesture, withShiftHeldADragMovesNothing)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    gesture.press({150, 150}, false, 1);
    gesture.drag({250, 250}, true);
    gesture.release();
    EXPECT_EQ(a->frame(), QRectF(100, 100, 200, 100));
}

TEST_F(CanvasGesture, theSelectionMovesAsOneBlockLedByTheWatermarkUnderThePointer)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    const KQOverlayPtr b = add({400, 300, 100, 100});
    gesture.setSelection({a, b});
    dragFromTo({450, 350}, {480, 370}, 3);
    expectNear(a->frame(), {130, 120, 200, 100});
    expectNear(b->frame(), {430, 320, 100, 100});
    // Every photo's entry of both follows: the union's alignment binds them.
    EXPECT_EQ(a->wmAlignmentArray(), b->wmAlignmentArray());
    for (float x : b->xPixelArray())
        EXPECT_FLOAT_EQ(x, b->xPixel());
}

TEST_F(CanvasGesture, resizingFromAHandleKeepsTheAspectAndShowsGuideLinesWithoutSnapping)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    gesture.setSelection({a});
    // The bottom-right handle dragged to 0.3 from the photo's right edge.
    dragFromTo({300, 200}, {999.7, 200}, 1);
    // The pointer moves 699.7 sideways and not at all down; the height follows from the width,
    // 899.7 / 2 = 449.85.
    EXPECT_NEAR(a->frame().width(), 899.7, 1e-3);
    EXPECT_NEAR(a->frame().height(), 449.85, 1e-3);
    gesture.hover({1000, 549.85}, false);
    EXPECT_EQ(gesture.draggingNode(), KQTrackerNodeBottomRight);
    // The press is 0.3 to the right of the frame's corner. The drag adds the pointer's 0.1 of
    // travel to the edge, 999.7 + 0.1 = 999.8, rather than moving the edge to the pointer.
    gesture.press({1000, 549.85}, false, 1);
    gesture.drag({1000.1, 549.85}, false);
    EXPECT_TRUE(gesture.alignmentLines().contains(KQLine(1000, 0, 1000, 600)));
    EXPECT_NEAR(a->frame().right(), 999.8, 1e-3); // shown, not pulled
}

TEST_F(CanvasGesture, rotatingSnapsToFortyFiveDegreesAndTurnsTheOthersByTheSameAmount)
{
    const KQOverlayPtr a = add({400, 250, 200, 100}); // centre (500, 300)
    const KQOverlayPtr b = add({100, 100, 50, 50}, 0.2);
    gesture.setSelection({a, b});
    // 16 above the top edge, on the rotation handle, and 66 from the centre, the radius used
    // below.
    gesture.hover({500, 234}, false);
    ASSERT_EQ(gesture.draggingNode(), KQTrackerNodeRotation);
    EXPECT_EQ(gesture.guideOverlay(), a);
    gesture.press({500, 234}, false, 1);
    // The pointer turned 0.75 rad clockwise about the centre: within 0.1 of 45°.
    const double turn = 0.75;
    // y grows downwards, so sin for x and −cos for y give a clockwise turn from straight up.
    gesture.drag(QPointF(500 + 66 * std::sin(turn), 300 - 66 * std::cos(turn)), false);
    EXPECT_DOUBLE_EQ(a->angle(), pi / 4);
    // b gets the snapped amount, 45° on top of its 0.2 rad, and is not snapped itself.
    EXPECT_NEAR(b->angle(), 0.2 + pi / 4, 1e-9);
    EXPECT_TRUE(gesture.isRotate());
    gesture.release();
    EXPECT_FALSE(gesture.isRotate());
    for (float angle : a->angleArray())
        EXPECT_FLOAT_EQ(angle, float(pi / 4));
}

TEST_F(CanvasGesture, newWatermarksCascadeAndDeletingTheLastResetsTheCascade)
{
    QList<QPointF> origins;
    for (int i = 0; i < 3; ++i) {
        auto text = std::make_shared<KQOverlay>();
        text->setFrame({100, 100, 200, 50});
        // These watermarks skip add() and start from equal frames, so the shift by 2 each, the
        // selection and the three photo entries checked below all come from addNewOverlay.
        gesture.addNewOverlay(text);
        origins << text->frame().topLeft();
        EXPECT_EQ(gesture.selection(), QList<KQOverlayPtr> {text});
        EXPECT_EQ(text->xPixelArray().size(), 3);
    }
    EXPECT_EQ(origins, (QList<QPointF> {{100, 100}, {102, 102}, {104, 104}}));
    EXPECT_EQ(overlays.overlayAtIndex(0), gesture.selection().first()); // on top
    gesture.selectAll();
    EXPECT_EQ(gesture.deleteSelection().size(), 3);
    EXPECT_EQ(overlays.overlayCount(), 0);
    EXPECT_EQ(gesture.cascade().xOffset(), 0);
}

TEST_F(CanvasGesture, inThisPhotoModeAMoveChangesOnlyTheShownPhotosEntry)
{
    // The edit then goes to the entry of context.selectedPhoto, which is 1.
    context.batchControlOverlay = false;
    const KQOverlayPtr a = add({100, 100, 200, 100});
    const QList<float> before = a->xPixelArray();
    gesture.setSelection({a});
    dragFromTo({150, 150}, {190, 150}, 2);
    EXPECT_FLOAT_EQ(a->xPixelArray()[0], before[0]);
    EXPECT_FLOAT_EQ(a->xPixelArray()[1], before[1] + 80); // 40 canvas units at half size
    EXPECT_FLOAT_EQ(a->xPixelArray()[2], before[2]);
}

TEST_F(CanvasGesture, nudgingMovesByPhotoPixelsInEitherUnit)
{
    for (KQPositionUnit unit : {KQPositionUnitPercentage, KQPositionUnitPixel}) {
        SCOPED_TRACE(unit);
        context.pUnit = unit;
        overlays.removeAllOverlay();
        const KQOverlayPtr a = add({100, 100, 200, 100});
        const double x = a->xPixel(), ratioX = a->ratioOfFrameByAlignment().x();
        gesture.setSelection({a});
        EXPECT_TRUE(gesture.nudge(10, 0));
        // 10 − 1 = 9 photo pixels are 4.5 canvas units at half size, hence the 4.5 / 1000 of the
        // canvas width below.
        EXPECT_TRUE(gesture.nudge(-1, 0));
        EXPECT_NEAR(a->xPixel(), x + 9, 1e-4);
        EXPECT_NEAR(a->ratioOfFrameByAlignment().x(), ratioX + 4.5 / 1000, 1e-7);
        EXPECT_NEAR(a->xPixelArray()[2], x + 9, 1e-3);
    }
    gesture.setSelection({});
    EXPECT_FALSE(gesture.nudge(1, 0));
}

TEST_F(CanvasGesture, eachStepPostsItsNotifications)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    // Created after add(), so that only what the gesture posts is compared.
    PostedNotifications posted({KQNotification::OverlaysChanged, KQNotification::UpdateOverlayListViewUI,
        KQNotification::UpdateWaterAlignment, KQNotification::UpdateOffset,
        KQNotification::UpdateRotateAngle});
    gesture.press({150, 150}, false, 1);
    // The press posts these five in this order, and the release posts them again.
    const QStringList selection {KQNotification::OverlaysChanged, KQNotification::UpdateRotateAngle,
        KQNotification::UpdateWaterAlignment, KQNotification::UpdateOffset,
        KQNotification::UpdateOverlayListViewUI};
    EXPECT_EQ(posted.takeAll(), selection);
    gesture.drag({160, 150}, false);
    EXPECT_EQ(posted.takeAll(),
        (QStringList {KQNotification::UpdateWaterAlignment, KQNotification::UpdateOffset,
            KQNotification::OverlaysChanged}));
    gesture.release();
    EXPECT_EQ(posted.takeAll(), selection);
    gesture.deleteSelection();
    EXPECT_EQ(posted.takeAll(),
        (QStringList {KQNotification::UpdateOverlayListViewUI, KQNotification::OverlaysChanged}));
}

TEST_F(CanvasGesture, aFinishedDragIsReportedOnceWithTheWatermarksAsTheyWere)
{
    const KQOverlayPtr a = add({100, 100, 200, 100});
    QList<KQCanvasEdit> edits;
    gesture.onEdit = [&](const KQCanvasEdit &edit) { edits << edit; };
    dragFromTo({150, 150}, {250, 250}, 10);
    // Ten drag steps make one edit, not ten; the ASSERT guards the indexing below.
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].kind, KQCanvasEdit::Kind::Move);
    EXPECT_EQ(edits[0].overlays, QList<KQOverlayPtr> {a});
    // before holds copies: a itself has moved by now, while the copy keeps the starting frame.
    EXPECT_EQ(edits[0].before.first()->frame(), QRectF(100, 100, 200, 100));
    // A click without a drag is no edit.
    gesture.press({250, 250}, false, 1);
    gesture.release();
    EXPECT_EQ(edits.size(), 1);
}

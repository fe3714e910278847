/*
 * Pushes layout edits onto an undo history and checks that undo and redo restore the layout
 * exactly. A test takes a fingerprint of the fixture's layout, pushes an operation, and compares
 * later fingerprints with the saved ones after stepping back and forth. Text can't show whether
 * the same objects came back, so some tests also compare the list of shared pointers. Per-photo
 * entries get their own checks, because they have to follow their photos when the batch is
 * reordered, shrunk or extended.
 */
#include "OperationsFixture.h"
#include "core/KQMovePhoto.h"
#include "core/KQOverlayManager.h"
#include "editor/operations/KQAddOverlays.h"
#include "editor/operations/KQDeleteOverlays.h"
#include "editor/operations/KQOverlayState.h"
#include "editor/operations/KQPlaceOverlays.h"
#include "editor/operations/KQRebuildList.h"
#include "editor/operations/KQRemovePhotos.h"
#include "editor/operations/KQReorderPhoto.h"
#include "pictures/KQGroup.h"

#include <functional>

namespace {

using Operations = OperationsFixture;

TEST(Operations, deleteUndoAndRedoGiveBackTheIdenticalLayout)
{
    Operations f;
    const QString before = f.fingerprint();
    f.history.push(new KQDeleteOverlays(f.layout, {f.text}));
    EXPECT_EQ(f.history.undoStack().undoText(), "Delete Text");
    f.history.push(new KQDeleteOverlays(f.layout, {f.picture, f.watermark}));
    EXPECT_EQ(f.history.undoStack().undoText(), "Delete Watermarks");
    EXPECT_EQ(f.overlays.overlayCount(), 0);
    const QString deleted = f.fingerprint();

    // Filled by the history's restored signal, so it holds the selection reported by the latest
    // undo or redo.
    QList<KQOverlayPtr> selected;
    QObject::connect(
        &f.history, &KQEditHistory::restored, [&](const QList<KQOverlayPtr> &s) { selected = s; });
    f.history.undo();
    EXPECT_EQ(selected.size(), 2);
    f.history.undo();
    EXPECT_EQ(f.fingerprint(), before);
    // Compares pointers, not contents: undo has to put the same objects back in the same order,
    // since other holders, such as the fixture's members, still point to them.
    EXPECT_EQ(f.overlays.overlays(), (QList<KQOverlayPtr> {f.picture, f.text, f.watermark}));
    f.history.redo();
    f.history.redo();
    EXPECT_EQ(f.fingerprint(), deleted);
    // The first undo left two overlays in this list, so it can only be empty if a later step
    // reported an empty selection.
    EXPECT_TRUE(selected.isEmpty());
}

TEST(Operations, addPutsNewWatermarksInFrontAndPatternsAtTheBack)
{
    Operations f;
    const QString before = f.fingerprint();
    auto pattern
        = std::make_shared<KQText>(QStringLiteral("Draft"), f.layout.context(), QRectF(0, 0, 600, 400));
    pattern->setTextType(1);
    // The batch has three photos, and an overlay carries one entry for each of them.
    pattern->fillPhotoEntries(3);
    auto sticker = std::make_shared<KQImage>();
    sticker->fillPhotoEntries(3);
    f.history.push(new KQAddOverlays(f.layout, {sticker, pattern}));
    // Index 0 is the front. The sticker and the pattern are pushed together in one operation, yet
    // they end up at opposite ends of the list.
    EXPECT_EQ(
        f.overlays.overlays(), (QList<KQOverlayPtr> {sticker, f.picture, f.text, f.watermark, pattern}));
    EXPECT_EQ(f.history.undoStack().undoText(), "Add Watermarks");
    f.history.undo();
    EXPECT_EQ(f.fingerprint(), before);
}

// One drag is many steps of one gesture: one undo step, back to before the drag.
TEST(Operations, theStepsOfOneGestureMergeIntoOneUndoStep)
{
    Operations f;
    const QList<KQOverlayPtr> selection {f.picture};
    const QString before = f.fingerprint();
    // Captured once, before the first step. Every step passes this same start with a newer end
    // state, so whichever steps are merged, undo leads back to the frame at (40, 30).
    const auto start = KQOverlayState::capture(selection, f.layout.photos());
    const int gesture = f.history.newGestureId();
    for (int step = 1; step <= 3; ++step) {
        // The layout is changed first and the operation pushed afterwards with the state already
        // reached. Three steps of (10, 5) take the frame from (40, 30) to (70, 45).
        f.picture->setFrame(f.picture->frame().translated(10, 5));
        f.picture->updateAlignmentAndRatio(f.layout.context());
        f.picture->updateOffsetPixel(f.layout.context());
        f.history.push(new KQPlaceOverlays(f.layout, KQPlaceOverlays::Move, selection, start,
            KQOverlayState::capture(selection, f.layout.photos()), gesture));
    }
    const QString moved = f.fingerprint();
    EXPECT_EQ(f.history.undoStack().count(), 1);
    EXPECT_EQ(f.history.undoStack().undoText(), "Move");

    // Another gesture, or another verb, is an undo step of its own.
    const auto now = KQOverlayState::capture(selection, f.layout.photos());
    // The start and end states are equal here, but the step still counts. The gesture id is the
    // drag's own, so only the different verb keeps the two from merging.
    f.history.push(new KQPlaceOverlays(f.layout, KQPlaceOverlays::Rotate, selection, now, now, gesture));
    f.history.push(
        new KQPlaceOverlays(f.layout, KQPlaceOverlays::Move, selection, now, now, f.history.newGestureId()));
    EXPECT_EQ(f.history.undoStack().count(), 3);

    // The two undos take back the steps that changed nothing, which leaves the drag's result; the
    // third undo takes back all three drag steps at once.
    f.history.undo();
    f.history.undo();
    EXPECT_EQ(f.fingerprint(), moved);
    f.history.undo();
    EXPECT_EQ(f.fingerprint(), before);
    f.history.redo();
    EXPECT_EQ(f.fingerprint(), moved);
}

// In "this photo" the core writes only the shown photo's entries; undo puts
// back exactly those, whichever photo is shown when it runs.
TEST(Operations, aThisPhotoEditIsUndoneOnItsPhotoOnly)
{
    Operations f;
    // Switches from editing the whole batch to editing the shown photo. The settings are shared by
    // the process, so the fixture's destructor turns this on again for the next test.
    KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, false);
    f.photos.setSelectedPhoto(1);
    const QList<KQOverlayPtr> selection {f.picture};
    const QList<QRectF> ratiosBefore = f.picture->ratioOfFrameByAlignmentArray();
    const auto start = KQOverlayState::capture(selection, f.layout.photos());
    f.picture->setFrame(QRectF(400, 250, 90, 60));
    f.picture->updateAlignmentAndRatio(f.layout.context());
    f.history.push(new KQPlaceOverlays(f.layout, KQPlaceOverlays::Move, selection, start,
        KQOverlayState::capture(selection, f.layout.photos())));
    const QList<QRectF> ratiosMoved = f.picture->ratioOfFrameByAlignmentArray();
    // Stops the test if the edit didn't reach photo 1, because the undo checks below would then
    // pass without proving anything.
    ASSERT_NE(ratiosMoved[1], ratiosBefore[1]);
    EXPECT_EQ(ratiosMoved[0], ratiosBefore[0]);
    EXPECT_EQ(ratiosMoved[2], ratiosBefore[2]);

    // Shows another photo before undoing. An undo that wrote to the photo shown at that moment
    // would change entry 2 and leave entry 1 moved.
    f.photos.setSelectedPhoto(2);
    f.history.undo();
    EXPECT_EQ(f.picture->ratioOfFrameByAlignmentArray(), ratiosBefore);
    f.history.redo();
    EXPECT_EQ(f.picture->ratioOfFrameByAlignmentArray(), ratiosMoved);
}

// The operations that rebuild the list: undo gives back the identical
// layout, redo the one the core's rule made.
TEST(Operations, rebuildingTheListIsUndoneExactly)
{
    struct Case
    {
        const char *name;
        const char *undoText;
        // Builds the operation from a fixture passed in, because each case runs on a fresh layout
        // and an operation belongs to the layout it was made for.
        std::function<KQRebuildList *(Operations &)> make;
    };
    // The list starts as picture, text, watermark. A step of -1 moves towards index 0, the front,
    // so the text passes the picture; +1 moves the picture the other way.
    const Case cases[] = {
        {"bring forward", "Bring Forward",
            [](Operations &f) { return KQRebuildList::reorder(f.layout, -1, {f.text}); }},
        {"send backward", "Send Backward",
            [](Operations &f) { return KQRebuildList::reorder(f.layout, +1, {f.picture}); }},
        {"group", "Group",
            [](Operations &f) {
                return KQRebuildList::group(f.layout, {f.text, f.picture});
            }},
        {"ungroup", "Ungroup",
            [](Operations &f) {
                // Ungrouping needs a group to start from. It is made directly, outside the
                // history, so it is part of the starting layout and not an undo step.
                const KQGroupPtr group
                    = KQGroup::groupOverlays({f.text, f.picture}, f.overlays, f.layout.context());
                // With a rotated group, undo has to bring back the group's angle as well as its
                // membership.
                group->setAngle(30);
                return KQRebuildList::ungroup(f.layout, {group});
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Operations f;
        // Has to run before the fingerprint is taken, since the ungroup case changes the layout
        // while preparing it. The pointer is handed to the history by the push below.
        KQRebuildList *operation = c.make(f);
        const QString before = f.fingerprint();
        const QList<KQOverlayPtr> listBefore = f.overlays.overlays();
        f.history.push(operation);
        EXPECT_EQ(f.history.undoStack().undoText(), c.undoText);
        const QString after = f.fingerprint();
        // A rule that left the layout alone would make the undo checks below meaningless.
        ASSERT_NE(after, before);
        f.history.undo();
        EXPECT_EQ(f.fingerprint(), before);
        EXPECT_EQ(f.overlays.overlays(), listBefore);
        f.history.redo();
        EXPECT_EQ(f.fingerprint(), after);
    }
}

TEST(Operations, aRuleThatChangesNothingLeavesNoUndoStep)
{
    Operations f;
    f.history.push(KQRebuildList::reorder(f.layout, -1, {f.picture})); // already in front
    // A group needs more than one member, and in the next line the text is no group that could be
    // taken apart.
    f.history.push(KQRebuildList::group(f.layout, {f.text}));
    f.history.push(KQRebuildList::ungroup(f.layout, {f.text}));
    // The batch has photos 0 to 2, so index 7 matches none of them.
    f.history.push(new KQRemovePhotos(f.layout, {7}));
    f.history.push(new KQReorderPhoto(f.layout, 1, 1));
    EXPECT_EQ(f.history.undoStack().count(), 0);
}

TEST(Operations, removingAndReorderingPhotosIsUndoneWithTheirEntries)
{
    Operations f;
    const QString before = f.fingerprint();
    // Photo 2 is among those removed below, so undo has to bring back the selection along with the
    // photo.
    f.photos.setSelectedPhoto(2);
    f.history.push(new KQRemovePhotos(f.layout, {0, 2}));
    EXPECT_EQ(f.names(), QStringList {"p1"});
    // The remaining offset is 1, the entry p1 had before, although p1 is now at index 0.
    EXPECT_EQ(f.xOffsets(), QList<float> {1});
    f.history.undo();
    EXPECT_EQ(f.names(), (QStringList {"p0", "p1", "p2"}));
    EXPECT_EQ(f.fingerprint(), before);
    EXPECT_EQ(f.photos.selectedPhoto(), 2);
    // Photos store their own index, which has to match their position again after the removed ones
    // are put back.
    for (qint64 i = 0; i < f.photos.photoCount(); ++i)
        EXPECT_EQ(f.photos.photoAtIndex(i)->index(), i);

    // The target is a position in the list before the move, so 3 means behind the last photo: p0,
    // p1, p2 becomes p1, p2, p0.
    f.history.push(new KQReorderPhoto(f.layout, 0, 3));
    EXPECT_EQ(f.names(), (QStringList {"p1", "p2", "p0"}));
    EXPECT_EQ(f.xOffsets(), (QList<float> {1, 2, 0}));
    f.history.undo();
    EXPECT_EQ(f.names(), (QStringList {"p0", "p1", "p2"}));
    EXPECT_EQ(f.fingerprint(), before);
}

// Entries belong to photos: a deleted watermark comes back with the entry of
// each photo still there, whatever happened to the list meanwhile.
TEST(Operations, undoingADeleteGivesEachPhotoItsOwnEntry)
{
    struct Case
    {
        const char *name;
        // Changes the batch without going through the history, so the delete remains the step that
        // undo takes back.
        std::function<void(Operations &)> meanwhile;
        QList<float> expected;
    };
    const Case cases[] = {
        {"photo removed without undo",
            [](Operations &f) {
                f.data.removePhotoAtIndex(1);
                // Only overlays still in the list lose their entry here. The deleted watermark
                // isn't among them, so undo has to drop the entry of photo 1 itself and keep
                // offsets 0 and 2.
                for (const KQOverlayPtr &overlay : f.overlays.overlays())
                    overlay->removePhotoEntry(1);
            },
            {0, 2}},
        {"photos reordered", [](Operations &f) { KQMovePhoto(f.data, f.overlays, 2, 0); }, {2, 0, 1}},
        {"photo imported", [](Operations &f) { f.add(f.writePhoto("p3.png", Qt::blue), 3); },
            {0, 1, 2, 0}}, // the new photo gets the watermark's values of then (x offset 0)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Operations f;
        f.history.push(new KQDeleteOverlays(f.layout, {f.watermark}));
        c.meanwhile(f);
        f.history.undo();
        EXPECT_EQ(f.watermark->xPixelArray(), c.expected);
        // Each entry's angle is a tenth of its x offset, so offset 2 goes with angle 0.2. Checking
        // both shows that an entry moves as a whole.
        QList<float> angles;
        for (const float x : c.expected)
            angles << x / 10;
        EXPECT_EQ(f.watermark->angleArray(), angles);
    }
}

} // namespace

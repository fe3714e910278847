/*
 * Drives a real main window through its menus, keys, layer list, photo strip and sticker popover,
 * then reads the outcome from the shared photo and overlay managers, the selection and the canvas.
 * Most tests make an edit, undo it and sometimes redo it, checking that watermarks, per-photo
 * entries and menu titles follow. The managers and the edit history outlive a window, so the
 * fixture empties them after each test. A derived fixture also answers the question asked before
 * the batch is emptied, and the clipboard test needs no window, just two separate batches.
 */
#include "../../support/PostedNotifications.h"
#include "../EditorTestSupport.h"
#include "OperationsFixture.h"
#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "core/KQPhotoManager.h"
#include "editor/KQEditController.h"
#include "editor/KQOverlayClipboard.h"
#include "editor/KQOverlaysView.h"
#include "editor/KQPreview.h"
#include "editor/KQScrollView.h"
#include "editor/layers/KQLayerList.h"
#include "editor/layers/KQLayerToggles.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/stickers/KQStickerPopover.h"
#include "editor/strip/KQPhotoStrip.h"
#include "inspector/KQOpacityAngleSection.h"
#include "inspector/KQOverlaysViewController.h"
#include "platform/KQNotificationNames.h"
#include "platform/ui/KQAlert.h"
#include "platform/ui/KQThumbnailGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <numbers>

using namespace EditorTestSupport;

namespace {

// The window with one 800 × 600 photo shown and, when asked, texts on it.
class EditingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = openWindowWithPhoto(folder.path(), QSize(800, 600));
        ASSERT_TRUE(window);
        ASSERT_TRUE(edit()->hasPhoto());
    }
    void TearDown() override
    {
        // The window goes while the history and the managers it works with are still filled. They
        // are emptied afterwards, since both are shared and would carry photos and steps into the
        // next test.
        window.reset();
        KQEditHistory::editHistory().clear();
        resetSharedState();
    }

    KQPreview *preview() const { return window->preview(); }
    KQEditController *edit() const { return window->editController(); }
    KQOverlayManager &list() const { return KQOverlayManager::overlayManager(); }
    const KQMainMenus &menus() const { return window->menus(); }

    KQOverlayPtr addText(const QString &string)
    {
        // Adds the text behind the edit controller's back, so no undo step arises and a test's
        // first real edit is the first on the stack. The canvas and the layer list learn of it
        // through the reload and the notification. The new text is at index 0, in front of the
        // earlier ones.
        const KQLayoutContext context = edit()->layout().context();
        auto text = std::make_shared<KQText>(string, context, context.canvasFrame);
        text->fillPhotoEntries(context.photoCount);
        list().addOverlay(text);
        preview()->reloadOverlays();
        KQNotificationCenter::defaultCenter().post(KQNotification::OverlaysChanged);
        return text;
    }
    // The list as archive text, so that one string comparison covers the watermarks' archived
    // properties and their order.
    QString archive() const { return EditorTestSupport::archiveText(list().overlays()); }
    static QString stickerPath()
    {
        return QStringLiteral(OVELIN_RESOURCES_DIR "/Stickers/copyright-badge-dark.png");
    }
    // Three photos, the second shown, and a text whose per-photo x is 10, 20, 30.
    void showSecondOfThreeWithAText(KQOverlayPtr *text)
    {
        importPhotos(*window,
            {writePhoto(folder.path(), "b.jpg", QSize(800, 600)),
                writePhoto(folder.path(), "c.jpg", QSize(600, 800))});
        // A fatal check ends just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop as well. It also needs a void function, which is why the text comes back through a
        // pointer.
        ASSERT_EQ(KQDataManager::dataManager().photoCount(), 3);
        *text = addText("Kept");
        (*text)->setXPixelArray({10, 20, 30});
        // The preview follows the strip with a delay. Without the wait a test could remove or edit
        // the first photo instead of the second.
        window->photoStrip()->selectPhoto(1);
        ASSERT_TRUE(QTest::qWaitFor([this] { return preview()->shownIndex() == 1; }));
    }

    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
};

TEST_F(EditingWindow, deleteUndoAndRedoThroughTheEditMenu)
{
    addText("One");
    addText("Two");
    const QString before = archive();
    // addText() leaves no step, so there is nothing to undo yet.
    EXPECT_FALSE(menus().undo->isEnabled());
    menus().selectAll->trigger();
    ASSERT_EQ(edit()->selection().size(), 2);
    ASSERT_TRUE(menus().deleteWatermarks->isEnabled());
    menus().deleteWatermarks->trigger();
    EXPECT_EQ(list().overlayCount(), 0);
    EXPECT_TRUE(edit()->selection().isEmpty());
    EXPECT_EQ(menus().undo->text(), "Undo Delete Watermarks");
    // The deletion emptied the selection, and copying needs one.
    EXPECT_FALSE(menus().copy->isEnabled());

    // Shortcuts are delivered to the active window, so the key presses below would do nothing
    // before it is active.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(archive(), before);
    EXPECT_EQ(edit()->selection().size(), 2); // what came back is selected
    EXPECT_EQ(menus().redo->text(), "Redo Delete Watermarks");
    // The redo must remove both again under the same name, which shows that undo kept the step
    // instead of making a new one.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list().overlayCount(), 0);
    EXPECT_EQ(menus().undo->text(), "Undo Delete Watermarks");
}

TEST_F(EditingWindow, copyAndPasteThroughTheClipboardCascadeAndUndo)
{
    const KQOverlayPtr original = addText("Copied");
    edit()->select({original});
    menus().copy->trigger();
    ASSERT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(KQOverlayClipboard::MimeType));
    ASSERT_TRUE(menus().paste->isEnabled());
    menus().paste->trigger();
    menus().paste->trigger();
    ASSERT_EQ(list().overlayCount(), 3);
    EXPECT_EQ(menus().undo->text(), "Undo Paste Text");
    // Every paste goes on top, so the second is at index 0, the first at 1 and the original at 2.
    // Their offsets from the original are 10 and 20 pixels.
    const QRectF first = list().overlayAtIndex(1)->frame();
    const QRectF second = list().overlayAtIndex(0)->frame();
    // Each paste lands 10 screen pixels further right and down, on top, and is selected.
    EXPECT_NEAR(first.x() - original->frame().x(), 10, 0.01);
    EXPECT_NEAR(first.y() - original->frame().y(), 10, 0.01);
    EXPECT_NEAR(second.x() - first.x(), 10, 0.01);
    EXPECT_NEAR(second.y() - first.y(), 10, 0.01);
    EXPECT_EQ(edit()->selection(), QList<KQOverlayPtr> {list().overlayAtIndex(0)});
    // One entry, for the one photo in the batch.
    EXPECT_EQ(list().overlayAtIndex(0)->xPixelArray().size(), 1);

    // At another zoom a duplicate still lands 10 screen pixels away.
    window->zoomTo(0.5);
    // Read after the zoom, so that both frames compared below belong to the same scale.
    const QRectF source = list().overlayAtIndex(0)->frame();
    menus().duplicate->trigger();
    ASSERT_EQ(list().overlayCount(), 4);
    EXPECT_NEAR(list().overlayAtIndex(0)->frame().x() - source.x(), 10, 0.01);
    EXPECT_NEAR(list().overlayAtIndex(0)->frame().y() - source.y(), 10, 0.01);

    // Three undos for the duplicate and the two pastes. The comparison that follows is by pointer:
    // the original object must be left, not a copy equal to it.
    menus().undo->trigger();
    menus().undo->trigger();
    menus().undo->trigger();
    EXPECT_EQ(list().overlays(), QList<KQOverlayPtr> {original});
}

// Two processes share nothing but the clipboard's bytes: a layout copied out
// of one batch reads back into another with the same archive, and with one
// entry for each photo of the batch it lands in.
TEST(Clipboard, carriesALayoutBetweenTwoBatches)
{
    OperationsFixture from;
    // A picture of the user's own, never saved in a profile.
    from.picture->setFromFinder(true);
    from.picture->setOldPath(from.picture->imagePath());
    const QList<KQOverlayPtr> copied {from.picture, from.text};
    // The caller owns the data. On a real clipboard Qt would take it over, here the unique_ptr
    // frees it.
    std::unique_ptr<QMimeData> mimeData(KQOverlayClipboard::mimeDataFor(copied));
    ASSERT_TRUE(mimeData);

    OperationsFixture into;
    // Goes in at index 3 as the fourth photo, so the overlays pasted below need four entries each,
    // whatever number they were copied with.
    into.add(into.writePhoto("p3.png", Qt::blue), 3);
    const QList<KQOverlayPtr> pasted = KQOverlayClipboard::overlaysFrom(mimeData.get(),
        {.layout = into.layout.context(),
            .userDataFolder = {},
            .resourceFolder = {},
            .packageFolder = {},
            .tokenContext = {}});
    ASSERT_EQ(pasted.size(), 2);
    // The archives match although the numbers of entries in the two batches differ, so the entries
    // are checked separately.
    EXPECT_EQ(EditorTestSupport::archiveText(pasted), EditorTestSupport::archiveText(copied));
    for (const KQOverlayPtr &overlay : pasted)
        EXPECT_EQ(overlay->xPixelArray().size(), 4);

    // Anything else on the clipboard, or damaged bytes, pastes nothing.
    QMimeData other;
    other.setText("not watermarks");
    EXPECT_TRUE(KQOverlayClipboard::overlaysFrom(&other, {}).isEmpty());
    QMimeData damaged;
    // The format is the right one but the data stops after 40 bytes. The reader has to give an
    // empty list, not the part it could still make out.
    damaged.setData(KQOverlayClipboard::MimeType, mimeData->data(KQOverlayClipboard::MimeType).left(40));
    EXPECT_TRUE(KQOverlayClipboard::overlaysFrom(&damaged, {}).isEmpty());
}

TEST_F(EditingWindow, aStickerFitsIntoThreeTenthsOfTheCanvasCentred)
{
    edit()->addSticker(stickerPath(), false);
    ASSERT_EQ(list().overlayCount(), 1);
    const KQOverlayPtr sticker = list().overlayAtIndex(0);
    const QRectF canvas = preview()->canvasFrame();
    const QRectF frame = sticker->frame();
    // On a canvas of 800 by 600 the limits would be 240 by 180. Both sides must keep within them.
    EXPECT_LE(frame.width(), 0.3 * canvas.width() + 0.01);
    EXPECT_LE(frame.height(), 0.3 * canvas.height() + 0.01);
    // One side has to reach its limit, otherwise a tiny sticker would pass too. Which side it is
    // depends on the picture's proportions.
    EXPECT_TRUE(std::abs(frame.width() - 0.3 * canvas.width()) < 0.01
        || std::abs(frame.height() - 0.3 * canvas.height()) < 0.01);
    EXPECT_NEAR(frame.center().x(), canvas.center().x(), 0.01);
    EXPECT_NEAR(frame.center().y(), canvas.center().y(), 0.01);
    EXPECT_EQ(sticker->ratioOfFrameByAlignmentArray().size(), 1);
    EXPECT_EQ(edit()->selection(), QList<KQOverlayPtr> {sticker});
    EXPECT_EQ(menus().undo->text(), "Undo Add Sticker");
}

TEST_F(EditingWindow, stickersAndNewTextsShareOneCascade)
{
    menus().newText->trigger();
    // Kept to measure the third watermark against the first. Both are new texts of the same size,
    // so the distance between their corners is the cascade alone.
    const QPointF text = list().overlayAtIndex(0)->frame().topLeft();
    edit()->addSticker(stickerPath(), false);
    const QRectF canvas = preview()->canvasFrame();
    const QPointF sticker = list().overlayAtIndex(0)->frame().center();
    EXPECT_NEAR(sticker.x() - canvas.center().x(), 2, 0.01); // the second new watermark
    EXPECT_NEAR(sticker.y() - canvas.center().y(), 2, 0.01);
    menus().newText->trigger();
    // The sticker in between took the step of 2, so this text stands at 4. A count of its own for
    // texts would give 2.
    EXPECT_EQ(list().overlayAtIndex(0)->frame().topLeft() - text, QPointF(4, 4));
}

// From File… takes a vector logo, framed in the drawing's proportions and
// drawn on the canvas.
TEST_F(EditingWindow, aVectorLogoFromAFileIsAStickerOfItsProportions)
{
    // Hides the fixture's folder of the same name and removes the logo when the test ends.
    QTemporaryDir folder;
    const QString logo = folder.filePath("logo.svg");
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 30 10'><rect width='30' height='10' "
               "fill='#ff0000'/></svg>");
    file.close();
    // The second argument tells a file of the user's own from a sticker out of the resources, for
    // which the other tests pass false.
    edit()->addSticker(logo, true);
    ASSERT_EQ(list().overlayCount(), 1);
    const QRectF frame = list().overlayAtIndex(0)->frame();
    // Stops the test before the division below could be by zero. The drawing is 30 by 10, hence
    // the ratio of 3.
    ASSERT_GT(frame.height(), 0);
    EXPECT_NEAR(frame.width() / frame.height(), 3.0, 0.01);
    // Red at 80 % opacity over the transparent overlay layer.
    const QImage overlays = preview()->overlayView()->grab().toImage();
    // Saves the picture for looking at when the variable names a folder. The checks do not depend
    // on it.
    if (qEnvironmentVariableIsSet("OVELIN_SCREENSHOT_DIR"))
        overlays.save(qEnvironmentVariable("OVELIN_SCREENSHOT_DIR") + "/vector-sticker.png");
    // The frame is in the preview's coordinates and has to be mapped into the overlay view. The
    // grabbed image counts device pixels, so the point is also scaled by the pixel ratio.
    const QPoint centre = preview()->overlayView()->mapFrom(preview(), frame.center().toPoint());
    const QColor shown = overlays.pixelColor(centre * overlays.devicePixelRatio());
    EXPECT_GT(shown.red(), 150) << shown.name(QColor::HexArgb).toStdString();
    EXPECT_LT(shown.blue(), 60) << shown.name(QColor::HexArgb).toStdString();
}

TEST_F(EditingWindow, choosingAStickerAddsOneAndClearsTheGrid)
{
    KQStickerPopover *popover = window->stickerPopover();
    ASSERT_FALSE(popover->stickers().isEmpty());
    ASSERT_TRUE(menus().sticker->isEnabled());
    menus().sticker->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    popover->close(); // nothing chosen: nothing added
    EXPECT_EQ(list().overlayCount(), 0);

    // Two rounds with the same row: if the grid kept its selection, choosing row 0 again would
    // change nothing and the second sticker would not come.
    for (int round = 1; round <= 2; ++round) {
        menus().sticker->trigger();
        popover->grid()->selectRow(0);
        ASSERT_TRUE(QTest::qWaitFor([popover] { return !popover->isVisible(); }));
        EXPECT_EQ(list().overlayCount(), round);
        EXPECT_EQ(popover->grid()->selectedRow(), -1); // the same sticker can be chosen again
    }
}

TEST_F(EditingWindow, theLayerListFollowsTheCanvasAndMovesTheSelection)
{
    const KQOverlayPtr back = addText("Back");
    const KQOverlayPtr middle = addText("Middle");
    const KQOverlayPtr front = addText("Front");
    KQLayerList *layers = window->layerList();
    EXPECT_EQ(menus().showLayer->text(), "Hide Layer"); // shown since the photo came
    // The list slides open, so its width is waited for and not read at once.
    ASSERT_TRUE(QTest::qWaitFor([layers] { return layers->width() == 240; }));
    QListWidget *rows = layers->rows();
    ASSERT_EQ(rows->count(), 3);
    EXPECT_EQ(rows->item(0)->text(), "Front");
    EXPECT_EQ(rows->item(2)->text(), "Back");

    // The canvas selects: the list follows, with the controls for it.
    edit()->select({front});
    EXPECT_TRUE(rows->item(0)->isSelected());
    // The front watermark has nowhere further up to go, so the button and the menu item are both
    // off.
    EXPECT_FALSE(layers->upButton()->isEnabled());
    EXPECT_TRUE(layers->downButton()->isEnabled());
    EXPECT_FALSE(menus().bringForward->isEnabled());

    // The list selects: the canvas follows, told once, and does not bounce it back.
    PostedNotifications posted({KQNotification::OverlaysChanged});
    rows->clearSelection();
    // Drops what clearing the selection posted, so that the selection of the next line is counted
    // alone. A second entry would mean that canvas and list answer each other.
    posted.takeAll();
    rows->item(1)->setSelected(true);
    EXPECT_EQ(edit()->selection(), QList<KQOverlayPtr> {middle});
    EXPECT_EQ(posted.takeAll(), QStringList {KQNotification::OverlaysChanged});

    // Takes front, middle, back to front, back, middle. The two clicks upwards that follow lead
    // over front, middle, back to middle, front, back.
    QTest::mouseClick(layers->downButton(), Qt::LeftButton);
    EXPECT_EQ(list().overlays(), (QList<KQOverlayPtr> {front, back, middle}));
    EXPECT_EQ(rows->item(2)->text(), "Middle");
    EXPECT_TRUE(rows->item(2)->isSelected());
    EXPECT_FALSE(layers->downButton()->isEnabled());
    QTest::mouseClick(layers->upButton(), Qt::LeftButton);
    QTest::mouseClick(layers->upButton(), Qt::LeftButton);
    EXPECT_EQ(list().overlays(), (QList<KQOverlayPtr> {middle, front, back}));
    EXPECT_EQ(menus().undo->text(), "Undo Bring Forward");
    // Each click was a step of its own, so three undos are needed to return to the starting order.
    menus().undo->trigger();
    menus().undo->trigger();
    menus().undo->trigger();
    EXPECT_EQ(list().overlays(), (QList<KQOverlayPtr> {front, middle, back}));
    EXPECT_EQ(rows->item(1)->text(), "Middle");

    edit()->select({back});
    // The key goes to the list, which has to delete the selected watermark just as the menu would.
    QTest::keyClick(rows, Qt::Key_Backspace);
    EXPECT_EQ(list().overlays(), (QList<KQOverlayPtr> {front, middle}));
    EXPECT_EQ(rows->count(), 2);

    menus().showLayer->trigger();
    EXPECT_EQ(menus().showLayer->text(), "Show Layer");
    ASSERT_TRUE(QTest::qWaitFor([layers] { return layers->isHidden(); }));
}

// A pattern text is selected only alone, and a drag step does not rebuild the list.
TEST_F(EditingWindow, aWatermarkHiddenInTheLayerListIsNotDrawnNorClickedAndComesBackOnUndo)
{
    KQLayerList *layers = window->layerList();
    ASSERT_TRUE(QTest::qWaitFor([layers] { return layers->width() == 240; })) << "the layer list opens";
    // Taken before there are texts, to prove further down that the picture with one text is not
    // simply empty.
    const QImage bare = preview()->overlayView()->grab().toImage();
    const KQOverlayPtr shown = addText("Shown");
    const KQOverlayPtr hidden = addText("Hidden");
    edit()->select({shown});
    // The reference picture: the flag is set directly, without an undo step, the view is grabbed
    // and the flag is put back. It comes after the selection, so whatever the canvas draws for a
    // selected text is the same in both pictures.
    const QImage withShown = [&] {
        hidden->setHidden(true);
        preview()->overlayView()->update();
        const QImage image = preview()->overlayView()->grab().toImage();
        hidden->setHidden(false);
        return image;
    }();
    QListWidget *rows = layers->rows();
    ASSERT_EQ(rows->count(), 2);
    ASSERT_EQ(rows->item(0)->text(), "Hidden");
    // Clicks the middle of the toggle's rectangle in a row. The item's rectangle is in viewport
    // coordinates, so the click goes to the viewport and not to the list widget.
    const auto clickToggle = [rows](int row, KQLayerToggles::Toggle toggle) {
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
            KQLayerToggles::toggleRect(rows->visualItemRect(rows->item(row)), toggle).center());
    };

    clickToggle(0, KQLayerToggles::Visibility);
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_TRUE(rows->item(0)->data(KQLayerToggles::HiddenRole).toBool());
    EXPECT_EQ(edit()->selection(), QList<KQOverlayPtr> {shown}) << "a toggle leaves the selection alone";
    EXPECT_EQ(menus().undo->text(), "Undo Hide Watermark");
    EXPECT_EQ(preview()->overlayView()->grab().toImage(), withShown);
    // Without this the comparison above would also hold if neither text were drawn.
    EXPECT_NE(withShown, bare);
    // A click where it lies does not take it.
    QTest::mouseClick(preview(), Qt::LeftButton, {}, hidden->frame().center().toPoint());
    // Asks just that the hidden text is not taken. What else the click does to the selection is
    // left open.
    EXPECT_FALSE(edit()->selection().contains(hidden));

    menus().undo->trigger();
    EXPECT_FALSE(hidden->isHidden());
    EXPECT_FALSE(rows->item(0)->data(KQLayerToggles::HiddenRole).toBool());
    // Once the text is back, the canvas must differ from the reference picture that lacks it.
    EXPECT_NE(preview()->overlayView()->grab().toImage(), withShown);
    menus().redo->trigger();
    EXPECT_TRUE(hidden->isHidden());
}

TEST_F(EditingWindow, theLayerListShowsALightStickerOnAGreyTileAndADarkOneAsItIs)
{
    struct Case
    {
        const char *sticker;
        bool tiled;
    };
    for (const Case &c :
        {Case {"copyright-badge-white.png", true}, Case {"copyright-badge-dark.png", false}}) {
        SCOPED_TRACE(c.sticker);
        // Clears what the round before left behind, so that the list has one row again for the
        // second sticker.
        resetSharedState();
        edit()->addSticker(QStringLiteral(OVELIN_RESOURCES_DIR "/Stickers/") + c.sticker, false);
        QListWidget *rows = window->layerList()->rows();
        ASSERT_EQ(rows->count(), 1);
        const QSize side = rows->iconSize();
        // Converted to a format with an alpha channel, because the checks below tell tile from
        // empty ground by alpha.
        const QImage icon
            = rows->item(0)->icon().pixmap(side).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), side);
        // The badge is wide: above it lies the tile, or nothing.
        const QColor above = icon.pixelColor(side.width() / 2, 4);
        if (c.tiled) {
            // The tile is opaque and of a middle grey, with a lightness from 100 to 150, so a
            // white badge stands out on it.
            EXPECT_EQ(above.alpha(), 255);
            EXPECT_GE(above.lightness(), 100);
            EXPECT_LE(above.lightness(), 150);
        } else {
            EXPECT_EQ(above.alpha(), 0);
        }
        // The sticker itself is drawn, lighter than the tile where it is white.
        int lightest = 0;
        bool drawn = false;
        for (int x = 0; x < side.width(); ++x) {
            const QColor middle = icon.pixelColor(x, side.height() / 2);
            drawn = drawn || middle.alpha() > 0;
            // Just fully opaque pixels are weighed. A half transparent one at an edge can have a
            // light colour that is hardly seen.
            if (middle.alpha() == 255)
                lightest = std::max(lightest, middle.lightness());
        }
        EXPECT_TRUE(drawn);
        if (c.tiled) {
            // The tile may reach 150 at most, so 170 can come from the badge alone and shows that
            // it was drawn over the tile.
            EXPECT_GE(lightest, 170);
        }
    }
}

TEST_F(EditingWindow, theLayerListLeavesAPatternOutOfASelectionOfSeveral)
{
    const KQOverlayPtr one = addText("One");
    const KQOverlayPtr two = addText("Two");
    auto pattern = std::static_pointer_cast<KQText>(addText("Draft"));
    // Type 1 turns the text into a pattern. It is then moved to the end of the list, which makes
    // it the last row, and the notification lets the layer list catch up with both changes.
    pattern->setTextType(1);
    list().moveScript(pattern, list().overlayCount());
    KQNotificationCenter::defaultCenter().post(KQNotification::OverlaysChanged);
    QListWidget *rows = window->layerList()->rows();
    ASSERT_EQ(rows->count(), 3);
    rows->selectAll();
    // The list had all three rows selected and must give the pattern's row up again, so that rows
    // and canvas agree.
    EXPECT_EQ(edit()->selection(), (QList<KQOverlayPtr> {two, one}));
    EXPECT_FALSE(rows->item(2)->isSelected());

    rows->item(0)->setData(Qt::UserRole, "kept"); // gone once the rows are rebuilt
    // A drag posts many of these, so the rows must survive one. The ordinary notification after it
    // does rebuild them, and the mark is gone with the old item.
    KQOverlaysChange::dragStep().post();
    EXPECT_EQ(rows->item(0)->data(Qt::UserRole), "kept");
    KQNotificationCenter::defaultCenter().post(KQNotification::OverlaysChanged);
    EXPECT_FALSE(rows->item(0)->data(Qt::UserRole).isValid());
}

TEST_F(EditingWindow, theAngleControlsRotateTheSelectionAsOneUndoStep)
{
    const KQOverlayPtr text = addText("Turned");
    edit()->select({text});
    QSpinBox *field = window->layerList()->angleField();
    // Two values in a row stand for a control being turned. They have to merge: the undo below
    // returns to 0, not to 30.
    field->setValue(30);
    field->setValue(45);
    EXPECT_NEAR(text->angle(), 45 / 180.0 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(text->angleArray().value(0), 45 / 180.0 * std::numbers::pi, 1e-6); // kept for the photo
    // The slider follows the field although just the field was set.
    EXPECT_EQ(window->layerList()->angleSlider()->value(), 45);
    EXPECT_EQ(KQEditHistory::editHistory().undoStack().count(), 1);
    EXPECT_EQ(menus().undo->text(), "Undo Rotate");
    menus().undo->trigger();
    EXPECT_EQ(text->angle(), 0);
    EXPECT_EQ(field->value(), 0);
}

// The layer list and the panel share one angle control: both truncate a
// stored angle to whole degrees, one a rounding error short counting whole,
// and a typed angle outside 0 … 359 becomes 0.
TEST_F(EditingWindow, theLayerListAndThePanelShowAndTakeAnAngleAlike)
{
    const KQOverlayPtr text = addText("Turned");
    edit()->select({text});
    menus().showLayer->trigger();
    KQLayerList *layers = window->layerList();
    auto *panel = window->inspector()->section<KQOpacityAngleSection>();
    ASSERT_TRUE(panel);
    const struct
    {
        double degrees;
        // 29.6 is cut to 29, not rounded to 30, and 359.7 stays 359. An angle outside the circle
        // is wrapped by 360: -30 shows as 330 and 400 as 40.
        int shown;
    } shownCases[] = {{29.6, 29}, {45 - 1e-9, 45}, {359.7, 359}, {-30, 330}, {400, 40}};
    for (const auto &c : shownCases) {
        SCOPED_TRACE(c.degrees);
        text->setAngle(c.degrees / 180 * std::numbers::pi);
        // The angle was set on the text itself, which tells no control, so the list and the panel
        // are both refreshed by hand.
        layers->updateControls();
        panel->showSelection({text});
        EXPECT_EQ(layers->angleField()->value(), c.shown);
        EXPECT_EQ(layers->angleSlider()->value(), c.shown);
        EXPECT_EQ(panel->angleField()->value(), c.shown);
    }

    const struct
    {
        const char *typed;
        // A typed 400 becomes 0, unlike a stored 400, which shows as 40. In "12x" the letter is
        // refused and 12 stays.
        int taken;
    } typedCases[] = {{"45", 45}, {"400", 0}, {"12x", 12}, {"359", 359}};
    // The same cases run through both fields, each starting with all of its text selected so that
    // the keys replace the last case's number.
    for (QSpinBox *field : {layers->angleField(), static_cast<QSpinBox *>(panel->angleField())}) {
        for (const auto &c : typedCases) {
            SCOPED_TRACE(c.typed);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, c.typed);
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(field->value(), c.taken);
            EXPECT_NEAR(text->angle(), c.taken / 180.0 * std::numbers::pi, 1e-6); // kept as a float per photo
        }
    }
}

TEST_F(EditingWindow, aRemovedPhotoComesBackWithItsEntriesOnUndo)
{
    KQOverlayPtr text;
    ASSERT_NO_FATAL_FAILURE(showSecondOfThreeWithAText(&text));
    const KQPhotoPtr removed = KQPhotoManager::photoManager().photoAtIndex(1);
    menus().remove->trigger();
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 2);
    // The middle photo takes its entry 20 with it, and the entry of the third photo moves up to
    // index 1. If the entries stayed, the third photo would get the second one's offsets.
    EXPECT_EQ(text->xPixelArray(), (QList<float> {10, 30}));
    EXPECT_EQ(menus().undo->text(), "Undo Remove Photo");

    menus().undo->trigger();
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 3);
    // The same photo object returns to the same place, not one loaded anew.
    EXPECT_EQ(KQPhotoManager::photoManager().photoAtIndex(1), removed);
    // Undo must put 20 back between the others. At the end of the list it would belong to the
    // wrong photo.
    EXPECT_EQ(text->xPixelArray(), (QList<float> {10, 20, 30}));
    EXPECT_EQ(window->photoStrip()->selectedIndex(), 1);
    EXPECT_EQ(preview()->photo(), removed);
    menus().redo->trigger();
    EXPECT_EQ(KQDataManager::dataManager().photoCount(), 2);
    // Redo drops the entry a second time, so the step has to work on the entries as undo left
    // them.
    EXPECT_EQ(text->xPixelArray(), (QList<float> {10, 30}));
}

TEST_F(EditingWindow, redoingTheRemovalOfTheLastPlaceShowsThePhotoBeforeIt)
{
    importPhotos(*window, {writePhoto(folder.path(), "b.jpg", QSize(800, 600))});
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 2);
    window->photoStrip()->selectPhoto(1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return preview()->shownIndex() == 1; }));
    menus().remove->trigger();
    // Brings the removed photo back and shows it at index 1, so the redo takes away the very photo
    // on display.
    menus().undo->trigger();
    ASSERT_EQ(preview()->shownIndex(), 1);
    menus().redo->trigger();
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 1);
    // Index 1 is no longer there after the redo, so the selection must fall back to 0 and the
    // preview with it.
    EXPECT_EQ(window->photoStrip()->selectedIndex(), 0);
    EXPECT_EQ(preview()->photo(), KQPhotoManager::photoManager().photoAtIndex(0));
}

// Remove All, and the last photo going, empty the batch and every watermark
// with it after asking; undo brings back the photos, their entries, the
// watermarks, the selection and the canvas.
class EmptyingWindow : public EditingWindow
{
protected:
    void SetUp() override
    {
        EditingWindow::SetUp();
        // Answers the question at once instead of opening a dialog the test would wait for. The
        // answer is read when the question is asked, so a test can change it between two removals.
        KQAlert::setPresenter([this](QWidget *, const KQAlertRequest &) { return answer; });
    }
    void TearDown() override
    {
        // The presenter holds a pointer to this fixture, so it is taken out before the fixture is
        // gone.
        KQAlert::setPresenter({});
        EditingWindow::TearDown();
    }
    // No photo left; the watermarks stay, without per-photo entries.
    void expectEmptied(const QList<KQOverlayPtr> &kept = {}) const
    {
        // The photos are gone from the manager, and with them the preview's photo. A window
        // without photos shows its start view and has nothing left to remove.
        EXPECT_EQ(KQDataManager::dataManager().photoCount(), 0);
        EXPECT_EQ(list().overlays(), kept);
        for (const KQOverlayPtr &overlay : kept)
            EXPECT_TRUE(overlay->xPixelArray().isEmpty());
        EXPECT_TRUE(window->isShowingStartView());
        EXPECT_EQ(preview()->photo(), nullptr);
        EXPECT_FALSE(menus().removeAll->isEnabled());
    }

    int answer = 0; // OK
};

TEST_F(EmptyingWindow, theLayerListComesWithThePhotosAndGoesWithTheLast)
{
    KQLayerList *layers = window->layerList();
    // Both wait for the end of the slide: open means the full width of 240, closed means hidden.
    const auto slidIn = [layers] { return QTest::qWaitFor([layers] { return layers->width() == 240; }); };
    const auto slidOut = [layers] { return QTest::qWaitFor([layers] { return layers->isHidden(); }); };
    EXPECT_TRUE(slidIn());
    EXPECT_EQ(menus().showLayer->text(), "Hide Layer");

    // Hidden by the user, it stays hidden while photos come and go.
    menus().showLayer->trigger();
    ASSERT_TRUE(slidOut());
    importPhotos(*window, {writePhoto(folder.path(), "b.jpg", QSize(800, 600))});
    // Two photos were there, so this leaves one. The import before it must not have opened the
    // list that the user closed.
    menus().remove->trigger();
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 1);
    EXPECT_TRUE(layers->isHidden());

    // Opened by the user again, so that from here on the list's coming and going is due to the
    // photos alone.
    menus().showLayer->trigger();
    ASSERT_TRUE(slidIn());
    menus().removeAll->trigger();
    expectEmptied();
    // The list closes with the last photo without the user having asked for it, so it may return
    // by itself with the undo and with the next import.
    EXPECT_TRUE(slidOut());
    EXPECT_EQ(menus().showLayer->text(), "Show Layer");
    menus().undo->trigger(); // the photo comes back, and the list with it
    EXPECT_TRUE(slidIn());
    menus().redo->trigger();
    EXPECT_TRUE(slidOut());
    importPhotos(*window, {writePhoto(folder.path(), "c.jpg", QSize(800, 600))});
    EXPECT_TRUE(slidIn());
}

TEST_F(EmptyingWindow, removeAllComesBackOnUndoAndGoesAgainOnRedo)
{
    KQOverlayPtr text;
    ASSERT_NO_FATAL_FAILURE(showSecondOfThreeWithAText(&text));
    // Copied before the removal, to compare the very same photo objects and their order after the
    // undo.
    const QList<KQPhotoPtr> photos = KQPhotoManager::photoManager().photos();

    menus().removeAll->trigger();
    expectEmptied({text});
    EXPECT_EQ(menus().undo->text(), "Undo Remove Photos");

    menus().undo->trigger();
    // Compared by pointer and in order, so reloaded copies or a changed sequence would fail.
    EXPECT_EQ(KQPhotoManager::photoManager().photos(), photos);
    ASSERT_EQ(list().overlays(), QList<KQOverlayPtr> {text});
    EXPECT_EQ(text->xPixelArray(), (QList<float> {10, 20, 30}));
    // The second photo was shown before the removal. Undo has to return to it and not just to the
    // first.
    EXPECT_EQ(window->photoStrip()->selectedIndex(), 1);
    EXPECT_EQ(preview()->photo(), photos[1]);
    EXPECT_FALSE(window->isShowingStartView());
    EXPECT_TRUE(menus().removeAll->isEnabled());
    // The removal must not leave the manager marked as emptied once the photos are back.
    EXPECT_FALSE(KQDataManager::dataManager().isRemoveAllPhotos());

    menus().redo->trigger();
    expectEmptied({text});
}

TEST_F(EmptyingWindow, theLastPhotoComesBackOnUndoAndACancelledRemovalLeavesNoStep)
{
    const KQOverlayPtr text = addText("Kept");
    text->setXPixelArray({40});
    const KQPhotoPtr photo = KQPhotoManager::photoManager().photoAtIndex(0);
    // Counted beforehand, so that the cancelled removal can be shown to have added nothing to the
    // stack.
    const int steps = KQEditHistory::editHistory().undoStack().count();
    answer = 1; // Cancel
    // The key goes to the strip's grid, a different way in than the menu, and still leads to the
    // question.
    QTest::keyClick(window->photoStrip()->grid(), Qt::Key_Delete);
    EXPECT_EQ(KQDataManager::dataManager().photoCount(), 1);
    EXPECT_EQ(KQEditHistory::editHistory().undoStack().count(), steps);

    // The same key with the question accepted now empties the batch. The text stays in the list
    // but loses its entry of 40.
    answer = 0;
    QTest::keyClick(window->photoStrip()->grid(), Qt::Key_Delete);
    expectEmptied({text});
    EXPECT_EQ(menus().undo->text(), "Undo Remove Photo");

    menus().undo->trigger();
    EXPECT_EQ(KQPhotoManager::photoManager().photos(), QList<KQPhotoPtr> {photo});
    ASSERT_EQ(list().overlays(), QList<KQOverlayPtr> {text});
    // The entry comes back with the photo. The text itself was in the list all along, so a missing
    // value here would mean that undo restored the photo alone.
    EXPECT_EQ(text->xPixelArray(), QList<float> {40});
    EXPECT_EQ(window->photoStrip()->selectedIndex(), 0);
    EXPECT_EQ(preview()->photo(), photo);
    EXPECT_FALSE(window->isShowingStartView());
}

} // namespace

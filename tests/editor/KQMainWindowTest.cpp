/*
 * Drives a real main window through its menus, toolbar, pop-up, keys, gestures and drops, and
 * reads the outcome from the preview, the labels and the check marks. The fixture builds a new
 * window for each of its tests over process-wide photo lists and settings, which are reset before
 * and after. Photos are written to a temporary folder and then imported or dropped. Where the
 * result arrives through the event loop, the test waits for it before checking. Alerts are
 * answered by a presenter that the test installs and removes again.
 */
#include "EditorTestSupport.h"
#include "app/KQMainWindowController.h"
#include "app/KQStartView.h"
#include "app/KQZoomPopup.h"
#include "core/KQDataManager.h"
#include "core/KQPhotoManager.h"
#include "editor/KQCanvasView.h"
#include "editor/KQPreview.h"
#include "editor/KQScrollView.h"
#include "editor/strip/KQPhotoStrip.h"
#include "naming/ui/KQFormatWindowController.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/ui/KQAlert.h"
#include "platform/ui/KQThumbnailGrid.h"
#include "platform/ui/KQThumbnailModel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

class MainWindowTest : public ::testing::Test
{
protected:
    // The reset comes first so that the window is built over empty lists. The window must be
    // active, not just visible, because Qt delivers shortcuts such as Ctrl+0 to the active window.
    void SetUp() override
    {
        resetSharedState();
        window = std::make_unique<KQMainWindowController>();
        window->resize(1024, 700);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The window goes before the lists do, so no live view is left looking at photos that are
        // being removed.
        window.reset();
        resetSharedState();
    }

    QString photo(const QString &name, QSize size) { return writePhoto(folder.path(), name, size); }
    KQPreview *preview() const { return window->preview(); }
    // Returns a list rather than one text, so that two items checked at once fail a comparison. An
    // empty list means that the current zoom belongs to no item.
    QStringList checkedZoomItems() const
    {
        QStringList checked;
        for (QAction *item : window->menus().zoomMenuItems()) {
            if (item->isChecked())
                checked << item->text();
        }
        return checked;
    }
    // Finds an action by its visible text. The result is null when no action has that title, and
    // the tests use it without checking, so a renamed button has to be renamed here too.
    QAction *toolbarItem(const QString &title) const
    {
        for (QAction *action : window->findChild<QToolBar *>()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    QTemporaryDir folder;
    std::unique_ptr<KQMainWindowController> window;
};

} // namespace

TEST_F(MainWindowTest, neverShrinksBelowTheSmallestSize)
{
    // Asks for far less than the minimum. The window has to stay at 1024 x 700 or more, which is
    // also the size SetUp gave it.
    window->resize(200, 100);
    EXPECT_GE(window->width(), 1024);
    EXPECT_GE(window->height(), 700);
}

TEST_F(MainWindowTest, withoutPhotosTheStartViewCoversTheWindowAndTheZoomIsOff)
{
    EXPECT_TRUE(window->isShowingStartView());
    EXPECT_FALSE(window->zoomPopup()->isEnabled());
    EXPECT_FALSE(window->menus().fit->isEnabled());
    EXPECT_TRUE(checkedZoomItems().isEmpty());
    EXPECT_FALSE(toolbarItem("All Photos")->isEnabled());
    EXPECT_FALSE(window->menus().remove->isEnabled());

    // The same window now leaves its empty state, so this also shows that the controls are updated
    // by an import and not just set when the window is built.
    importPhotos(*window, {photo("a.jpg", {3000, 2000})});
    EXPECT_FALSE(window->isShowingStartView());
    EXPECT_TRUE(window->zoomPopup()->isEnabled());
    EXPECT_EQ(checkedZoomItems(), QStringList {"Fit"});
    EXPECT_TRUE(toolbarItem("All Photos")->isEnabled());
    EXPECT_TRUE(window->menus().removeAll->isEnabled());
    EXPECT_TRUE(window->outputSizeLabel()->text().endsWith("Output Size : 3000 x 2000 pixel"));
}

TEST_F(MainWindowTest, zoomItemsShortcutsAndThePopupAgreeOnTheZoom)
{
    importPhotos(*window, {photo("small.jpg", {300, 200})});
    // Fit shows a small photo at 100 %: the pop-up shows it, Fit keeps the check mark.
    EXPECT_EQ(preview()->canvasFrame().size(), QSizeF(300, 200));
    EXPECT_EQ(window->zoomPopup()->currentText(), "100%");
    EXPECT_TRUE(window->zoomPopup()->isFitMarked());

    window->menus().zoomItems[6]->trigger(); // 200%
    EXPECT_EQ(preview()->canvasFrame().size(), QSizeF(600, 400));
    EXPECT_EQ(checkedZoomItems(), QStringList {"200%"});
    EXPECT_EQ(window->zoomPopup()->currentText(), "200%");
    EXPECT_FALSE(window->zoomPopup()->isFitMarked());

    // One step up from 200% is 300%. Two steps down from there pass 200% and end at 150%, so the
    // keys walk the listed zooms one by one.
    QTest::keyClick(window.get(), Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(checkedZoomItems(), QStringList {"300%"});
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(checkedZoomItems(), QStringList {"150%"});
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(checkedZoomItems(), QStringList {"Fit"});
    EXPECT_EQ(preview()->canvasFrame().size(), QSizeF(300, 200));
}

TEST_F(MainWindowTest, aZoomLargerThanTheViewScrollsToTheCentreInThatDimensionOnly)
{
    importPhotos(*window, {photo("wide.jpg", {1200, 200})});
    window->zoomTo(2.0); // 2400 × 400: wider than the view only
    KQScrollView *scroll = preview()->scrollView();
    // Lets pending layout and scroll events run, as the sizes and scroll bar values below are read
    // directly.
    QApplication::processEvents();
    EXPECT_EQ(preview()->width(), 2400);
    // In the dimension that fits, the preview is as high as the viewport and not 400 pixels, which
    // leaves the vertical bar nothing to scroll.
    EXPECT_EQ(preview()->height(), scroll->viewport()->height());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    // The scroll range is the content width less the viewport width, and half of it is the centre:
    // with a viewport of 1000 pixels that would be (2400 - 1000) / 2 = 700. One pixel is allowed
    // for rounding.
    EXPECT_NEAR(scroll->horizontalScrollBar()->value(), (2400 - scroll->viewport()->width()) / 2, 1);
}

TEST_F(MainWindowTest, aPinchOrCtrlWheelZoomsBetweenFiveAndFourHundredPercentAndUnchecksEveryItem)
{
    importPhotos(*window, {photo("large.jpg", {3000, 2000})});
    QWidget *canvas = preview()->canvasView();
    const QPointF centre = QRectF(canvas->rect()).center();
    // The magnification is a relative change: the zoom is multiplied by 1 + magnification, so 0.1
    // makes the canvas 1.1 times as wide.
    const auto pinch = [&](double magnification) {
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, centre,
            centre, canvas->mapToGlobal(centre), magnification, {}, 0);
        QApplication::sendEvent(preview(), &event);
    };
    const double before = preview()->canvasFrame().width();
    pinch(0.1);
    EXPECT_NEAR(preview()->canvasFrame().width(), before * 1.1, 1);
    EXPECT_TRUE(checkedZoomItems().isEmpty());
    // The pop-up cuts the percentage down to a whole number instead of rounding it: a zoom of
    // 0.279 reads "27%".
    EXPECT_EQ(
        window->zoomPopup()->currentText(), QString::number(int(preview()->effectiveZoom() * 100)) + "%");
    // Unlimited, this would leave a thousandth of the zoom, so the result has to stop at the lower
    // limit of 0.05.
    pinch(-0.999);
    EXPECT_NEAR(preview()->effectiveZoom(), 0.05, 0.001);
    EXPECT_EQ(window->zoomPopup()->currentText(), "5%");
    // From 0.05 this would be 0.05 x 501 = 25.05, which is held at the upper limit of 4.0.
    pinch(500);
    EXPECT_NEAR(preview()->effectiveZoom(), 4.0, 0.001);
    // Even a pinch that lands on a listed zoom leaves the items unchecked.
    EXPECT_TRUE(checkedZoomItems().isEmpty());
    EXPECT_EQ(window->zoomPopup()->currentIndex(), 0);

    // Goes back to Fit first, since at the upper limit a further zoom in could not show.
    window->zoomToFit();
    const double fitted = preview()->effectiveZoom();
    // Two wheel events that differ in the modifier alone. Without Ctrl the zoom stays exactly as
    // it was. With Ctrl one notch, an angle of 120, multiplies it by 1.1.
    QWheelEvent plain(centre, canvas->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview(), &plain);
    EXPECT_DOUBLE_EQ(preview()->effectiveZoom(), fitted);
    QWheelEvent zoomed(centre, canvas->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview(), &zoomed);
    EXPECT_NEAR(preview()->effectiveZoom(), fitted * 1.1, 0.001);
}

TEST_F(MainWindowTest, aFixedZoomCarriesOverToTheNextPhotoAndFitIsRecomputed)
{
    importPhotos(*window, {photo("landscape.jpg", {3000, 2000}), photo("portrait.jpg", {2000, 3000})});
    // Fit is limited by the tighter dimension. In a view of 900 x 600 the landscape photo would
    // get 0.3 and the portrait one 600 / 3000 = 0.2, hence the smaller zoom expected for the
    // second.
    preview()->showFrameAtIndex(0);
    const double landscapeFit = preview()->effectiveZoom();
    preview()->showFrameAtIndex(1);
    EXPECT_LT(preview()->effectiveZoom(), landscapeFit);
    EXPECT_EQ(checkedZoomItems(), QStringList {"Fit"});

    // Set while the portrait photo is shown and checked on the other one: half of 3000 x 2000 is
    // 1500 x 1000.
    window->zoomTo(0.5);
    preview()->showFrameAtIndex(0);
    EXPECT_EQ(preview()->canvasFrame().size(), QSizeF(1500, 1000));
    EXPECT_EQ(checkedZoomItems(), QStringList {"50%"});
}

TEST_F(MainWindowTest, theEditScopeSwitchWritesBatchControlOverlay)
{
    importPhotos(*window, {photo("a.jpg", {400, 300})});
    // Both directions are triggered, so the result does not depend on the value the setting had at
    // the start.
    toolbarItem("This Photo")->trigger();
    EXPECT_FALSE(KQSettings::shared().boolValue(KQSettingKeys::BatchControlOverlay));
    toolbarItem("All Photos")->trigger();
    EXPECT_TRUE(KQSettings::shared().boolValue(KQSettingKeys::BatchControlOverlay));
}

TEST_F(MainWindowTest, withNoPhotoChosenThePreviewShowsNothing)
{
    importPhotos(*window, {photo("a.jpg", {400, 300})});
    // An index of -1 means that no photo is chosen. The photo, the overlays and the name label all
    // have to be emptied, even though the batch still holds a photo.
    preview()->showFrameAtIndex(-1);
    EXPECT_EQ(preview()->photo(), nullptr);
    EXPECT_TRUE(preview()->editingOverlaysArray().isEmpty());
    EXPECT_TRUE(window->outputNameLabel()->text().isEmpty());
}

TEST_F(MainWindowTest, closingQuitsButAsksFirstDuringABatchRun)
{
    window->setBatchRunning(true);
    QStringList asked;
    // Has to be in place before close(), which asks its question during the call. The returned 0
    // is the index of the button taken as pressed.
    KQAlert::setPresenter([&](QWidget *, const KQAlertRequest &request) {
        asked << request.message;
        return 0; // Cancel
    });
    window->close();
    // The presenter refers to a local list, so it must be removed before that list goes out of
    // scope.
    KQAlert::setPresenter({});
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(window->isVisible());
    // Cancelling must leave the batch run going as well as the window open, so the flag that ends
    // the export stays unset.
    EXPECT_FALSE(KQDataManager::dataManager().isExitExport());

    window->setBatchRunning(false);
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, aPhotoWithoutPixelsIsShownAsNothingAndBreaksNoZoom)
{
    // A vector file that yields no picture still becomes a photo, of zero size.
    QFile broken(folder.filePath("broken.svg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<svg this is not");
    broken.close();
    QStringList told;
    // Keeps the informative text, which is where the file is named, and answers at once so that
    // the import is not held up by a dialog.
    KQAlert::setPresenter([&](QWidget *, const KQAlertRequest &request) {
        told << request.informativeText;
        return 0;
    });
    importPhotos(*window, {broken.fileName()});
    KQAlert::setPresenter({});
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 1);
    ASSERT_EQ(told.size(), 1) << "the import says the file gives no picture";
    EXPECT_TRUE(told[0].contains("broken.svg: ")) << told[0].toStdString();
    EXPECT_TRUE(preview()->canvasFrame().isEmpty());
    // A photo of zero size gives no ratio to compute with. A fixed zoom, a zoom step and Fit are
    // each tried, and all of them have to leave the canvas empty.
    window->zoomTo(2.0);
    QTest::keyClick(window.get(), Qt::Key_Equal, Qt::ControlModifier);
    window->zoomToFit();
    EXPECT_TRUE(preview()->canvasFrame().isEmpty());
    EXPECT_FALSE(preview()->layoutContext().hasUsableCanvas());
}

TEST_F(MainWindowTest, thePhotoChosenInTheStripIsTheOneThePreviewShows)
{
    importPhotos(*window, {photo("one.jpg", {400, 300}), photo("two.jpg", {300, 400})});
    // Starts on the second photo, so that choosing the first is a real change of selection.
    window->photoStrip()->reload(1);
    window->photoStrip()->selectPhoto(0);
    EXPECT_EQ(preview()->shownIndex(), 0);
    // Compares the photo objects themselves and not their contents: the preview has to show the
    // very photo held by the manager.
    EXPECT_EQ(preview()->photo(), KQPhotoManager::photoManager().photoAtIndex(0));
    window->photoStrip()->selectPhoto(1);
    EXPECT_EQ(preview()->photo(), KQPhotoManager::photoManager().photoAtIndex(1));
}

TEST_F(MainWindowTest, aZoomChosenInThePopupChecksTheSameMenuItem)
{
    importPhotos(*window, {photo("a.jpg", {1200, 800})});
    KQZoomPopup *popup = window->zoomPopup();
    // A combo box emits activated when the user picks an entry, not when code sets the index, so
    // the signal is emitted here to stand for the pick. For this photo 75% is 900 x 600.
    emit popup->activated(popup->findText("75%"));
    EXPECT_EQ(preview()->canvasFrame().size(), QSizeF(900, 600));
    EXPECT_EQ(checkedZoomItems(), QStringList {"75%"});
    emit popup->activated(popup->findText("Fit"));
    EXPECT_EQ(checkedZoomItems(), QStringList {"Fit"});
    EXPECT_TRUE(popup->isFitMarked());
}

namespace {

// Sends a drag of files over widget and drops it, as a file manager does.
void dropFiles(QWidget *widget, const QStringList &paths)
{
    // The events keep just a pointer to the data, so it has to live until the drop has been
    // handled.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    const QPointF at = QRectF(widget->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    // Qt sends a drop to a widget that accepted the drag before it, so a refused enter ends the
    // helper here.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

} // namespace

TEST_F(MainWindowTest, photosDroppedOnTheStartViewOrTheCanvasAreImported)
{
    dropFiles(window->findChild<KQStartView *>(), {photo("first.jpg", {600, 400})});
    EXPECT_TRUE(QTest::qWaitFor([] { return KQDataManager::dataManager().photoCount() == 1; }));
    // The photo count alone does not say that the window has caught up. The next drop goes to the
    // preview, so wait until the start view is gone and a photo is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isShowingStartView() && preview()->photo(); }));

    dropFiles(preview(), {photo("second.jpg", {400, 600})});
    EXPECT_TRUE(QTest::qWaitFor([] { return KQDataManager::dataManager().photoCount() == 2; }));
}

TEST_F(MainWindowTest, theSizeLabelShowsWhatTheResizeRuleWillWriteWhileTheCanvasKeepsThePhotosScale)
{
    importPhotos(*window, {photo("a.jpg", {3000, 2000})});
    // Taken before the rule changes, to show that the output size alone follows it: a width of
    // 1500 for a 3000 x 2000 photo gives 1500 x 1000.
    const QRectF canvas = preview()->canvasFrame();
    KQOutputSettings &settings = window->formatSheet()->outputSettings();
    settings.controlTextDidChange(KQOutputField::ByWidth, "1500");
    settings.resizeWayChanged(KQResizeByWidth);
    // The settings were changed directly on their object, so the notification is posted by hand
    // before the label is read.
    KQNotificationCenter::defaultCenter().post(KQNotification::ResizingPhotoView);
    EXPECT_TRUE(window->outputSizeLabel()->text().endsWith("Output Size : 1500 x 1000 pixel"));
    EXPECT_EQ(preview()->canvasFrame(), canvas);
    settings.resizeWayChanged(KQResizeKeepOriginalSize);
}

TEST_F(MainWindowTest, aPhotoCutFurtherOnThanItsHeaderIsImportedAndBadgedBrokenWhenShown)
{
    const QString good = photo("good.jpg", {400, 300});
    // This file is just a source of bytes and is not imported. The first half of it still holds
    // the header, so the size can be read although the picture data stops too soon.
    QFile whole(photo("whole.jpg", {800, 600}));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    QFile cut(folder.filePath("cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();

    importPhotos(*window, {good, cut.fileName()});
    ASSERT_EQ(KQDataManager::dataManager().photoCount(), 2);
    const QAbstractItemModel *model = window->photoStrip()->grid()->model();
    // Asks the model anew on each call, so a badge that appears later is seen.
    const auto badges = [model](int row) {
        return model->data(model->index(row, 0), KQThumbnailModel::BadgesRole)
            .value<QList<KQThumbnailBadge>>();
    };
    window->photoStrip()->reload(0);
    EXPECT_TRUE(badges(1).isEmpty()); // not decoded yet
    // Showing the photo is what gets it decoded. The badge follows through the event loop, hence
    // the wait.
    preview()->showFrameAtIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return badges(1).size() == 1; }, 3000));
    EXPECT_EQ(badges(1).first().toolTip, "the JPEG data ends early");
    EXPECT_TRUE(model->index(1, 0).data(Qt::ToolTipRole).toString().contains("the JPEG data ends early"));
    EXPECT_TRUE(badges(0).isEmpty());
}

// Stands outside the fixture because the theme has to be replaced before the window creates its
// icons. The inner block destroys the window before the theme and the shared state are put back.
TEST(MainWindowToolbar, everyButtonHasAnIconOnADesktopWithoutATheme)
{
    resetSharedState();
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    {
        KQMainWindowController window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto *toolbar = window.findChild<QToolBar *>(QStringLiteral("mainToolbar"));
        ASSERT_TRUE(toolbar);
        QStringList titles;
        for (QAction *action : toolbar->actions()) {
            if (action->isSeparator())
                continue;
            titles << action->text();
            SCOPED_TRACE(action->text().toStdString());
            const QImage drawn = action->icon().pixmap(24, 24).toImage();
            ASSERT_FALSE(drawn.isNull());
            // Something is drawn: not every pixel transparent.
            bool isDrawn = false;
            for (int y = 0; y < drawn.height() && !isDrawn; ++y)
                for (int x = 0; x < drawn.width() && !isDrawn; ++x)
                    isDrawn = qAlpha(drawn.pixel(x, y)) > 0;
            EXPECT_TRUE(isDrawn);
        }
        EXPECT_TRUE(titles.contains(window.menus().exportPhotos->text())) << titles.join(", ").toStdString();
        // There is no photo here, so the action is enabled by hand: a disabled button would ignore
        // the click.
        window.menus().exportPhotos->setEnabled(true);
        QTest::mouseClick(toolbar->widgetForAction(window.menus().exportPhotos), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.formatSheet()->isVisible(); }));
        // Closes the sheet before the window is destroyed at the end of the block.
        window.formatSheet()->reject();
    }
    QIcon::setThemeName(theme);
    resetSharedState();
}

/*
 * Drives a photo strip with hand-made drag, drop, wheel and key events and checks what it does to
 * the photos, to the watermark entries kept per photo, and to its signals. A Strip joins a
 * PhotoBatch, which holds the data, to the widget built on it; events go to the grid inside. Photo
 * n of a batch is named "pn" and has x offset n, so after a move or removal the offsets show
 * whether the entries went along with their photos. Requests such as importing dropped files or
 * removing a photo are only announced by signal, and the tests listen with spies.
 */
#include "editor/strip/KQPhotoStrip.h"

#include "editor/operations/KQEditHistory.h"
#include "import/KQImportTexts.h"
#include "platform/ui/KQThumbnailGrid.h"
#include "platform/ui/KQThumbnailModel.h"
#include "tests/editor/PhotoBatch.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A strip over a batch, shown so that it lays its cells out.
struct Strip
{
    explicit Strip(int count)
        : batch(count)
        , strip(batch.data, batch.overlays)
    {
        // The width is fixed so that gapPoint() can work with cells 130 wide: gap 5 is at x = 653,
        // well inside 1000.
        strip.resize(1000, strip.height());
        strip.show();
        strip.reload(0);
        QApplication::processEvents();
    }

    KQThumbnailGrid *grid() const { return strip.grid(); }
    // A point inside the viewport at gap (the left edge of cell gap).
    QPoint gapPoint(int gap) const { return QPoint(gap * 130 + 3, 50); }

    // Drops mime on the strip as a drag ending at gap would.
    bool drop(const QMimeData *mime, int gap)
    {
        // Drag events of an item view arrive at its viewport, so they are sent there. A refused
        // enter ends the drag, as it would for a user, and no drop follows.
        QDragEnterEvent enter(gapPoint(gap), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(gapPoint(gap)), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &drop);
        return drop.isAccepted();
    }

    // What dragging photo row out of the strip carries.
    std::unique_ptr<QMimeData> dragOf(int row) const
    {
        // The caller owns what mimeData() returns, hence the unique_ptr. It has to outlive the
        // drop that uses it.
        KQThumbnailModel *model = grid()->thumbnailModel();
        return std::unique_ptr<QMimeData>(model->mimeData({model->index(row)}));
    }

    // Must stay before strip: members are built in this order, and the strip's constructor takes
    // the batch's data and overlays.
    PhotoBatch batch;
    KQPhotoStrip strip;
};

TEST(KQPhotoStrip, reordersByDraggingWithEveryWatermarkEntry)
{
    struct Case
    {
        const char *name;
        int row;
        int gap;
        QStringList order;
        int chosen;
    };
    // Gaps are counted with the dragged photo still in place. Moving right, the photo lands one
    // lower than the gap: row 0 to gap 3 ends at index 2, row 1 to gap 5 at index 4. Moving left,
    // the gap is the index: row 2 to gap 0 ends at 0.
    const Case cases[] = {
        {"the third of five to the front", 2, 0, {"p2", "p0", "p1", "p3", "p4"}, 0},
        {"the first between the third and the fourth", 0, 3, {"p1", "p2", "p0", "p3", "p4"}, 2},
        {"the second to the end", 1, 5, {"p0", "p2", "p3", "p4", "p1"}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Strip s(5);
        // Chosen before the spy exists, so the spy sees just the signals of the drop.
        s.strip.selectPhoto(c.row);
        QSignalSpy chosen(&s.strip, &KQPhotoStrip::selectedPhotoChanged);
        const auto mime = s.dragOf(c.row);
        ASSERT_TRUE(s.drop(mime.get(), c.gap));
        EXPECT_EQ(s.batch.names(), c.order);
        // The offsets follow from the names: "p2" gives 2, so the order p2, p0, p1 expects 2, 0,
        // 1.
        QList<float> expected;
        for (const QString &name : c.order)
            expected << name.mid(1).toFloat();
        EXPECT_EQ(s.batch.xOffsets(), expected);
        // A second kind of entry, the angle, must travel too. Photo 2 carries 0.2 and takes it to
        // its new place.
        EXPECT_EQ(s.batch.watermark->angleArray().at(c.chosen), c.row / 10.0f);
        EXPECT_EQ(s.strip.selectedIndex(), c.chosen);
        ASSERT_FALSE(chosen.isEmpty());
        // The drop may announce more than one choice on the way; the last one has to be the final
        // index.
        EXPECT_EQ(chosen.last().at(0).toInt(), c.chosen);
        EXPECT_EQ(s.grid()->thumbnailModel()->index(c.chosen).data().toString(), c.order[c.chosen] + ".png");
    }
}

TEST(KQPhotoStrip, aReorderWithAHistoryIsOneUndoStep)
{
    Strip s(3);
    KQEditHistory history;
    s.strip.setEditHistory(&history);
    const auto mime = s.dragOf(2);
    ASSERT_TRUE(s.drop(mime.get(), 0));
    EXPECT_EQ(s.batch.names(), (QStringList {"p2", "p0", "p1"}));
    EXPECT_EQ(history.undoStack().undoText(), "Move Photo");
    // Gap 1 is the left edge of photo 1 itself. The drop is accepted but the order stays, so the
    // undo stack must still hold one step.
    ASSERT_TRUE(s.drop(s.dragOf(1).get(), 1)); // onto its own place: no step
    EXPECT_EQ(history.undoStack().count(), 1);
    history.undo();
    EXPECT_EQ(s.batch.names(), (QStringList {"p0", "p1", "p2"}));
    EXPECT_EQ(s.batch.xOffsets(), (QList<float> {0, 1, 2}));
}

TEST(KQPhotoStrip, dragsCarryTheFilesOutAndAreNotImportedBackIn)
{
    Strip s(3);
    QSignalSpy dropped(&s.strip, &KQPhotoStrip::filesDropped);
    const auto mime = s.dragOf(1);
    ASSERT_TRUE(mime->hasUrls());
    // The drag offers the photo's own file, so another program can take it. The strip must still
    // know its own drag by something else than the URLs, or it would import the file again.
    EXPECT_EQ(mime->urls(), QList<QUrl> {QUrl::fromLocalFile(s.batch.data.itemAtIndex(1)->resourePath)});
    // Dropped back onto its own place it changes nothing and imports nothing.
    s.drop(mime.get(), 1);
    EXPECT_EQ(s.batch.names(), (QStringList {"p0", "p1", "p2"}));
    EXPECT_TRUE(dropped.isEmpty());
}

TEST(KQPhotoStrip, takesFileDropsThatHoldAPictureAtTheDropPosition)
{
    Strip s(3);
    QSignalSpy dropped(&s.strip, &KQPhotoStrip::filesDropped);
    const QString picture = s.batch.writePhoto("new.png", Qt::red);
    const QString text = s.batch.folder.filePath("notes.txt");
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(text).open(QIODevice::WriteOnly);

    QMimeData textOnly;
    textOnly.setUrls({QUrl::fromLocalFile(text)});
    EXPECT_FALSE(s.drop(&textOnly, 1));
    EXPECT_TRUE(dropped.isEmpty());

    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(text)});
    EXPECT_TRUE(s.drop(&mixed, 1));
    ASSERT_EQ(dropped.size(), 1);
    // One picture is enough for the drop to be taken, and the list is passed on whole: the text
    // file is still in it, in the dropped order.
    EXPECT_EQ(dropped[0][0].toStringList(), (QStringList {picture, text}));
    EXPECT_EQ(dropped[0][1].toInt(), 1);
}

TEST(KQPhotoStrip, dropsPhotosWhoseFilesVanishedWithAnAlert)
{
    Strip s(4);
    QFile::remove(s.batch.data.itemAtIndex(1)->resourePath);
    QFile::remove(s.batch.data.itemAtIndex(2)->resourePath);
    QSignalSpy chosen(&s.strip, &KQPhotoStrip::selectedPhotoChanged);
    QSignalSpy removed(&s.strip, &KQPhotoStrip::missingPhotosRemoved);
    // Choosing a photo is what makes the strip look for missing files. Files 1 and 2 are gone, so
    // p3, asked for as 3, ends up at index 1.
    s.strip.selectPhoto(3);

    EXPECT_EQ(s.batch.names(), (QStringList {"p0", "p3"}));
    EXPECT_EQ(s.batch.xOffsets(), (QList<float> {0, 3}));
    ASSERT_EQ(s.batch.alerts.size(), 1);
    EXPECT_EQ(s.batch.alerts[0].message, KQImportText("Source don't exist"));
    EXPECT_EQ(s.batch.alerts[0].informativeText, KQImportText("delete no source file image"));
    // The last photo is chosen, and only a photo that exists is announced.
    EXPECT_EQ(s.strip.selectedIndex(), 1);
    // One signal with the new index: the old index 3 must not be announced, as no photo is there
    // any more.
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);
}

TEST(KQPhotoStrip, saysWhenEveryPhotoFileVanished)
{
    Strip s(2);
    QSignalSpy emptied(&s.strip, &KQPhotoStrip::allPhotosMissing);
    for (const KQImageBrowserItemPtr &entry : s.batch.data.items())
        QFile::remove(entry->resourePath);
    // With no file left, the batch and its entries are emptied, one alert is shown, and the chosen
    // index becomes -1.
    s.strip.selectPhoto(1);
    EXPECT_EQ(s.batch.data.photoCount(), 0);
    EXPECT_TRUE(s.batch.xOffsets().isEmpty());
    EXPECT_EQ(emptied.size(), 1);
    EXPECT_EQ(s.batch.alerts.size(), 1);
    EXPECT_EQ(s.strip.selectedIndex(), -1);
}

TEST(KQPhotoStrip, keepsAPhotoChosenAndAsksToRemoveItOnDelete)
{
    Strip s(3);
    s.strip.selectPhoto(2);
    // Clearing the grid's selection doesn't clear the strip's choice, so Delete still has photo 2
    // to ask about.
    s.grid()->selectionModel()->clearSelection(); // a click between cells
    EXPECT_EQ(s.strip.selectedIndex(), 2);

    QSignalSpy removal(&s.strip, &KQPhotoStrip::removeRequested);
    QTest::keyClick(s.grid(), Qt::Key_Delete);
    ASSERT_EQ(removal.size(), 1);
    EXPECT_EQ(removal[0][0].toInt(), 2);
    EXPECT_EQ(s.batch.data.photoCount(), 3); // the removal is the window's
}

TEST(KQPhotoStrip, turnsTheVerticalWheelIntoOneCellSideways)
{
    Strip s(30);
    QScrollBar *bar = s.grid()->horizontalScrollBar();
    // Leaves room to scroll to 260, two cells, without the bar stopping at its end.
    ASSERT_GT(bar->maximum(), 300);
    auto wheel = [&](int dy) {
        // Only the angle delta is set, with an empty pixel delta. A notch of a usual wheel is 120.
        QWheelEvent event(QPointF(50, 50), s.grid()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
            QPoint(0, dy), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.grid()->viewport(), &event);
    };
    wheel(120);
    EXPECT_EQ(bar->value(), 130);
    wheel(120);
    wheel(-120);
    EXPECT_EQ(bar->value(), 130);
    // A touchpad's small steps: one cell once they add up to a notch.
    for (int i = 0; i < 7; ++i)
        wheel(15);
    EXPECT_EQ(bar->value(), 130);
    wheel(15);
    EXPECT_EQ(bar->value(), 260);
}

TEST(KQPhotoStrip, showsThumbnailsMadeOffTheMainThread)
{
    Strip s(3);
    KQThumbnailModel *model = s.grid()->thumbnailModel();
    // Waits up to about two seconds, 200 times 10 ms. qWait() runs the event loop, which lets a
    // thumbnail finished on another thread reach the model.
    for (int attempt = 0; attempt < 200 && model->index(2).data(KQThumbnailModel::IsLoadingRole).toBool();
         ++attempt)
        QTest::qWait(10);
    const QImage thumbnail = model->index(2).data(KQThumbnailModel::ThumbnailRole).value<QImage>();
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.width(), 60); // never scaled up
    EXPECT_EQ(model->index(1).data(Qt::ToolTipRole).toString(), "p1.png");
    // To look at the strip: OVELIN_SCREENSHOT_DIR=… ovelin-editor-tests
    if (qEnvironmentVariableIsSet("OVELIN_SCREENSHOT_DIR"))
        s.strip.grab().save(qEnvironmentVariable("OVELIN_SCREENSHOT_DIR") + "/photo-strip.png");
}

} // namespace

/*
 * Feeds a thumbnail strip's model with small made-up item lists and checks which row signals a new
 * list causes, how often a picture is made, and what a drag carries. Lists are written as strings
 * of one-letter keys, so "abc" stands for three photos. The picture test hands a shared counter to
 * the load callbacks, lets the loader finish and then runs the event loop before it reads any
 * result.
 */
#include "platform/ui/KQThumbnailModel.h"

#include "platform/ui/KQThumbnailLoader.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>

namespace {

// Makes one item per character: key a gets the title a and the path /photos/a.jpg. No such file is
// needed, since the callback paints its own picture. The callback keeps the loads pointer, so the
// counter must outlive the model's loading.
QList<KQThumbnailItem> itemsNamed(const QString &keys, std::atomic<int> *loads = nullptr)
{
    QList<KQThumbnailItem> items;
    for (const QChar key : keys) {
        items << KQThumbnailItem {.key = key,
            .title = key,
            .toolTip = key,
            .filePath = QStringLiteral("/photos/%1.jpg").arg(key),
            .loadThumbnail = [loads](int side) {
                if (loads)
                    ++*loads;
                // Half as high as wide, so side 40 gives 40 × 20, the size the loading test
                // expects.
                QImage image(side, side / 2, QImage::Format_RGB32);
                image.fill(Qt::gray);
                return image;
            }};
    }
    return items;
}

} // namespace

TEST(KQThumbnailModel, changesOnlyTheRowsAnImportOrARemovalTouches)
{
    struct Case
    {
        const char *before;
        const char *after;
        int inserted, removed, resets;
    };
    const Case cases[] = {
        {"abc", "abcde", 2, 0, 0}, // appended
        {"abc", "axyzbc", 3, 0, 0}, // dropped in at 1
        {"abcd", "ad", 0, 2, 0}, // removed
        {"abc", "cab", 0, 0, 1}, // reordered
        {"abc", "abc", 0, 0, 0}, // reloaded as it was
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " → " << c.after);
        KQThumbnailModel model;
        model.setItems(itemsNamed(c.before));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setItems(itemsNamed(c.after));
        int insertedRows = 0, removedRows = 0;
        // The signal carries parent, first and last row, with last included. Going from "abc" to
        // "axyzbc" inserts rows 1 to 3, so 3 - 1 + 1 = 3. Summing allows the model to report one
        // change in several signals.
        for (const auto &args : inserted)
            insertedRows += args[2].toInt() - args[1].toInt() + 1;
        for (const auto &args : removed)
            removedRows += args[2].toInt() - args[1].toInt() + 1;
        EXPECT_EQ(insertedRows, c.inserted);
        EXPECT_EQ(removedRows, c.removed);
        EXPECT_EQ(resets.size(), c.resets);
        EXPECT_EQ(model.rowCount(), int(qstrlen(c.after)));
        EXPECT_EQ(model.index(0).data().toString(), QString(QChar(c.after[0])));
    }
}

TEST(KQThumbnailModel, makesEachThumbnailOnceAndKeepsItAcrossReloads)
{
    std::atomic<int> loads = 0;
    KQThumbnailModel model;
    model.setThumbnailSide(40);
    model.setItems(itemsNamed("ab", &loads));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.index(0).data(KQThumbnailModel::IsLoadingRole).toBool());
    model.index(0).data(KQThumbnailModel::ThumbnailRole); // asked again while loading
    model.loader().waitForDone();
    QTest::qWait(20); // the report crosses to this thread
    const QImage thumbnail = model.index(0).data(KQThumbnailModel::ThumbnailRole).value<QImage>();
    EXPECT_EQ(thumbnail.size(), QSize(40, 20));
    EXPECT_FALSE(changed.isEmpty());

    // Photo a now sits in row 1 and must have its picture at once, before any waiting, because
    // pictures follow the key and not the row.
    model.setItems(itemsNamed("ba", &loads)); // reordered: same pictures
    EXPECT_FALSE(model.index(1).data(KQThumbnailModel::ThumbnailRole).value<QImage>().isNull());
    model.loader().waitForDone();
    EXPECT_EQ(loads.load(), 1) << "b was never drawn, a only once";
}

TEST(KQThumbnailModel, dragsCarryFilesAndOnlyItsOwnDragsNameARow)
{
    KQThumbnailModel model, other;
    model.setItems(itemsNamed("abc"));
    other.setItems(itemsNamed("abc"));
    // The indexes are passed as 2, 0, yet the URLs are expected in row order, a before c.
    const std::unique_ptr<QMimeData> mime(model.mimeData({model.index(2), model.index(0)}));
    EXPECT_EQ(mime->urls(),
        (QList<QUrl> {QUrl::fromLocalFile("/photos/a.jpg"), QUrl::fromLocalFile("/photos/c.jpg")}));
    EXPECT_EQ(model.rowOfOwnDrag(mime.get()), 0);
    EXPECT_EQ(other.rowOfOwnDrag(mime.get()), -1);
    EXPECT_EQ(model.supportedDragActions(), Qt::CopyAction) << "a file manager must never move a photo away";
}

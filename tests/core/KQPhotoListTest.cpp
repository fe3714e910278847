/*
 * Checks that the items of KQDataManager and the photo records of KQPhotoManager stay aligned, so
 * that one index means the same photo in both. The fixture joins a private pair of managers, and
 * add() appends to both in turn. Removals through the data manager must shorten and renumber both
 * lists, drop preloaded photos, and hold up while several threads add, remove and read. Other
 * tests cover measuring a photo once, showing it upright and restoring an evicted bitmap.
 */
#include "core/KQDataManager.h"
#include "core/KQPhotoManager.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QImage>

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A data manager with its own photo records, so tests never share state.
class PhotoList : public testing::Test
{
protected:
    PhotoList() { data.setPhotoManager(&photos); }

    // Appends one item and one photo record for the same path. A Bitmap entry gets an 8 x 6
    // picture of its own and needs no file; whether a Path entry's file exists is not checked
    // here. The entry returned is the one stored, so a test can still change it.
    KQImageBrowserItemPtr add(const QString &path, KQRepresentationType kind = KQRepresentationType::Path)
    {
        auto entry = std::make_shared<KQImageBrowserItem>();
        entry->path = path;
        entry->resourePath = path;
        entry->repType = kind;
        if (kind == KQRepresentationType::Bitmap) {
            entry->cgimage = QImage(8, 6, QImage::Format_ARGB32_Premultiplied);
            entry->cgimage.fill(Qt::blue);
        }
        data.addItem(entry);
        auto photo = std::make_shared<KQPhoto>();
        photo->path = path;
        photo->resourcePath = path;
        photo->setIndex(photos.photoCount());
        photos.addPhoto(photo);
        return entry;
    }

    QStringList photoPaths() const
    {
        QStringList paths;
        for (qint64 i = 0; i < photos.photoCount(); ++i)
            paths << photos.photoAtIndex(i)->path;
        return paths;
    }

    // Declared before data, which is given a pointer to it: members are destroyed in reverse
    // order, so the records outlive the data manager.
    KQPhotoManager photos;
    KQDataManager data;
};

} // namespace

TEST_F(PhotoList, answersNoneOutsideTheList)
{
    add("/p/a.jpg");
    EXPECT_EQ(photos.photoAtIndex(-1), nullptr);
    EXPECT_EQ(photos.photoAtIndex(1), nullptr);
    EXPECT_EQ(data.itemAtIndex(-1), nullptr);
    EXPECT_EQ(data.itemAtIndex(1), nullptr);
    EXPECT_TRUE(data.cacheAtIndex(5).isNull());
    // add() sets no title, so it has to come from the last part of the path.
    EXPECT_EQ(data.itemAtIndex(0)->title, "a.jpg");
    EXPECT_EQ(data.itemAtIndex(0)->imageTitle(), "a.jpg");
}

TEST_F(PhotoList, removingRenumbersThePhotos)
{
    for (const char *name : {"0", "1", "2", "3", "4"})
        add(QStringLiteral("/p/%1.jpg").arg(name));
    const KQPhotoPtr formerThird = photos.photoAtIndex(3);

    data.removePhotoAtIndex(2);
    ASSERT_EQ(data.photoCount(), 4);
    ASSERT_EQ(photos.photoCount(), 4);
    for (qint64 i = 0; i < 4; ++i)
        EXPECT_EQ(photos.photos().at(i)->index(), i);
    EXPECT_EQ(photos.photoAtIndex(2), formerThird);
    EXPECT_EQ(data.itemAtIndex(2)->path, "/p/3.jpg");

    // Both indexes refer to the list as it stands before the call: 0, 1, 3, 4 loses "0" and "4".
    // If the removal at 0 shifted the rest first, index 3 would no longer exist.
    data.removePhotosWithIndexSet({0, 3});
    EXPECT_EQ(photoPaths(), (QStringList {"/p/1.jpg", "/p/3.jpg"}));
    EXPECT_EQ(data.itemAtIndex(1)->path, "/p/3.jpg");

    data.removeAllPhotos();
    EXPECT_EQ(data.photoCount(), 0);
    EXPECT_EQ(photos.photoCount(), 0);
}

TEST_F(PhotoList, removalAlsoForgetsThePreloadedPhoto)
{
    add("/p/a.jpg");
    add("/p/b.jpg");
    data.setCachedPhotos({photos.photoAtIndex(0), photos.photoAtIndex(1)});
    data.removePhotoAtIndex(0);
    ASSERT_EQ(data.cachedPhotos().size(), 1);
    EXPECT_EQ(data.cachedPhotos().first()->path, "/p/b.jpg");
}

TEST_F(PhotoList, isHasItemComparesPathsExactly)
{
    add("/p/a.jpg");
    EXPECT_TRUE(data.isHasItem("/p/a.jpg"));
    EXPECT_FALSE(data.isHasItem("/p/./a.jpg"));
    EXPECT_FALSE(data.isHasItem("/p/A.jpg"));
}

TEST_F(PhotoList, draggingKeepsTheSelectionOnTheSelectedPhoto)
{
    for (const char *name : {"0", "1", "2", "3", "4"})
        add(QStringLiteral("/p/%1.jpg").arg(name));
    photos.setSelectedPhoto(2);
    const KQPhotoPtr selected = photos.photoAtIndex(2);
    auto moved = photos.photoAtIndex(4);
    photos.removePhoto(moved);
    // Taking out index 4 left the selection at 2; the insertion at 0 pushes the selected photo to
    // 3, and the selected index has to follow.
    photos.insertDraggingPhoto(moved, 0);
    EXPECT_EQ(photoPaths(), (QStringList {"/p/4.jpg", "/p/0.jpg", "/p/1.jpg", "/p/2.jpg", "/p/3.jpg"}));
    EXPECT_EQ(photos.selectedPhoto(), 3);
    EXPECT_EQ(photos.photoAtIndex(3), selected);
}

TEST_F(PhotoList, aFrameKeepsItsBitmapWhenThePreloaderEvictsIt)
{
    add("/p/anim.gif/anim.gif_frame01", KQRepresentationType::Bitmap);
    EXPECT_TRUE(data.hasCacheAtIndex(0));
    // Drops the cached bitmap but not the item. The path names no real file, so the read below has
    // to restore the bitmap from the item's own picture.
    data.removePhotoCacheAtIndexOnly(0);
    EXPECT_FALSE(data.hasCacheAtIndex(0));
    const QImage back = data.cacheAtIndex(0);
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(8, 6));
    EXPECT_TRUE(data.hasCacheAtIndex(0));

    data.removePhotoAtIndex(0);
    EXPECT_EQ(data.photoCount(), 0);
}

TEST_F(PhotoList, photoSizeOfAVectorFileIsItsNaturalSizeAndIsMeasuredOnce)
{
    auto entry = add("/p/drawing.pdf", KQRepresentationType::Bitmap);
    entry->frameSize = QSizeF(300, 150);
    data.GetPhotoSize(0);
    EXPECT_EQ(photos.photoAtIndex(0)->photoSize(), QSizeF(300, 150));
    EXPECT_DOUBLE_EQ(photos.photoAtIndex(0)->ratio(), 0.5);

    // Measuring again would now give 10 x 10, so the old size shows that the stored one is kept.
    entry->frameSize = QSizeF(10, 10);
    data.GetPhotoSize(0);
    EXPECT_EQ(photos.photoAtIndex(0)->photoSize(), QSizeF(300, 150));
}

TEST_F(PhotoList, photoSizeDoesNothingWhileAllPhotosAreRemoved)
{
    auto entry = add("/p/drawing.svg", KQRepresentationType::Bitmap);
    entry->frameSize = QSizeF(300, 150);
    data.setRemoveAllPhotos(true);
    data.GetPhotoSize(0);
    EXPECT_EQ(photos.photoAtIndex(0)->photoSize(), QSizeF(0, 0));
}

TEST_F(PhotoList, staysInStepUnderConcurrentUse)
{
    constexpr int perThread = 200;
    std::vector<std::thread> threads;
    std::atomic<bool> done {false};
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // add() changes two lists, so the lock is held across both appends; otherwise a
                // removal in between could find an item without its photo.
                QMutexLocker lock(&data.itemsLock());
                add(QStringLiteral("/p/%1-%2.jpg").arg(t).arg(i), KQRepresentationType::Bitmap);
            }
        });
    }
    std::thread remover([&] {
        int removed = 0;
        while (removed < perThread) {
            // Only this thread removes, so the count cannot fall between the check and the
            // removal. The adders bring 600 entries, enough for the loop to end.
            if (data.photoCount() > 1) {
                data.removePhotoAtIndex(1);
                ++removed;
            }
        }
    });
    std::thread reader([&] {
        while (!done) {
            const qint64 n = data.photoCount();
            // Entries may vanish after n was read, so late indexes can lie outside the list and
            // must simply find nothing. The results are not used.
            for (qint64 i = 0; i < n; ++i) {
                data.cacheAtIndex(i);
                photos.photoAtIndex(i);
                data.isHasItem("/p/none.jpg");
            }
        }
    });
    for (auto &thread : threads)
        thread.join();
    remover.join();
    // Must come before joining the reader, which loops until it is set.
    done = true;
    reader.join();

    ASSERT_EQ(data.photoCount(), 3 * perThread - perThread);
    ASSERT_EQ(photos.photoCount(), data.photoCount());
    for (qint64 i = 0; i < data.photoCount(); ++i) {
        ASSERT_EQ(photos.photos().at(i)->index(), i);
        EXPECT_EQ(photos.photoAtIndex(i)->path, data.itemAtIndex(i)->path);
    }
}

TEST_F(PhotoList, measuresAndShowsAPortraitPhotoUpright)
{
    TemporaryFolder folder;
    const QString path = folder.filePath("portrait.jpg");
    // Stored 3000 x 1000 with the tag that turns it a quarter clockwise: upright it is 1000 x 3000.
    ASSERT_TRUE(KQWriteImage(TestImages::quadrants(3000, 1000), path, KQImageType::JPEG, {.quality = 0.9}));
    ASSERT_TRUE(TestMetadata::set(path, {{"Exif.Image.Orientation", "6"}}));
    add(path);

    data.GetPhotoSize(0);
    EXPECT_EQ(photos.photoAtIndex(0)->photoSize(), QSizeF(1000, 3000));
    EXPECT_DOUBLE_EQ(photos.photoAtIndex(0)->ratio(), 3.0);

    // The long side is brought to 2000, which leaves the short one at about 1000 * 2000 / 3000 =
    // 667.
    const QImage canvas = data.cacheAtIndex(0);
    ASSERT_FALSE(canvas.isNull());
    EXPECT_EQ(std::max(canvas.width(), canvas.height()), 2000);
    EXPECT_LT(canvas.width(), canvas.height());
    // The stored top-left quadrant (red) is at the top right once turned upright.
    EXPECT_TRUE(TestImages::colourNear(canvas, canvas.width() - 10, 10, Qt::red, 40));
    EXPECT_TRUE(data.hasCacheAtIndex(0));

    data.removePhotoCacheAtIndexOnly(0);
    EXPECT_FALSE(data.hasCacheAtIndex(0));
    EXPECT_EQ(data.cacheAtIndex(0).size(), canvas.size()); // decoded again
}

TEST_F(PhotoList, aMissingOrBrokenFileHasNoSizeAndNoCanvasBitmap)
{
    TemporaryFolder folder;
    QFile broken(folder.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\xFF\xD8\xFF\xE0 not really a jpeg");
    // Closing flushes the buffered bytes, so the content is on disk before it is read.
    broken.close();
    add(folder.filePath("broken.jpg"));
    // This file is never created, so one entry has undecodable content and the other no file at
    // all, with the same outcome.
    add(folder.filePath("deleted.jpg"));
    for (qint64 i = 0; i < 2; ++i) {
        data.GetPhotoSize(i);
        EXPECT_EQ(photos.photoAtIndex(i)->photoSize(), QSizeF(0, 0));
        EXPECT_TRUE(data.cacheAtIndex(i).isNull());
    }
}

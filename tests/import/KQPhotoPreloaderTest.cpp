#include "import/KQPhotoPreloader.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace ImportTestFiles;

namespace {

class Preloading : public testing::Test
{
protected:
    Preloading() { data.setPhotoManager(&photos); }

    // The fatal assertion leaves only this helper, so a test calling it runs on even when the
    // count is wrong.
    void importPictures(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << writePicture(folder, QStringLiteral("p%1.png").arg(i), {2, 2});
        importer.importFiles(files);
        ASSERT_EQ(photos.photoCount(), count);
    }

    // Sorted, so that the comparisons depend on which photos are cached and not on the order they
    // were taken in.
    QList<qint64> cachedIndexes() const
    {
        QList<qint64> indexes;
        for (const KQPhotoPtr &photo : data.cachedPhotos())
            indexes << photo->index();
        std::sort(indexes.begin(), indexes.end());
        return indexes;
    }

    // Both ends are included: range(21, 119) holds 99 indexes.
    static QList<qint64> range(qint64 from, qint64 to)
    {
        QList<qint64> indexes;
        for (qint64 i = from; i <= to; ++i)
            indexes << i;
        return indexes;
    }

    // Keeps the event loop turning while it waits; a plain sleep would hold back timers due on
    // this thread.
    void spinEvents(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    TemporaryFolder folder;
    KQPhotoManager photos;
    KQDataManager data;
    KQOverlayManager overlays;
    KQPhotoImporter importer {data, overlays};
    // Refers into the importer, so it has to be declared after it.
    KQPhotoPreloader &preloader = importer.preloader();
};

} // namespace

TEST_F(Preloading, keepsTheNinetyNineNeighboursOnEachSideDecoded)
{
    importPictures(250);
    // Cached earlier by a window elsewhere, and the photo the canvas shows.
    QList<KQPhotoPtr> earlier;
    for (const qint64 i : {5, 220, 230}) {
        data.cacheAtIndex(i);
        earlier << photos.photoAtIndex(i);
    }
    data.setCachedPhotos(earlier);
    // Decoded after the cached list was set, so 120 has a bitmap without being in that list.
    data.cacheAtIndex(120);
    // Raised before the request, which must still run and leave the flag lowered.
    data.setSelectedPhotoChanged(true);

    preloader.cacheImages(120);
    preloader.waitForDone();
    // 120 - 99 = 21 and 120 + 99 = 219, with 120 itself left out; 220 falls just outside.
    EXPECT_EQ(cachedIndexes(), range(21, 119) + range(121, 219));
    for (const qint64 i : {5, 220, 230})
        EXPECT_FALSE(data.hasCacheAtIndex(i)) << i;
    EXPECT_TRUE(data.hasCacheAtIndex(120)) << "the shown photo is the canvas's, not the preloader's";
    EXPECT_TRUE(data.hasCacheAtIndex(21));
    EXPECT_EQ(photos.photoAtIndex(21)->photoSize(), QSizeF(2, 2));
    EXPECT_FALSE(data.isSelectedPhotoChanged());

    // Near the start of the list the window is cut off there.
    preloader.cacheImages(3);
    preloader.waitForDone();
    EXPECT_EQ(cachedIndexes(), range(0, 2) + range(4, 102));
    EXPECT_FALSE(data.hasCacheAtIndex(150));
}

TEST_F(Preloading, runsOnlyTheLastScheduledRequest)
{
    importPictures(220);
    preloader.scheduleCacheImages(10, std::chrono::milliseconds(10));
    preloader.cancelPendingCacheImages();
    spinEvents(60);
    preloader.waitForDone();
    EXPECT_TRUE(data.cachedPhotos().isEmpty());

    preloader.scheduleCacheImages(10, std::chrono::milliseconds(10));
    // Replaces the request for 10. The window of 200 starts at 101 and ends at 219, the last of
    // the 220 photos.
    preloader.scheduleCacheImages(200, std::chrono::milliseconds(10));
    QElapsedTimer timer;
    timer.start();
    while (data.cachedPhotos().isEmpty() && timer.elapsed() < 5000)
        spinEvents(5);
    preloader.waitForDone();
    EXPECT_EQ(cachedIndexes(), range(101, 199) + range(201, 219));
}

TEST_F(Preloading, stopsAsSoonAsTheSelectionChanges)
{
    // Photo 1 is a pipe: reading it blocks the loading until the test writes to it.
    importPictures(5);
    const QString pipe = data.itemAtIndex(1)->path;
    ASSERT_TRUE(QFile::remove(pipe));
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);

    preloader.cacheImages(2);
    std::thread writer([&] {
        QFile file(pipe);
        // Opening returns once the loading has opened the other end.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Set while the loading still waits for data, so the change is already visible when its
        // read returns.
        data.setSelectedPhotoChanged(true);
        file.write("not a picture");
    });
    writer.join();
    preloader.waitForDone();
    EXPECT_TRUE(data.cachedPhotos().isEmpty()) << "neither photo 1 nor photo 3 is taken after the change";
    EXPECT_FALSE(data.hasCacheAtIndex(3));
}

TEST_F(Preloading, keepsTheNearestBitmapsThatFitTheMemoryBudget)
{
    QStringList files;
    for (int i = 0; i < 30; ++i)
        files << writePicture(folder, QStringLiteral("big%1.png").arg(i), {100, 100});
    importer.importFiles(files);
    const qint64 bitmap = 100 * 100 * 4;
    // Room for the shown photo and four neighbours.
    preloader.setMemoryBudget(5 * bitmap);

    data.cacheAtIndex(10);
    preloader.cacheImages(10);
    preloader.waitForDone();
    EXPECT_EQ(cachedIndexes(), (QList<qint64> {8, 9, 11, 12}));

    // The canvas moves on: the far side gives way to the new neighbours.
    data.cacheAtIndex(20);
    data.setSelectedPhotoChanged(true);
    preloader.cacheImages(20);
    preloader.waitForDone();
    EXPECT_EQ(cachedIndexes(), (QList<qint64> {18, 19, 21, 22}));
    qint64 kept = 0;
    for (qint64 i = 0; i < 30; ++i)
        kept += data.hasCacheAtIndex(i) ? bitmap : 0;
    EXPECT_LE(kept, 5 * bitmap) << "the bitmap the canvas showed before counts too";
}

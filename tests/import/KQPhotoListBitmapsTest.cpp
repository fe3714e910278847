// The canvas bitmaps of frames and vector files in the photo list: a bounded
// number of them, the others made again when asked for.
#include "batch/KQBatchJob.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/support/ReferenceTools.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ImportTestFiles;

namespace {

// A photo list of its own with an importer feeding it.
struct PhotoList
{
    PhotoList() { data.setPhotoManager(&photos); }

    KQPhotoManager photos;
    KQDataManager data;
    KQOverlayManager overlays;
    KQPhotoImporter importer {data, overlays};
};

constexpr int frameCount = 12;
constexpr QSize frameSize(300, 200);
constexpr qint64 frameBytes = 300 * 200 * 4;

// An animation of frameCount frames of frameSize, each a gradient of its own.
QString writeAnimation(const TemporaryFolder &folder, bool *isMade)
{
    const QString path = folder.filePath("many-frames.gif");
    QStringList arguments = {"-delay", "5"};
    for (int k = 0; k < frameCount; ++k) {
        arguments << "-size" << QStringLiteral("%1x%2").arg(frameSize.width()).arg(frameSize.height())
                  << QStringLiteral("gradient:rgb(%1,40,200)-rgb(20,%2,%3)")
                         .arg(k * 20)
                         .arg(255 - k * 20)
                         .arg(k * 9);
    }
    arguments << path;
    const ReferenceTools::Output made = ReferenceTools::run("convert", arguments);
    *isMade = made.isRun && made.exitCode == 0;
    return path;
}

int cachedCount(const KQDataManager &data)
{
    int count = 0;
    for (qint64 i = 0; i < data.photoCount(); ++i)
        count += data.hasCacheAtIndex(i);
    return count;
}

} // namespace

TEST(PhotoListBitmaps, keepsFrameBitmapsWithinTheBoundAndRemakesTheOthersAlike)
{
    TemporaryFolder folder;
    bool isMade = false;
    const QString gif = writeAnimation(folder, &isMade);
    if (!isMade)
        GTEST_SKIP() << "ImageMagick (convert) is needed to make the animation";

    // Room for three frames, and a list with room for every one as the reference.
    PhotoList bounded;
    bounded.data.setRemadeBitmapBudget(3 * frameBytes);
    ASSERT_EQ(bounded.importer.importFiles({gif}).addedPhotos, frameCount);
    PhotoList whole;
    ASSERT_EQ(whole.importer.importFiles({gif}).addedPhotos, frameCount);
    EXPECT_EQ(cachedCount(whole.data), frameCount);

    EXPECT_LE(bounded.data.remadeBitmapBytes(), 3 * frameBytes);
    EXPECT_LE(cachedCount(bounded.data), 3);
    for (qint64 i = 0; i < frameCount; ++i) {
        const QImage preview = bounded.data.itemAtIndex(i)->cgimage;
        EXPECT_EQ(preview.size(), QSize(256, 171)) << "each entry keeps its strip preview, frame " << i;
    }

    // Any order: backwards too, where the animation is read from its start again.
    for (const qint64 i : {11, 0, 6, 5, 7, 1, 10, 2}) {
        SCOPED_TRACE(i);
        bounded.photos.setSelectedPhoto(i);
        const QImage remade = bounded.data.cacheAtIndex(i);
        const QImage original = whole.data.cacheAtIndex(i);
        ASSERT_EQ(remade.size(), frameSize);
        EXPECT_EQ(remade.format(), original.format());
        EXPECT_EQ(TestImages::maxChannelDifference(remade, original), 0);
        EXPECT_TRUE(bounded.data.hasCacheAtIndex(i)) << "the selected photo's bitmap stays";
        EXPECT_LE(bounded.data.remadeBitmapBytes(), 3 * frameBytes);
    }
    // Those farthest from the selection went first: of 10, 6 and 5 (or 7,
    // which lay as far) before 2 came, 10 went.
    EXPECT_TRUE(bounded.data.hasCacheAtIndex(6));
    EXPECT_FALSE(bounded.data.hasCacheAtIndex(10));

    // A run's copies of the entries carry the frames kept whole, so that it
    // reads the file again only for the others.
    QStringList names;
    for (qint64 i = 0; i < bounded.data.photoCount(); ++i)
        names << QString::number(i);
    bounded.data.setExportNames(names);
    const KQBatchJob job = KQBatchJob::snapshot(bounded.data, {}, folder.path());
    ASSERT_EQ(job.photos.size(), frameCount);
    for (qint64 i = 0; i < frameCount; ++i) {
        SCOPED_TRACE(i);
        const QImage carried = job.photos[i].entry->cgimage;
        EXPECT_EQ(carried.size(), bounded.data.hasCacheAtIndex(i) ? frameSize : QSize(256, 171));
    }

    // Frames dropped into the strip at a place are held to the same bound.
    const QString copy = folder.filePath("copy.gif");
    ASSERT_TRUE(QFile::copy(gif, copy));
    ASSERT_EQ(bounded.importer.importFiles({copy}, {.insertAtIndex = 0}).addedPhotos, frameCount);
    EXPECT_LE(bounded.data.remadeBitmapBytes(), 3 * frameBytes);
    EXPECT_EQ(bounded.data.itemAtIndex(0)->cgimage.size(), QSize(256, 171));
}

TEST(PhotoListBitmaps, importsAPostScriptEraAiFileAsTheDrawingItIs)
{
    TemporaryFolder folder;
    PhotoList list;
    const KQImportResult result = list.importer.importFiles({writeEps(folder, "before-pdf.ai", {400, 200})});
    EXPECT_TRUE(result.emptyPhotos.isEmpty());
    ASSERT_EQ(list.data.photoCount(), 1);
    EXPECT_EQ(list.data.itemAtIndex(0)->frameSize, QSizeF(2000, 1000));
    const QImage bitmap = list.data.cacheAtIndex(0);
    ASSERT_EQ(bitmap.size(), QSize(2000, 1000));
    EXPECT_TRUE(TestImages::colourNear(bitmap, 500, 500, Qt::red, 4));
}

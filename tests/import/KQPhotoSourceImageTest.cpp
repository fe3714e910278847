#include "import/KQPhotoSourceImage.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "tests/import/ImportTestFiles.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ImportTestFiles;

namespace {

class PhotoSource : public testing::Test
{
protected:
    PhotoSource() { data.setPhotoManager(&photos); }

    // The first photo the file gives.
    KQImageBrowserItem importOne(const QString &path)
    {
        const qint64 before = data.photoCount();
        EXPECT_GT(importer.importFiles({path}).addedPhotos, 0);
        const KQImageBrowserItemPtr entry = data.itemAtIndex(before);
        return entry ? *entry : KQImageBrowserItem();
    }

    TemporaryFolder folder;
    KQPhotoManager photos;
    KQDataManager data;
    KQOverlayManager overlays;
    KQPhotoImporter importer {data, overlays};
};

// Pixels of the middle row that are neither clear nor opaque: a raster drawn
// from vectors has at most one at each edge, an enlarged bitmap several.
int softPixelsInMiddleRow(const QImage &image)
{
    int soft = 0;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const int alpha = qAlpha(image.pixel(x, y));
        soft += alpha > 0 && alpha < 255;
    }
    return soft;
}

} // namespace

TEST_F(PhotoSource, framesAndPlainFilesAreDecodedAtFullSizeFromTheirFiles)
{
    const QImage original = TestImages::quadrants(3000, 1200);
    const QString tiff = folder.filePath("wide.tif");
    ASSERT_TRUE(original.save(tiff));
    const KQImageBrowserItem frame = importOne(tiff);
    ASSERT_EQ(data.cacheAtIndex(0).size(), QSize(2000, 800));
    const QImage full = KQCreatePhotoSourceImage(frame, {3000, 1200});
    EXPECT_LE(TestImages::maxChannelDifference(full, original), 1);

    importOne(copyAnimatedGif(folder, "anim.gif"));
    const KQImageBrowserItem third = *data.itemAtIndex(3);
    EXPECT_EQ(third.frameCount, 2);
    const QImage blue = KQCreatePhotoSourceImage(third, {240, 160});
    EXPECT_EQ(blue.size(), QSize(24, 16)) << "the frame's own size; the caller scales it";
    EXPECT_TRUE(TestImages::colourNear(blue, 0, 0, Qt::blue, 8));

    const QString png = folder.filePath("plain.png");
    ASSERT_TRUE(original.save(png));
    EXPECT_LE(
        TestImages::maxChannelDifference(KQCreatePhotoSourceImage(importOne(png), {10, 4}), original), 0);

    // The file went away after import: an error, never the thumbnail passed off as the photo.
    ASSERT_TRUE(QFile::remove(tiff));
    QString error;
    EXPECT_TRUE(KQCreatePhotoSourceImage(frame, {3000, 1200}, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

// A GIF is read from its first frame on: a batch that went back to the file
// for each frame would read n² / 2 frames. Import reads them in one pass and
// keeps what the batch needs; the file is not read again.
TEST_F(PhotoSource, gifFramesAreReadInOnePassAtImport)
{
    const QString gif = copyAnimatedGif(folder, "anim.gif");
    ASSERT_EQ(importer.importFiles({gif}).addedPhotos, 3);
    ASSERT_TRUE(QFile::remove(gif));
    const QColor left[] = {Qt::red, Qt::green, Qt::blue};
    for (qint64 i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(photos.photoAtIndex(i)->photoSize(), QSizeF(24, 16)) << "measured while the file was open";
        QString error;
        const QImage frame = KQCreatePhotoSourceImage(*data.itemAtIndex(i), {24, 16}, &error);
        ASSERT_EQ(frame.size(), QSize(24, 16)) << error.toStdString();
        EXPECT_TRUE(TestImages::colourNear(frame, 0, 8, left[i], 8));
    }
}

// Frames too large to keep whole are read from the file, which stays open
// between them; any order still gives the right frame, and a changed file is
// read anew.
TEST_F(PhotoSource, gifFramesNotKeptWholeAreReadOnFromTheOpenFile)
{
    const QString gif = copyAnimatedGif(folder, "anim.gif");
    ASSERT_EQ(importer.importFiles({gif}).addedPhotos, 3);
    const QColor left[] = {Qt::red, Qt::green, Qt::blue};
    for (const qint64 i : {0, 1, 2, 1, 0, 2}) {
        SCOPED_TRACE(i);
        KQImageBrowserItem entry = *data.itemAtIndex(i);
        entry.cgimage = QImage(); // as for a frame above the bitmap limit
        const QImage frame = KQCreatePhotoSourceImage(entry, {24, 16});
        ASSERT_EQ(frame.size(), QSize(24, 16));
        EXPECT_TRUE(TestImages::colourNear(frame, 0, 8, left[i], 8));
    }
    KQImageBrowserItem last = *data.itemAtIndex(2);
    last.cgimage = QImage();
    ASSERT_TRUE(QFile::remove(gif));
    QString error;
    EXPECT_TRUE(KQCreatePhotoSourceImage(last, {24, 16}, &error).isNull()) << "the file is gone";
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PhotoSource, vectorPhotosAreDrawnAnewFromTheirVectorsForLargerOutputs)
{
    struct Case
    {
        QString path;
        QSize importSize, largeOutput;
    };
    const QList<Case> cases = {
        {writeSvg(folder, "wide.svg", {303, 101}), {2000, 667}, {6000, 2000}},
        {writePdf(folder, "page.pdf", {403, 201}), {2000, 998}, {4000, 1995}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const KQImageBrowserItem entry = importOne(c.path);
        const QImage bitmap = data.cacheAtIndex(data.photoCount() - 1);
        ASSERT_EQ(bitmap.size(), c.importSize);

        const QImage large = KQCreatePhotoSourceImage(entry, c.largeOutput);
        ASSERT_EQ(large.size(), c.largeOutput);
        EXPECT_LE(softPixelsInMiddleRow(large), 1);
        EXPECT_TRUE(
            TestImages::colourNear(large, c.largeOutput.width() / 4, c.largeOutput.height() / 2, Qt::red, 4));
        const QImage enlarged = bitmap.scaled(c.largeOutput, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_GT(softPixelsInMiddleRow(enlarged), 1) << "the check tells the two apart";

        // The entry keeps only the strip's preview: what is larger is drawn
        // from the vectors, what is smaller scales the preview down.
        EXPECT_EQ(KQCreatePhotoSourceImage(entry, {1000, 400}).size(), QSize(1000, 400));
        EXPECT_EQ(KQCreatePhotoSourceImage(entry, {100, 40}).cacheKey(), entry.cgimage.cacheKey());
    }

    QString error;
    const KQImageBrowserItem empty = importOne(writeBytes(folder, "broken.svg", "<svg"));
    EXPECT_TRUE(KQCreatePhotoSourceImage(empty, {100, 100}, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

/*
 * Checks how thumbnails in "StickerList" are paired with pictures in "Stickers", and how a
 * built-in sticker is looked up by file name. writePictures puts tiny PNG files under a
 * TemporaryFolder, a KQStickerLibrary is constructed on that folder, and relativePairs turns its
 * stickers into text to compare. The files have to be in place before the library is constructed
 * on them. The lookup test works on path strings alone and writes no files.
 */
#include "pictures/KQStickerLibrary.h"

#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// A resources folder: a small PNG at each relative path under "Stickers" and
// "StickerList".
void writePictures(const TemporaryFolder &resources, const QString &folder, const QStringList &relativePaths)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (const QString &relative : relativePaths) {
        const QString path = resources.filePath(folder + '/' + relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    }
}

// Gives the pairs as text relative to the resources folder, so that expected lists do not depend
// on where the temporary folder lies. The pairs stay in the library's own order, unsorted, which
// lets the caller check that order too.
QStringList relativePairs(const KQStickerLibrary &library, const QString &resources)
{
    QStringList pairs;
    const QDir root(resources);
    for (const KQStickerLibrary::Sticker &sticker : library.stickers())
        pairs << root.relativeFilePath(sticker.thumbnailPath) + " -> "
                + root.relativeFilePath(sticker.picturePath);
    return pairs;
}

} // namespace

TEST(KQStickerLibrary, pairsEachThumbnailWithThePictureAtItsRelativePathInPathOrder)
{
    TemporaryFolder resources;
    // "b.png" has no thumbnail and "d.png" no picture: neither may shift the
    // pairing of the stickers after it.
    writePictures(resources, "Stickers", {"c.png", "a.png", "b.png", "set/e.png"});
    writePictures(resources, "StickerList", {"set/e.png", "d.png", "c.png", "a.png"});
    QFile notes(resources.filePath("StickerList/readme.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();

    const KQStickerLibrary library(resources.path());
    EXPECT_EQ(relativePairs(library, resources.path()),
        QStringList({"StickerList/a.png -> Stickers/a.png", "StickerList/c.png -> Stickers/c.png",
            "StickerList/set/e.png -> Stickers/set/e.png"}));
}

TEST(KQStickerLibrary, isEmptyWithoutEitherFolder)
{
    TemporaryFolder resources;
    EXPECT_TRUE(KQStickerLibrary(resources.path()).isEmpty());
    EXPECT_TRUE(KQStickerLibrary(QString()).isEmpty());
    writePictures(resources, "Stickers", {"a.png"});
    EXPECT_TRUE(KQStickerLibrary(resources.path()).isEmpty()) << "pictures without thumbnails";
    // The folder now exists but holds nothing, so "a.png" still has no partner.
    QDir(resources.path()).mkdir("StickerList");
    EXPECT_TRUE(KQStickerLibrary(resources.path()).isEmpty()) << "an empty thumbnail folder";
}

TEST(KQStickerLibrary, findsABuiltInStickerByItsFileNameAloneAndNothingOutsideTheFolder)
{
    EXPECT_EQ(KQStickerLibrary::builtInStickerPath("/res", "heart.png"), "/res/Stickers/heart.png");
    // A bare file name is required: an empty name, a dot entry, a step up to the parent and a path
    // into a subfolder each give an empty result.
    for (const char *name : {"", ".", "..", "../secret.png", "set/heart.png"})
        EXPECT_TRUE(KQStickerLibrary::builtInStickerPath("/res", name).isEmpty()) << name;
    EXPECT_TRUE(KQStickerLibrary::builtInStickerPath("", "heart.png").isEmpty());
}

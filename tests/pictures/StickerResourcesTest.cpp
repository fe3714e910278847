// The sticker library and the profile backdrop that the application ships in
// resources/ (drawn by resources/tools/make-stickers.cpp).

#include "core/Utility/KQFileUtility.h"
#include "pictures/KQStickerLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString resources = QStringLiteral(OVELIN_RESOURCES_DIR);

// The pictures below folder as the file helpers list them, by relative path.
QStringList relativePictures(const QString &name)
{
    const QString folder = resources + QLatin1Char('/') + name;
    const QDir root(folder);
    QStringList paths;
    for (const QString &path : KQPicturesInFolder(folder))
        paths << root.relativeFilePath(path);
    paths.sort();
    return paths;
}

} // namespace

TEST(StickerResources, everyStickerIsALargePictureWithTransparentCorners)
{
    const KQStickerLibrary library(resources);
    EXPECT_GE(library.stickers().size(), 24);
    for (const KQStickerLibrary::Sticker &sticker : library.stickers()) {
        SCOPED_TRACE(sticker.picturePath.toStdString());
        const QImage image(sticker.picturePath);
        ASSERT_FALSE(image.isNull());
        // Large enough to stay sharp when it covers a good part of a 24-megapixel photo.
        EXPECT_GE(std::max(image.width(), image.height()), 1000);
        ASSERT_TRUE(image.hasAlphaChannel());
        const int right = image.width() - 1, bottom = image.height() - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    }
}

TEST(StickerResources, everyPictureAndEveryThumbnailBelongsToOneSticker)
{
    const KQStickerLibrary library(resources);
    // Nothing shipped is left out of the library for want of its partner.
    EXPECT_EQ(library.stickers().size(), relativePictures(QStringLiteral("Stickers")).size());
    EXPECT_EQ(library.stickers().size(), relativePictures(QStringLiteral("StickerList")).size());
    for (const KQStickerLibrary::Sticker &sticker : library.stickers()) {
        SCOPED_TRACE(sticker.thumbnailPath.toStdString());
        const QImage thumbnail(sticker.thumbnailPath);
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 256);
    }
}

// A saved profile keeps only a built-in sticker's file name and looks for it
// directly in "Stickers", so a sticker in a subfolder, or two with one name,
// would be lost on loading.
TEST(StickerResources, everyStickerIsFoundAgainByItsFileNameAlone)
{
    QSet<QString> names;
    for (const KQStickerLibrary::Sticker &sticker : KQStickerLibrary(resources).stickers()) {
        const QString name = QFileInfo(sticker.picturePath).fileName();
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
        EXPECT_EQ(KQStickerLibrary::builtInStickerPath(resources, name), sticker.picturePath);
    }
}

// Edge pixels of white artwork must stay white: colour left premultiplied by
// a soft edge's alpha in the file would draw a dark fringe around it.
TEST(StickerResources, whiteStickersHaveNoDarkFringe)
{
    int checked = 0;
    for (const KQStickerLibrary::Sticker &sticker : KQStickerLibrary(resources).stickers()) {
        if (!QFileInfo(sticker.picturePath).completeBaseName().endsWith(QStringLiteral("-white")))
            continue;
        SCOPED_TRACE(sticker.picturePath.toStdString());
        const QImage image = QImage(sticker.picturePath).convertToFormat(QImage::Format_ARGB32);
        int darkEdges = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = row[x];
                if (qAlpha(pixel) > 0 && std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 240)
                    ++darkEdges;
            }
        }
        EXPECT_EQ(darkEdges, 0);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(StickerResources, profileBackgroundFillsTheFourByThreePreview)
{
    const QString path = resources + QStringLiteral("/profileBackground.jpg");
    ASSERT_TRUE(KQIsImportablePicture(path));
    const QImage background(path);
    ASSERT_FALSE(background.isNull());
    EXPECT_GE(background.width(), 400);
    EXPECT_EQ(background.width() * 3, background.height() * 4);
}

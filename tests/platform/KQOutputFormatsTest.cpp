// The output formats and encodings beyond JPEG, PNG, BMP and plain TIFF:
// WebP, AVIF, compressed and 16-bit TIFF, 16-bit PNG, each decoded again.

#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Gives a null image when the source cannot be opened, so the callers' size checks fail instead of
// a null source being used.
QImage decoded(const QString &path)
{
    const auto source = KQImageSource::open(path);
    return source ? source->decodeImage(0) : QImage();
}

// A 16-bit picture whose samples are not those of any 8-bit picture.
QImage deepGradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBX64);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        // Red grows by 997 a column and stays within 16 bits up to x = 64, where it is 64808; a
        // picture wider than 65 would wrap around. Fully opaque alpha suits the RGBX64 format,
        // which expects 0xffff there.
        for (int x = 0; x < width; ++x)
            line[x] = QRgba64::fromRgba64(quint16(1000 + 997 * x), quint16(40000 + 13 * y), 0x1234, 0xffff);
    }
    return image;
}

} // namespace

TEST(KQOutputFormats, webpAndAvifDecodeAgainToThePicture)
{
    TemporaryFolder folder;
    const QImage picture = TestImages::quadrants(48, 32, QImage::Format_RGB888);
    struct Case
    {
        const char *type;
        const char *name;
    };
    // Both formats are written lossily here, so the size must match exactly but colours only
    // within a tolerance of 40.
    for (const Case c : {Case {KQImageType::WebP, "a.webp"}, Case {KQImageType::AVIF, "a.avif"}}) {
        SCOPED_TRACE(c.name);
        QString error;
        ASSERT_TRUE(
            KQWriteImage(picture, folder.filePath(c.name), c.type, {.quality = 0.9, .avifSpeed = 10}, &error))
            << error.toStdString();
        const QImage back = decoded(folder.filePath(c.name));
        ASSERT_EQ(back.size(), picture.size());
        // Away from the quadrants' edges, where lossy coding smears colours.
        for (const QPoint at : {QPoint(6, 6), QPoint(40, 6), QPoint(40, 26), QPoint(6, 26)})
            EXPECT_TRUE(TestImages::colourNear(back, at.x(), at.y(), picture.pixelColor(at), 40))
                << at.x() << "," << at.y();
    }
}

TEST(KQOutputFormats, aWebpWiderThanTheFormatAllowsIsRefusedWithItsLimit)
{
    // One pixel wider than the limit of 16383 and a single row high, so that only the width can be
    // the reason for refusal. The encoder must return no bytes and name the limit in its error.
    QImage wide(16384, 1, QImage::Format_RGB888);
    wide.fill(Qt::red);
    QString error;
    EXPECT_TRUE(KQEncodeImage(wide, KQImageType::WebP, {}, &error).isEmpty());
    EXPECT_TRUE(error.contains("16383")) << error.toStdString();
}

TEST(KQOutputFormats, avifKeepsTransparency)
{
    TemporaryFolder folder;
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // Columns 0 to 15 become opaque red and columns 16 to 31 stay transparent. The samples below,
    // at x = 4 and x = 28, keep clear of the border at 16, and their bounds leave room for small
    // losses in the coded alpha.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixelColor(x, y, Qt::red);
    ASSERT_TRUE(KQWriteImage(
        picture, folder.filePath("a.avif"), KQImageType::AVIF, {.quality = 0.9, .avifSpeed = 10}));
    const QImage back = decoded(folder.filePath("a.avif"));
    ASSERT_TRUE(back.hasAlphaChannel());
    EXPECT_GT(back.pixelColor(4, 16).alpha(), 240);
    EXPECT_LT(back.pixelColor(28, 16).alpha(), 15);
}

TEST(KQOutputFormats, tiffCompressionsAreWrittenAndDecodeAgain)
{
    TemporaryFolder folder;
    const QImage picture = TestImages::quadrants(40, 40, QImage::Format_RGB888);
    struct Case
    {
        KQTiffCompression compression;
        const char *tag; // TIFF Compression
        int tolerance;
    };
    // The tag strings are the numbers the TIFF Compression field must hold. A tolerance of 0 marks
    // a lossless method and also turns on the comparison of the whole picture below; JPEG gets 24
    // and is compared only at sample points.
    const Case cases[] = {
        {KQTiffCompression::None, "1", 0},
        {KQTiffCompression::Lzw, "5", 0},
        {KQTiffCompression::Deflate, "8", 0},
        {KQTiffCompression::Jpeg, "7", 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const QString path = folder.filePath(QStringLiteral("c%1.tiff").arg(c.tag));
        QString error;
        ASSERT_TRUE(
            KQWriteImage(picture, path, KQImageType::TIFF, {.tiffCompression = c.compression}, &error))
            << error.toStdString();
        // Reading the tag back shows that the requested method was really used: a writer that
        // ignored the option would still produce a picture that decodes correctly.
        EXPECT_EQ(TestMetadata::value(path, "Exif.Image.Compression"), c.tag);
        const QImage back = decoded(path);
        ASSERT_EQ(back.size(), picture.size());
        // Lossless methods must give back every pixel unchanged. Both pictures are converted to
        // RGB32 first, because the decoder may return another pixel format than the RGB888 that
        // was written.
        if (c.tolerance == 0) {
            EXPECT_EQ(TestImages::maxChannelDifference(back.convertToFormat(QImage::Format_RGB32),
                          picture.convertToFormat(QImage::Format_RGB32)),
                0);
        }
        // Inside the quadrants: JPEG's halved chroma smears their edges.
        for (const QPoint at : {QPoint(10, 10), QPoint(30, 10), QPoint(30, 30), QPoint(10, 30)})
            EXPECT_TRUE(TestImages::colourNear(back, at.x(), at.y(), picture.pixelColor(at), c.tolerance));
    }
}

TEST(KQOutputFormats, sixteenBitPicturesStaySixteenBitInPngAndTiff)
{
    TemporaryFolder folder;
    const QImage picture = deepGradient(24, 8);
    struct Case
    {
        const char *name;
        const char *type;
        KQTiffCompression compression;
    };
    const Case cases[] = {
        {"a.png", KQImageType::PNG, KQTiffCompression::None},
        {"a.tiff", KQImageType::TIFF, KQTiffCompression::None},
        {"lzw.tiff", KQImageType::TIFF, KQTiffCompression::Lzw},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        QString error;
        ASSERT_TRUE(KQWriteImage(picture, path, c.type, {.tiffCompression = c.compression}, &error))
            << error.toStdString();
        // Read with Qt's own reader rather than through decoded(), so the result shows what the
        // file holds and does not depend on how KQImageSource treats deep pictures.
        QImageReader reader(path);
        const QImage back = reader.read();
        // Four channels of 16 bits each make 64 bits a pixel; a picture reduced to 8 bits a
        // channel would report 32 or less.
        ASSERT_EQ(back.depth(), 64) << back.format();
        // At x = 3, y = 5 the gradient gives red 3991, green 40065 and blue 4660. None is a
        // multiple of 257, which is what an 8-bit sample widened to 16 bits would be, so a detour
        // through 8 bits cannot pass.
        const QRgba64 sample = back.pixelColor(3, 5).rgba64();
        EXPECT_EQ(sample.red(), 1000 + 997 * 3);
        EXPECT_EQ(sample.green(), 40000 + 13 * 5);
        EXPECT_EQ(sample.blue(), 0x1234);
    }
    QString error;
    // The same 16-bit picture with JPEG compression must be refused, with no bytes and an error
    // that names the 8-bit limit, rather than silently losing depth.
    EXPECT_TRUE(
        KQEncodeImage(picture, KQImageType::TIFF, {.tiffCompression = KQTiffCompression::Jpeg}, &error)
            .isEmpty());
    EXPECT_TRUE(error.contains("8 bits")) << error.toStdString();
}

TEST(KQOutputFormats, deepResamplingKeepsSixteenBitsAndFlatAreasExact)
{
    const QImage picture = deepGradient(64, 32);
    // Each side is halved, so row 8 of the result lies around source rows 16 and 17, where green
    // is near 40214. The nearest multiples of 257 are 40092 and 40349, far enough away for the
    // remainder check below to be meaningful.
    const QImage smaller = KQResampleDeepImage(picture, QSize(32, 16));
    ASSERT_EQ(smaller.format(), QImage::Format_RGBX64);
    ASSERT_EQ(smaller.size(), QSize(32, 16));
    // The blue channel is flat: the filter's weights add up to one.
    EXPECT_EQ(smaller.pixelColor(10, 8).rgba64().blue(), 0x1234);
    // Green steps by 13 a row: an 8-bit path would give multiples of 257.
    EXPECT_NE(smaller.pixelColor(10, 8).rgba64().green() % 257, 0);

    QImage grey(16, 16, QImage::Format_Grayscale16);
    // The count is in 16-bit samples, hence the width and not the bytes of a line. The two bytes
    // of 0x4321 differ, so a path through 8 bits could not restore the value.
    for (int y = 0; y < grey.height(); ++y)
        std::fill_n(reinterpret_cast<quint16 *>(grey.scanLine(y)), grey.width(), quint16(0x4321));
    const QImage greyLarger = KQResampleDeepImage(grey, QSize(40, 40));
    EXPECT_EQ(greyLarger.format(), QImage::Format_Grayscale16);
    // Enlarging a flat picture must keep its value exactly, checked here at the centre.
    EXPECT_EQ(reinterpret_cast<const quint16 *>(greyLarger.constScanLine(20))[20], 0x4321);
}

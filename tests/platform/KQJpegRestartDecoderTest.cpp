#include "platform/KQJpegRestartDecoder.h"

#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// TurboJPEG takes its restart interval from the environment only: "1" puts a
// restart marker after every row of MCUs, as many cameras do.
QByteArray encodeWithRestartRows(const QImage &image, double quality, const char *restartRows)
{
    qputenv("TJ_RESTART", restartRows);
    const QByteArray jpeg = KQEncodeImage(image, KQImageType::JPEG, {.quality = quality});
    qunsetenv("TJ_RESTART");
    return jpeg;
}

// Detail everywhere, odd sizes of MCUs at the right and bottom edges.
QImage detailed(QImage::Format format)
{
    QImage image(1000, 520, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5) % 256, ((x ^ y) * 3) % 256));
    return image.convertToFormat(format);
}

QImage thumbnailOf(const TemporaryFolder &folder, const QByteArray &jpeg, int maxPixelSize,
    KQOpaquePixels opaquePixels = KQOpaquePixels::RGB32)
{
    const QString path = folder.filePath("piece-test.jpg");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    const auto source = KQImageSource::open(path);
    EXPECT_TRUE(source);
    return source ? source->thumbnail(0, {.maxPixelSize = maxPixelSize, .opaquePixels = opaquePixels})
                  : QImage();
}

} // namespace

TEST(KQJpegRestartDecoder, decodesInPiecesExactlyWhatOneGoDecodes)
{
    // Restart markers change the entropy coding only, never the pixels, so a
    // file with them and one without must reduce to the same pixels.
    struct Case
    {
        const char *name;
        QImage::Format format;
        double quality; // at 0.9 and above the colour is not subsampled
        int numerator;
        KQJpegRestartDecoder::Samples samples;
    };
    using Samples = KQJpegRestartDecoder::Samples;
    const Case cases[] = {
        {"4:2:0 at 1/2", QImage::Format_RGB32, 0.85, 4, Samples::RGB32},
        {"4:2:0 at 1/4", QImage::Format_RGB32, 0.85, 2, Samples::RGB32},
        {"4:4:4 at 1/4", QImage::Format_RGB32, 0.95, 2, Samples::RGB32},
        {"4:4:4 at 1/8", QImage::Format_RGB32, 0.95, 1, Samples::RGB32},
        {"grey at 1/4", QImage::Format_Grayscale8, 0.9, 2, Samples::Grey},
        {"packed 4:2:0 at 1/2", QImage::Format_RGB888, 0.85, 4, Samples::RGB888},
    };
    TemporaryFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = detailed(c.format);
        const QByteArray withMarkers = encodeWithRestartRows(picture, c.quality, "1");
        const QByteArray withoutMarkers = encodeWithRestartRows(picture, c.quality, "");
        ASSERT_TRUE(KQJpegRestartDecoder(withMarkers).canSplit());
        ASSERT_FALSE(KQJpegRestartDecoder(withoutMarkers).canSplit());

        const int width = 1000 * c.numerator / 8, height = 520 * c.numerator / 8;
        const KQOpaquePixels wanted
            = c.samples == Samples::RGB888 ? KQOpaquePixels::RGB888 : KQOpaquePixels::RGB32;
        const QImage oneGo = thumbnailOf(folder, withoutMarkers, width, wanted);
        ASSERT_EQ(oneGo.size(), QSize(width, height));
        // Packed pixels are the same pixels, a byte shorter.
        ASSERT_EQ(oneGo.format(),
            c.format == QImage::Format_Grayscale8 ? c.format
                : c.samples == Samples::RGB888    ? QImage::Format_RGB888
                                                  : QImage::Format_RGB32);
        EXPECT_EQ(TestImages::maxChannelDifference(thumbnailOf(folder, withoutMarkers, width), oneGo), 0);

        QImage pieces(width, height, oneGo.format());
        ASSERT_TRUE(
            KQJpegRestartDecoder(withMarkers).decode(withMarkers, c.numerator, 8, c.samples, pieces, 4));
        EXPECT_EQ(TestImages::maxChannelDifference(pieces, oneGo), 0);
        EXPECT_EQ(
            TestImages::maxChannelDifference(thumbnailOf(folder, withMarkers, width, wanted), oneGo), 0);
    }
}

TEST(KQJpegRestartDecoder, leavesFilesThatDoNotSplitAsPromisedToTheOneGoDecode)
{
    const QImage picture = detailed(QImage::Format_RGB32);
    const QByteArray jpeg = encodeWithRestartRows(picture, 0.85, "1");
    QImage target(500, 260, QImage::Format_RGB32);

    // Restart markers out of turn: the pieces refuse, and the one-go decode
    // calls the file damaged instead of showing a shuffled picture.
    QByteArray shuffled = jpeg;
    const qsizetype marker = shuffled.indexOf("\xff\xd3");
    ASSERT_GT(marker, 0);
    shuffled[marker + 1] = char(0xd5);
    EXPECT_FALSE(KQJpegRestartDecoder(shuffled).decode(
        shuffled, 4, 8, KQJpegRestartDecoder::Samples::RGB32, target, 4));
    TemporaryFolder folder;
    EXPECT_TRUE(thumbnailOf(folder, shuffled, 500).isNull());

    const QByteArray cut = jpeg.left(jpeg.size() * 2 / 3);
    EXPECT_FALSE(
        KQJpegRestartDecoder(cut).decode(cut, 4, 8, KQJpegRestartDecoder::Samples::RGB32, target, 4));
    EXPECT_FALSE(
        KQJpegRestartDecoder(jpeg).decode(jpeg, 8, 8, KQJpegRestartDecoder::Samples::RGB32, target, 4))
        << "full-size decodes upsample across the cuts";
    EXPECT_FALSE(
        KQJpegRestartDecoder(jpeg).decode(jpeg, 4, 8, KQJpegRestartDecoder::Samples::RGB32, target, 1));
}

/*
 * Opens pictures with KQImageSource and compares their size, pixels, thumbnails, properties and
 * error texts with known values. The pictures are written to a temporary folder, put together byte
 * by byte or taken from fixtures, and then go through openSource or KQImageSource::open. A source
 * that opens can still fail to decode, so tests of bad files read the reason from open's error or,
 * after a null image, from errorString(). The decode pixel limit and Qt's message handler are
 * shared by the whole process, so a test that changes one puts it back before it ends.
 */
#include "platform/KQImageSource.h"

#include "platform/KQColorManagement.h"
#include "platform/KQImageProperties.h"
#include "platform/KQImageWriter.h"
#include "platform/KQPngChunks.h"
#include "tests/platform/ImageSourceChecks.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"
#include "tests/support/TestPngWriter.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTransform>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace P = KQImageProperties;
using namespace ImageSourceChecks;

// Joined to the path at compile time, so the macro has to be a string literal. The closing slash
// lets tests append a bare file name.
const QString fixtures = QStringLiteral(OVELIN_TEST_DATA_DIR "/platform/");

// A file that can't be opened gives an empty array, not a failure; callers check the content
// themselves, so that a lost fixture doesn't pass as an empty picture.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is flushed and closed when the QFile goes out of scope, so the returned path names a
// finished file. A name used again replaces the earlier content, which the test of cut files
// relies on.
QString saveBytes(const TemporaryFolder &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Writes image with the program's own writer; empty path on failure.
QString savePicture(const TemporaryFolder &folder, const QString &name, const QImage &image, const char *type,
    const KQImageWriteOptions &options = {})
{
    const QString path = folder.filePath(name);
    QString error;
    EXPECT_TRUE(KQWriteImage(image, path, type, options, &error)) << error.toStdString();
    return path;
}

// A picture with detail everywhere, so the compressed data is large and
// damage to it shows.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same picture on every run, so a cut at a given byte hits the same
    // place each time.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    return image;
}

// Restores the decode pixel limit when the test ends.
struct PixelLimitGuard
{
    // Read when the guard is made, so the guard has to be declared before the test's first
    // setPixelLimit call. The destructor also runs when an ASSERT leaves the test early.
    qint64 saved = KQImageSource::pixelLimit();
    ~PixelLimitGuard() { KQImageSource::setPixelLimit(saved); }
};

} // namespace

TEST(KQImageSource, readsEveryFormatUprightAtFullSizeAndAsThumbnail)
{
    struct Case
    {
        const char *name;
        // Takes the folder and the picture to store and returns the path to open. The fixture case
        // ignores both, since its file already holds the same 64 × 48 quadrants.
        std::function<QString(const TemporaryFolder &, const QImage &)> make;
        int tolerance;
    };
    const Case cases[] = {
        {"jpg", [](auto &f, auto &i) { return savePicture(f, "p.jpg", i, KQImageType::JPEG); }, 10},
        {"png", [](auto &f, auto &i) { return savePicture(f, "p.png", i, KQImageType::PNG); }, 0},
        {"bmp", [](auto &f, auto &i) { return savePicture(f, "p.bmp", i, KQImageType::BMP); }, 0},
        {"tiff", [](auto &f, auto &i) { return savePicture(f, "p.tif", i, KQImageType::TIFF); }, 0},
        {"webp",
            [](auto &f, auto &i) {
                // Saved by Qt's own WebP plugin, unlike the cases that go through savePicture.
                const QString path = f.filePath("p.webp");
                EXPECT_TRUE(i.save(path, "webp", 100));
                return path;
            },
            10},
        {"progressive jpeg", [](auto &, auto &) { return fixtures + "progressive-quadrants.jpg"; }, 10},
    };
    const QImage quadrants = TestImages::quadrants(64, 48);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto source = openSource(c.make(folder, quadrants));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->imageCount(), 1);
        EXPECT_EQ(source->imageSize(0), QSize(64, 48));
        expectUprightQuadrants(source->decodeImage(0), {64, 48}, c.tolerance);
        // The longer side, 64, is brought down to 32 and the shorter one follows in proportion: 48
        // becomes 24.
        expectUprightQuadrants(source->thumbnail(0, {.maxPixelSize = 32}), {32, 24}, c.tolerance);
        const QVariantMap properties = source->properties(0);
        EXPECT_EQ(properties.value(P::PixelWidth).toInt(), 64);
        EXPECT_EQ(properties.value(P::PixelHeight).toInt(), 48);
        // The only valid index is 0. An index past the end gives a null image and a reason, not a
        // crash or the last picture again.
        EXPECT_TRUE(source->decodeImage(1).isNull());
        EXPECT_FALSE(source->errorString().isEmpty());
    }
}

TEST(KQImageSource, turnsEveryExifOrientationUprightOnce)
{
    // How the stored pixels are laid out for each orientation value: the
    // inverse of what the value asks a reader to do.
    struct Case
    {
        int orientation;
        // Value 6 asks a reader for a quarter turn clockwise, so the stored pixels are turned
        // anticlockwise: the matrix sends (x, y) to (y, -x), and a point to the right of the
        // origin ends up above it. QImage::transformed moves the result back into view, so no
        // offsets are needed.
        QTransform stored;
    };
    const Case cases[] = {
        {1, QTransform()}, {2, QTransform(-1, 0, 0, 1, 0, 0)}, // mirrored left to right
        {3, QTransform(-1, 0, 0, -1, 0, 0)}, // half turn
        {4, QTransform(1, 0, 0, -1, 0, 0)}, // mirrored top to bottom
        {5, QTransform(0, 1, 1, 0, 0, 0)}, // transposed
        {6, QTransform(0, -1, 1, 0, 0, 0)}, // quarter turn anticlockwise
        {7, QTransform(0, -1, -1, 0, 0, 0)}, // transversed
        {8, QTransform(0, 1, -1, 0, 0, 0)}, // quarter turn clockwise
    };
    const QImage upright = TestImages::quadrants(64, 48);
    for (const char *type : {KQImageType::JPEG, KQImageType::TIFF}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, orientation %2").arg(type).arg(c.orientation).toStdString());
            TemporaryFolder folder;
            // For values 5 to 8 the stored picture is 48 × 64, while the checks below expect 64 ×
            // 48 throughout. A size read from the header without regard to the orientation would
            // fail them.
            const QString path
                = savePicture(folder, "o", upright.transformed(c.stored), type, {.quality = 0.95});
            ASSERT_TRUE(
                TestMetadata::set(path, {{"Exif.Image.Orientation", QString::number(c.orientation)}}));
            const auto source = openSource(path);
            ASSERT_TRUE(source);
            EXPECT_EQ(source->imageSize(0), QSize(64, 48));
            expectUprightQuadrants(source->decodeImage(0), {64, 48}, 10);
            // The thumbnail is checked apart from the full picture, because it has to be turned
            // exactly once as well.
            expectUprightQuadrants(source->thumbnail(0, {.maxPixelSize = 32}), {32, 24}, 10);
            const QVariantMap properties = source->properties(0);
            // The properties keep the orientation the file states, although the pixels handed out
            // are already upright. The width beside it is that of the upright picture: 64, even
            // where 48 is stored.
            EXPECT_EQ(properties.value(P::Orientation).toInt(), c.orientation);
            EXPECT_EQ(properties.value(P::PixelWidth).toInt(), 64);
        }
    }
}

TEST(KQImageSource, readsCameraExifOfAJpeg)
{
    TemporaryFolder folder;
    const QString path = savePicture(folder, "exif.jpg", TestImages::quadrants(64, 48), KQImageType::JPEG);
    ASSERT_TRUE(TestMetadata::set(path,
        {{"Exif.Image.Make", "Ovelin Test"}, {"Exif.Image.Model", "KQ-1 Camera"},
            {"Exif.Photo.ExposureTime", "1/250"}, {"Exif.Photo.FNumber", "28/10"},
            {"Exif.Photo.ISOSpeedRatings", "400"}, {"Exif.Photo.FocalLength", "50/1"},
            {"Exif.Photo.DateTimeOriginal", "2021:06:15 14:30:05"}}));
    const auto source = openSource(path);
    ASSERT_TRUE(source);
    const QVariantMap properties = source->properties(0);
    const QVariantMap exif = properties.value(P::ExifDictionary).toMap();
    const QVariantMap tiff = properties.value(P::TIFFDictionary).toMap();
    // The EXIF fractions come out as plain numbers: 1/250 as 0.004 and 28/10 as 2.8.
    EXPECT_DOUBLE_EQ(exif.value(P::ExposureTime).toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(exif.value(P::FNumber).toDouble(), 2.8);
    // The ISO speed is a list even when the file holds a single value, so readers have to take its
    // first element.
    EXPECT_EQ(exif.value(P::ISOSpeedRatings).toList(), QVariantList {400});
    EXPECT_DOUBLE_EQ(exif.value(P::FocalLength).toDouble(), 50.0);
    EXPECT_EQ(exif.value(P::DateTimeOriginal).toString(), "2021:06:15 14:30:05");
    EXPECT_EQ(tiff.value(P::Model).toString(), "KQ-1 Camera");
    EXPECT_EQ(tiff.value(P::Make).toString(), "Ovelin Test");
    EXPECT_FALSE(properties.value(P::SourceMetadata).toByteArray().isEmpty());
}

TEST(KQImageSource, readsTheIsoAndModelWhereCamerasPutThemInstead)
{
    TemporaryFolder folder;
    // Each case leaves out the usual tag or puts the value elsewhere, and the properties still
    // have to show it under the usual key. In the first, the exposure index 200/1 serves as the
    // ISO and the model stays empty. In the second, the model's tag number sits in the Exif
    // directory instead of the image directory. In the third, the maker note's 160 is not the ISO
    // itself and has to be converted to 100.
    const struct
    {
        const char *name;
        QList<std::pair<QString, QString>> tags;
        int iso;
        const char *model;
    } cases[] = {
        {"kodak.jpg", {{"Exif.Image.Make", "EASTMAN KODAK COMPANY"}, {"Exif.Photo.ExposureIndex", "200/1"}},
            200, ""},
        {"model-in-exif.jpg", {{"Exif.Photo.0x0110", "KQ-2 Camera"}, {"Exif.Photo.ISOSpeedRatings", "100"}},
            100, "KQ-2 Camera"},
        {"canon.jpg",
            {{"Exif.Image.Make", "Canon"}, {"Exif.Image.Model", "Canon EOS 5D"},
                {"Exif.CanonSi.ISOSpeed", "160"}},
            100, "Canon EOS 5D"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = savePicture(folder, c.name, TestImages::quadrants(32, 24), KQImageType::JPEG);
        ASSERT_TRUE(TestMetadata::set(path, c.tags));
        const QVariantMap properties = openSource(path)->properties(0);
        EXPECT_EQ(properties.value(P::ExifDictionary).toMap().value(P::ISOSpeedRatings).toList(),
            QVariantList {c.iso});
        EXPECT_EQ(properties.value(P::TIFFDictionary).toMap().value(P::Model).toString(), c.model);
    }
}

TEST(KQImageSource, decodesAdobeCmykJpegToTheRightColours)
{
    const QString path = fixtures + "cmyk-adobe-quadrants.jpg";
    // The literal is split because a hex escape takes in every hex digit that follows: \x0e joined
    // to "Adobe" would swallow the A and the d.
    ASSERT_TRUE(fileBytes(path).contains("\xff\xee\x00\x0e"
                                         "Adobe"))
        << "the fixture lost its Adobe marker";
    const auto source = openSource(path);
    ASSERT_TRUE(source);
    const QImage image = source->decodeImage(0);
    ASSERT_EQ(image.size(), QSize(64, 48));
    // Without a profile of its own, through the standard CMYK profile: the
    // colours ImageMagick gives with the same profile, a print red, green
    // and blue and a light 50 % black (the plain ink formula would give
    // pure red, green, blue and 127 grey).
    EXPECT_TRUE(TestImages::colourNear(image, 16, 12, QColor(238, 51, 56), 4)) << "magenta and yellow";
    EXPECT_TRUE(TestImages::colourNear(image, 48, 12, QColor(0, 168, 90), 4)) << "cyan and yellow";
    EXPECT_TRUE(TestImages::colourNear(image, 48, 36, QColor(63, 64, 150), 4)) << "cyan and magenta";
    EXPECT_TRUE(TestImages::colourNear(image, 16, 36, QColor(150, 152, 155), 4)) << "50 % black";
    const QImage thumbnail = source->thumbnail(0, {.maxPixelSize = 16});
    ASSERT_EQ(thumbnail.size(), QSize(16, 12));
    // At a quarter of the size, (4, 3) is the same quadrant centre as (16, 12) above. The
    // thumbnail has to go through the same colour conversion as the full picture.
    EXPECT_TRUE(TestImages::colourNear(thumbnail, 4, 3, QColor(238, 51, 56), 4));
}

TEST(KQImageSource, decodesGreyJpegAsGrey)
{
    QImage grey(40, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar(x * 6);
    TemporaryFolder folder;
    const auto source
        = openSource(savePicture(folder, "grey.jpg", grey, KQImageType::JPEG, {.quality = 1.0}));
    ASSERT_TRUE(source);
    const QImage decoded = source->decodeImage(0);
    // A grey file has to stay at one channel; three equal channels would look the same but fail
    // here.
    ASSERT_EQ(decoded.format(), QImage::Format_Grayscale8);
    EXPECT_LE(TestImages::maxChannelDifference(decoded, grey), 3);
    EXPECT_EQ(source->thumbnail(0, {.maxPixelSize = 20}).size(), QSize(20, 15));
}

TEST(KQImageSource, keepsPngAlphaAndSixteenBitSamples)
{
    TemporaryFolder folder;
    QImage translucent(8, 8, QImage::Format_ARGB32);
    translucent.fill(qRgba(200, 100, 50, 128));
    const auto alphaSource = openSource(savePicture(folder, "alpha.png", translucent, KQImageType::PNG));
    ASSERT_TRUE(alphaSource);
    const QImage alpha = alphaSource->decodeImage(0);
    ASSERT_TRUE(alpha.hasAlphaChannel());
    EXPECT_TRUE(TestImages::colourNear(alpha, 3, 3, QColor(200, 100, 50, 128), 1));
    EXPECT_TRUE(TestImages::colourNear(
        alphaSource->thumbnail(0, {.maxPixelSize = 4}), 1, 1, QColor(200, 100, 50, 128), 2));

    // 0x1234 has no 8-bit equivalent: it survives only at 16 bits.
    QImage deep(8, 8, QImage::Format_RGBA64);
    // Alpha is full, so that premultiplying, wherever it happens, can't change the three colour
    // samples compared below.
    deep.fill(QColor(QRgba64::fromRgba64(0x1234, 0xfedc, 0x8001, 0xffff)));
    const auto deepSource = openSource(savePicture(folder, "deep.png", deep, KQImageType::PNG));
    ASSERT_TRUE(deepSource);
    const QImage decoded = deepSource->decodeImage(0);
    // 64 bits a pixel means four samples of 16 bits.
    ASSERT_EQ(decoded.depth(), 64);
    const QRgba64 pixel = decoded.pixelColor(2, 2).rgba64();
    EXPECT_EQ(pixel.red(), 0x1234);
    EXPECT_EQ(pixel.green(), 0xfedc);
    EXPECT_EQ(pixel.blue(), 0x8001);
}

// A tRNS chunk names one colour transparent, compared on the stored samples
// as libpng does: a 16-bit RGB file came out striped.
TEST(KQImageSource, makesThePngColourKeyTransparentAtEveryDepth)
{
    using TestPngWriter::ColourType;
    const struct
    {
        const char *name;
        TestPngWriter::Layout layout;
        // One value for each channel, in the range of the file's bit depth.
        std::vector<uint16_t> key;
    } cases[] = {
        {"rgb-16", {ColourType::RGB, 16}, {0x1234, 0x5678, 0x9abc}},
        {"interlaced-rgb-16", {ColourType::RGB, 16, true}, {0x1234, 0x5678, 0x9abc}},
        {"rgb-8", {ColourType::RGB, 8}, {0x12, 0x56, 0x9a}},
        {"grey-16", {ColourType::Grey, 16}, {0x1234}},
    };
    TemporaryFolder folder;
    constexpr int Width = 7, Height = 5;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int channels = TestPngWriter::channelCount(c.layout.colourType);
        const int maxValue = (1 << c.layout.bitDepth) - 1;
        // Every other pixel has the key colour; the rest differ from it in one sample only.
        std::vector<uint16_t> samples;
        // Pixel 1 of an RGB picture differs in channel 1 % 3 = 1 only: its green is 997 at 16
        // bits, or 997 % 255 = 232 at 8, while red and blue equal the key. A reader that compared
        // fewer channels would take it for transparent. A grey picture has one channel, so each
        // odd pixel differs in that.
        for (int i = 0; i < Width * Height; ++i)
            for (int k = 0; k < channels; ++k)
                samples.push_back(
                    uint16_t(i % 2 == 0 || k != i % channels ? c.key[k] : (i * 997) % maxValue));
        QByteArray png = TestPngWriter::encode(c.layout, Width, Height, samples);
        QByteArray trns;
        // tRNS stores each sample in two bytes, high byte first, even in a file of 8-bit samples.
        for (const uint16_t value : c.key)
            trns.append(char(value >> 8)).append(char(value & 0xff));
        // A PNG chunk is a four-byte length, a four-byte type, the data and a checksum. The data
        // is 6 bytes for RGB and 2 for grey, so setting the lowest length byte is enough.
        QByteArray chunk = QByteArray(4, '\0') + "tRNS" + trns;
        chunk[3] = char(trns.size());
        // The checksum covers the type and the data but not the length, hence mid(4). It is
        // appended high byte first.
        const quint32 crc = KQPngCrc(chunk.mid(4));
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.append(char((crc >> shift) & 0xff));
        // The signature takes 8 bytes and IHDR 4 + 4 + 13 + 4 = 25, together 33. The key has to
        // stand before the picture data to take effect.
        png.insert(33, chunk); // after the signature and IHDR

        const auto source = openSource(saveBytes(folder, QString(c.name) + ".png", png));
        ASSERT_TRUE(source);
        const QImage image = source->decodeImage(0).convertToFormat(QImage::Format_RGBA64);
        ASSERT_EQ(image.size(), QSize(Width, Height));
        // 257 for 8-bit files, which turns 0x12 into 0x1212 as the conversion to 16 bits does, and
        // 1 for 16-bit files, whose samples have to come through unchanged.
        const int scale = 65535 / maxValue;
        for (int i = 0; i < Width * Height; ++i) {
            SCOPED_TRACE(i);
            const QRgba64 pixel = image.pixelColor(i % Width, i / Width).rgba64();
            if (i % 2 == 0) {
                EXPECT_EQ(pixel.alpha(), 0);
                continue;
            }
            EXPECT_EQ(pixel.alpha(), 65535);
            EXPECT_EQ(pixel.red(), samples[size_t(i * channels)] * scale);
            // The last channel of the pixel: blue in an RGB file, and in a grey one the same
            // sample as for red.
            EXPECT_EQ(pixel.blue(), samples[size_t(i * channels + channels - 1)] * scale);
        }
    }
}

namespace {

// The sRGB encoding of a linear level 0…1, in 8-bit steps.
double sRgbLevel(double linear)
{
    // Below the threshold the curve is a straight line, above it a power. A linear 0.5 gives about
    // 187.5; the result isn't rounded, which the callers' tolerance of 1.5 allows for.
    return 255 * (linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

// A PNG with a gAMA chunk (and no other colour chunk) inserted after IHDR.
QByteArray withGamma(QByteArray png, double gamma)
{
    // A gAMA chunk holds the exponent times 100000 as a whole number, so a gamma of 1.0 is stored
    // as 100000.
    const quint32 stored = quint32(std::lround(gamma * 100000));
    // The explicit length is needed, since the text begins with zero bytes and would otherwise be
    // taken as empty. The first four bytes say that the data is 4 bytes long.
    QByteArray chunk = QByteArray("\0\0\0\4gAMA", 8);
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((stored >> shift) & 0xff));
    const quint32 crc = KQPngCrc(chunk.mid(4));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char((crc >> shift) & 0xff));
    png.insert(33, chunk);
    return png;
}

} // namespace

// Spaces no output keeps are converted to sRGB as the picture is decoded: a
// grey profile (outputs are drawn in RGB) and a PNG's bare gAMA chunk.
TEST(KQImageSource, handsOutGreyProfilesAndPngGammaInSRgb)
{
    TemporaryFolder folder;
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(128);
    const QString jpeg = savePicture(folder, "grey.jpg", grey, KQImageType::JPEG);
    // The exponent is the one used for encoding, so a reader raises the stored level to 1.8. Grey
    // 128 is then about 0.289 in linear light and has to come out as about 146 in sRGB.
    ASSERT_TRUE(TestMetadata::setIccProfile(jpeg, KQProfileOfPngGamma(1 / 1.8, std::nullopt, true)));
    const QString linearGrey = saveBytes(folder, "grey-16.png",
        withGamma(TestPngWriter::encode(
                      {TestPngWriter::ColourType::Grey, 16}, 4, 4, std::vector<uint16_t>(16, 0x8000)),
            1.0));
    // A gamma of 1.0 marks the samples as linear: red 128 has to rise to about 188 and blue 200 to
    // about 229. Different values in each channel would also show swapped channels.
    const QString linearRgb = saveBytes(folder, "rgb.png",
        withGamma(TestPngWriter::encode({TestPngWriter::ColourType::RGB, 8}, 4, 4,
                      [] {
                          std::vector<uint16_t> samples;
                          for (int i = 0; i < 16; ++i)
                              samples.insert(samples.end(), {128, 64, 200});
                          return samples;
                      }()),
            1.0));
    const struct
    {
        QString path;
        double red, blue;
    } cases[] = {
        {jpeg, sRgbLevel(std::pow(128 / 255.0, 1.8)), sRgbLevel(std::pow(128 / 255.0, 1.8))},
        {linearGrey, sRgbLevel(0x8000 / 65535.0), sRgbLevel(0x8000 / 65535.0)},
        {linearRgb, sRgbLevel(128 / 255.0), sRgbLevel(200 / 255.0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto source = openSource(c.path);
        ASSERT_TRUE(source);
        // The thumbnail is 2 × 2, the smallest size that still has the pixel (1, 1) read below.
        for (const QImage &image : {source->decodeImage(0), source->thumbnail(0, {.maxPixelSize = 2})}) {
            ASSERT_FALSE(image.isNull());
            const QColor pixel = image.pixelColor(1, 1);
            EXPECT_NEAR(pixel.red(), c.red, 1.5);
            EXPECT_NEAR(pixel.blue(), c.blue, 1.5);
            // The pixels are already in sRGB. A colour space left on the image would invite
            // whoever draws it to convert them a second time.
            EXPECT_FALSE(image.colorSpace().isValid());
        }
    }
}

TEST(KQImageSource, readsEveryPageOfATiffInAnyOrder)
{
    const auto source = openSource(fixtures + "two-pages-red-blue.tif");
    ASSERT_TRUE(source);
    ASSERT_EQ(source->imageCount(), 2);
    EXPECT_EQ(source->imageSize(0), QSize(40, 30));
    EXPECT_EQ(source->imageSize(1), QSize(20, 50));
    // Page 1 is read before page 0, so the source has to go back in the file. The pages differ in
    // size and colour, so a mix-up of the two can't go unnoticed.
    const QImage second = source->decodeImage(1);
    ASSERT_EQ(second.size(), QSize(20, 50));
    EXPECT_TRUE(TestImages::colourNear(second, 10, 25, Qt::blue, 0));
    const QImage first = source->decodeImage(0);
    ASSERT_EQ(first.size(), QSize(40, 30));
    EXPECT_TRUE(TestImages::colourNear(first, 20, 15, Qt::red, 0));
    // The page is 20 × 50: its height is the longer side and becomes 10, and the width follows to
    // 4.
    EXPECT_EQ(source->thumbnail(1, {.maxPixelSize = 10}).size(), QSize(4, 10));
    EXPECT_EQ(source->properties(1).value(P::PixelWidth).toInt(), 20);
    EXPECT_TRUE(source->decodeImage(2).isNull());
}

TEST(KQImageSource, readsEveryFrameOfAnAnimatedGifInAnyOrder)
{
    const auto source = openSource(fixtures + "three-frames-red-green-blue.gif");
    ASSERT_TRUE(source);
    ASSERT_EQ(source->imageCount(), 3);
    // Frames come composed onto the full canvas: frame 1 draws only its left half.
    struct Frame
    {
        int index;
        QColor left, right;
    };
    // The order starts at the end, jumps back and asks for frame 1 twice. Its right half is red
    // only if frame 0 lies beneath it; a decoder that kept the canvas of frame 2 would show blue
    // there.
    const Frame frames[] = {{2, Qt::blue, Qt::blue}, {0, Qt::red, Qt::red}, {1, Qt::green, Qt::red},
        {1, Qt::green, Qt::red}, {2, Qt::blue, Qt::blue}};
    for (const Frame &frame : frames) {
        SCOPED_TRACE(frame.index);
        EXPECT_EQ(source->imageSize(frame.index), QSize(24, 16));
        const QImage image = source->decodeImage(frame.index);
        ASSERT_EQ(image.size(), QSize(24, 16));
        EXPECT_TRUE(TestImages::colourNear(image, 3, 8, frame.left, 0));
        EXPECT_TRUE(TestImages::colourNear(image, 20, 8, frame.right, 0));
    }
}

TEST(KQImageSource, readsHeicUprightWithItsExifAndExportsItAsJpeg)
{
    const auto source = openSource(fixtures + "photo-rotated-with-exif.heic");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->imageSize(0), QSize(64, 48));
    const QImage image = source->decodeImage(0);
    // The file turns its pixels in the container and says so again in EXIF: turned once.
    expectUprightQuadrants(image, {64, 48}, 16);
    expectUprightQuadrants(source->thumbnail(0, {.maxPixelSize = 32}), {32, 24}, 16);
    const QVariantMap properties = source->properties(0);
    EXPECT_EQ(properties.value(P::TIFFDictionary).toMap().value(P::Model).toString(), "KQ-H Phone");
    EXPECT_EQ(
        properties.value(P::ExifDictionary).toMap().value(P::ISOSpeedRatings).toList(), QVariantList {64});
    EXPECT_DOUBLE_EQ(properties.value(P::ExifDictionary).toMap().value(P::FNumber).toDouble(), 1.8);

    TemporaryFolder folder;
    // The properties travel with the picture into the writer. The model has to survive, but the
    // orientation has to become 1, since the pixels are upright by now and the old value would
    // turn them again.
    const QString jpeg
        = savePicture(folder, "from-heic.jpg", image, KQImageType::JPEG, {.properties = properties});
    EXPECT_EQ(TestMetadata::value(jpeg, "Exif.Image.Model"), "KQ-H Phone");
    EXPECT_EQ(TestMetadata::value(jpeg, "Exif.Image.Orientation"), "1");
    const auto exported = openSource(jpeg);
    ASSERT_TRUE(exported);
    // The tolerance is wider than the 16 above because the picture has been compressed with loss a
    // second time.
    expectUprightQuadrants(exported->decodeImage(0), {64, 48}, 20);
}

TEST(KQImageSource, detectsTheFormatFromTheContentNotTheName)
{
    TemporaryFolder folder;
    const QImage quadrants = TestImages::quadrants(64, 48);
    struct Case
    {
        const char *writtenAs;
        const char *namedAs;
        int tolerance;
    };
    // Three names carry the suffix of another format and the last has none, so choosing a decoder
    // by name would fail in each case.
    const Case cases[] = {{KQImageType::PNG, "png-named.jpg", 0}, {KQImageType::JPEG, "jpeg-named.png", 10},
        {KQImageType::TIFF, "tiff-named.gif", 0}, {KQImageType::BMP, "bmp-without-extension", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.namedAs);
        const QByteArray bytes = KQEncodeImage(quadrants, c.writtenAs);
        const auto source = openSource(saveBytes(folder, c.namedAs, bytes));
        ASSERT_TRUE(source);
        expectUprightQuadrants(source->decodeImage(0), {64, 48}, c.tolerance);
    }

    QString error;
    // The suffix of a picture doesn't help a text file: open itself returns null and gives a
    // reason.
    EXPECT_FALSE(KQImageSource::open(saveBytes(folder, "text.jpg", "just some words\n"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(KQImageSource, refusesMissingEmptyAndFolderPathsWithAReason)
{
    TemporaryFolder folder;
    // The last entry is a null path. A folder exists but has no bytes to read, so a check for
    // existence alone wouldn't be enough to refuse it.
    const QString paths[]
        = {folder.filePath("missing.jpg"), saveBytes(folder, "empty.jpg", {}), folder.path(), {}};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(KQImageSource::open(path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(KQImageSource, failsOnTruncatedJpegWithAReason)
{
    TemporaryFolder folder;
    // Noise compresses badly, so the scan takes up a large part of the file and a cut at three
    // fifths falls inside it.
    const QByteArray whole = KQEncodeImage(noise(120, 80), KQImageType::JPEG);
    ASSERT_GT(whole.size(), 1000);

    // Opening reads no further than the header, so the source exists and knows its size. The
    // damage shows only when the pixels are asked for.
    const auto truncated
        = openSource(saveBytes(folder, "truncated-in-the-scan.jpg", whole.left(whole.size() * 3 / 5)));
    ASSERT_TRUE(truncated) << "the header is whole";
    EXPECT_EQ(truncated->imageSize(0), QSize(120, 80));
    EXPECT_TRUE(truncated->decodeImage(0).isNull());
    EXPECT_EQ(truncated->errorString(), "the JPEG data ends early");
    // A smaller decode meets the same early end and must not hand out a half-filled thumbnail.
    EXPECT_TRUE(truncated->thumbnail(0, {.maxPixelSize = 30}).isNull());

    QString error;
    // With 40 bytes the header itself is incomplete, so here it is open that fails and not the
    // decode.
    EXPECT_FALSE(
        KQImageSource::open(saveBytes(folder, "truncated-in-the-header.jpg", whole.left(40)), &error));
    EXPECT_FALSE(error.isEmpty());

    // Bytes after the end marker (some cameras append data) do no harm.
    const auto trailing = openSource(saveBytes(folder, "trailing-data.jpg", whole + QByteArray(300, 'x')));
    ASSERT_TRUE(trailing);
    EXPECT_EQ(trailing->decodeImage(0).size(), QSize(120, 80)) << trailing->errorString().toStdString();
}

// The reason a user reads for a file that is no picture, or a damaged one:
// the decoder's own, whether it refuses the file or only its pixels.
TEST(KQImageSource, givesTheDecodersReasonForFilesThatAreNoGoodPicture)
{
    TemporaryFolder folder;
    const QByteArray jpeg = KQEncodeImage(noise(120, 80), KQImageType::JPEG);
    const QByteArray png = KQEncodeImage(noise(40, 30), KQImageType::PNG);
    QByteArray badChecksum = png;
    const qsizetype idat = badChecksum.indexOf("IDAT");
    // The length stands in the four bytes before the chunk's type. Its low two bytes are enough
    // here, as 40 × 30 pixels make only a few kilobytes of data, far below 65535.
    const quint32 idatLength = quint32(static_cast<unsigned char>(badChecksum[idat - 2])) << 8
        | static_cast<unsigned char>(badChecksum[idat - 1]);
    // Four bytes of type and the data lie between idat and the checksum, so this is the checksum's
    // first byte. An exclusive or with a value other than zero is sure to change it. The picture
    // data stays whole, so only the checksum can give the damage away.
    badChecksum[idat + 4 + idatLength] = char(badChecksum[idat + 4 + idatLength] ^ 0x5a);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString reason;
    };
    const Case cases[] = {
        {"empty.jpg", {}, "not a picture: the file is empty"},
        {"notes-named-as-photo.jpg", "Shopping: milk, bread\n", "not a picture: the file holds text"},
        {"binary-junk.jpg", QByteArray("\x00\x01\x02\x03junk", 8),
            "not a picture: no decoder knows its content"},
        {"cut-in-the-scan.jpg", jpeg.left(jpeg.size() * 3 / 5), "the JPEG data ends early"},
        {"bad-idat-checksum.png", badChecksum, "the PNG data is damaged: its IDAT chunk fails its checksum"},
        {"cut-in-the-data.png", png.left(png.size() / 2), "the PNG data ends early"},
    };
    // The lambda captures nothing, as it has to convert to a plain function pointer. The loop
    // below uses only EXPECT, which doesn't leave the test, so the call after it is reached and
    // restores the handler.
    const QtMessageHandler previousHandler
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::unique_ptr<KQImageSource> source
            = KQImageSource::open(saveBytes(folder, c.name, c.bytes), &error);
        // A file is refused either by open or by the decode. In the second case the reason is
        // copied into error, so that one comparison serves both.
        if (source) {
            EXPECT_TRUE(source->decodeImage(0).isNull());
            error = source->errorString();
        }
        EXPECT_EQ(error, c.reason);
    }
    qInstallMessageHandler(previousHandler);
}

TEST(KQImageSource, survivesEveryCutOfEveryFormat)
{
    // The Qt plugins complain about every cut file (libpng straight to stderr,
    // past this); the test checks what the reader returns.
    const QtMessageHandler previousHandler
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // A guard and not a call at the end: the ASSERT in the loop returns from the test, and later
    // tests would then run with their messages silenced.
    const auto restoreHandler = qScopeGuard([&] { qInstallMessageHandler(previousHandler); });
    TemporaryFolder folder;
    const QImage picture = noise(48, 32);
    const QList<std::pair<QString, QByteArray>> files = {
        {"jpeg", KQEncodeImage(picture, KQImageType::JPEG)},
        {"png", KQEncodeImage(picture, KQImageType::PNG)},
        {"bmp", KQEncodeImage(picture, KQImageType::BMP)},
        {"tiff", KQEncodeImage(picture, KQImageType::TIFF)},
        {"progressive", fileBytes(fixtures + "progressive-quadrants.jpg")},
        {"cmyk", fileBytes(fixtures + "cmyk-adobe-quadrants.jpg")},
        {"pages", fileBytes(fixtures + "two-pages-red-blue.tif")},
        {"gif", fileBytes(fixtures + "three-frames-red-green-blue.gif")},
        {"heic", fileBytes(fixtures + "photo-rotated-with-exif.heic")},
        {"jpeg 4:1:0", fileBytes(fixtures + "subsampled-410.jpg")},
        {"top-down bmp", fileBytes(fixtures + "top-down-32.bmp")},
        {"separate tiff", fileBytes(fixtures + "separate-rgb-16.tif")},
        {"tiled tiff", fileBytes(fixtures + "separate-rgb-8-tiled.tif")},
        {"float tiff", fileBytes(fixtures + "float-rgba-16.tif")},
    };
    for (const auto &[name, bytes] : files) {
        ASSERT_FALSE(bytes.isEmpty()) << name.toStdString();
        // About 23 cuts for each file: 2300 bytes give a step of 100 and cuts at 1, 101 and so on
        // up to 2201. The minimum of 1 keeps the loop moving for a file shorter than 23 bytes,
        // where the division gives 0.
        const qsizetype step = std::max<qsizetype>(1, bytes.size() / 23);
        for (qsizetype cut = 1; cut < bytes.size(); cut += step) {
            SCOPED_TRACE(
                QStringLiteral("%1 cut at %2 of %3").arg(name).arg(cut).arg(bytes.size()).toStdString());
            const auto source = KQImageSource::open(saveBytes(folder, "cut", bytes.left(cut)));
            // Refusing a cut file outright is a good result. Those that do open have to get
            // through each call below.
            if (!source)
                continue;
            for (int i = 0; i < source->imageCount(); ++i) {
                // The results of these two calls are not compared; they only have to return on
                // damaged data.
                source->imageSize(i);
                source->properties(i);
                const QImage thumbnail = source->thumbnail(i, {.maxPixelSize = 8});
                // Decoded after the thumbnail, so that the errorString() read next belongs to this
                // call.
                const QImage image = source->decodeImage(i);
                if (image.isNull()) {
                    EXPECT_FALSE(source->errorString().isEmpty());
                }
                // Other formats may still hand out a picture from a cut file, for instance when
                // the first page of several is whole. For the JPEG files neither result may be a
                // picture.
                if (name == "jpeg" || name == "progressive" || name == "cmyk" || name == "jpeg 4:1:0") {
                    EXPECT_TRUE(image.isNull() && thumbnail.isNull()) << "a cut JPEG is never a picture";
                }
            }
        }
    }
}

TEST(KQImageSource, refusesPicturesAboveThePixelLimitBeforeDecoding)
{
    PixelLimitGuard guard;
    TemporaryFolder folder;
    const QImage quadrants = TestImages::quadrants(64, 48);
    const QString paths[] = {savePicture(folder, "p.jpg", quadrants, KQImageType::JPEG),
        savePicture(folder, "p.png", quadrants, KQImageType::PNG),
        savePicture(folder, "p.tif", quadrants, KQImageType::TIFF),
        fixtures + "photo-rotated-with-exif.heic"};
    // One pixel less than the 3072 of these pictures, which is the highest limit that still
    // refuses them.
    KQImageSource::setPixelLimit(64 * 48 - 1);
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        const auto source = openSource(path);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->imageSize(0), QSize(64, 48)) << "the size is still known";
        EXPECT_TRUE(source->decodeImage(0).isNull());
        EXPECT_TRUE(source->errorString().contains("limit")) << source->errorString().toStdString();
        // A thumbnail of 16 pixels would be small enough itself, but the limit counts the pixels
        // of the stored picture.
        EXPECT_TRUE(source->thumbnail(0, {.maxPixelSize = 16}).isNull());
    }
    KQImageSource::setPixelLimit(3'000'000'000LL);
    // Qt counts its limit in megabytes. At 8 bytes a pixel, the size of four 16-bit samples, three
    // billion pixels need 22888 of them; with a lower limit Qt's reader would refuse pictures that
    // ours allows.
    EXPECT_GE(QImageReader::allocationLimit(), 3'000'000'000LL * 8 / (1 << 20))
        << "Qt's own limit follows ours";
    // The same files decode once the limit is raised, so the refusals above came from the limit
    // and not from the files.
    for (const QString &path : paths)
        EXPECT_FALSE(openSource(path)->decodeImage(0).isNull()) << path.toStdString();
}

TEST(KQImageSource, keepsThumbnailsWithinTheLargestSide)
{
    struct Case
    {
        QSize size;
        int maxPixelSize;
        QSize expected;
    };
    // The shorter side is rounded: 100 × 64 / 300 is 21.3 and gives 21. In the third case an
    // eighth of the size is 125 × 75, still no smaller than the 100 × 60 asked for, so the last
    // step only ever reduces.
    const Case cases[] = {
        {{300, 100}, 64, {64, 21}}, // wide
        {{100, 300}, 64, {21, 64}}, // tall
        {{1000, 600}, 100, {100, 60}}, // an eighth-scale decode, then averaged
        {{50, 20}, 64, {50, 20}}, // already small
        {{300, 100}, 0, {300, 100}}, // no limit
    };
    TemporaryFolder folder;
    for (const Case &c : cases) {
        for (const char *type : {KQImageType::JPEG, KQImageType::PNG}) {
            SCOPED_TRACE(QStringLiteral("%1×%2 at most %3 as %4")
                             .arg(c.size.width())
                             .arg(c.size.height())
                             .arg(c.maxPixelSize)
                             .arg(type)
                             .toStdString());
            const auto source = openSource(
                savePicture(folder, "t", TestImages::quadrants(c.size.width(), c.size.height()), type));
            ASSERT_TRUE(source);
            expectUprightQuadrants(source->thumbnail(0, {.maxPixelSize = c.maxPixelSize}), c.expected, 12);
        }
    }
}

TEST(KQImageSource, averagesFinePatternsInThumbnailsInsteadOfAliasing)
{
    // One-pixel checks average to mid grey; a sampling scaler would show black and white.
    QImage checks(301, 203, QImage::Format_RGB32);
    for (int y = 0; y < checks.height(); ++y)
        for (int x = 0; x < checks.width(); ++x)
            checks.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    TemporaryFolder folder;
    for (const char *type : {KQImageType::PNG, KQImageType::JPEG}) {
        SCOPED_TRACE(type);
        const auto source = openSource(savePicture(folder, "checks", checks, type, {.quality = 1.0}));
        ASSERT_TRUE(source);
        // 301 to 97 is a factor of about 3.1, so the squares that make up a thumbnail pixel don't
        // line up with the checks. The height, 203 × 97 / 301, is 65.4 and becomes 65.
        const QImage thumbnail = source->thumbnail(0, {.maxPixelSize = 97});
        ASSERT_EQ(thumbnail.size(), QSize(97, 65));
        int darkest = 255, lightest = 0;
        // The outermost pixels are left out, so the bounds below hold for the inside of the
        // picture only.
        for (int y = 1; y < thumbnail.height() - 1; ++y) {
            for (int x = 1; x < thumbnail.width() - 1; ++x) {
                darkest = std::min(darkest, qGray(thumbnail.pixel(x, y)));
                lightest = std::max(lightest, qGray(thumbnail.pixel(x, y)));
            }
        }
        // The mean of black and white is 127.5. A pixel that covers about ten checks can't hold
        // equally many of both, which is why the bounds leave some room on either side.
        EXPECT_GE(darkest, 110);
        EXPECT_LE(lightest, 145);
    }
}

TEST(KQImageSource, listsTheSuffixesOfWhatItReads)
{
    const QStringList suffixes = KQImageSource::readableSuffixes();
    // The suffixes are listed in lower case and without a dot, and both spellings of JPEG, TIFF
    // and HEIF have to be there.
    for (const char *suffix : {"jpg", "jpeg", "png", "bmp", "tif", "tiff", "gif", "webp", "heic", "heif"})
        EXPECT_TRUE(suffixes.contains(suffix)) << suffix;
    EXPECT_FALSE(suffixes.contains("svg")) << "SVG pictures have a reader of their own";
}

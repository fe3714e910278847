/*
 * Checks that pictures written by KQWriteImage and KQEncodeImage keep their pixels and the
 * metadata their format should carry. The helpers build JPEG inputs, partly byte by byte; the
 * tests open them through KQImageSource, pass the decoded picture and its properties to the
 * writer, and inspect the result. Metadata is read back with tiffinfo, exiftool or TestMetadata,
 * so that a mistake shared by the program's own reader and writer can't hide. Each test works in
 * its own TemporaryFolder, and an input must be complete on disk before a source opens it.
 */
#include "platform/KQImageWriter.h"

#include "platform/KQImageProperties.h"
#include "platform/KQImageSource.h"
#include "tests/support/ReferenceTools.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QColorSpace>
#include <QFile>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

namespace P = KQImageProperties;

// A file that can't be opened gives an empty array, so a comparison with expected contents fails
// instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A camera JPEG stored a quarter turn anticlockwise (orientation 6), 48 × 64
// as stored, with EXIF (and a thumbnail), IPTC, XMP and an sRGB profile.
QString makeCameraJpeg(const TemporaryFolder &folder)
{
    const QString path = folder.filePath("camera.jpg");
    // The matrix sends (x, y) to (y, -x): the top right corner goes to the top left, and 64 × 48
    // becomes 48 × 64. Orientation 6 tells a reader to undo this with a clockwise quarter turn.
    const QImage stored = TestImages::quadrants(64, 48).transformed(QTransform(0, -1, 1, 0, 0, 0));
    EXPECT_TRUE(KQWriteImage(stored, path, KQImageType::JPEG, {.quality = 0.95}));
    // Metadata goes in after the pixels are written, since it edits the finished file. The pixel
    // dimensions are those of the stored, turned picture, so a writer that copies them unchanged
    // into an upright file is caught.
    EXPECT_TRUE(TestMetadata::set(path,
        {{"Exif.Image.Orientation", "6"}, {"Exif.Image.Make", "Ovelin Test"},
            {"Exif.Image.Model", "KQ-1 Camera"}, {"Exif.Photo.PixelXDimension", "48"},
            {"Exif.Photo.PixelYDimension", "64"}, {"Exif.Photo.DateTimeOriginal", "2021:06:15 14:30:05"},
            {"Iptc.Application2.Byline", "A. Photographer"}, {"Xmp.dc.title", "Harbour at dawn"},
            {"Xmp.tiff.Orientation", "6"}}));
    EXPECT_TRUE(
        TestMetadata::setExifThumbnail(path, KQEncodeImage(stored.scaled(12, 16), KQImageType::JPEG)));
    EXPECT_TRUE(TestMetadata::setIccProfile(path, QColorSpace(QColorSpace::SRgb).iccProfile()));
    return path;
}

// Little-endian TIFF-structured EXIF whose ASCII values lack their closing
// NUL, as some cameras and editors write them: Model "Camera" in IFD0,
// DateTimeOriginal and ExposureTime 1/250 in the Exif IFD.
QByteArray exifWithoutNuls()
{
    // The length is given because the header contains NULs, at which a plain string constructor
    // would stop. Its last four bytes are the offset of IFD0, 8 in little-endian order.
    QByteArray block("II*\0\x08\0\0\0", 8);
    auto u16 = [&](quint16 v) { block.append(char(v & 0xff)).append(char(v >> 8)); };
    auto u32 = [&](quint32 v) {
        u16(quint16(v & 0xffff));
        u16(quint16(v >> 16));
    };
    const QByteArray model("Camera");
    const QByteArray date("2014:07:09 18:05:33");
    // IFD0 at 8: two entries (8 + 2 + 24 + 4 = 38), Model's text at 38, the Exif IFD at 44.
    u16(2);
    // An entry is tag, type, count and value, 12 bytes in all; a value longer than four bytes is
    // replaced by its offset. Model counts 6 characters, with no NUL among them, and so ends at 38
    // + 6 = 44, where the Exif IFD begins. The comma operator guarantees that the fields are
    // appended from left to right.
    u16(0x0110), u16(2), u32(quint32(model.size())), u32(38);
    u16(0x8769), u16(4), u32(1), u32(44);
    // A next-IFD offset of zero ends the chain.
    u32(0);
    block.append(model);
    // The Exif IFD at 44: two entries (44 + 2 + 24 + 4 = 74), the date at 74, the rational at 94.
    u16(2);
    // Entries stand in ascending tag order, as TIFF requires, so the exposure time precedes the
    // date although its data comes after it.
    u16(0x829a), u16(5), u32(1), u32(94);
    u16(0x9003), u16(2), u32(quint32(date.size())), u32(74);
    u32(0);
    // The date's count is 19, which leaves this NUL outside the value: it is padding that brings
    // 74 + 19 = 93 to the even offset 94 for the rational.
    block.append(date).append('\0');
    u32(1), u32(250);
    return block;
}

// A JPEG carrying exif in its APP1 segment.
QByteArray jpegWithExif(const QByteArray &exif)
{
    const QByteArray jpeg = KQEncodeImage(TestImages::quadrants(32, 24), KQImageType::JPEG);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + exif;
    QByteArray segment("\xff\xe1");
    // The segment length is big-endian and counts its own two bytes but not the marker. For the
    // block above, 102 bytes of EXIF and the 6-byte prefix make 108, so 110 is stored.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff)).append(payload);
    // The first two bytes are the start-of-image marker, which has to stay in front of the new
    // segment.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace

TEST(KQWriteImage, writesTiffAndJpegMetadataThatLibtiffAndExiftoolReadWithoutWarnings)
{
    TemporaryFolder folder;
    const QString sourcePath = folder.filePath("no-nul-strings.jpg");
    {
        // The inner scope closes the file, and so flushes it, before the source opens it.
        QFile file(sourcePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegWithExif(exifWithoutNuls()));
    }
    const auto source = KQImageSource::open(sourcePath);
    ASSERT_TRUE(source);
    const QImage picture = source->decodeImage(0);
    const QVariantMap properties = source->properties(0);
    // Makes sure the reader coped with the unterminated text; otherwise the checks below would
    // blame the writer for a value it never received.
    ASSERT_EQ(properties.value(P::TIFFDictionary).toMap().value(P::Model).toString(), "Camera");

    const QString tiff = folder.filePath("out.tif");
    const QString jpeg = folder.filePath("out.jpg");
    ASSERT_TRUE(KQWriteImage(picture, tiff, KQImageType::TIFF, {.properties = properties}));
    ASSERT_TRUE(KQWriteImage(picture, jpeg, KQImageType::JPEG, {.properties = properties}));

    const ReferenceTools::Output tiffinfo = ReferenceTools::run("tiffinfo", {"-D", tiff});
    ASSERT_TRUE(tiffinfo.isRun) << tiffinfo.standardError.toStdString();
    EXPECT_EQ(tiffinfo.exitCode, 0);
    // Warnings are looked for separately because they need not change the exit code.
    EXPECT_FALSE(tiffinfo.standardError.contains("Warning")) << tiffinfo.standardError.toStdString();
    EXPECT_TRUE(tiffinfo.standardOutput.contains("Model: Camera"));
    EXPECT_TRUE(tiffinfo.standardOutput.contains("DateTimeOriginal: 2014:07:09 18:05:33"))
        << "libtiff drops a date without its NUL";

    for (const QString &path : {tiff, jpeg}) {
        SCOPED_TRACE(path.toStdString());
        const ReferenceTools::Output warnings
            = ReferenceTools::run("exiftool", {"-a", "-warning", "-error", path});
        ASSERT_TRUE(warnings.isRun) << warnings.standardError.toStdString();
        EXPECT_EQ(warnings.standardOutput.trimmed(), "") << "exiftool warns";
        QString error;
        const QList<QStringList> rows
            = ReferenceTools::exiftoolTable({path}, {"Model", "DateTimeOriginal", "ExposureTime"}, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // With no rows, value(0) gives an empty list, so the comparison fails without reading out
        // of range.
        EXPECT_EQ(rows.value(0), (QStringList {"Camera", "2014:07:09 18:05:33", "1/250"}));
    }
}

TEST(KQWriteImage, carriesSourceMetadataIntoJpegAndTiffOnlyWithOrientationReset)
{
    TemporaryFolder folder;
    const auto source = KQImageSource::open(makeCameraJpeg(folder));
    ASSERT_TRUE(source);
    const QImage upright = source->decodeImage(0);
    // The source applies orientation 6 while decoding, so the 48 × 64 pixels arrive upright as 64
    // × 48.
    ASSERT_EQ(upright.size(), QSize(64, 48));
    const QVariantMap properties = source->properties(0);
    const QByteArray sourceProfile = QColorSpace(QColorSpace::SRgb).iccProfile();

    struct Case
    {
        const char *type;
        const char *name;
        bool carriesMetadata;
        int tolerance; // of the whole picture; 0 = lossless
    };
    // All four types receive the same properties. A tolerance of 255 leaves JPEG out of the exact
    // comparison, so its pixels are judged by the sampled points alone.
    const Case cases[] = {{KQImageType::JPEG, "out.jpg", true, 255}, {KQImageType::TIFF, "out.tif", true, 0},
        {KQImageType::PNG, "out.png", false, 0}, {KQImageType::BMP, "out.bmp", false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(c.name);
        QString error;
        ASSERT_TRUE(KQWriteImage(upright, path, c.type, {.properties = properties}, &error))
            << error.toStdString();

        // Read back by exiv2 itself, not through the program's reader.
        if (c.carriesMetadata) {
            // The pixels are already upright, so a surviving 6 would make viewers turn them a
            // second time. The XMP copy of the tag must agree, and the pixel dimensions must have
            // swapped.
            EXPECT_EQ(TestMetadata::value(path, "Exif.Image.Orientation"), "1");
            EXPECT_EQ(TestMetadata::value(path, "Exif.Image.Model"), "KQ-1 Camera");
            EXPECT_EQ(TestMetadata::value(path, "Exif.Image.Make"), "Ovelin Test");
            EXPECT_EQ(TestMetadata::value(path, "Exif.Photo.DateTimeOriginal"), "2021:06:15 14:30:05");
            EXPECT_EQ(TestMetadata::value(path, "Exif.Photo.PixelXDimension"), "64");
            EXPECT_EQ(TestMetadata::value(path, "Exif.Photo.PixelYDimension"), "48");
            EXPECT_EQ(TestMetadata::value(path, "Iptc.Application2.Byline"), "A. Photographer");
            EXPECT_TRUE(TestMetadata::value(path, "Xmp.dc.title").contains("Harbour at dawn"));
            EXPECT_EQ(TestMetadata::value(path, "Xmp.tiff.Orientation"), "1");
            EXPECT_EQ(TestMetadata::iccProfile(path), sourceProfile);
            EXPECT_FALSE(TestMetadata::hasExifThumbnail(path)) << "the thumbnail shows the old picture";
        } else {
            EXPECT_TRUE(TestMetadata::value(path, "Exif.Image.Model").isEmpty());
            EXPECT_TRUE(TestMetadata::value(path, "Xmp.dc.title").isEmpty());
        }

        // Upright once: no reader turns the pixels again.
        const auto written = KQImageSource::open(path);
        ASSERT_TRUE(written);
        EXPECT_EQ(written->imageSize(0), QSize(64, 48));
        const QImage decoded = written->decodeImage(0);
        if (c.tolerance == 0) {
            EXPECT_EQ(TestImages::maxChannelDifference(decoded, upright), 0);
        }
        // These are the centres of the four 32 × 24 quarters, far from the edges where JPEG blends
        // neighbouring colours.
        for (const QPoint corner : {QPoint(16, 12), QPoint(48, 12), QPoint(48, 36), QPoint(16, 36)})
            EXPECT_TRUE(
                TestImages::colourNear(decoded, corner.x(), corner.y(), upright.pixelColor(corner), 12));
    }
}

TEST(KQWriteImage, leavesNoHalfFileAndKeepsTheOldOneOnFailure)
{
    TemporaryFolder folder;
    const QString existing = folder.filePath("existing.jpg");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Text that is no JPEG makes even a partial overwrite show up in the byte comparison.
        file.write("the user's earlier output");
    }
    struct Case
    {
        const char *name;
        QImage image;
        QString path;
        const char *type;
    };
    // The failures come from the picture, the type and the destination in turn. The first two aim
    // at the existing file, which must survive them.
    const Case cases[] = {
        {"no picture", QImage(), existing, KQImageType::JPEG},
        {"unknown type", TestImages::quadrants(8, 8), existing, "public.heic"},
        {"missing folder", TestImages::quadrants(8, 8), folder.filePath("missing/out.jpg"),
            KQImageType::JPEG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(KQWriteImage(c.image, c.path, c.type, {}, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(fileBytes(existing), "the user's earlier output");
        EXPECT_EQ(folder.entries(), QStringList {"existing.jpg"});
    }

    // The same path now succeeds, which shows that the earlier refusals came from the inputs and
    // that a good write does replace the old file.
    ASSERT_TRUE(KQWriteImage(TestImages::quadrants(8, 8), existing, KQImageType::JPEG));
    EXPECT_TRUE(fileBytes(existing).startsWith("\xff\xd8\xff"));
    EXPECT_EQ(folder.entries(), QStringList {"existing.jpg"}) << "no temporary file stays behind";
}

TEST(KQEncodeImage, encodesJpegAtTheQualityAskedAndGreyAsGrey)
{
    QImage detailed(96, 64, QImage::Format_RGB32);
    // Red jumps by 37 from column to column and green by 53 from row to row, wrapping at 256. Such
    // fine detail is costly to encode, so quality has a clear effect on size.
    for (int y = 0; y < detailed.height(); ++y)
        for (int x = 0; x < detailed.width(); ++x)
            detailed.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x ^ y) * 11) % 256));
    const QByteArray low = KQEncodeImage(detailed, KQImageType::JPEG, {.quality = 0.2});
    const QByteArray high = KQEncodeImage(detailed, KQImageType::JPEG, {.quality = 0.95});
    // An empty result would pass the size comparison below, as 0 is less than any real size.
    ASSERT_FALSE(low.isEmpty());
    EXPECT_LT(low.size() * 2, high.size());

    TemporaryFolder folder;
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(90);
    ASSERT_TRUE(KQWriteImage(grey, folder.filePath("grey.jpg"), KQImageType::JPEG));
    const auto source = KQImageSource::open(folder.filePath("grey.jpg"));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->decodeImage(0).format(), QImage::Format_Grayscale8);

    // JPEG has no alpha: transparent pixels come out black, opaque ones keep their colour.
    QImage translucent(16, 8, QImage::Format_ARGB32);
    translucent.fill(Qt::transparent);
    // The opaque half starts at column 8, on the border of JPEG's 8 × 8 blocks, so black and blue
    // don't share a block. The points probed later, at columns 2 and 13, lie well inside their
    // halves.
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x)
            translucent.setPixel(x, y, qRgba(0, 0, 255, 255));
    ASSERT_TRUE(KQWriteImage(translucent, folder.filePath("flat.jpg"), KQImageType::JPEG, {.quality = 1.0}));
    const QImage flat = KQImageSource::open(folder.filePath("flat.jpg"))->decodeImage(0);
    EXPECT_TRUE(TestImages::colourNear(flat, 2, 4, Qt::black, 6));
    EXPECT_TRUE(TestImages::colourNear(flat, 13, 4, Qt::blue, 6));
}

// Files other programs write in layouts the usual readers refuse: JPEGs of
// rare chroma subsampling, top-down BMPs, TIFFs in separate planes or of
// floating-point samples.
#include "platform/KQImageOrientation.h"
#include "platform/KQImageSource.h"
#include "tests/platform/ImageSourceChecks.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestImages.h"
#include "tests/support/TestMetadata.h"

#include <QFile>
#include <QTransform>

#include <gtest/gtest.h>

namespace {

// Ends in a slash so that a file name can be appended directly.
const QString fixtures = QStringLiteral(OVELIN_TEST_DATA_DIR "/platform/");

} // namespace

using namespace ImageSourceChecks;

TEST(KQUnusualLayouts, readsJpegsOfEverySubsamplingWithTheirSizeAndDctScaling)
{
    // 4:1:0 and the mixed factors are refused by TurboJPEG and go through
    // the libjpeg API; 4:4:0 and 4:1:1 stay with TurboJPEG.
    for (const char *name :
        {"subsampled-410.jpg", "subsampled-440.jpg", "subsampled-411.jpg", "subsampled-mixed.jpg"}) {
        SCOPED_TRACE(name);
        const auto source = openSource(fixtures + name);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->imageSize(0), QSize(64, 48)) << "the size from the header alone";
        expectUprightQuadrants(source->decodeImage(0), {64, 48}, 12);
        // The longer side becomes 20 and the other 48 × 20 / 64 = 15. JPEG scaling goes in
        // eighths, giving 16 or 24 here but not 20, so the codec's own scaling cannot produce this
        // size alone.
        expectUprightQuadrants(source->thumbnail(0, {.maxPixelSize = 20}), {20, 15}, 12);
        // 1/4 in the DCT domain is 16 × 12, the smallest scale still 16 wide.
        expectUprightQuadrants(
            source->thumbnail(0, {.maxPixelSize = 16, .reduction = KQReduction::CodecOnly}), {16, 12}, 12);
        // 32 is exactly half of 64, so this size is within reach of the codec's scaling, now with
        // the opaque pixel format asked for.
        expectUprightQuadrants(
            source->thumbnail(0, {.maxPixelSize = 32, .opaquePixels = KQOpaquePixels::RGB888}), {32, 24}, 12);
    }
}

TEST(KQUnusualLayouts, turnsA410JpegUprightAndRefusesItCutShort)
{
    TemporaryFolder folder;
    const QString turned = folder.filePath("turned.jpg");
    ASSERT_TRUE(QFile::copy(fixtures + "subsampled-410.jpg", turned));
    // Orientation 6 asks for a quarter turn clockwise on display, so the stored 64 × 48 must be
    // reported as 48 × 64.
    ASSERT_TRUE(TestMetadata::set(turned, {{"Exif.Image.Orientation", "6"}}));
    const auto plain = openSource(fixtures + "subsampled-410.jpg");
    const auto source = openSource(turned);
    ASSERT_TRUE(plain && source);
    EXPECT_EQ(source->imageSize(0), QSize(48, 64));
    const QImage upright = source->decodeImage(0);
    // Both files hold the same compressed data, so turning the plain decode must match the upright
    // one exactly, without any tolerance for JPEG loss.
    EXPECT_EQ(TestImages::maxChannelDifference(upright, KQApplyOrientation(plain->decodeImage(0), 6)), 0);
    // The limit applies to the longer side after turning: 64 becomes 32 and 48 becomes 24.
    EXPECT_EQ(source->thumbnail(0, {.maxPixelSize = 32}).size(), QSize(24, 32));

    const QByteArray whole = TestFiles::contents(fixtures + "subsampled-410.jpg");
    const QString cut = folder.filePath("cut.jpg");
    // FF DA is the marker that starts the scan. Cutting halfway through what follows keeps the
    // whole header and loses only picture data.
    const qsizetype scan = whole.indexOf("\xff\xda");
    TestFiles::write(cut, whole.left(scan + (whole.size() - scan) / 2));
    const auto cutSource = openSource(cut);
    ASSERT_TRUE(cutSource) << "the header is whole";
    // libjpeg by itself only warns about missing data and fills in the rest, so a null image shows
    // that the early end is treated as an error.
    EXPECT_TRUE(cutSource->decodeImage(0).isNull());
    EXPECT_EQ(cutSource->errorString(), QStringLiteral("the JPEG data ends early"));
}

// A top-down BMP marks its row order with a negative height in the header. The size and the
// PixelHeight property must still come out as a positive 12, and the first stored row must end up
// at the top.
TEST(KQUnusualLayouts, readsTopDownBmpsWithTheirSize)
{
    for (const char *name : {"top-down-24.bmp", "top-down-32.bmp"}) {
        SCOPED_TRACE(name);
        const auto source = openSource(fixtures + name);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->imageSize(0), QSize(16, 12));
        expectUprightQuadrants(source->decodeImage(0), {16, 12}, 0);
        expectUprightQuadrants(source->thumbnail(0, {.maxPixelSize = 8}), {8, 6}, 0);
        EXPECT_EQ(source->properties(0).value("PixelHeight").toInt(), 12);
    }
}

// Covers colour planes stored one after another as well as samples of 16, 32 and 64-bit floating
// point, in strips and in tiles.
TEST(KQUnusualLayouts, readsTiffsInSeparatePlanesAndOfFloatingPointSamples)
{
    struct Case
    {
        const char *name;
        bool isGrey;
        bool hasAlpha;
    };
    const Case cases[] = {
        {"separate-rgb-8.tif", false, false},
        {"separate-rgb-16.tif", false, false},
        {"float-grey-32.tif", true, false},
        {"float-rgb-64.tif", false, false},
        {"float-rgba-16.tif", false, true},
        {"float-separate-rgb-32.tif", false, false},
        {"separate-rgb-8-tiled.tif", false, false},
        {"float-rgb-64-tiled.tif", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = openSource(fixtures + c.name);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->imageSize(0), QSize(16, 12));
        const QImage image = source->decodeImage(0);
        // Stops here on a failed decode, as the pixel reads below need an image of this size.
        ASSERT_EQ(image.size(), QSize(16, 12)) << source->errorString().toStdString();
        EXPECT_EQ(image.hasAlphaChannel(), c.hasAlpha);
        if (c.isGrey) {
            // 0.299 R + 0.587 G + 0.114 B of each quadrant.
            EXPECT_EQ(qGray(image.pixel(4, 3)), 76);
            EXPECT_EQ(qGray(image.pixel(12, 3)), 150);
            EXPECT_EQ(qGray(image.pixel(4, 9)), 255);
            EXPECT_EQ(qGray(image.pixel(12, 9)), 29);
        } else if (c.hasAlpha) {
            // Half transparent on the left, unassociated.
            EXPECT_EQ(image.pixel(4, 3), qRgba(255, 0, 0, 128));
            EXPECT_EQ(image.pixel(12, 9), qRgba(0, 0, 255, 255));
        } else {
            expectUprightQuadrants(image, {16, 12}, 1);
        }
        EXPECT_EQ(source->thumbnail(0, {.maxPixelSize = 8}).size(), QSize(8, 6));
    }
}

// A file can open and still have a page that does not decode. The error must then name the sample
// format and the colour space, so that the user learns why.
TEST(KQUnusualLayouts, namesTheTiffLayoutThatCannotBeReadAsRgb)
{
    const auto source = openSource(fixtures + "float-lab-32.tif");
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->decodeImage(0).isNull());
    EXPECT_EQ(source->errorString(),
        QStringLiteral("the TIFF page holds 32-bit floating-point CIE L*a*b*, which cannot be read as RGB"));
}

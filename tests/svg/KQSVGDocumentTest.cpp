// Documents as drawing programs write them: sizes in physical units, styles
// in style attributes and sheets, nested transforms, "use", compressed files.

#include "platform/KQFileProbe.h"
#include "platform/KQGzip.h"
#include "svg/KQSVGImage.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Neighbouring string literals join at compile time, so the macro has to expand to a quoted
// literal.
const QString realFolder = QStringLiteral(OVELIN_TEST_DATA_DIR "/svg/real");
// Colour channels are zero too: a fully transparent premultiplied pixel reads back as all zeros,
// so it matches this even at tolerance 0.
const QColor clear(0, 0, 0, 0);
const QColor red(255, 0, 0);
const QColor green(0, 255, 0);
const QColor blue(0, 0, 255);

// EXPECT is used because ASSERT returns without a value, which a function returning QByteArray
// does not allow. A failed open is therefore recorded, and the caller goes on with an empty array.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

} // namespace

TEST(KQSVGDocument, millimetresWithoutAViewBoxGiveTheSize)
{
    const auto image = KQSVGImage::imageWithContentsOfFile(realFolder + "/mm-without-view-box.svg");
    ASSERT_TRUE(image);
    // A CSS inch is 96 pixels or 25.4 mm, so 50 mm give about 188.98 and 20 mm about 75.59. The
    // size keeps its fraction.
    EXPECT_NEAR(image->size().width(), 50 * 96 / 25.4, 1e-6);
    EXPECT_NEAR(image->size().height(), 20 * 96 / 25.4, 1e-6);
    const QImage pixels = image->rasterise(image->size());
    // Each side is rounded up to whole pixels: 188.98 to 189 and 75.59 to 76.
    ASSERT_EQ(pixels.size(), QSize(189, 76));
    for (auto [x, y, expected] :
        {std::tuple {10, 10, red}, {90, 70, red}, {100, 40, clear}, {180, 40, clear}})
        EXPECT_TRUE(TestImages::colourNear(pixels, x, y, expected, 0)) << x << "," << y;
}

TEST(KQSVGDocument, stylesInheritThroughTransformedGroupsAndUse)
{
    const auto image = KQSVGImage::imageWithContentsOfFile(realFolder + "/styled-groups-use.svg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSizeF(100, 100));
    // Drawn at its own size, so the probes below can be read as positions on the 100 × 100 page.
    const QImage pixels = image->rasterise(QSizeF(100, 100));
    struct Probe
    {
        int x, y;
        QColor expected;
    } probes[] = {
        {11, 11, red}, {28, 28, red}, {32, 20, clear}, // the group's style reaches the used tile
        {61, 21, blue}, {68, 28, blue}, {58, 25, clear}, {72, 25, clear},
        {65, 18, clear}, // nested transforms
        {25, 75, green}, {12, 62, clear}, {38, 75, green}, {25, 92, clear}, // the symbol fitted by "use"
        {75, 75, red}, {61, 89, red}, // the gradient's inherited stops; the hidden covers left out
    };
    // A tolerance of 2 leaves room for rounding in blended colours, while a wrong or absent paint
    // still fails.
    for (const Probe &p : probes)
        EXPECT_TRUE(TestImages::colourNear(pixels, p.x, p.y, p.expected, 2))
            << p.x << "," << p.y << " is " << pixels.pixelColor(p.x, p.y).name(QColor::HexArgb).toStdString();
    // Text is not drawn but counted, and the description is worded from the same record.
    EXPECT_EQ(image->skipped().texts, 1);
    EXPECT_EQ(image->skipped().description(), "drawn without its text");
}

TEST(KQSVGDocument, compressedFilesReadAsTheirContents)
{
    const QString compressed = realFolder + "/styled-groups-use.svgz";
    EXPECT_EQ(KQFileProbe::typeOfName(compressed), KQFileTypeSVG);
    const auto packed = KQSVGImage::imageWithContentsOfFile(compressed);
    const auto plain = KQSVGImage::imageWithContentsOfFile(realFolder + "/styled-groups-use.svg");
    ASSERT_TRUE(packed && plain);
    EXPECT_EQ(packed->size(), plain->size());
    // QImage equality compares every pixel, so both files must draw identically, here at half
    // size.
    EXPECT_EQ(packed->rasterise(QSizeF(50, 50)), plain->rasterise(QSizeF(50, 50)));

    // Decompression stops at its bound; cut or damaged data is refused with its reason.
    const QByteArray data = contentsOf(compressed);
    // One string serves several calls: each refusal has to replace the text of the one before, or
    // the next check would see the old reason.
    QString reason;
    EXPECT_FALSE(KQSVGImage::imageWithData(data, {.maximumDecompressedBytes = 1000}, &reason));
    EXPECT_TRUE(reason.contains("more than 1000 bytes")) << reason.toStdString();
    EXPECT_FALSE(KQSVGImage::imageWithData(data.left(data.size() / 2), {}, &reason));
    EXPECT_TRUE(reason.contains("ends early")) << reason.toStdString();
    QByteArray damaged = data;
    // Inverting all bits changes a byte whatever its value. The operator yields an int, hence the
    // cast back.
    damaged[20] = char(~damaged[20]);
    damaged[21] = char(~damaged[21]);
    EXPECT_FALSE(KQSVGImage::imageWithData(damaged, {}, &reason));
    // The original bytes are still intact here, since writing to the copy detached it from the
    // shared buffer.
    EXPECT_EQ(KQGzip::gunzip(data, 1'000'000), contentsOf(realFolder + "/styled-groups-use.svg"));
}

TEST(KQSVGDocument, clipPathsAndStrokePaintsFromTheirReferences)
{
    // The gradient uses user space because a horizontal line has bounds of no height, which
    // bounding box units cannot scale to. Its single stop colours the whole stroke.
    const auto image = KQSVGImage::imageWithData(
        "<svg viewBox=\"0 0 40 40\"><defs><clipPath id=\"c\"><rect width=\"20\" height=\"40\"/></clipPath>"
        "<linearGradient id=\"g\" gradientUnits=\"userSpaceOnUse\"><stop "
        "stop-color=\"blue\"/></linearGradient>"
        "</defs><rect width=\"40\" height=\"20\" fill=\"rgb(255,0,0)\" clip-path=\"url(#c)\"/>"
        "<line x1=\"0\" y1=\"30\" x2=\"40\" y2=\"30\" stroke=\"url(#g)\" stroke-width=\"4\"/></svg>");
    ASSERT_TRUE(image);
    const QImage pixels = image->rasterise(QSizeF(40, 40));
    // The clip keeps the red to x below 20, so (30, 10) is clear. The stroke, 4 wide around y =
    // 30, covers 28 to 32, so (20, 24) is clear too.
    for (auto [x, y, expected] :
        {std::tuple {5, 10, red}, {30, 10, clear}, {5, 30, blue}, {35, 30, blue}, {20, 24, clear}})
        EXPECT_TRUE(TestImages::colourNear(pixels, x, y, expected, 2)) << x << "," << y;
}

TEST(KQSVGDocument, currentColorIsInheritedAsItselfAndClassesComeFromTheStyleSheet)
{
    // The group's fill is currentColor: each child fills with its own color.
    const auto image = KQSVGImage::imageWithData(
        "<svg viewBox=\"0 0 40 10\"><style>.warn { color: #ff0000 } rect.cold { color: #0000ff }</style>"
        "<g fill=\"currentColor\" class=\"warn\"><rect width=\"10\" height=\"10\"/>"
        "<rect x=\"10\" width=\"10\" height=\"10\" color=\"#00ff00\"/>"
        "<rect x=\"20\" width=\"10\" height=\"10\" class=\"cold\"/></g></svg>");
    ASSERT_TRUE(image);
    const QImage pixels = image->rasterise(QSizeF(40, 10));
    // The first square inherits red from the group's class, the second has its own green, and the
    // third gets blue from the rule for its type and class. Had currentColor been resolved on the
    // group, all three would be red. Nothing is drawn from x = 30 on.
    for (auto [x, expected] : {std::pair {5, red}, {15, green}, {25, blue}, {35, clear}})
        EXPECT_TRUE(TestImages::colourNear(pixels, x, 5, expected, 0)) << x;
}

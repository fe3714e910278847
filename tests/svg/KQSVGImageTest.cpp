#include "svg/KQSVGImage.h"

#include "svg/KQSVGParser.h"
#include "tests/support/HostileSVGDocuments.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QColor clear(0, 0, 0, 0);
const QColor red(255, 0, 0);

QString writeFile(const TemporaryFolder &folder, const QString &name, const QByteArray &contents)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

} // namespace

TEST(KQSVGImage, sizeComesFromWidthAndHeightThenTheViewBox)
{
    struct Case
    {
        const char *attributes;
        QSizeF expected;
    } cases[] = {
        {"width=\"200\" height=\"100\" viewBox=\"0 0 20 20\"", {200, 100}},
        {"width=\"128pt\" height=\"1in\"", {128 * 96.0 / 72, 96}},
        {"width=\"210mm\" height=\"29.7cm\"", {210 * 96 / 25.4, 297 * 96 / 25.4}},
        {"width=\"2pc\" height=\"16px\"", {32, 16}},
        {"width=\"100%\" height=\"100%\" viewBox=\"0 0 30 40\"", {30, 40}},
        {"width=\"60\" viewBox=\"0 0 30 40\"", {60, 80}}, // the view box's aspect ratio
        {"height=\"20\" viewBox=\"0 0 30 40\"", {15, 20}},
        {"viewBox=\"0,0,30,40\"", {30, 40}},
        {"", {100, 100}}, // nothing to size it by: the default
        {"width=\"-5\" height=\"x\"", {100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attributes);
        const auto image = KQSVGImage::imageWithData(
            "<svg " + QByteArray(c.attributes) + "><rect width=\"10\" height=\"10\"/></svg>");
        ASSERT_TRUE(image);
        EXPECT_NEAR(image->size().width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(image->size().height(), c.expected.height(), 1e-9);
    }
    EXPECT_FALSE(KQSVGImage::imageWithData("<svg width=\"1e30\" height=\"5\"/>")); // past the page limit
}

TEST(KQSVGImage, viewBoxIsFittedAsPreserveAspectRatioSays)
{
    // A 10 × 10 view box starting at (50, 50) in a 40 × 20 document; the red
    // square fills the view box.
    struct Case
    {
        const char *preserve;
        QRect red;
    } cases[] = {
        {"", QRect(10, 0, 20, 20)},
        {"xMidYMid meet", QRect(10, 0, 20, 20)},
        {"xMinYMin", QRect(0, 0, 20, 20)},
        {"xMaxYMax meet", QRect(20, 0, 20, 20)},
        {"none", QRect(0, 0, 40, 20)},
        {"xMidYMid slice", QRect(0, 0, 40, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preserve);
        const auto image = KQSVGImage::imageWithData(
            "<svg width=\"40\" height=\"20\" viewBox=\"50 50 10 10\" preserveAspectRatio=\""
            + QByteArray(c.preserve)
            + "\"><rect x=\"50\" y=\"50\" width=\"10\" height=\"10\" fill=\"#FF0000\"/></svg>");
        ASSERT_TRUE(image);
        const QImage pixels = image->rasterise(QSizeF(40, 20));
        for (int x = 0; x < 40; ++x) {
            EXPECT_TRUE(TestImages::colourNear(pixels, x, 10, c.red.contains(x, 10) ? red : clear, 0)) << x;
        }
    }
}

TEST(KQSVGImage, drawInRectStretchesWithoutKeepingTheAspectRatio)
{
    const auto image = KQSVGImage::imageWithData("<svg viewBox=\"0 0 200 100\"><rect x=\"10\" y=\"10\" "
                                                 "width=\"20\" height=\"20\" fill=\"#FF0000\"/></svg>");
    ASSERT_TRUE(image);
    QImage canvas(500, 500, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    image->drawInRect(&painter, QRectF(100, 50, 400, 400)); // twice as wide, four times as high
    painter.end();
    // The rectangle lands on x 120 … 160, y 90 … 170.
    for (auto [x, y, expected] : {std::tuple {121, 91, red}, {159, 169, red}, {118, 100, clear},
             {161, 100, clear}, {130, 88, clear}, {130, 171, clear}})
        EXPECT_TRUE(TestImages::colourNear(canvas, x, y, expected, 0)) << x << "," << y;
}

TEST(KQSVGImage, rasterisesAtAnySizeRoundedUpToWholePixels)
{
    const auto image = KQSVGImage::imageWithData(
        "<svg viewBox=\"0 0 300 100\"><rect width=\"300\" height=\"100\" fill=\"#FF0000\"/></svg>");
    ASSERT_TRUE(image);
    const QImage fitted = image->rasterise(QSizeF(2000, 2000.0 / 3));
    EXPECT_EQ(fitted.size(), QSize(2000, 667));
    EXPECT_EQ(fitted.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(TestImages::colourNear(fitted, 1000, 665, red, 0));
    EXPECT_LT(fitted.pixelColor(1000, 666).alpha(), 255); // the last row is only partly covered

    EXPECT_EQ(image->rasterise(QSizeF(6000, 2000)).size(), QSize(6000, 2000));
    EXPECT_TRUE(image->rasterise(QSizeF(0, 10)).isNull());
    EXPECT_TRUE(image->rasterise(QSizeF(-5, 10)).isNull());
    EXPECT_TRUE(image->rasterise(QSizeF(1e300, 1e300)).isNull());
    EXPECT_TRUE(image->rasterise(QSizeF(40000, 30000)).isNull()); // past the pixel limit, nothing allocated
}

TEST(KQSVGImage, largerOutputsAreDrawnFromTheVectorsNotEnlarged)
{
    // A diagonal edge stays one pixel soft at any size.
    const auto image = KQSVGImage::imageWithData(
        "<svg viewBox=\"0 0 10 10\"><path d=\"M0,0 L10,0 L0,10 Z\" fill=\"#000000\"/></svg>");
    ASSERT_TRUE(image);
    const QImage large = image->rasterise(QSizeF(1000, 1000));
    int soft = 0;
    for (int x = 0; x < 1000; ++x) {
        const int alpha = large.pixelColor(x, 500).alpha();
        soft += alpha > 0 && alpha < 255;
    }
    EXPECT_LE(soft, 2);
}

TEST(KQSVGImage, documentWithoutRootSvgHasZeroSizeAndDrawsNothing)
{
    const auto image = KQSVGImage::imageWithData("<g><rect width=\"10\" height=\"10\"/></g>");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSizeF(0, 0));
    EXPECT_TRUE(image->isEmpty());
    EXPECT_TRUE(image->rasterise(QSizeF(100, 100)).isNull());
}

TEST(KQSVGImage, brokenXmlKeepsWhatWasReadBeforeTheError)
{
    const QByteArray truncated
        = "<svg viewBox=\"0 0 10 10\"><rect width=\"5\" height=\"5\"/><rect width=\"1\"";
    auto parser = KQSVGParser::initWithSVGData(truncated);
    EXPECT_FALSE(parser->parseSVGDocument());
    EXPECT_EQ(parser->outcome(), KQSVGParser::Outcome::MalformedDocument);
    EXPECT_FALSE(parser->errorString().isEmpty());

    const auto image = KQSVGImage::imageWithData(truncated);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->styledPaths().size(), 1);
    EXPECT_EQ(image->size(), QSizeF(10, 10));

    const auto mismatched
        = KQSVGImage::imageWithData("<svg viewBox=\"0 0 10 10\"><g><rect width=\"1\" height=\"1\"/></svg>");
    ASSERT_TRUE(mismatched);
    EXPECT_EQ(mismatched->styledPaths().size(), 1);
}

TEST(KQSVGImage, readsFilesAndRefusesWhatIsNotARegularReadableFile)
{
    TemporaryFolder folder;
    const QString good
        = writeFile(folder, "good.svg", "<svg viewBox=\"0 0 4 3\"><rect width=\"1\" height=\"1\"/></svg>");
    const auto image = KQSVGImage::imageWithContentsOfFile(good);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSizeF(4, 3));

    EXPECT_FALSE(KQSVGImage::imageWithContentsOfFile(folder.filePath("missing.svg")));
    EXPECT_FALSE(KQSVGImage::imageWithContentsOfFile(folder.path()));
    ASSERT_TRUE(QFile::link("/dev/zero", folder.filePath("endless.svg")));
    EXPECT_FALSE(KQSVGImage::imageWithContentsOfFile(folder.filePath("endless.svg")));
    EXPECT_FALSE(KQSVGImage::imageWithContentsOfFile(good, {.maximumBytes = 10}));
}

TEST(KQSVGImage, sampleLogoRendersItsShapes)
{
    const auto image
        = KQSVGImage::imageWithContentsOfFile(QStringLiteral(OVELIN_TEST_DATA_DIR "/svg/sample-logo.svg"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSizeF(480, 320));
    const QImage pixels = image->rasterise(QSizeF(480, 320));
    ASSERT_EQ(pixels.size(), QSize(480, 320));
    if (qEnvironmentVariableIsSet("OVELIN_SAVE_SVG_RENDER"))
        pixels.save(qEnvironmentVariable("OVELIN_SAVE_SVG_RENDER"));
    // The page: a vertical gradient from deep blue at the top to teal at the bottom.
    const QColor top = pixels.pixelColor(20, 4);
    const QColor bottom = pixels.pixelColor(20, 316);
    EXPECT_GT(top.blue(), top.green());
    EXPECT_GT(bottom.green(), top.green());
    // The sun in the upper right: a radial gradient, pale in the middle.
    EXPECT_TRUE(TestImages::colourNear(pixels, 360, 100, QColor(255, 244, 200), 24));
    // The white star on the left and the orange wave across the bottom.
    EXPECT_TRUE(TestImages::colourNear(pixels, 120, 140, Qt::white, 8));
    EXPECT_TRUE(TestImages::colourNear(pixels, 240, 290, QColor(255, 138, 0), 8));
}

// Documents that read quickly but would take minutes to draw are drawn within
// their bounds: dashes far finer than the stroke is long give a solid stroke,
// and a drawing that outlasts the time left after reading is refused, with
// the reason, instead of being handed back in part.
TEST(KQSVGImage, drawingStaysWithinItsBounds)
{
    const QList<HostileSVGDocuments::Document> cases = HostileSVGDocuments::slowToDrawDocuments();

    const auto dashed = KQSVGImage::imageWithData(cases[0].contents);
    ASSERT_TRUE(dashed);
    ASSERT_EQ(dashed->styledPaths().size(), 1);
    EXPECT_TRUE(dashed->styledPaths()[0].strokeStyle().dashLengths.isEmpty());
    EXPECT_EQ(dashed->skipped().description(), "drawn without its finest dashes");
    const QImage ring = dashed->rasterise(QSizeF(200, 200));
    for (const QPoint at : {QPoint(190, 100), QPoint(100, 10), QPoint(36, 36), QPoint(100, 190)})
        EXPECT_TRUE(TestImages::colourNear(ring, at.x(), at.y(), red, 0)) << at.x() << ", " << at.y();
    EXPECT_TRUE(TestImages::colourNear(ring, 100, 100, clear, 0));

    // A dash pattern within the bound keeps its dashes.
    const auto fine = KQSVGImage::imageWithData(
        "<svg viewBox=\"0 0 100 10\"><line y1=\"5\" x2=\"100\" y2=\"5\" stroke=\"#FF0000\" "
        "stroke-dasharray=\"0.02\"/></svg>",
        {.maximumDashSegments = 10'000});
    ASSERT_TRUE(fine);
    ASSERT_EQ(fine->styledPaths()[0].strokeStyle().dashLengths.size(), 1);
    EXPECT_NEAR(fine->styledPaths()[0].strokeStyle().dashLengths[0], 0.02, 1e-6);

    // One deadline covers reading and drawing: a loaded machine may pass it
    // while reading already, and then the document is refused there.
    QString reason;
    const auto crowded = KQSVGImage::imageWithData(
        cases[1].contents, {.timeLimit = std::chrono::milliseconds(1500)}, &reason);
    if (crowded) {
        EXPECT_LE(crowded->drawingTimeLimit(), std::chrono::milliseconds(1500));
        EXPECT_TRUE(crowded->rasterise(QSizeF(2000, 2000), &reason).isNull());
    }
    EXPECT_TRUE(reason.contains("longer than")) << reason.toStdString();

    // A shape whose edges cross every row thousands of times is filled
    // without antialiasing; past the crossings it may have, it is refused.
    // (A generous time limit: a loaded machine must not turn this into the deadline's case.)
    const auto zigzag
        = KQSVGImage::imageWithData(cases[2].contents, {.timeLimit = std::chrono::seconds(120)});
    ASSERT_TRUE(zigzag);
    const QImage plain = zigzag->rasterise(QSizeF(500, 500));
    ASSERT_FALSE(plain.isNull());
    int partlyCovered = 0;
    for (int x = 0; x < 500; ++x)
        partlyCovered += plain.pixelColor(x, 250).alpha() % 255 != 0;
    EXPECT_EQ(partlyCovered, 0) << "no antialiased edge";
    const auto bounded
        = KQSVGImage::imageWithData(HostileSVGDocuments::zigzag(200), {.maximumCrossings = 1e4});
    ASSERT_TRUE(bounded);
    EXPECT_TRUE(bounded->rasterise(QSizeF(100, 100), &reason).isNull());
    EXPECT_TRUE(reason.contains("crossing edges")) << reason.toStdString();
    EXPECT_FALSE(bounded->rasterise(QSizeF(10, 10)).isNull()) << "smaller, it crosses fewer pixels";
}

// Found by fuzzing: measuring the outline of a dashed circle far larger than
// any page recursed without end. The dashes go, and the circle is drawn.
TEST(KQSVGImage, aDashedShapeFarLargerThanAnyPageLosesItsDashes)
{
    const auto image = KQSVGImage::imageWithData(
        "<svg viewBox=\"0 0 20 20\"><circle cx=\"10\" cy=\"0\" r=\"361e30\" fill=\"none\" stroke=\"#FF0000\" "
        "stroke-width=\"4\" stroke-dasharray=\"4,3\"/></svg>");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->styledPaths().size(), 1);
    EXPECT_TRUE(image->styledPaths()[0].strokeStyle().dashLengths.isEmpty());
    EXPECT_FALSE(image->rasterise(QSizeF(40, 40)).isNull());
}

// Dash lengths far longer than the outline overflowed in the stroker, which
// works in device units, and looped for ever ("3 1e308" is one dash). They
// are cut to the outline: each case draws what its tame twin draws.
TEST(KQSVGImage, dashesLongerThanTheOutlineDrawAsTheirTameTwins)
{
    struct Case
    {
        const char *shape;
        const char *hostile;
        const char *tame;
    } cases[] = {
        {"<circle cx=\"50\" cy=\"50\" r=\"40\"", "stroke-dasharray=\"3 1e308\"",
            "stroke-dasharray=\"3 1000\""},
        {"<line y1=\"50\" x2=\"100\" y2=\"50\"", "stroke-dasharray=\"10 1000\" stroke-dashoffset=\"1005\"",
            "stroke-dasharray=\"10 90\" stroke-dashoffset=\"95\""},
        {"<line y1=\"50\" x2=\"100\" y2=\"50\"", "stroke-dasharray=\"10 1e300\" stroke-dashoffset=\"-5\"",
            "stroke-dasharray=\"10 200\" stroke-dashoffset=\"-5\""},
        {"<line y1=\"50\" x2=\"100\" y2=\"50\"", "stroke-dasharray=\"20 1e300 30\"",
            "stroke-dasharray=\"20 200\""},
    };
    const auto draw = [](const char *shape, const char *dashes) {
        const auto image = KQSVGImage::imageWithData(QByteArray("<svg viewBox=\"0 0 100 100\">") + shape
            + " fill=\"none\" stroke=\"#FF0000\" stroke-width=\"8\" " + dashes + "/></svg>");
        return image ? image->rasterise(QSizeF(300, 300)) : QImage();
    };
    for (const Case &c : cases) {
        const QImage hostile = draw(c.shape, c.hostile);
        ASSERT_FALSE(hostile.isNull()) << c.hostile;
        EXPECT_EQ(hostile, draw(c.shape, c.tame)) << c.hostile;
        EXPECT_NE(hostile, draw(c.shape, "")) << c.hostile << ": still dashed";
    }
}

// A clip is rasterised for every path drawn inside it, antialiased whenever
// antialiasing is on: clips that cross every row many times keep it off for
// the path, and past the crossings a path may have, the picture is refused.
TEST(KQSVGImage, costlyClipPathsAreDrawnPlainOrRefused)
{
    QByteArray clips, opening, closing;
    for (int k = 0; k < 3; ++k) {
        QByteArray points;
        for (int i = 0; i < 200; ++i)
            points += QByteArray::number((i * 7919 + k * 13) % 2000) + "," + QByteArray::number(i % 2 * 2000)
                + " ";
        clips += "<clipPath id=\"c" + QByteArray::number(k) + "\"><polygon points=\"" + points
            + "\"/></clipPath>";
        opening += "<g clip-path=\"url(#c" + QByteArray::number(k) + ")\">";
        closing += "</g>";
    }
    const QByteArray document = "<svg viewBox=\"0 0 2000 2000\"><defs>" + clips + "</defs>" + opening
        + "<rect width=\"2000\" height=\"2000\" fill=\"#FF0000\"/>" + closing + "</svg>";

    const auto plain = KQSVGImage::imageWithData(document, {.maximumAntialiasedRowWork = 1});
    ASSERT_TRUE(plain);
    const QImage pixels = plain->rasterise(QSizeF(400, 400));
    ASSERT_FALSE(pixels.isNull());
    int covered = 0, partlyCovered = 0;
    for (int x = 0; x < 400; ++x) {
        covered += pixels.pixelColor(x, 200).alpha() == 255;
        partlyCovered += pixels.pixelColor(x, 200).alpha() % 255 != 0;
    }
    EXPECT_GT(covered, 0);
    EXPECT_EQ(partlyCovered, 0) << "no antialiased clip edge";

    QString reason;
    const auto bounded = KQSVGImage::imageWithData(document, {.maximumCrossings = 1e5});
    ASSERT_TRUE(bounded);
    EXPECT_TRUE(bounded->rasterise(QSizeF(400, 400), &reason).isNull());
    EXPECT_EQ(reason, "the picture's clip paths are too complex to draw at this size");
    EXPECT_FALSE(bounded->rasterise(QSizeF(20, 20)).isNull()) << "smaller, they cross fewer pixels";
}

// Each element is weighed only against the rules of its identifier, classes
// and type: a sheet of a thousand classes over a thousand elements is cheap,
// while rules that all apply to every element are refused past the bound.
TEST(KQSVGImage, styleRulesAreWeighedOnlyForTheElementsTheyName)
{
    const auto document = [](int rules, int elements, bool shared) {
        QByteArray sheet, shapes;
        for (int i = 0; i < rules; ++i)
            sheet += "." + (shared ? QByteArray("a") : "c" + QByteArray::number(i)) + "{fill:#FF0000}";
        for (int i = 0; i < elements; ++i)
            shapes += "<rect class=\"" + (shared ? QByteArray("a") : "c" + QByteArray::number(i))
                + "\" width=\"10\" height=\"10\"/>";
        return "<svg viewBox=\"0 0 10 10\"><style>" + sheet + "</style>" + shapes + "</svg>";
    };
    const KQSVGLimits limits {.maximumStyleRuleChecks = 5'000};
    const auto distinct = KQSVGImage::imageWithData(document(1000, 1000, false), limits);
    ASSERT_TRUE(distinct);
    EXPECT_TRUE(TestImages::colourNear(distinct->rasterise(QSizeF(10, 10)), 5, 5, red, 0));

    QString reason;
    EXPECT_FALSE(KQSVGImage::imageWithData(document(100, 100, true), limits, &reason));
    EXPECT_EQ(reason, "the style sheet has too many rules for the elements they apply to");
}

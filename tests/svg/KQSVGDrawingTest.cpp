#include "svg/KQSVGImage.h"
#include "tests/support/TestImages.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The document drawn at one pixel per user unit into an image of its view box's size.
QImage render(const QByteArray &body, int width = 40, int height = 40)
{
    const QByteArray document = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 "
        + QByteArray::number(width) + " " + QByteArray::number(height) + "\">" + body + "</svg>";
    const std::optional<KQSVGImage> image = KQSVGImage::imageWithData(document);
    EXPECT_TRUE(image.has_value());
    // A document that can't be read gives a null image, which expectPixels refuses, instead of a
    // read through an empty optional.
    return image ? image->rasterise(QSizeF(width, height)) : QImage();
}

struct Probe
{
    int x, y;
    QColor expected;
};

// The failed ASSERT leaves only this function, not the test that called it. A wrong pixel is
// reported without stopping, so the remaining probes are still checked.
void expectPixels(const QImage &image, std::initializer_list<Probe> probes, int tolerance = 3)
{
    ASSERT_FALSE(image.isNull());
    for (const Probe &p : probes) {
        EXPECT_TRUE(TestImages::colourNear(image, p.x, p.y, p.expected, tolerance))
            << "at (" << p.x << ", " << p.y << ") expected " << p.expected.name(QColor::HexArgb).toStdString()
            << " got " << image.pixelColor(p.x, p.y).name(QColor::HexArgb).toStdString();
    }
}

const QColor clear(0, 0, 0, 0);
const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

} // namespace

TEST(KQStyledBezierPath, fillsInDocumentCoordinatesWithYDownwards)
{
    const QImage image = render("<rect x=\"0\" y=\"0\" width=\"40\" height=\"10\" fill=\"#FF0000\"/>"
                                "<circle cx=\"30\" cy=\"30\" r=\"5\" fill=\"#0000FF\"/>");
    // With y upwards the rectangle would cover y 30 to 40 and (5, 30) would be red. The circle
    // reaches from x = 25 to 35, so pixel 36 is just outside.
    expectPixels(image, {{5, 2, red}, {5, 30, clear}, {30, 30, blue}, {36, 30, clear}, {30, 20, clear}});
}

TEST(KQStyledBezierPath, laterPathsPaintOverEarlierOnes)
{
    const QImage image = render("<rect width=\"20\" height=\"20\" fill=\"#FF0000\"/>"
                                "<rect x=\"10\" width=\"20\" height=\"20\" fill=\"#0000FF\"/>");
    // The two squares overlap from x = 10 to 20, and there, at x = 15, the later one must show.
    expectPixels(image, {{5, 5, red}, {15, 5, blue}, {25, 5, blue}});
}

TEST(KQStyledBezierPath, strokeOfZeroWidthDrawsNothing)
{
    const QImage image
        = render("<rect x=\"5\" y=\"5\" width=\"30\" height=\"30\" fill=\"none\" stroke=\"#FF0000\" "
                 "stroke-width=\"0\"/>");
    // To a QPen, width 0 means a line one pixel wide, not no line. Comparing every pixel with an
    // empty image would show such a hairline wherever it ran.
    QImage blank(40, 40, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    EXPECT_EQ(TestImages::maxChannelDifference(image, blank), 0);
}

// fill-opacity and stroke-opacity each apply to their own paint only, and
// opacity to the element as a whole, as if drawn on a layer: the fill does
// not show through the stroke. The stroke straddles the rectangle's edge:
// (11, 20) lies inside over the fill, (9, 20) outside over nothing.
TEST(KQStyledBezierPath, eachOpacityAppliesToItsOwnPaintOrToTheWholeElement)
{
    const struct
    {
        const char *paints;
        QColor inside, outerStroke, innerStroke;
    } cases[] = {
        {"fill=\"none\" stroke=\"#0000FF\" fill-opacity=\"0.5\"", clear, blue, blue},
        {"fill=\"#FF0000\" stroke=\"#0000FF\" style=\"fill:none;fill-opacity:0.5\"", clear, blue, blue},
        {"fill=\"#FF0000\" stroke=\"#0000FF\" fill-opacity=\"0.5\"", QColor(255, 0, 0, 128), blue, blue},
        {"fill=\"#FF0000\" stroke=\"#0000FF\" stroke-opacity=\"0.5\"", red, QColor(0, 0, 255, 128),
            QColor(128, 0, 127)},
        {"fill=\"#FF0000\" stroke=\"#0000FF\" opacity=\"0.5\"", QColor(255, 0, 0, 128),
            QColor(0, 0, 255, 128), QColor(0, 0, 255, 128)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paints);
        const QImage image = render("<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\" stroke-width=\"4\" "
            + QByteArray(c.paints) + "/>");
        expectPixels(image, {{20, 20, c.inside}, {9, 20, c.outerStroke}, {11, 20, c.innerStroke}}, 4);
    }
}

TEST(KQStyledBezierPath, strokesTakeWidthCapJoinAndAbsoluteDashes)
{
    // Dash lengths are user units whatever the width, thin or thick.
    for (const char *width : {"0.6", "4"}) {
        SCOPED_TRACE(width);
        const QImage image
            = render("<line x1=\"0\" y1=\"20\" x2=\"40\" y2=\"20\" stroke=\"#000000\" stroke-width=\""
                + QByteArray(width) + "\" stroke-dasharray=\"10,10\"/>");
        ASSERT_FALSE(image.isNull());
        // The line's middle is the border between rows 19 and 20, so their alphas are added. At
        // width 0.6 each row is covered by about 0.3, some 76 of 255, and the sum of about 153
        // passes 100. The dashes lie at 0 to 10 and 20 to 30, with a gap at x = 15.
        EXPECT_GT(image.pixelColor(5, 19).alpha() + image.pixelColor(5, 20).alpha(), 100);
        EXPECT_EQ(image.pixelColor(15, 19).alpha() + image.pixelColor(15, 20).alpha(), 0);
        EXPECT_GT(image.pixelColor(25, 19).alpha() + image.pixelColor(25, 20).alpha(), 100);
    }
    // An odd dash list repeats: 5 on, 5 off, 15 on, then 5 off, 5 on, 15 off.
    const QImage odd
        = render("<line x1=\"0\" y1=\"20\" x2=\"40\" y2=\"20\" stroke=\"#000000\" stroke-width=\"4\" "
                 "stroke-dasharray=\"5,5,15\"/>");
    // Along the line this paints 0 to 5, 10 to 25 and 30 to 35, with gaps between them and from 35
    // on. Without the repeat, the third length would be followed by a dash at 25, and x = 27 would
    // be black.
    expectPixels(odd,
        {{2, 20, Qt::black}, {7, 20, clear}, {20, 20, Qt::black}, {27, 20, clear}, {32, 20, Qt::black},
            {38, 20, clear}});
    // A list that cannot make dashes strokes solid.
    const QImage solid
        = render("<line x1=\"0\" y1=\"20\" x2=\"40\" y2=\"20\" stroke=\"#000000\" stroke-width=\"4\" "
                 "stroke-dasharray=\"0,0\"/>");
    expectPixels(solid, {{5, 20, Qt::black}, {15, 20, Qt::black}});

    const QImage caps
        = render("<line x1=\"10\" y1=\"20\" x2=\"30\" y2=\"20\" stroke=\"#000000\" stroke-width=\"6\" "
                 "stroke-linecap=\"square\"/>");
    // A square cap adds half the width, 3 units, at each end, so the line runs from 7 to 33.
    expectPixels(caps, {{8, 20, Qt::black}, {32, 20, Qt::black}, {34, 20, clear}});
    const QImage butt
        = render("<line x1=\"10\" y1=\"20\" x2=\"30\" y2=\"20\" stroke=\"#000000\" stroke-width=\"6\"/>");
    // With the default butt caps the line stops at 10 and 30, so the two points the square caps
    // reached are clear.
    expectPixels(butt, {{8, 20, clear}, {32, 20, clear}});
}

TEST(KQStyledBezierPath, miterJoinsTurnIntoBevelsPastTheLimit)
{
    // A join of about 38.9°, whose miter is three line widths long: its tip
    // reaches 15 units above the vertex at (50, 40).
    const QByteArray wedge
        = "<path d=\"M30.0000,96.5685 L50,40 L70.0000,96.5685\" fill=\"none\" stroke=\"#000000\" "
          "stroke-width=\"10\" ";
    // The limits 3.2 and 2.8 lie on either side of the join's ratio of 3, which is 1 /
    // sin(19.47°), half the angle. The full miter has its tip at y = 25 and covers (50, 30). A
    // bevel ends about 1.7 units above the vertex, so that point is clear while (50, 40) stays
    // black. The bevel keyword must give the same without any limit.
    const QImage mitered = render(wedge + "stroke-miterlimit=\"3.2\"/>", 100, 100);
    const QImage bevelled = render(wedge + "stroke-miterlimit=\"2.8\"/>", 100, 100);
    const QImage keyword = render(wedge + "stroke-linejoin=\"bevel\"/>", 100, 100);
    expectPixels(mitered, {{50, 30, Qt::black}});
    expectPixels(bevelled, {{50, 30, clear}, {50, 40, Qt::black}});
    expectPixels(keyword, {{50, 30, clear}, {50, 40, Qt::black}});
}

TEST(KQStyledBezierPath, transformAppliesToTheWholeElement)
{
    const QImage image = render("<rect width=\"10\" height=\"10\" fill=\"#FF0000\" stroke=\"#0000FF\" "
                                "stroke-width=\"2\" transform=\"matrix(1 0 0 1 20 20)\"/>");
    // The rectangle moves to 20 to 30 and its stroke goes with it, covering x 19 to 21, so pixel
    // 20 is blue. Nothing may stay at the old place, (5, 5).
    expectPixels(image, {{5, 5, clear}, {25, 25, red}, {20, 25, blue}});
}

TEST(KQSVGGradient, linearGradientExtendsItsEndColours)
{
    // Top row: from (0, 0) to (10, 0) over a rectangle 20 wide, the second colour
    // from x = 10 on. Bottom row: from (10, 0) to (20, 0), the first colour before x = 10.
    const QImage image = render(
        "<linearGradient gradientUnits=\"userSpaceOnUse\" id=\"g\" x1=\"0\" y1=\"0\" x2=\"10\" y2=\"0\">"
        "<stop offset=\"0\" style=\"stop-color:#FF0000\"/>"
        "<stop offset=\"1\" style=\"stop-color:#0000FF\"/></linearGradient>"
        "<rect width=\"20\" height=\"10\" fill=\"url(#g)\"/>"
        "<linearGradient gradientUnits=\"userSpaceOnUse\" id=\"h\" x1=\"10\" x2=\"20\">"
        "<stop offset=\"0\" style=\"stop-color:#FF0000\"/>"
        "<stop offset=\"1\" style=\"stop-color:#0000FF\"/></linearGradient>"
        "<rect y=\"20\" width=\"30\" height=\"10\" fill=\"url(#h)\"/>");
    // Pixel x is sampled at x + 0.5.
    expectPixels(image,
        {{0, 5, QColor(242, 0, 13)}, {5, 5, QColor(115, 0, 140)}, {10, 5, blue}, {19, 5, blue},
            {25, 5, clear}, {0, 25, red}, {9, 25, red}, {15, 25, QColor(115, 0, 140)}, {25, 25, blue}},
        4);
}

TEST(KQSVGGradient, boundingBoxUnitsPercentagesAndInheritedStops)
{
    // The default units are the shape's bounds; "50%" is half way; the second
    // gradient takes its stops from the first through href, defined later.
    const QImage image = render("<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#FF0000\"/>"
                                "<stop offset=\"50%\" style=\"stop-color:#0000FF\"/></linearGradient>"
                                "<rect x=\"20\" width=\"20\" height=\"10\" fill=\"url(#g)\"/>"
                                "<rect y=\"20\" width=\"40\" height=\"10\" fill=\"url(#h)\"/>"
                                "<linearGradient id=\"h\" xlink:href=\"#g\" x1=\"1\" x2=\"0\"/>");
    // The ramp ends at its 50% stop: in the upper rectangle, which starts at x = 20, blue begins
    // at x = 30. The lower gradient runs from right to left, so red is at x = 39 and blue from x =
    // 20 down. The wide tolerance allows for the end pixels, which are already slightly along the
    // ramp.
    expectPixels(image, {{20, 5, red}, {35, 5, blue}, {39, 25, red}, {5, 25, blue}, {10, 5, clear}}, 20);
}

TEST(KQSVGGradient, radialGradientGrowsFromItsCentre)
{
    const QImage image
        = render("<radialGradient gradientUnits=\"userSpaceOnUse\" id=\"r\" cx=\"20\" cy=\"20\" r=\"10\">"
                 "<stop offset=\"0\" style=\"stop-color:#FFFFFF\"/>"
                 "<stop offset=\"1\" style=\"stop-color:#0000FF\"/></radialGradient>"
                 "<rect width=\"40\" height=\"40\" fill=\"url(#r)\"/>");
    // Distances from the centre (20, 20) to pixel centres: 0.7 and 5.5 units.
    expectPixels(image,
        {{20, 20, QColor(237, 237, 255)}, {25, 20, QColor(114, 114, 255)}, {35, 20, blue}, {2, 2, blue}}, 5);
}

TEST(KQSVGGradient, gradientTransformAndStopOpacity)
{
    // Stretched twice in x, the ramp ends at x = 20; the second stop is half transparent.
    const QImage image
        = render("<linearGradient gradientUnits=\"userSpaceOnUse\" id=\"g\" x2=\"10\" "
                 "gradientTransform=\"matrix(2 0 0 1 0 0)\">"
                 "<stop offset=\"0\" style=\"stop-color:#FF0000\"/>"
                 "<stop offset=\"1\" style=\"stop-color:#0000FF;stop-opacity:0.5\"/></linearGradient>"
                 "<rect width=\"40\" height=\"10\" fill=\"url(#g)\"/>");
    // Pixel 0 is sampled a fortieth of the way along: as rsvg-convert draws it.
    expectPixels(image, {{0, 5, QColor(249, 0, 6, 252)}, {30, 5, QColor(0, 0, 255, 128)}}, 3);
    const QColor inside = image.pixelColor(15, 5); // three quarters along the stretched ramp
    EXPECT_GT(inside.red(), 40);
    EXPECT_NEAR(inside.alpha(), 157, 6);
}

TEST(KQSVGGradient, gradientWithoutStopsPaintsNothingAndAMissingOneFallsBack)
{
    const QImage image
        = render("<linearGradient id=\"g\"/><rect width=\"40\" height=\"20\" fill=\"url(#g)\"/>"
                 "<rect y=\"20\" width=\"20\" height=\"20\" fill=\"url(#missing) #FF0000\"/>"
                 "<rect x=\"20\" y=\"20\" width=\"20\" height=\"20\" fill=\"url(#missing)\"/>");
    expectPixels(image, {{5, 5, clear}, {30, 10, clear}, {5, 30, red}, {30, 30, clear}});
}

TEST(KQSVGParser, aGroupsOpacityAppliesToItsContentsAsAWhole)
{
    // Two overlapping squares in a half-opaque group: where they overlap the
    // upper one hides the lower, and the group shows half through.
    const QImage image = render("<g opacity=\"0.5\"><rect width=\"20\" height=\"20\" fill=\"#0000FF\"/>"
                                "<rect x=\"10\" width=\"20\" height=\"20\" fill=\"#FF0000\"/></g>"
                                "<use href=\"#u\" y=\"20\" opacity=\"0.5\"/>"
                                "<defs><g id=\"u\"><rect width=\"20\" height=\"20\" fill=\"#0000FF\"/>"
                                "<rect x=\"10\" width=\"20\" height=\"20\" fill=\"#FF0000\"/></g></defs>");
    for (const int y : {5, 25})
        expectPixels(image,
            {{5, y, QColor(0, 0, 255, 128)}, {15, y, QColor(255, 0, 0, 128)}, {25, y, QColor(255, 0, 0, 128)},
                {35, y, clear}},
            2);
}

TEST(KQSVGParser, groupOpacitiesMultiplyAndEndWithTheirGroup)
{
    const QImage image
        = render("<g opacity=\"0.5\">"
                 "<rect x=\"0\" width=\"10\" height=\"10\" fill=\"#FF0000\" opacity=\"0.5\"/>"
                 "<g style=\"opacity:0.8\"><rect x=\"10\" width=\"10\" height=\"10\" fill=\"#FF0000\"/></g>"
                 "<rect x=\"20\" width=\"10\" height=\"10\" fill=\"#FF0000\"/>"
                 "</g>"
                 "<rect x=\"30\" width=\"10\" height=\"10\" fill=\"#FF0000\" fill-opacity=\"0.5\"/>");
    // The alphas are products: 0.5 × 0.5 = 0.25 gives 64, 0.5 × 0.8 = 0.4 gives 102, and the
    // group's 0.5 alone gives 128. The last rectangle stands after the group and has only its own
    // 0.5; were the group's opacity still in force, it would be 64.
    expectPixels(image,
        {{5, 5, QColor(255, 0, 0, 64)}, {15, 5, QColor(255, 0, 0, 102)}, {25, 5, QColor(255, 0, 0, 128)},
            {35, 5, QColor(255, 0, 0, 128)}},
        2);
}

// Names must match exactly, prefix and case included. Either element, if it were recognised, would
// fill the whole picture with the default black, so a single clear pixel settles both.
TEST(KQSVGParser, prefixedElementsAreNotRecognised)
{
    const QImage image
        = render("<svg:rect xmlns:svg=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"/>"
                 "<Rect width=\"40\" height=\"40\"/>");
    expectPixels(image, {{20, 20, clear}});
}

// mix-blend-mode blends with what the picture drew below, on groups and
// shapes, and never with the surface the picture is drawn on: over the
// green photo, the parts over nothing keep their own colours.
TEST(KQSVGParser, blendModesMixWithinThePictureOnly)
{
    const QByteArray document
        = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 40 20\">"
          "<rect width=\"20\" height=\"20\" fill=\"#FF0000\"/>"
          "<g style=\"mix-blend-mode:screen\"><rect x=\"10\" width=\"20\" height=\"20\" "
          "fill=\"#0000FF\"/></g>"
          "<rect x=\"30\" width=\"10\" height=\"20\" fill=\"#808080\" style=\"mix-blend-mode:multiply\"/>"
          "<rect width=\"5\" height=\"5\" fill=\"#00FF00\" style=\"mix-blend-mode:luminosity\"/></svg>";
    const std::optional<KQSVGImage> svg = KQSVGImage::imageWithData(document);
    ASSERT_TRUE(svg);
    EXPECT_EQ(svg->skipped().description(), "drawn without its hue and colour blend modes");
    const QColor magenta(255, 0, 255), grey(128, 128, 128), green(0, 255, 0);
    expectPixels(
        svg->rasterise(QSizeF(40, 20)), {{15, 10, magenta}, {25, 10, blue}, {35, 10, grey}, {2, 2, green}});

    QImage photo(40, 20, QImage::Format_ARGB32_Premultiplied);
    photo.fill(QColor(0, 160, 0));
    QPainter painter(&photo);
    svg->drawInRect(&painter, QRectF(0, 0, 40, 20));
    painter.end();
    expectPixels(photo, {{15, 10, magenta}, {25, 10, blue}, {35, 10, grey}});
}

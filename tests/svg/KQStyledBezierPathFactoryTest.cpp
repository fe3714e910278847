#include "svg/KQStyledBezierPathFactory.h"

#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGGradient.h"

#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

// A path element as a letter and its point: M move, L line, C curve (its three
// points one after another, each marked C).
struct Element
{
    char type;
    QPointF point;
    bool operator==(const Element &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Element &e)
{
    return out << e.type << "(" << e.point.x() << "," << e.point.y() << ")";
}

std::vector<Element> elementsOf(const QPainterPath &path)
{
    std::vector<Element> elements;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const char type = e.isMoveTo() ? 'M' : e.isLineTo() ? 'L' : 'C';
        elements.push_back({type, QPointF(e.x, e.y)});
    }
    return elements;
}

QPainterPath pathOf(const char *d)
{
    KQStyledBezierPathFactory factory;
    const auto styled = factory.styledPathFromElementName(
        QStringLiteral("path"), {{QStringLiteral("d"), QString::fromUtf8(d)}});
    return styled ? styled->path() : QPainterPath();
}

// The point of the cubic that ends at element `end` of path, at t = 0.5.
QPointF cubicMidpoint(const QPainterPath &path, int end)
{
    const QPointF p0 = path.elementAt(end - 3), c1 = path.elementAt(end - 2), c2 = path.elementAt(end - 1),
                  p3 = path.elementAt(end);
    return (p0 + 3 * c1 + 3 * c2 + p3) / 8;
}

} // namespace

TEST(KQStyledBezierPathFactory, pathDataTakesRepeatedGroupsAndStopsAtAnError)
{
    struct Case
    {
        const char *d;
        std::vector<Element> expected;
    } cases[] = {
        {"M10,20L30,40", {{'M', {10, 20}}, {'L', {30, 40}}}},
        {"M 10 20 L 30 40", {{'M', {10, 20}}, {'L', {30, 40}}}},
        {"M10-20", {{'M', {10, -20}}}},
        {"M0,0 L10,0 20,0", {{'M', {0, 0}}, {'L', {10, 0}}, {'L', {20, 0}}}},
        {"m5,5 5,5", {{'M', {5, 5}}, {'L', {10, 10}}}}, // further pairs of a move are lines
        {"M1.5.5 .5-1e1", {{'M', {1.5, 0.5}}, {'L', {0.5, -10}}}}, // compact numbers
        {"M10,10 l5,5", {{'M', {10, 10}}, {'L', {15, 15}}}},
        {"M10,10 H30 V40 h-5 v-5",
            {{'M', {10, 10}}, {'L', {30, 10}}, {'L', {30, 40}}, {'L', {25, 40}}, {'L', {25, 35}}}},
        {"M10,10 L20,20 Hx L0,0", {{'M', {10, 10}}, {'L', {20, 20}}}}, // drawn up to the error
        {"L10,10", {{'M', {0, 0}}}}, // path data starts with a move: only the path's own start
        {"M10,10 c1,2 3,4 5,6 1,2 3,4 5,6",
            {{'M', {10, 10}}, {'C', {11, 12}}, {'C', {13, 14}}, {'C', {15, 16}}, {'C', {16, 18}},
                {'C', {18, 20}}, {'C', {20, 22}}}},
        {"M0,0 C10,0 20,10 30,30 S50,50 60,60",
            {{'M', {0, 0}}, {'C', {10, 0}}, {'C', {20, 10}}, {'C', {30, 30}}, {'C', {40, 50}},
                {'C', {50, 50}}, {'C', {60, 60}}}},
        {"M5,5 L6,6 S10,10 20,20",
            {{'M', {5, 5}}, {'L', {6, 6}}, {'C', {6, 6}}, {'C', {10, 10}}, {'C', {20, 20}}}},
        {"M0,0 Q3,3 6,0 T12,0",
            {{'M', {0, 0}}, {'C', {2, 2}}, {'C', {4, 2}}, {'C', {6, 0}}, {'C', {8, -2}}, {'C', {10, -2}},
                {'C', {12, 0}}}},
        {"  M1,2", {{'M', {1, 2}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        const std::vector<Element> got = elementsOf(pathOf(c.d));
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.expected[i].type) << i;
            EXPECT_NEAR(got[i].point.x(), c.expected[i].point.x(), 1e-9) << i;
            EXPECT_NEAR(got[i].point.y(), c.expected[i].point.y(), 1e-9) << i;
        }
    }
}

TEST(KQStyledBezierPathFactory, arcsFollowTheirRadiiFlagsAndRotation)
{
    struct Case
    {
        const char *d;
        QRectF bounds;
    } cases[] = {
        {"M0,10 A10,10 0 0 1 20,10", QRectF(0, 0, 20, 10)}, // the upper half circle
        {"M0,10 A10,10 0 0 0 20,10", QRectF(0, 10, 20, 10)}, // the lower one
        {"M0,10 a10 10 0 1 1 0 0.001", QRectF(0, 0, 20, 20)}, // the large arc: almost the whole circle
        {"M0,10 A1,1 0 0,1 20,10", QRectF(0, 0, 20, 10)}, // radii too small grow to fit
        {"M0,0 A10,5 90 0 1 0,20", QRectF(0, 0, 5, 20)}, // turned a quarter: 5 wide, 20 high
        {"M0,0 a5,5 0 1020,0", QRectF(0, 0, 20, 10)}, // flags need no separators
        {"M0,0 A0,5 0 0 1 20,0", QRectF(0, 0, 20, 0)}, // a zero radius is a line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.d);
        const QRectF bounds = pathOf(c.d).boundingRect();
        EXPECT_NEAR(bounds.left(), c.bounds.left(), 0.05);
        EXPECT_NEAR(bounds.top(), c.bounds.top(), 0.05);
        EXPECT_NEAR(bounds.right(), c.bounds.right(), 0.05);
        EXPECT_NEAR(bounds.bottom(), c.bounds.bottom(), 0.05);
    }
}

TEST(KQStyledBezierPathFactory, quadraticCurvesBecomeTheMatchingCubic)
{
    const QPainterPath path = pathOf("M0,0 Q50,0 100,100");
    ASSERT_EQ(path.elementCount(), 4);
    const QPointF mid = cubicMidpoint(path, 3);
    EXPECT_NEAR(mid.x(), 50, 1e-9);
    EXPECT_NEAR(mid.y(), 25, 1e-9);

    const QPainterPath relative = pathOf("M10,10 q50,0 100,100");
    EXPECT_EQ(relative.currentPosition(), QPointF(110, 110));
}

TEST(KQStyledBezierPathFactory, closingReturnsTheCurrentPointToTheSubpathStart)
{
    const QPainterPath path = pathOf("M10,10 L20,10 L20,20 Z l5,0");
    EXPECT_EQ(path.currentPosition(), QPointF(15, 10));
}

TEST(KQStyledBezierPathFactory, pointListsTakePairsOfNumbers)
{
    KQStyledBezierPathFactory factory;
    const QString points = QStringLiteral("points");
    for (const char *list : {"10,20 30,40  50,60", "10 20 30 40 50 60", "10,20,30,40,50,60 70"}) {
        SCOPED_TRACE(list);
        const auto polyline = factory.styledPathFromElementName(QStringLiteral("polyline"), {{points, list}});
        ASSERT_TRUE(polyline);
        EXPECT_EQ(elementsOf(polyline->path()),
            (std::vector<Element> {{'M', {10, 20}}, {'L', {30, 40}}, {'L', {50, 60}}}));
    }
    const auto polygon
        = factory.styledPathFromElementName(QStringLiteral("polygon"), {{points, "0,0 10,0 10,10"}});
    ASSERT_TRUE(polygon);
    const auto closed = elementsOf(polygon->path());
    EXPECT_EQ(closed.back(), (Element {'L', {0, 0}})); // closed back to the start
}

TEST(KQStyledBezierPathFactory, basicShapesComeFromTheirAttributes)
{
    KQStyledBezierPathFactory factory;
    const auto rect = factory.styledPathFromElementName(
        QStringLiteral("rect"), {{"x", "10"}, {"y", "20"}, {"width", "30"}, {"height", "40"}, {"rx", "5"}});
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->path().boundingRect(), QRectF(10, 20, 30, 40));
    EXPECT_GT(rect->path().elementCount(), 5); // rounded corners
    EXPECT_FALSE(rect->path().contains(QPointF(10.5, 20.5)));
    const auto square
        = factory.styledPathFromElementName(QStringLiteral("rect"), {{"width", "1in"}, {"height", "10mm"}});
    ASSERT_TRUE(square);
    EXPECT_NEAR(square->path().boundingRect().width(), 96, 1e-9);
    EXPECT_NEAR(square->path().boundingRect().height(), 37.795, 1e-3);

    const auto circle = factory.styledPathFromElementName(
        QStringLiteral("circle"), {{"cx", "50"}, {"cy", "50"}, {"r", "10"}});
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->path().boundingRect(), QRectF(40, 40, 20, 20));

    const auto ellipse = factory.styledPathFromElementName(
        QStringLiteral("ellipse"), {{"cx", "50"}, {"cy", "50"}, {"rx", "20"}, {"ry", "10"}});
    ASSERT_TRUE(ellipse);
    EXPECT_EQ(ellipse->path().boundingRect(), QRectF(30, 40, 40, 20));

    const auto line
        = factory.styledPathFromElementName(QStringLiteral("line"), {{"x1", "1"}, {"y1", "2"}, {"x2", "3"}});
    ASSERT_TRUE(line);
    EXPECT_EQ(elementsOf(line->path()), (std::vector<Element> {{'M', {1, 2}}, {'L', {3, 0}}}));

    for (const char *name : {"g", "svg:rect", "text", "use", "image", "Rect"})
        EXPECT_FALSE(
            factory.styledPathFromElementName(QString::fromUtf8(name), {{"width", "10"}, {"height", "10"}}))
            << name;
}

TEST(KQStyledBezierPathFactory, styleAttributesAndTheirDefaults)
{
    KQStyledBezierPathFactory factory;
    const auto plain = factory.styledPathFromElementName(QStringLiteral("rect"), {});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->fillColor(), QColor(Qt::black));
    EXPECT_EQ(plain->strokeColor(), std::nullopt);
    EXPECT_EQ(plain->opacity(), std::nullopt);
    EXPECT_EQ(plain->transform(), std::nullopt);
    EXPECT_EQ(plain->strokeStyle().lineWidth, 1.0);
    EXPECT_EQ(plain->strokeStyle().miterLimit, 4.0);
    EXPECT_TRUE(plain->strokeStyle().dashLengths.isEmpty());

    const auto styled = factory.styledPathFromElementName(QStringLiteral("rect"),
        {{"fill", "none"}, {"stroke", "#0000FF"}, {"stroke-width", "3"}, {"stroke-miterlimit", "4"},
            {"stroke-linejoin", "bevel"}, {"stroke-linecap", "round"}, {"stroke-dasharray", "5,2"},
            {"transform", "matrix(2 0 0 2 0 0)"}, {"opacity", "0.5"}, {"fill-opacity", "0.1"},
            {"style", "fill:#FF0000; stroke-width: 2"}});
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->fillColor(), QColor(Qt::red)); // the style attribute wins over the attributes
    EXPECT_EQ(styled->strokeColor(), QColor(Qt::blue));
    EXPECT_EQ(styled->strokeStyle().lineWidth, 2);
    EXPECT_NEAR(styled->style().fillOpacity, 0.1, 1e-9);
    EXPECT_EQ(styled->strokeStyle().miterLimit, 4);
    EXPECT_EQ(styled->strokeStyle().lineJoin, Qt::BevelJoin);
    EXPECT_EQ(styled->strokeStyle().lineCap, Qt::RoundCap);
    EXPECT_EQ(styled->strokeStyle().dashLengths, (QList<double> {5, 2}));
    EXPECT_EQ(styled->transform(), QTransform::fromScale(2, 2));
    EXPECT_EQ(styled->opacity(), 0.5);
}

TEST(KQStyledBezierPathFactory, pathCommandsAreBoundedAcrossTheDocument)
{
    KQStyledBezierPathFactory factory({.maximumPathCommands = 5});
    EXPECT_TRUE(factory.styledPathFromElementName(QStringLiteral("path"), {{"d", "M0,0 L1,1 L2,2"}}));
    EXPECT_TRUE(factory.styledPathFromElementName(QStringLiteral("polyline"), {{"points", "0,0 1,1"}}));
    EXPECT_FALSE(factory.isOverLimit());
    EXPECT_FALSE(factory.styledPathFromElementName(QStringLiteral("path"), {{"d", "M0,0 L1,1"}}));
    EXPECT_TRUE(factory.isOverLimit());
    EXPECT_EQ(KQStyledBezierPathFactory::commandListForCommandString(QStringLiteral("M0,0 L1,1 L2,2 L3,3"), 2)
                  .size(),
        2);
}

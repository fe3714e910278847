#include "svg/KQSVGColor.h"
#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGGradient.h"
#include "svg/KQSVGScanner.h"
#include "svg/KQStyledBezierPathFactory.h"

#include <QPainterPath>

#include <gtest/gtest.h>
#include <optional>

namespace {

const QString key = QStringLiteral("k");

KQSVGAttributes one(const char *value)
{
    return KQSVGAttributes {{key, QString::fromUtf8(value)}};
}

} // namespace

TEST(KQSVGColor, readsHexadecimalNamesAndShortForms)
{
    struct Case
    {
        const char *text;
        std::optional<QColor> expected;
    } cases[] = {
        {"#FF8000", QColor(255, 128, 0)},
        {"#ff8000", QColor(255, 128, 0)},
        {"FF8000", QColor(15, 128, 0)}, // the first character is skipped, F8000 is read
        {"#abc", QColor(0xAA, 0xBB, 0xCC)},
        {"#abc;stop-opacity:0.5", QColor(0xAA, 0xBB, 0xCC)},
        {"#FF0000;stop-opacity:1", QColor(255, 0, 0)},
        {"#0x00FF00", QColor(0, 255, 0)},
        {"#", QColor(0, 0, 0)},
        {"red", QColor(255, 0, 0)},
        {"white", QColor(255, 255, 255)},
        {"SteelBlue", QColor(70, 130, 180)},
        {"blue;stop-opacity:1", QColor(0, 0, 255)},
        {"nosuchname", QColor(0, 0, 0)}, // not a name: read as hexadecimal after the first character
        {"#FFFFFFFFFF", QColor(255, 255, 255)},
        {"none", std::nullopt},
        {"rgb(255, 128, 0)", QColor(255, 128, 0)},
        {"rgb(100%,50%,0%)", QColor(255, 128, 0)},
        {"rgba(0,0,255,0.5)", QColor(0, 0, 255, 128)},
        {"RED", QColor(255, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QColor> color = KQSVGColor(QString::fromUtf8(c.text));
        ASSERT_EQ(color.has_value(), c.expected.has_value());
        if (color) {
            EXPECT_EQ(color->rgba(), c.expected->rgba());
        }
    }
}

TEST(KQSVGScanner, readsNumbersAfterWhiteSpaceAndLeavesThePositionOnFailure)
{
    struct Case
    {
        const char *text;
        std::optional<float> expected;
    } cases[] = {
        {"50%", 50.0f},
        {"  7.5px", 7.5f},
        {"\n-3e2", -300.0f},
        {".5", 0.5f},
        {"+2", 2.0f},
        {"1e", 1.0f},
        {"5.", 5.0f},
        {"0.1", 0.1f},
        {"abc", {}},
        {"-", {}},
        {".", {}},
        {"", {}},
        {"1e999", {}},
        {"1e-999", 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KQSVGScanner::leadingFloat(QString::fromUtf8(c.text)), c.expected);
    }

    const QString text = QStringLiteral(" x");
    KQSVGScanner scanner(text);
    float value = 3;
    EXPECT_FALSE(scanner.scanFloat(value));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(scanner.position(), 0);
}

TEST(KQSVGScanner, conditionallyIncrementStepsOverAnythingButAMinus)
{
    const QString text = QStringLiteral("M10-20");
    KQSVGScanner scanner(text);
    EXPECT_EQ(scanner.initialCharacter(), QStringLiteral("M"));
    QPointF point(7, 7);
    EXPECT_TRUE(scanner.scanPoint(point));
    EXPECT_EQ(point, QPointF(10, -20));
    EXPECT_TRUE(scanner.isAtEnd());
    scanner.conditionallyIncrement(); // nothing to skip at the end
    EXPECT_EQ(scanner.currentCharacter(), QChar());

    const QString half = QStringLiteral("L10");
    KQSVGScanner partial(half);
    EXPECT_FALSE(partial.scanPoint(point));
    EXPECT_EQ(point, QPointF(10, -20)); // a point without its y leaves the caller's point alone
}

TEST(KQSVGAttributes, numberReadersUseTheLeadingNumberAndTheirDefaults)
{
    EXPECT_EQ(one("50%").floatForKey(key), 50);
    EXPECT_EQ(one("abc").floatForKey(key), 0);
    EXPECT_EQ(KQSVGAttributes().floatForKey(key), 0);
    EXPECT_EQ(one("0.1").floatForKey(key), double(0.1f)); // single precision

    EXPECT_EQ(KQSVGAttributes().opacityForKey(key), std::nullopt);
    EXPECT_EQ(one("0.25").opacityForKey(key), 0.25);
    EXPECT_EQ(one("half").opacityForKey(key), 0.0);

    EXPECT_EQ(KQSVGAttributes().strokeWeightForKey(key), 1.0);
    EXPECT_EQ(one("3").strokeWeightForKey(key), 3.0);
    EXPECT_EQ(KQSVGAttributes().miterLimitForKey(key), 10.0);
    EXPECT_EQ(one("4").miterLimitForKey(key), 4.0);
}

TEST(KQSVGAttributes, colourReadersDifferOnlyForAnAbsentKey)
{
    EXPECT_EQ(KQSVGAttributes().fillColorForKey(key), QColor(Qt::black));
    EXPECT_EQ(KQSVGAttributes().strokeColorForKey(key), std::nullopt);
    EXPECT_EQ(one("none").fillColorForKey(key), std::nullopt);
    EXPECT_EQ(one("#00FF00").strokeColorForKey(key), QColor(Qt::green));
}

TEST(KQSVGAttributes, dashArraysSplitAtCommasOnly)
{
    struct Case
    {
        const char *text;
        QList<double> expected;
    } cases[] = {
        {"5,3", {5, 3}},
        {"5 3", {5}},
        {"5, 3,x", {5, 3, 0}},
        {"none", {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(one(c.text).dashArrayForKey(key), c.expected);
    }
    EXPECT_EQ(KQSVGAttributes().dashArrayForKey(key), std::nullopt);
}

TEST(KQSVGAttributes, capsAndJoinsByKeyword)
{
    EXPECT_EQ(one("round").lineCapForKey(key), Qt::RoundCap);
    EXPECT_EQ(one("square").lineCapForKey(key), Qt::SquareCap);
    EXPECT_EQ(one("butt").lineCapForKey(key), Qt::FlatCap);
    EXPECT_EQ(one("ROUND").lineCapForKey(key), Qt::FlatCap);
    EXPECT_EQ(KQSVGAttributes().lineCapForKey(key), Qt::FlatCap);

    EXPECT_EQ(one("round").lineJoinForKey(key), Qt::RoundJoin);
    EXPECT_EQ(one("bevel").lineJoinForKey(key), Qt::BevelJoin);
    EXPECT_EQ(one("miter").lineJoinForKey(key), Qt::SvgMiterJoin);
    EXPECT_EQ(KQSVGAttributes().lineJoinForKey(key), Qt::SvgMiterJoin);
}

TEST(KQSVGAttributes, transformsReadTheWholeListGrammar)
{
    struct Case
    {
        const char *text;
        std::optional<QTransform> expected;
    } cases[] = {
        {"matrix(1 0 0 1 10 20)", QTransform(1, 0, 0, 1, 10, 20)},
        {"matrix(1,0,0,1,10,20)", QTransform(1, 0, 0, 1, 10, 20)},
        {" matrix( 0.5 0 0 2 0 0 )", QTransform(0.5, 0, 0, 2, 0, 0)},
        {"1 2 3 4 5 6", QTransform(1, 2, 3, 4, 5, 6)},
        {"translate(10,20)", QTransform::fromTranslate(10, 20)},
        {"translate(10)", QTransform::fromTranslate(10, 0)},
        {"scale(2)", QTransform::fromScale(2, 2)},
        {"scale(2 3)", QTransform::fromScale(2, 3)},
        {"rotate(90)", QTransform(0, 1, -1, 0, 0, 0)},
        {"skewX(45)", QTransform(1, 0, 1, 1, 0, 0)},
        {"skewY(45)", QTransform(1, 1, 0, 1, 0, 0)},
        // The last function applies first: scale, then translate.
        {"translate(10,20) scale(2)", QTransform(2, 0, 0, 2, 10, 20)},
        {"translate(10,20),scale(2)", QTransform(2, 0, 0, 2, 10, 20)},
        {"scale(2)translate(10,20)", QTransform(2, 0, 0, 2, 20, 40)},
        {"matrix(1 0 0)", std::nullopt},
        {"translate(1) bogus(2)", std::nullopt},
        {"rotate(1 2)", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QTransform> got = one(c.text).transformForKey(key);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got)
            continue;
        for (const QPointF p : {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)}) {
            EXPECT_NEAR(got->map(p).x(), c.expected->map(p).x(), 1e-9);
            EXPECT_NEAR(got->map(p).y(), c.expected->map(p).y(), 1e-9);
        }
    }
    EXPECT_EQ(KQSVGAttributes().transformForKey(key), std::nullopt);
    // x' = a·x + c·y + e, y' = b·x + d·y + f
    EXPECT_EQ(one("matrix(1 2 3 4 5 6)").transformForKey(key)->map(QPointF(1, 1)), QPointF(9, 12));
    // A rotation about a centre keeps the centre in place.
    const QPointF centre = one("rotate(30, 5, 7)").transformForKey(key)->map(QPointF(5, 7));
    EXPECT_NEAR(centre.x(), 5, 1e-9);
    EXPECT_NEAR(centre.y(), 7, 1e-9);
}

TEST(KQStyledBezierPathFactory, viewBoxIsFourNumbersOrZero)
{
    KQStyledBezierPathFactory factory;
    const QString viewBox = QStringLiteral("viewBox");
    EXPECT_EQ(factory.getViewboxFromAttributes({{viewBox, "0 0 200 100"}}), QRectF(0, 0, 200, 100));
    EXPECT_EQ(factory.getViewboxFromAttributes({{viewBox, "-5, 10, 20.5, 30"}}), QRectF(-5, 10, 20.5, 30));
    EXPECT_EQ(factory.getViewboxFromAttributes({{viewBox, "0 0 200"}}), QRectF());
    EXPECT_EQ(factory.getViewboxFromAttributes({{QStringLiteral("width"), "200"}}), QRectF());
}

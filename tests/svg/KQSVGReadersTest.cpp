#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGColor.h"
#include "svg/KQSVGGradient.h"
#include "svg/KQSVGScanner.h"
#include "svg/KQSVGStyle.h"
#include "svg/KQSVGStyleSheet.h"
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

TEST(KQSVGStyle, propertiesReadTheirValuesAndKeepTheInheritedOnesOtherwise)
{
    KQSVGStyle parent;
    parent.strokeWidth = 3;
    parent.dashes = {1, 2};
    parent.opacity = 0.5;
    const KQSVGStyle plain = parent.inheritedBy({}, 100);
    EXPECT_EQ(plain.strokeWidth, 3); // inherited
    EXPECT_EQ(plain.dashes, (QList<double> {1, 2}));
    EXPECT_EQ(plain.opacity, 0.5);
    EXPECT_EQ(plain.fill.kind, KQSVGPaint::Kind::Color);
    EXPECT_EQ(plain.stroke.kind, KQSVGPaint::Kind::None);
    EXPECT_EQ(plain.miterLimit, 4.0);

    const KQSVGStyle styled = parent.inheritedBy(
        {{"fill", "none"}, {"stroke", "rgb(0,255,0)"}, {"stroke-width", "10%"},
            {"stroke-dasharray", "5, 3 1mm"}, {"stroke-dashoffset", "2"}, {"stroke-linecap", "round"},
            {"stroke-linejoin", "bevel"}, {"stroke-miterlimit", "8"}, {"opacity", "50%"},
            {"fill-opacity", "2"}, {"stroke-opacity", "-1"}, {"fill-rule", "evenodd"},
            {"visibility", "hidden"}},
        200);
    EXPECT_EQ(styled.fill.kind, KQSVGPaint::Kind::None);
    EXPECT_EQ(styled.stroke.color, QColor(0, 255, 0));
    EXPECT_EQ(styled.strokeWidth, 20);
    ASSERT_EQ(styled.dashes.size(), 3);
    EXPECT_NEAR(styled.dashes[2], 96 / 25.4, 1e-9);
    EXPECT_EQ(styled.dashOffset, 2);
    EXPECT_EQ(styled.lineCap, Qt::RoundCap);
    EXPECT_EQ(styled.lineJoin, Qt::BevelJoin);
    EXPECT_EQ(styled.miterLimit, 8);
    EXPECT_EQ(styled.opacity, 0.25); // multiplied into the parent's
    EXPECT_EQ(styled.fillOpacity, 1.0); // clamped
    EXPECT_EQ(styled.strokeOpacity, 0.0);
    EXPECT_EQ(styled.fillRule, Qt::OddEvenFill);
    EXPECT_FALSE(styled.isVisible);

    // "inherit", an unreadable value and "none" for dashes.
    const KQSVGStyle kept
        = styled.inheritedBy({{"stroke-width", "inherit"}, {"stroke-linecap", "inherit"},
                                 {"fill-opacity", "x"}, {"stroke-dasharray", "none"}, {"display", "none"}},
            100);
    EXPECT_EQ(kept.strokeWidth, 20);
    EXPECT_EQ(kept.lineCap, Qt::RoundCap);
    EXPECT_EQ(kept.fillOpacity, 1.0);
    EXPECT_TRUE(kept.dashes.isEmpty());
    EXPECT_FALSE(kept.isDisplayed);
    EXPECT_TRUE(styled.inheritedBy({}, 100).isDisplayed); // display is not inherited

    const std::optional<KQSVGPaint> reference = KQSVGPaint::read(u"url(#g) #ff0000", Qt::black);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->kind, KQSVGPaint::Kind::Reference);
    EXPECT_EQ(reference->reference, "g");
    EXPECT_EQ(reference->fallback, QColor(Qt::red));
    EXPECT_EQ(KQSVGPaint::read(u"currentColor", Qt::black)->kind, KQSVGPaint::Kind::CurrentColor);
}

TEST(KQSVGStyleSheet, simpleSelectorsApplyByTheirSpecificity)
{
    KQSVGStyleSheet sheet;
    sheet.addRules(
        u"/* a comment */ rect { fill: red } .a { fill: green; stroke: blue !important }"
        u" #x, path.a.b { fill: white } g rect { fill: black } @media print { rect { fill: gray } }"
        u" * { stroke-width: 2 }");
    const auto fillOf = [&](const char *name, const char *id, const char *classes) {
        QString fill;
        for (const auto &[key, value] :
            sheet.declarationsFor(QString::fromUtf8(name), QString::fromUtf8(id), QString::fromUtf8(classes)))
            if (key == u"fill")
                fill = value;
        return fill;
    };
    EXPECT_EQ(fillOf("rect", "", ""), "red");
    EXPECT_EQ(fillOf("rect", "", "a"), "green"); // a class outweighs a type
    EXPECT_EQ(fillOf("rect", "x", "a"), "white"); // an identifier outweighs a class
    EXPECT_EQ(fillOf("path", "", "b a"), "white");
    EXPECT_EQ(fillOf("path", "", "b"), "");
    EXPECT_EQ(KQSVGStyleSheet::parseDeclarations(u"fill : #fff ; ;stroke:none!important;bad").size(), 2);
    EXPECT_EQ(sheet.declarationsFor("circle", {}, {}).size(), 1); // "*"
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

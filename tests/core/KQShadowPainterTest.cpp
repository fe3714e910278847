#include "core/KQShadowPainter.h"

#include "core/KQShadow.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

QImage whiteSquare()
{
    QImage layer(20, 20, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::white);
    return layer;
}

// Draws the white square into (20, 20, 20, 20) of a transparent 64 × 64
// surface with a shadow falling 10 down and 10 right.
QImage drawn(const KQShadowStyle &style, double opacity = 1.0, double turn = 0)
{
    QImage surface(64, 64, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    painter.setOpacity(opacity);
    painter.translate(30, 30);
    painter.rotate(turn);
    painter.translate(-30, -30);
    KQDrawImageWithShadow(painter, whiteSquare(), {20, 20, 20, 20}, style);
    return surface;
}

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

TEST(KQShadowPainter, castsTheLayersShapeDownAndRightUnderTheLayer)
{
    const QImage image = drawn({.offset = {10, -10}, .blur = 0, .color = Qt::black});
    EXPECT_EQ(image.pixel(35, 35), qRgba(255, 255, 255, 255)); // the layer on top
    EXPECT_EQ(image.pixel(45, 45), qRgba(0, 0, 0, 255)); // shadow only
    EXPECT_EQ(alphaAt(image, 15, 15), 0);
    EXPECT_EQ(alphaAt(image, 25, 45), 0);
    EXPECT_EQ(alphaAt(image, 45, 25), 0);
}

TEST(KQShadowPainter, blendsByTheShadowAlphaAndThePaintersOpacity)
{
    const struct
    {
        const char *what;
        QColor colour;
        double opacity;
        int shadowAlpha, layerAlpha;
    } cases[] = {
        {"half-transparent shadow colour", QColor(0, 0, 0, 128), 1.0, 128, 255},
        {"painter at half opacity", QColor(0, 0, 0), 0.5, 128, 191}, // the layer over its shadow
        {"invisible shadow", QColor(0, 0, 0, 0), 1.0, 0, 255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = drawn({.offset = {10, -10}, .blur = 0, .color = c.colour}, c.opacity);
        EXPECT_NEAR(alphaAt(image, 45, 45), c.shadowAlpha, 2);
        EXPECT_NEAR(alphaAt(image, 35, 35), c.layerAlpha, 2);
    }
}

TEST(KQShadowPainter, keepsTheOffsetOnTheSurfaceWhenThePainterTurns)
{
    const QImage image = drawn({.offset = {10, -10}, .blur = 0, .color = Qt::black}, 1.0, 90);
    EXPECT_EQ(alphaAt(image, 45, 45), 255);
    EXPECT_EQ(alphaAt(image, 15, 45), 0);
}

TEST(KQShadowPainter, softensTheEdgeByTheBlur)
{
    const QImage image = drawn({.offset = {10, -10}, .blur = 8, .color = Qt::black});
    // Along y = 40, halfway down the shadow, the sharp shadow would end at x = 50.
    EXPECT_GT(alphaAt(image, 42, 40), 230);
    EXPECT_NEAR(alphaAt(image, 50, 40), 128, 20);
    EXPECT_LT(alphaAt(image, 57, 40), 25);
    EXPECT_EQ(alphaAt(image, 63, 40), 0);
    for (int x = 42; x < 63; ++x)
        EXPECT_GE(alphaAt(image, x, 40), alphaAt(image, x + 1, 40)) << x;
}

TEST(KQShadowPainter, takesItsStyleFromTheShadowSettings)
{
    const KQShadow shadow(QColor(255, 0, 0, 100), 3, 90, 50);
    const KQShadowStyle style = KQShadowStyleOf(shadow, 20);
    EXPECT_NEAR(style.offset.x(), 0, 1e-5);
    EXPECT_NEAR(style.offset.y(), -10, 1e-5);
    EXPECT_EQ(style.blur, 3);
    EXPECT_EQ(style.color, QColor(255, 0, 0, 100));
}

TEST(KQShadowPainter, aCachedShadowIsTheOneDrawnWithoutCacheForEveryStyle)
{
    const QImage layer = whiteSquare();
    const auto draw = [&](const KQShadowStyle &style, KQShadowCache *cache) {
        QImage surface(64, 64, QImage::Format_ARGB32_Premultiplied);
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        KQDrawImageWithShadow(painter, layer, {20, 20, 20, 20}, style, cache);
        return surface;
    };
    KQShadowCache cache;
    const KQShadowStyle styles[] = {
        {.offset = {10, -10}, .blur = 8, .color = Qt::black},
        {.offset = {10, -10}, .blur = 8, .color = Qt::black}, // from the cache
        {.offset = {4, -4}, .blur = 8, .color = Qt::black}, // the offset needs no new blur
        {.offset = {10, -10}, .blur = 2, .color = Qt::black},
        {.offset = {10, -10}, .blur = 2, .color = Qt::red},
        {.offset = {10, -10}, .blur = 300, .color = Qt::red}, // made on a reduced copy
    };
    for (const KQShadowStyle &style : styles) {
        SCOPED_TRACE(style.blur);
        EXPECT_EQ(draw(style, &cache), draw(style, nullptr));
    }
    EXPECT_EQ(cache.layerKey, layer.cacheKey());
}

// A large layer drawn into a tiny target turns a modest blur into one tens of
// thousands of layer pixels wide, which took seconds of work for nothing
// visible: the blur stops at a spread of a few times the layer, and the layer
// is drawn.
TEST(KQShadowPainter, aBlurFarWiderThanTheLayerStopsAtAFewTimesItsSize)
{
    QImage layer(400, 400, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::white);
    QImage surface(64, 64, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    KQDrawImageWithShadow(painter, layer, {30, 30, 4, 4}, {.offset = {0, 0}, .blur = 50, .color = Qt::black});
    painter.end();
    EXPECT_EQ(surface.pixelColor(32, 32), QColor(Qt::white));
}

// A blur far wider than the editor's range (deviation 100 layer pixels here)
// is made on a reduced copy of the layer and still falls off as the Gaussian
// does over the layer's square.
TEST(KQShadowPainter, aBlurWiderThanTheEditorsRangeStillFallsOffAsAGaussian)
{
    QImage layer(100, 100, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::white);
    QImage surface(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    // The layer itself lies off the surface: only its shadow shows, centred on (500, 500).
    KQDrawImageWithShadow(
        painter, layer, {-300, -300, 100, 100}, {.offset = {750, -750}, .blur = 200, .color = Qt::black});
    painter.end();
    // What a Gaussian of deviation 100 leaves of a 100-wide side at distance d from its middle.
    const auto share = [](double d) {
        const double k = 100 * std::numbers::sqrt2;
        return (std::erf((d + 50) / k) - std::erf((d - 50) / k)) / 2;
    };
    for (const QPoint at :
        {QPoint(500, 500), QPoint(550, 500), QPoint(550, 550), QPoint(650, 420), QPoint(800, 500)}) {
        SCOPED_TRACE(testing::Message() << at.x() << ", " << at.y());
        EXPECT_NEAR(
            alphaAt(surface, at.x(), at.y()), 255 * share(at.x() - 500.5) * share(at.y() - 500.5), 2.5);
    }
}

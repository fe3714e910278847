#include "core/KQLayout.h"
#include "core/KQLayoutContext.h"
#include "tests/support/TestImages.h"
#include "text/KQAutoContrast.h"
#include "text/KQText.h"
#include "text/KQTextGeometry.h"
#include "text/KQTextLayout.h"

#include <QPainter>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace {

KQLayoutContext canvas(double w, double h)
{
    return {.canvasFrame = QRectF(0, 0, w, h), .photoRatioOfSize = 1.0};
}

// A text of string in one colour, fitted to a frame of height at origin.
std::shared_ptr<KQText> makeText(
    const QString &string, const QColor &color, const QPointF &origin, double height)
{
    auto text = std::make_shared<KQText>();
    KQTextStyle attributes = text->fontDic();
    attributes.foregroundColor = color;
    text->setFontDic(attributes);
    text->updateText(string);
    text->setFrame(QRectF(origin, QSizeF(1, height)));
    text->updateTextFrame();
    text->setOpacity(1.0);
    return text;
}

QImage transparentCanvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawn(KQText &text, const KQLayoutContext &context, QSize size)
{
    QImage image = transparentCanvas(size.width(), size.height());
    QPainter painter(&image);
    text.drawIncontext(painter, context);
    painter.end();
    return image;
}

// The bounding box of the pixels with any alpha.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The stem of a capital I, in the text's frame-local canvas units.
QRectF stemOf(const KQText &text)
{
    const KQTextLayout layout(text.textStorage());
    const double s = text.frame().height() / layout.usedSize().height();
    const QRectF ink = layout.inkBounds();
    return QRectF(ink.x() * s, ink.y() * s, ink.width() * s, ink.height() * s);
}

QColor imagePixel(const QImage &image, const QPointF &at)
{
    return image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y()))).toRgb();
}

// Samples of a pattern drawn on image against where every pixel must take
// its colour from: the tile grid through the anchor, turned about the image
// centre, over tile (tileSize in canvas units). wrong counts samples whose
// alpha is more than half off, inked those more than half covered.
struct PatternSamples
{
    int count = 0;
    int wrong = 0;
    int inked = 0;
};

PatternSamples patternSamples(const QImage &image, const QImage &tile, const QSizeF &tileSize,
    const KQPatternGrid &grid, double degrees)
{
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    const double a = -degrees / 180 * std::numbers::pi;
    PatternSamples samples;
    for (int y = 1; y < image.height(); y += 7) {
        for (int x = 2; x < image.width(); x += 7) {
            const QPointF p(x + 0.5 - centre.x(), y + 0.5 - centre.y());
            const QPointF q(p.x() * std::cos(a) - p.y() * std::sin(a) + centre.x() - grid.anchor.x(),
                p.x() * std::sin(a) + p.y() * std::cos(a) + centre.y() - grid.anchor.y());
            const double u = q.x() - std::floor(q.x() / tileSize.width()) * tileSize.width();
            const double v = q.y() - std::floor(q.y() / tileSize.height()) * tileSize.height();
            const int expected
                = qAlpha(tile.pixel(std::min(int(u / tileSize.width() * tile.width()), tile.width() - 1),
                    std::min(int(v / tileSize.height() * tile.height()), tile.height() - 1)));
            const int actual = qAlpha(image.pixel(x, y));
            ++samples.count;
            samples.inked += actual > 128;
            samples.wrong += std::abs(actual - expected) > 128;
        }
    }
    return samples;
}

} // namespace

TEST(KQTextRendering, glowLiesUnderTheBorderAndTheBorderUnderTheFill)
{
    const KQLayoutContext context = canvas(1000, 800);
    auto text = makeText(QStringLiteral("I"), Qt::blue, QPointF(100, 100), 200);
    text->setStrokeEnable(true);
    text->setStrokeWidth(40); // 10 % of 36 points: 14.4 units wide at scale 4
    text->setStrokeColor(Qt::green);
    text->setGlowEnable(true);
    text->setGlowWidth(300); // an outline 36 units wide
    text->setGlowBlur(3);
    text->setGlowColor(Qt::red);
    text->updateRenderTextImage(context);
    ASSERT_FALSE(text->textImage().isNull());

    const QImage image = text->textImage().convertToFormat(QImage::Format_ARGB32);
    const QRectF rect = text->textImageRect();
    const QRectF stem = stemOf(*text).translated(-rect.topLeft());
    const double y = stem.center().y();
    EXPECT_EQ(imagePixel(image, {stem.center().x(), y}), QColor(Qt::blue));
    // The inner half of the border is under the fill.
    EXPECT_EQ(imagePixel(image, {stem.right() - 3, y}), QColor(Qt::blue));
    EXPECT_EQ(imagePixel(image, {stem.left() + 3, y}), QColor(Qt::blue));
    // The outer half shows, over the glow.
    EXPECT_EQ(imagePixel(image, {stem.right() + 3.6, y}), QColor(Qt::green));
    EXPECT_EQ(imagePixel(image, {stem.left() - 3.6, y}), QColor(Qt::green));
    // The glow reaches beyond the border.
    EXPECT_EQ(imagePixel(image, {stem.right() + 12, y}), QColor(Qt::red));
    EXPECT_EQ(imagePixel(image, {stem.left() - 12, y}), QColor(Qt::red));
    // The image has room for the whole glow: nothing is cut at its edges.
    EXPECT_GE(stem.left() - 22, 0);
    EXPECT_EQ(imagePixel(image, {stem.left() - 22, y}).alpha(), 0);
    EXPECT_EQ(imagePixel(image, {stem.right() + 22, y}).alpha(), 0);
}

TEST(KQTextRendering, inkFitsTheFrameWithTheSameLayoutAtEverySize)
{
    // Descenders, an overhanging J and round letters at both ends.
    const QString string = QStringLiteral("Jagged quay, Opp");
    QRectF relative[2];
    int k = 0;
    for (const double height : {50.0, 500.0}) {
        SCOPED_TRACE(height);
        const KQLayoutContext context = canvas(4000, 1000);
        auto text = makeText(string, Qt::white, QPointF(20.25, 30.5), height);
        text->updateRenderTextImage(context);
        const QImage image = drawn(*text, context, QSize(4000, 1000));
        const QRectF f = text->frame();
        const QRect ink = inkBox(image);
        ASSERT_FALSE(ink.isEmpty());
        // Inside the frame, within antialiasing.
        EXPECT_GE(ink.left(), std::floor(f.left()) - 1);
        EXPECT_GE(ink.top(), std::floor(f.top()) - 1);
        EXPECT_LE(ink.right(), std::ceil(f.right()) + 1);
        EXPECT_LE(ink.bottom(), std::ceil(f.bottom()) + 1);
        // Nothing of the glyphs is cut: the ink reaches as far as the outlines do.
        const QRectF outlines = stemOf(*text).translated(f.topLeft());
        EXPECT_NEAR(ink.top(), outlines.top(), 1.0);
        EXPECT_NEAR(ink.bottom() + 1, outlines.bottom(), 1.0);
        EXPECT_NEAR(ink.left(), outlines.left(), 1.0);
        EXPECT_NEAR(ink.right() + 1, outlines.right(), 1.0);
        relative[k++] = QRectF((ink.left() - f.left()) / f.height(), (ink.top() - f.top()) / f.height(),
            ink.width() / f.height(), ink.height() / f.height());
    }
    // One pixel of the small rendering is 1/50 of the height; antialiasing
    // may add one at either end.
    EXPECT_NEAR(relative[0].x(), relative[1].x(), 0.025);
    EXPECT_NEAR(relative[0].y(), relative[1].y(), 0.025);
    EXPECT_NEAR(relative[0].width(), relative[1].width(), 0.045);
    EXPECT_NEAR(relative[0].height(), relative[1].height(), 0.045);
}

TEST(KQTextRendering, shadowFallsAtTheSettingsOffsetAndAngleAtTheTextsOpacity)
{
    struct Case
    {
        double textDegrees;
        float shadowDegrees;
        double opacity;
    };
    for (const Case c : {Case {0, 0, 1.0}, Case {0, 90, 1.0}, Case {0, 225, 1.0}, Case {90, 0, 1.0},
             Case {0, 0, 0.5}, Case {30, 300, 0.5}}) {
        SCOPED_TRACE(testing::Message()
            << c.textDegrees << "° text, " << c.shadowDegrees << "° shadow, opacity " << c.opacity);
        const KQLayoutContext context = canvas(800, 600);
        auto text = makeText(QStringLiteral("I"), Qt::white, QPointF(350, 250), 100);
        text->setAngle(c.textDegrees / 180 * std::numbers::pi);
        text->setOpacity(c.opacity);
        text->setShadowEnable(true);
        // Offset 100 % of the drawn font size (36 × 2 at scale 2), no blur.
        text->setShadow(KQShadow(QColor(0, 0, 0, 255), 0, c.shadowDegrees, 100));
        const QImage image = drawn(*text, context, QSize(800, 600)).convertToFormat(QImage::Format_ARGB32);

        const double scale = text->frame().width() / text->naturalSize().width();
        const double d = 36 * scale;
        const double a = c.shadowDegrees / 180.0 * std::numbers::pi;
        const QPointF stem = text->convertPointToPreview(stemOf(*text).center() + text->frame().topLeft());
        // Shadow angles turn clockwise on screen: 90° falls straight below.
        const QPointF shadowAt = stem + QPointF(std::cos(a) * d, std::sin(a) * d);

        const QColor textPixel = imagePixel(image, stem);
        EXPECT_NEAR(textPixel.alpha(), 255 * c.opacity, 2);
        EXPECT_GT(textPixel.red(), 250);
        const QColor shadowPixel = imagePixel(image, shadowAt);
        EXPECT_NEAR(shadowPixel.alpha(), 255 * c.opacity, 2);
        EXPECT_LT(shadowPixel.red(), 5);
        // Nothing on the opposite side.
        EXPECT_EQ(imagePixel(image, stem - (shadowAt - stem)).alpha(), 0);
    }
}

TEST(KQTextRendering, patternCoversTheWholeCanvasAtAnyAngle)
{
    const QSize size(1000, 800);
    const KQLayoutContext context = canvas(size.width(), size.height());
    for (const double degrees : {0.0, 30.0, 90.0}) {
        SCOPED_TRACE(degrees);
        auto text = makeText(QStringLiteral("Wm"), Qt::white, QPointF(0, 0), 40);
        text->setTextType(1);
        text->setTileHeight(40);
        text->setTileSpace(20);
        text->setScriptOrigin(QPointF(0.25, 0.5));
        text->setAngle(degrees / 180 * std::numbers::pi);
        ASSERT_TRUE(text->updateFrameByAlignmentRatio(false, context));
        text->updateRenderTextImage(context);
        const QImage image = drawn(*text, context, size);

        const QImage tile = text->textImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const KQPatternGrid grid = KQPatternGridOf(
            context.canvasFrame, text->frameSize(), text->scriptOrigin(), text->textSizeOfScript());
        EXPECT_EQ(text->frame(), grid.frame);
        const PatternSamples samples = patternSamples(image, tile, text->frameSize(), grid, degrees);
        const int wrong = samples.wrong, inked = samples.inked;
        EXPECT_LT(wrong, samples.count / 200) << wrong << " of " << samples.count;
        EXPECT_GT(inked, samples.count / 10);
        // No band along any edge is left bare.
        for (const QRect band : {QRect(0, 0, 1000, 120), QRect(0, 680, 1000, 120), QRect(0, 0, 120, 800),
                 QRect(880, 0, 120, 800)})
            EXPECT_FALSE(inkBox(image.copy(band)).isEmpty());
    }
}

TEST(KQTextRendering, theCacheIsRenderedAtTheScreensScaleFactor)
{
    KQLayoutContext context = canvas(800, 600);
    auto text = makeText(QStringLiteral("Sample"), Qt::white, QPointF(10, 10), 30);
    text->updateRenderTextImage(context);
    const QSize single = text->textImage().size();
    context.screenScaleFactor = 2;
    text->updateRenderTextImage(context);
    // The edges snap to half units now, so the width may differ by a pixel.
    EXPECT_EQ(text->textImage().height(), single.height() * 2);
    EXPECT_NEAR(text->textImage().width(), single.width() * 2, 1);
    EXPECT_EQ(text->textImage().deviceIndependentSize(), text->textImageRect().size());
    EXPECT_EQ(text->textImageRect().height(), 30);
}

TEST(KQTextRendering, anExportRendersTextsForTheOutputSizeOnACopyOfTheLayout)
{
    KQLayoutContext editor = canvas(800, 600);
    editor.photoCount = 1;
    editor.screenScaleFactor = 2;
    auto text = std::make_shared<KQText>(QStringLiteral("Sample"), editor, QRectF(0, 0, 800, 600));
    text->updateAlignmentAndRatio(editor);
    text->updateOffsetPixel(editor);
    text->fillPhotoEntries(1);
    const KQLayout layout({text}, editor);
    const QSize editorImage = text->textImage().size();

    KQLayout output = layout.copy();
    output.setContext(*KQLayoutContext::forOutputImage(editor, 0, QSizeF(6000, 4500), 6000));
    output.layOutPhoto(0, nullptr, false);
    const auto exported = std::static_pointer_cast<KQText>(output.overlays().first());
    EXPECT_NE(exported.get(), text.get());
    EXPECT_NEAR(exported->frame().height(), 0.05 * 4500, 1e-6);
    EXPECT_NEAR(exported->frame().x(), text->frame().x() * 7.5, 1e-6);
    // One output pixel per canvas unit, not a stretched canvas rendering.
    EXPECT_EQ(exported->textImage().devicePixelRatio(), 1.0);
    EXPECT_EQ(exported->textImage().size(), exported->textImageRect().size().toSize());
    EXPECT_NEAR(exported->textImageRect().height(), 0.05 * 4500, 1.0);
    EXPECT_EQ(text->textImage().size(), editorImage);
}

TEST(KQTextRendering, aPatternTileTakesInWhatItsNeighboursGlowReachesOverItsEdge)
{
    const KQLayoutContext context = canvas(1000, 800);
    auto text = makeText(QStringLiteral("H"), Qt::white, QPointF(0, 0), 40);
    text->setTextType(1);
    text->setTileSpace(100); // spacing far wider than the glow
    text->setGlowEnable(true);
    text->setGlowWidth(100);
    text->setGlowBlur(11);
    text->updateRenderTextImage(context);
    const QImage tile = text->textImage();
    ASSERT_FALSE(tile.isNull());
    // The H stands at the tile's left edge; the glow left of it belongs to
    // the right edge of the tile before.
    int lastColumn = 0, middleOfSpacing = 0;
    const auto geometry = KQPatternTileOf(text->naturalSize(), context.canvasFrame, 50, 100);
    ASSERT_TRUE(geometry.has_value());
    const int spacingColumn
        = int((geometry->textWidth + geometry->spacing / 2) / geometry->size.width() * tile.width());
    for (int y = 0; y < tile.height(); ++y) {
        lastColumn = std::max(lastColumn, qAlpha(tile.pixel(tile.width() - 1, y)));
        middleOfSpacing = std::max(middleOfSpacing, qAlpha(tile.pixel(spacingColumn, y)));
    }
    EXPECT_GT(lastColumn, 0);
    EXPECT_EQ(middleOfSpacing, 0);
}

TEST(KQTextRendering, nothingIsRenderedForAnEmptyTextAFlatFrameOrAnAbsurdOne)
{
    const KQLayoutContext context = canvas(800, 600);
    struct Case
    {
        QString string;
        double height;
        qint32 type;
        double tileHeight;
    };
    for (const Case &c : {Case {QString(), 40, 0, 50}, Case {QStringLiteral("a"), 0, 0, 50},
             Case {QStringLiteral("a"), 1e7, 0, 50}, Case {QStringLiteral("a"), 40, 1, 1e12},
             Case {QStringLiteral("a"), 40, 1, -5}}) {
        SCOPED_TRACE(c.height);
        auto text = makeText(QStringLiteral("x"), Qt::white, QPointF(10, 10), 40);
        text->updateText(c.string);
        text->setFrame(QRectF(10, 10, c.height * 2, c.height));
        text->setTextType(c.type);
        text->setTileHeight(c.tileHeight);
        text->updateRenderTextImage(context);
        EXPECT_TRUE(text->textImage().isNull());
        const QImage image = drawn(*text, context, QSize(800, 600));
        EXPECT_TRUE(inkBox(image).isEmpty());
    }
}

// Glow and shadow blur are photo pixels: an output four times the preview's
// width, scaled down to it, shows the same soft edge as the preview.
TEST(KQTextRendering, glowAndShadowBlurAlikeAtEveryOutputSize)
{
    struct Effect
    {
        const char *what;
        std::function<void(KQText &)> apply;
    };
    const Effect effects[] = {
        {"glow",
            [](KQText &text) {
                text.setGlowEnable(true);
                text.setGlowWidth(60);
                text.setGlowBlur(24);
                text.setGlowColor(Qt::red);
            }},
        {"shadow",
            [](KQText &text) {
                text.setShadowEnable(true);
                text.shadow().setBlur(24);
            }},
    };
    const QSize photo(4000, 1000), preview(1000, 250);
    for (const Effect &effect : effects) {
        SCOPED_TRACE(effect.what);
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            const QSize size = i == 0 ? photo : preview;
            const double scale = double(size.width()) / photo.width();
            auto text = makeText(QStringLiteral("I"), Qt::blue, QPointF(400, 100) * scale, 800 * scale);
            effect.apply(*text);
            KQLayoutContext context = canvas(size.width(), size.height());
            context.photoRatioOfSize = scale;
            text->updateRenderTextImage(context);
            images[i] = drawn(*text, context, size);
        }
        const QImage reduced = images[0].scaled(preview, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The blurred halo's reach, compared by the ink boxes and the mean alpha.
        const QRect large = inkBox(reduced), small = inkBox(images[1]);
        EXPECT_NEAR(large.width(), small.width(), 3);
        qint64 difference = 0;
        for (int y = 0; y < preview.height(); ++y) {
            for (int x = 0; x < preview.width(); ++x)
                difference += std::abs(qAlpha(reduced.pixel(x, y)) - qAlpha(images[1].pixel(x, y)));
        }
        EXPECT_LT(double(difference) / (preview.width() * preview.height()), 1.0);
    }
}

// A text far larger than the canvas (a long line on a tall frame) is not
// rendered whole: what the photo shows of it, with what its glow and shadow
// carry in, is rendered when it is drawn, and looks as the whole rendering
// would, upright or turned.
TEST(KQTextRendering, aTextLargerThanTheCanvasIsRenderedOnlyWhereItIsSeen)
{
    const QSize size(800, 600);
    for (const double degrees : {0.0, 30.0}) {
        SCOPED_TRACE(degrees);
        QImage images[2];
        QSize rendered[2];
        for (int whole = 0; whole < 2; ++whole) {
            auto text = makeText(
                QStringLiteral("Watermarked across the photo"), Qt::white, QPointF(-2500.5, 150.25), 700);
            text->setAngle(degrees / 180 * std::numbers::pi);
            text->setGlowEnable(true);
            text->setGlowBlur(11);
            text->setShadowEnable(true);
            text->setShadow(KQShadow(QColor(0, 0, 0, 200), 20, 45, 10));
            // The whole rendering fits in a canvas ten times wider and higher.
            const KQLayoutContext context
                = canvas(size.width() * (whole ? 10 : 1), size.height() * (whole ? 10 : 1));
            text->updateRenderTextImage(context);
            EXPECT_EQ(text->textImage().isNull(), !whole);
            images[whole] = drawn(*text, context, size);
            rendered[whole] = text->textImage().size();
        }
        EXPECT_GT(double(rendered[1].width()) * rendered[1].height(), 10.0 * size.width() * size.height());
        EXPECT_LT(double(rendered[0].width()) * rendered[0].height(), 4.0 * size.width() * size.height());
        EXPECT_FALSE(inkBox(images[0]).isEmpty());
        EXPECT_LE(TestImages::maxPremultipliedDifference(images[0], images[1]), 2);
    }
}

// At a high zoom the editor's canvas is many times its window: a text whose
// image would pass what the window shows is rendered for the part in sight
// with a margin, which the next scroll steps reuse, and looks as the whole
// rendering would. An output image (no window) renders it whole.
TEST(KQTextRendering, aTextLargerThanTheWindowIsRenderedForThePartInSight)
{
    const QSize window(800, 600);
    const auto zoomedText = [] {
        auto text = makeText(QStringLiteral("Zoomed in"), Qt::white, QPointF(-300.5, -200.25), 1500);
        text->setGlowEnable(true);
        text->setGlowBlur(11);
        return text;
    };
    KQLayoutContext zoomed = canvas(8000, 6000);
    zoomed.photoRatioOfSize = 4;
    KQLayoutContext output = zoomed;
    zoomed.wholeTextImagePixels = double(window.width()) * window.height();

    auto whole = zoomedText();
    whole->updateRenderTextImage(output);
    ASSERT_FALSE(whole->textImage().isNull());
    EXPECT_GT(double(whole->textImage().width()) * whole->textImage().height(),
        6.0 * window.width() * window.height());
    auto seen = zoomedText();
    seen->updateRenderTextImage(zoomed);
    EXPECT_TRUE(seen->textImage().isNull());

    qint64 firstImage = 0;
    for (const int scrolled : {0, 100, 150}) {
        SCOPED_TRACE(scrolled);
        QImage shown[2];
        for (int k = 0; k < 2; ++k) {
            shown[k] = transparentCanvas(window.width(), window.height());
            QPainter painter(&shown[k]);
            painter.translate(-scrolled, 0);
            (k ? *whole : *seen).drawIncontext(painter, k ? output : zoomed);
        }
        const QSize rendered = seen->textImage().size();
        EXPECT_LT(double(rendered.width()) * rendered.height(), 3.0 * window.width() * window.height());
        if (scrolled == 0)
            firstImage = seen->textImage().cacheKey();
        else
            EXPECT_EQ(seen->textImage().cacheKey(), firstImage) << "re-rendered for a step within the margin";
        EXPECT_FALSE(inkBox(shown[0]).isEmpty());
        EXPECT_LE(TestImages::maxPremultipliedDifference(shown[0], shown[1]), 2);
    }
}

// A pattern whose tile is larger than the canvas (one long line as high as
// the photo) keeps no tile: the copies in sight are drawn straight onto the
// output, where the tile grid puts them. The tile to compare with is the
// same one, rendered whole for a canvas eight times larger.
TEST(KQTextRendering, aPatternTileLargerThanTheCanvasIsDrawnOnlyWhereItIsSeen)
{
    const QSize size(900, 600);
    const QString line = QStringLiteral("Proof copy, not for sale. ").repeated(6);
    for (const double degrees : {0.0, 30.0}) {
        SCOPED_TRACE(degrees);
        QImage tile;
        QSizeF tileSize;
        for (const int k : {8, 1}) {
            const KQLayoutContext context = canvas(size.width() * k, size.height() * k);
            auto text = makeText(line, Qt::white, QPointF(0, 0), 40);
            text->setTextType(1);
            text->setTileHeight(200.0 / k);
            text->setTileSpace(40.0 / k);
            text->setScriptOrigin(QPointF(0.1, 0.3));
            text->setAngle(degrees / 180 * std::numbers::pi);
            ASSERT_TRUE(text->updateFrameByAlignmentRatio(false, context));
            text->updateRenderTextImage(context);
            if (k == 8) {
                ASSERT_FALSE(text->textImage().isNull());
                tile = text->textImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                tileSize = text->frameSize();
                continue;
            }
            EXPECT_TRUE(text->textImage().isNull());
            EXPECT_EQ(text->frameSize(), tileSize);
            EXPECT_GT(tileSize.width() * tileSize.height(), 4.0 * size.width() * size.height());
            const QImage image = drawn(*text, context, size);
            EXPECT_TRUE(text->textImage().isNull());
            const KQPatternGrid grid = KQPatternGridOf(
                context.canvasFrame, tileSize, text->scriptOrigin(), text->textSizeOfScript());
            const PatternSamples samples = patternSamples(image, tile, tileSize, grid, degrees);
            EXPECT_LT(samples.wrong, samples.count / 100) << samples.wrong << " of " << samples.count;
            EXPECT_GT(samples.inked, samples.count / 20);
        }
    }
}

// Texts a hostile profile can ask for, each once far larger than the output:
// they are drawn, and what is rendered for them stays within a few times the
// output's own pixels (the time is the text benchmark's).
TEST(KQTextRendering, hostileTextsRenderNoMoreThanTheOutputShows)
{
    const QSize size(300, 200);
    const KQLayoutContext context = canvas(size.width(), size.height());
    struct Case
    {
        const char *name;
        std::function<void(KQText &)> spoil;
    };
    const auto atTheBounds = [](KQText &text) {
        text.setGlowEnable(true);
        text.setGlowBlur(1000);
        text.setShadowEnable(true);
        text.setShadow(KQShadow(Qt::black, 1000, 45, 1000));
    };
    const Case cases[] = {
        {"a pattern tile 300 times wider than the photo",
            [&](KQText &text) {
                text.setTextType(1);
                text.setTileHeight(1000);
                text.setTileSpace(1000);
                atTheBounds(text);
            }},
        {"a long line on a frame 20 times the photo's height",
            [&](KQText &text) {
                text.setFrame(QRectF(-1e5 - 0.5, -1000, 1, 4000));
                text.updateTextFrame();
                atTheBounds(text);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto text = makeText(QString(512, QLatin1Char('W')), Qt::white, QPointF(0, 0), 40);
        c.spoil(*text);
        if (text->isRepeatedPatternText())
            ASSERT_TRUE(text->updateFrameByAlignmentRatio(false, context));
        text->updateRenderTextImage(context);
        EXPECT_TRUE(text->textImage().isNull());
        const QImage image = drawn(*text, context, size);
        EXPECT_FALSE(inkBox(image).isEmpty());
        const QSize rendered = text->textImage().size();
        EXPECT_LT(double(rendered.width()) * rendered.height(), 8.0 * size.width() * size.height());
    }
}

TEST(KQAutoContrast, measuresTheLumaUnderTheTurnedFrame)
{
    // Left half black, right half white; a canvas twice the sample's size.
    QImage sample(100, 50, QImage::Format_RGB32);
    sample.fill(Qt::black);
    QPainter(&sample).fillRect(50, 0, 50, 50, Qt::white);
    const QRectF canvas(10, 10, 200, 100);
    QTransform halfTurnAboutCentre;
    halfTurnAboutCentre.translate(110, 60);
    halfTurnAboutCentre.rotate(180);
    halfTurnAboutCentre.translate(-110, -60);
    struct Case
    {
        const char *name;
        QRectF frame;
        double angle;
        QTransform group;
        std::optional<double> luma;
    } cases[] = {
        {"left half", QRectF(10, 10, 100, 100), 0, {}, 0.0},
        {"right half", QRectF(110, 10, 100, 100), 0, {}, 1.0},
        {"across the middle", QRectF(60, 10, 100, 100), 0, {}, 0.5},
        {"a quarter turn of a wide frame", QRectF(10, 50, 200, 20), std::numbers::pi / 2, {}, 0.5},
        {"turned with its group", QRectF(10, 10, 100, 100), 0, halfTurnAboutCentre, 1.0},
        {"smaller than a pixel", QRectF(150.2, 30.2, 0.3, 0.3), 0, {}, 1.0},
        {"off the photo", QRectF(400, 10, 50, 50), 0, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> luma = KQMeanLuma(sample, canvas, c.frame, c.angle, c.group);
        ASSERT_EQ(luma.has_value(), c.luma.has_value());
        if (luma)
            EXPECT_NEAR(*luma, *c.luma, 0.03);
    }
    EXPECT_FALSE(KQMeanLuma(QImage(), canvas, QRectF(10, 10, 5, 5), 0));
    EXPECT_EQ(KQContrastSampleSize(QSizeF(6000, 4000)), QSize(512, 341));
    EXPECT_EQ(KQContrastSampleSize(QSizeF(300, 4000)), QSize(38, 512));
    EXPECT_EQ(KQContrastSampleSize(QSizeF(200, 100)), QSize(200, 100));
    EXPECT_TRUE(KQContrastSampleSize(QSizeF(0, 100)).isEmpty());
}

TEST(KQAutoContrast, aTextTakesTheColourOfThePairThatReadsAndItsStrokeTheOther)
{
    const KQLayoutContext base {
        .canvasFrame = QRectF(0, 0, 400, 200), .photoRatioOfSize = 1, .photoCount = 1};
    for (const int grey : {0, 127, 128, 255}) {
        SCOPED_TRACE(grey);
        QImage sample(64, 32, QImage::Format_RGB32);
        sample.fill(QColor(grey, grey, grey));
        KQLayoutContext context = base;
        context.contrastSample = std::make_shared<const QImage>(sample);
        KQText text(QStringLiteral("Auto"), context, context.canvasFrame);
        text.setAutoColor(true);
        text.setAutoDarkColor(QColor(0, 0, 0x80));
        text.setStrokeEnable(true);
        text.updateRenderTextImage(context);
        // 127 is a luma of 0.498, 128 one of 0.502.
        const bool isDark = grey >= 128;
        EXPECT_EQ(text.drawsDarkColor(), isDark);
        EXPECT_EQ(text.drawnFillColor(), isDark ? QColor(0, 0, 0x80) : QColor(Qt::white));
        EXPECT_EQ(text.drawnStrokeColor(), isDark ? QColor(Qt::white) : QColor(0, 0, 0x80));
        EXPECT_EQ(text.fontDic().foregroundColor, QColor(Qt::white)) << "the stored light colour stays";

        // Without a sample (no photo known) the light colour is drawn.
        text.updateRenderTextImage(base);
        EXPECT_FALSE(text.drawsDarkColor());
    }
}

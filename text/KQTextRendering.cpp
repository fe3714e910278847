#include "core/KQLayoutContext.h"
#include "core/KQShadowPainter.h"
#include "platform/KQBitmapContext.h"
#include "platform/KQBoxBlur.h"
#include "platform/KQImageSource.h"
#include "text/KQAutoContrast.h"
#include "text/KQPaintedArea.h"
#include "text/KQText.h"
#include "text/KQTextGeometry.h"
#include "text/KQTextLayout.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

bool isPositive(double value)
{
    return std::isfinite(value) && value > 0;
}

// A cleared surface, refused (null) beyond the pixel limit of decoded
// pictures, so that an absurd frame from a profile is not even attempted.
std::unique_ptr<KQBitmapContext> makeSurface(const QSize &pixels)
{
    if (double(pixels.width()) * double(pixels.height()) > double(KQImageSource::pixelLimit()))
        return nullptr;
    return KQCreateBitmapContext(pixels.width(), pixels.height());
}

// Where copies of a drawing go inside a surface. A pattern tile gets every
// neighbouring tile's copy that reaches into it, so that what sticks out of
// one tile (a border, a glow, an overhanging glyph) shows in the next one as
// if the tiles had been drawn unclipped; a single text gets one copy.
QList<QPointF> copiesReaching(const QRectF &ink, const QRectF &surface, const std::optional<QSizeF> &tile)
{
    if (!tile)
        return {QPointF(0, 0)};
    QList<QPointF> offsets;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const QPointF offset(i * tile->width(), j * tile->height());
            if (ink.translated(offset).intersects(surface))
                offsets << offset;
        }
    }
    return offsets;
}

// What the three passes need to know about where they draw: the surface
// covers rect (in the text's own canvas units, origin at the frame's or
// tile's top left) with pixels, and the text is laid out at scale.
struct Passes
{
    const KQTextLayout &layout;
    double scale = 1;
    QRectF rect;
    QList<QPointF> copies;
};

void setSurfaceTransform(QPainter &painter, const QRectF &rect, const QSize &pixels)
{
    painter.setTransform(QTransform::fromTranslate(-rect.x(), -rect.y())
        * QTransform::fromScale(pixels.width() / rect.width(), pixels.height() / rect.height()));
}

void drawStrokeInContext(QPainter &painter, const Passes &passes, double width, const QColor &color)
{
    for (const QPointF &copy : passes.copies) {
        painter.save();
        painter.translate(copy);
        painter.scale(passes.scale, passes.scale);
        passes.layout.drawStroke(painter, width * 0.25, color);
        painter.restore();
    }
}

void drawTextInContext(QPainter &painter, const Passes &passes)
{
    for (const QPointF &copy : passes.copies) {
        painter.save();
        painter.translate(copy);
        painter.scale(passes.scale, passes.scale);
        passes.layout.drawText(painter);
        painter.restore();
    }
}

// The glow: the outline of width glowWidth / 3 in the glow colour, drawn on a
// surface of its own at one pixel per unit, box-blurred, and drawn back by the
// blurred image's extent (which starts at (−t, −t)).
void drawGlowInContext(QPainter &painter, const Passes &passes, double glowBlur, double glowWidth,
    const QColor &glowColor, const std::optional<QSizeF> &tile)
{
    const QSize pixels(std::max(1, int(std::lround(passes.rect.width()))),
        std::max(1, int(std::lround(passes.rect.height()))));
    const std::unique_ptr<KQBitmapContext> surface = makeSurface(pixels);
    if (!surface)
        return;
    setSurfaceTransform(surface->painter(), passes.rect, pixels);
    drawStrokeInContext(surface->painter(), passes, double(float(glowWidth / 3)), glowColor);
    const KQGlowPlacement placement = KQGlowPlacementOf(glowBlur);
    const KQBlurredImage blurred = KQBoxBlur(surface->takeImage(), placement.radius);
    if (blurred.image.isNull())
        return;
    const double unitX = passes.rect.width() / pixels.width(), unitY = passes.rect.height() / pixels.height();
    const QRectF target(passes.rect.x() + blurred.extent.x() * unitX,
        passes.rect.y() + blurred.extent.y() * unitY, double(float(blurred.extent.width() * unitX)),
        double(float(blurred.extent.height() * unitY)));
    for (const QPointF &copy : copiesReaching(target, passes.rect, tile))
        painter.drawImage(target.translated(copy), blurred.image);
}

// Glow and shadow blur are measured in photo pixels, so that a large output
// and a fitted preview blur alike: canvas units per photo pixel, 1 when the
// context has no scale (a full-size output image has exactly 1).
double photoPixelsToCanvas(const KQLayoutContext &context)
{
    return context.hasUsableScale() ? context.photoRatioOfSize : 1.0;
}

// The glow's blur in canvas units. A glow wider than an eighth of the
// canvas's longer side shows as no more than a haze, and its blur's work
// grows with its width: it stops there.
double glowBlurOn(const KQLayoutContext &context, double glowBlur)
{
    const double blur = glowBlur * photoPixelsToCanvas(context);
    if (!context.hasUsableCanvas())
        return blur;
    return std::min(blur, std::max(context.canvasFrame.width(), context.canvasFrame.height()) / 8);
}

QRectF scaled(const QRectF &rect, double scale)
{
    return QRectF(rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale);
}

// rect (frame-local canvas units) grown to whole pixels of the surface the
// frame at `at` is drawn on, so that an upright text is copied onto an
// output image pixel for pixel. None beyond sane sizes.
struct PixelRect
{
    QRectF rect;
    QSize pixels;
};

std::optional<PixelRect> onWholePixels(const QRectF &rect, const QPointF &at, double pixelsPerUnit)
{
    const double left = std::floor((at.x() + rect.left()) * pixelsPerUnit);
    const double top = std::floor((at.y() + rect.top()) * pixelsPerUnit);
    const double right = std::ceil((at.x() + rect.right()) * pixelsPerUnit);
    const double bottom = std::ceil((at.y() + rect.bottom()) * pixelsPerUnit);
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)
        || right - left > 1e9 || bottom - top > 1e9 || (right - left) * (bottom - top) > 1e15)
        return std::nullopt;
    return PixelRect {.rect = QRectF(left / pixelsPerUnit - at.x(), top / pixelsPerUnit - at.y(),
                          (right - left) / pixelsPerUnit, (bottom - top) / pixelsPerUnit),
        .pixels = QSize(int(right - left), int(bottom - top))};
}

// How far the effects carry what lies outside the painted area into it, in
// the painter's current coordinates: the glow's radius (glowRadius, canvas
// units), and a drop shadow's offset and blur spread (three boxes of about
// twice its deviation, measured on the surface). At most half the area's
// longer side: effects wider than that are hostile, and what they would
// carry in is left out rather than rendered at many times the output's size.
double effectsReachOf(
    const QPainter &painter, const QRectF &area, double glowRadius, const KQShadowStyle *shadow)
{
    const double most = std::max(area.width(), area.height()) / 2;
    double reach = glowRadius;
    if (shadow) {
        const double surfacePerUnit = std::sqrt(std::fabs(painter.worldTransform().determinant()));
        const double onSurface
            = std::hypot(shadow->offset.x(), shadow->offset.y()) + 3 * std::max(0.0, shadow->blur);
        reach += isPositive(surfacePerUnit) ? onSurface / surfacePerUnit : most;
    }
    return std::min(reach, most) + 4;
}

// A cleared layer of the device's pixels under the painted area, its painter
// mapping the painter's current coordinates onto it (rect is where it lies
// in the coordinates of the painter's combined transform). None when
// nothing is painted or the layer would pass the pixel limit.
struct DeviceLayer
{
    std::unique_ptr<KQBitmapContext> surface;
    QRect rect;
};

std::optional<DeviceLayer> deviceLayerUnder(const QPainter &painter, const KQPaintedArea &painted)
{
    const QTransform toDevice = painter.combinedTransform();
    const QRect rect = (toDevice.mapRect(painted.area) & painted.onDevice).toAlignedRect();
    if (rect.isEmpty())
        return std::nullopt;
    const double devicePixelRatio = painter.device()->devicePixelRatioF();
    std::unique_ptr<KQBitmapContext> surface = makeSurface(QSize(
        int(std::ceil(rect.width() * devicePixelRatio)), int(std::ceil(rect.height() * devicePixelRatio))));
    if (!surface)
        return std::nullopt;
    surface->painter().setTransform(toDevice * QTransform::fromTranslate(-rect.x(), -rect.y())
        * QTransform::fromScale(devicePixelRatio, devicePixelRatio));
    return DeviceLayer {.surface = std::move(surface), .rect = rect};
}

// Draws the layer back where it lies, over its shadow when there is one.
void drawDeviceLayer(QPainter &painter, DeviceLayer &layer, const KQShadowStyle *shadow)
{
    const QImage image = layer.surface->takeImage();
    painter.save();
    painter.resetTransform();
    if (shadow)
        KQDrawImageWithShadow(painter, image, QRectF(layer.rect), *shadow);
    else
        painter.drawImage(QRectF(layer.rect), image);
    painter.restore();
}

} // namespace

void KQText::clearTextImageCache()
{
    m_textImage = QImage();
    m_rendersWhatIsSeen = false;
}

// What rendering needs besides pixels: the layout scaled into the frame or
// tile, the ink with what the passes reach beyond it, and the whole surface
// (rect, in frame- or tile-local canvas units, on pixels).
struct KQText::RenderPlan
{
    // The storage in the automatic colour chosen; null when drawn as it is.
    std::unique_ptr<KQTextStorage> recoloured;
    std::unique_ptr<KQTextLayout> layout;
    QColor strokeColor;
    double scale = 1;
    double glowBlur = 0;
    double pixelsPerUnit = 1;
    QRectF ink;
    QRectF rect;
    QSize pixels;
    std::optional<QSizeF> tile;
};

std::optional<KQText::RenderPlan> KQText::renderPlan(const KQLayoutContext &context)
{
    m_frameSize = frame().size();
    m_renderedNaturalSize = QSizeF();
    if (m_textStorage.isEmpty())
        return std::nullopt;
    RenderPlan plan;
    plan.strokeColor = drawnStrokeColor();
    if (m_isAutoColor) {
        const QColor fill = drawnFillColor();
        plan.recoloured = std::make_unique<KQTextStorage>(m_textStorage.deepCopy());
        plan.recoloured->changeAttributes([&](KQTextStyle &style) {
            style.foregroundColor = fill;
            if (style.strokeColor.isValid())
                style.strokeColor = fill;
            if (style.underlineColor.isValid())
                style.underlineColor = fill;
            if (style.strikethroughColor.isValid())
                style.strikethroughColor = fill;
        });
    }
    plan.layout = std::make_unique<KQTextLayout>(plan.recoloured ? *plan.recoloured : m_textStorage);
    const KQTextLayout &layout = *plan.layout;
    const QSizeF n = layout.usedSize();
    m_renderedNaturalSize = n;
    if (!isPositive(n.width()) || !isPositive(n.height()))
        return std::nullopt;

    const bool isPattern = m_textType == 1;
    double textHeight = m_frameSize.height();
    if (isPattern) {
        const std::optional<KQPatternTile> tile
            = KQPatternTileOf(n, context.canvasFrame, m_tileHeight, m_tileSpace);
        if (!tile)
            return std::nullopt;
        m_textSizeOfScript = m_frameSize = tile->size;
        textHeight = tile->textHeight;
    }
    const double scale = double(float(textHeight / n.height()));
    if (!isPositive(scale) || !isPositive(m_frameSize.width()) || !isPositive(m_frameSize.height()))
        return std::nullopt;
    plan.scale = scale;
    const double pixelsPerUnit = isPositive(context.screenScaleFactor) ? context.screenScaleFactor : 1.0;
    plan.pixelsPerUnit = pixelsPerUnit;
    plan.glowBlur = glowBlurOn(context, m_glowBlur);

    // How far beyond the glyph outlines a pass may draw, in canvas units.
    double outlineReach = 0;
    for (const KQTextStorageRun &run : m_textStorage.runs())
        outlineReach = std::max(outlineReach, std::fabs(run.attributes.strokeWidth));
    if (m_isStrokeEnable)
        outlineReach = std::max(outlineReach, std::fabs(m_strokeWidth) * 0.25);
    if (m_isGlowEnable)
        outlineReach = std::max(outlineReach, std::fabs(m_glowWidth) / 3 * 0.25);
    const double reach = outlineReach / 100 * layout.largestPointSize() / 2 * scale
        + (m_isGlowEnable ? KQGlowPlacementOf(plan.glowBlur).radius : 0) + 1;
    plan.ink = scaled(layout.inkBounds(), scale).adjusted(-reach, -reach, reach, reach);

    QRectF rect(QPointF(0, 0), m_frameSize);
    if (isPattern) {
        plan.tile = m_frameSize;
        if (m_frameSize.width() * pixelsPerUnit > 1e9 || m_frameSize.height() * pixelsPerUnit > 1e9)
            return std::nullopt;
        plan.pixels = QSize(std::max(1, int(std::lround(m_frameSize.width() * pixelsPerUnit))),
            std::max(1, int(std::lround(m_frameSize.height() * pixelsPerUnit))));
    } else {
        // Room for what reaches beyond the frame.
        rect |= plan.ink;
        const std::optional<PixelRect> onPixels = onWholePixels(rect, frame().topLeft(), pixelsPerUnit);
        if (!onPixels)
            return std::nullopt;
        rect = onPixels->rect;
        plan.pixels = onPixels->pixels;
    }
    plan.rect = rect;
    return plan;
}

QImage KQText::renderPasses(const RenderPlan &plan, const QRectF &rect, const QSize &pixels) const
{
    const std::unique_ptr<KQBitmapContext> surface = makeSurface(pixels);
    if (!surface)
        return {};
    QPainter &painter = surface->painter();
    setSurfaceTransform(painter, rect, pixels);
    drawPasses(painter, plan, rect, copiesReaching(plan.ink, rect, plan.tile), plan.tile);
    QImage image = surface->takeImage();
    image.setDevicePixelRatio(pixels.width() / rect.width());
    return image;
}

void KQText::drawPasses(QPainter &painter, const RenderPlan &plan, const QRectF &rect,
    const QList<QPointF> &copies, const std::optional<QSizeF> &tile) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Passes passes {.layout = *plan.layout, .scale = plan.scale, .rect = rect, .copies = copies};
    if (m_isGlowEnable)
        drawGlowInContext(painter, passes, plan.glowBlur, m_glowWidth, m_glowColor, tile);
    if (m_isStrokeEnable)
        drawStrokeInContext(painter, passes, m_strokeWidth, plan.strokeColor);
    drawTextInContext(painter, passes);
}

QColor KQText::drawnFillColor() const
{
    if (!m_isAutoColor)
        return m_fontDic.foregroundColor;
    return m_drawsDarkColor ? m_autoDarkColor : m_fontDic.foregroundColor;
}

QColor KQText::drawnStrokeColor() const
{
    if (!m_isAutoColor)
        return m_strokeColor;
    return m_drawsDarkColor ? m_fontDic.foregroundColor : m_autoDarkColor;
}

void KQText::chooseAutoColor(const KQLayoutContext &context)
{
    m_drawsDarkColor = false;
    if (!m_isAutoColor || !context.contrastSample)
        return;
    // A pattern covers the whole photo.
    const bool isPattern = m_textType == 1;
    const QRectF area = isPattern ? context.canvasFrame : frame();
    const std::optional<double> luma = KQMeanLuma(*context.contrastSample, context.canvasFrame, area,
        isPattern ? 0.0 : angle(), isPattern ? QTransform() : context.groupTransform);
    m_drawsDarkColor = luma && KQPrefersDarkColor(*luma);
}

void KQText::updateRenderTextImage(const KQLayoutContext &context)
{
    chooseAutoColor(context);
    clearTextImageCache();
    m_textImageRect = m_textImageCover = QRectF();
    const std::optional<RenderPlan> plan = renderPlan(context);
    if (!plan)
        return;
    m_textImageRect = plan->rect;
    // Work is bounded by what is drawn on: a rendering larger than the canvas
    // (a long line on a tall frame, a pattern tile wider than the photo) is
    // made at drawing time, of the part the painter shows.
    double wholePixels = double(context.canvasFrame.width()) * context.canvasFrame.height()
        * plan->pixelsPerUnit * plan->pixelsPerUnit;
    if (isPositive(context.wholeTextImagePixels))
        wholePixels = std::min(wholePixels, context.wholeTextImagePixels);
    if (!(double(plan->pixels.width()) * plan->pixels.height() <= wholePixels)) {
        m_rendersWhatIsSeen = true;
        return;
    }
    m_textImage = renderPasses(*plan, plan->rect, plan->pixels);
    m_textImageCover = plan->rect;
}

void KQText::drawIncontext(QPainter &painter, const KQLayoutContext &context)
{
    if (m_textStorage.isEmpty())
        return;
    painter.save();
    if (m_textImage.isNull() && !m_rendersWhatIsSeen)
        updateRenderTextImage(context);

    std::optional<KQShadowStyle> shadowStyle;
    if (m_isShadowEnable && isPositive(m_renderedNaturalSize.width())) {
        const double pointSize = m_textStorage.attributesAt(0)->font.pointSizeF();
        const double drawnWidth = m_textType == 1 ? m_textSizeOfScript.width() : frame().width();
        const float k = float(drawnWidth / m_renderedNaturalSize.width());
        shadowStyle = KQShadowStyleOf(shadow(), float(pointSize * k));
        shadowStyle->blur *= photoPixelsToCanvas(context);
    }

    const QPointF centre = frame().center();
    painter.translate(centre);
    painter.rotate(angle() * 180 / std::numbers::pi);
    painter.translate(-centre);
    painter.setOpacity(painter.opacity() * opacity());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (m_rendersWhatIsSeen && m_textType == 0)
        renderSeenPart(painter, context, shadowStyle ? &*shadowStyle : nullptr);
    if (!m_textImage.isNull() && m_textType == 0 && isPositive(m_frameSize.width())
        && isPositive(m_frameSize.height())) {
        // A frame changed since the rendering stretches the image with it.
        const QRectF f = frame();
        const double kx = f.width() / m_frameSize.width(), ky = f.height() / m_frameSize.height();
        const QRectF target(f.x() + m_textImageCover.x() * kx, f.y() + m_textImageCover.y() * ky,
            m_textImageCover.width() * kx, m_textImageCover.height() * ky);
        if (shadowStyle)
            KQDrawImageWithShadow(painter, m_textImage, target, *shadowStyle, &m_shadowCache);
        else
            painter.drawImage(target, m_textImage);
    } else if ((!m_textImage.isNull() || m_rendersWhatIsSeen) && m_textType == 1) {
        drawPattern(painter, context, shadowStyle ? &*shadowStyle : nullptr);
    }
    painter.restore();
}

void KQText::renderSeenPart(
    QPainter &painter, const KQLayoutContext &context, const KQShadowStyle *shadowStyle)
{
    const KQPaintedArea painted = KQPaintedAreaOf(painter);
    if (painted.area.isEmpty())
        return;
    // What lies within reach of the painted area: a glow or a shadow carries
    // it in. In frame-local units of the frame as it is now.
    const QRectF f = frame();
    const double glow = m_isGlowEnable ? KQGlowPlacementOf(glowBlurOn(context, m_glowBlur)).radius : 0;
    const double reach = effectsReachOf(painter, painted.area, glow, shadowStyle);
    const QRectF seen = painted.area.translated(-f.topLeft()).adjusted(-reach, -reach, reach, reach);
    if (!m_textImage.isNull() && m_frameSize == f.size() && m_textImageCover.contains(seen & m_textImageRect))
        return;

    m_textImage = QImage();
    m_textImageRect = m_textImageCover = QRectF();
    const std::optional<RenderPlan> plan = renderPlan(context);
    if (!plan)
        return;
    m_textImageRect = plan->rect;
    // Room for the scroll steps to come: the painter's units are the
    // canvas's, which has pixelsPerUnit device pixels each.
    const double margin = isPositive(context.wholeTextImagePixels)
        ? std::sqrt(context.wholeTextImagePixels) / 4 / plan->pixelsPerUnit
        : 0;
    const QRectF part = seen.adjusted(-margin, -margin, margin, margin) & plan->rect;
    if (part.isEmpty())
        return;
    const std::optional<PixelRect> onPixels = onWholePixels(part, f.topLeft(), plan->pixelsPerUnit);
    if (!onPixels)
        return;
    m_textImage = renderPasses(*plan, onPixels->rect, onPixels->pixels);
    m_textImageCover = onPixels->rect;
}

void KQText::drawPattern(QPainter &painter, const KQLayoutContext &context, const KQShadowStyle *shadowStyle)
{
    if (!context.hasUsableCanvas() || !isPositive(m_frameSize.width()) || !isPositive(m_frameSize.height()))
        return;
    const KQPatternGrid grid
        = KQPatternGridOf(context.canvasFrame, m_frameSize, m_scriptOrigin, m_textSizeOfScript);
    setFrame(grid.frame);
    tracker().setFrame(grid.frame);

    // The whole clip area, in the painter's current coordinates.
    const KQPaintedArea painted = KQPaintedAreaOf(painter);
    const QRectF &area = painted.area;
    if (area.isEmpty())
        return;
    if (m_rendersWhatIsSeen) {
        drawSeenPattern(painter, context, grid.anchor, shadowStyle);
        return;
    }

    QImage tile = m_textImage;
    tile.setDevicePixelRatio(1);
    QBrush brush(tile);
    brush.setTransform(
        QTransform::fromScale(m_frameSize.width() / tile.width(), m_frameSize.height() / tile.height())
        * QTransform::fromTranslate(grid.anchor.x(), grid.anchor.y()));
    if (!shadowStyle) {
        painter.fillRect(area, brush);
        return;
    }
    // The shadow is cast by all tiles together: draw them onto one layer of
    // the device's pixels and let that layer cast it.
    std::optional<DeviceLayer> layer = deviceLayerUnder(painter, painted);
    if (!layer)
        return;
    layer->surface->painter().setRenderHint(QPainter::SmoothPixmapTransform);
    layer->surface->painter().fillRect(area, brush);
    drawDeviceLayer(painter, *layer, shadowStyle);
}

void KQText::drawSeenPattern(
    QPainter &painter, const KQLayoutContext &context, const QRectF &anchor, const KQShadowStyle *shadowStyle)
{
    // A tile larger than the canvas is not rendered whole: the tiles' copies
    // within reach of the painted area are drawn straight onto one layer of
    // the device's pixels.
    const KQPaintedArea painted = KQPaintedAreaOf(painter);
    const std::optional<RenderPlan> plan = renderPlan(context);
    if (!plan || !plan->tile)
        return;
    // The layer casts the shadow, as the tiles' layer does: only the glow
    // carries in what lies beyond it.
    const double glow = m_isGlowEnable ? KQGlowPlacementOf(plan->glowBlur).radius : 0;
    const double reach = effectsReachOf(painter, painted.area, glow, nullptr);
    const QRectF seen = painted.area.translated(-anchor.topLeft()).adjusted(-reach, -reach, reach, reach);

    const double tw = plan->tile->width(), th = plan->tile->height();
    const double firstColumn = std::floor((seen.left() - plan->ink.right()) / tw);
    const double lastColumn = std::ceil((seen.right() - plan->ink.left()) / tw);
    const double firstRow = std::floor((seen.top() - plan->ink.bottom()) / th);
    const double lastRow = std::ceil((seen.bottom() - plan->ink.top()) / th);
    // A tile larger than the canvas leaves few copies in sight; more would be absurd.
    constexpr double maximumCopies = 4096;
    if (!((lastColumn - firstColumn + 1) * (lastRow - firstRow + 1) <= maximumCopies))
        return;
    QList<QPointF> copies;
    for (double j = firstRow; j <= lastRow; ++j) {
        for (double i = firstColumn; i <= lastColumn; ++i) {
            const QPointF offset(i * tw, j * th);
            if (plan->ink.translated(offset).intersects(seen))
                copies << offset;
        }
    }

    std::optional<DeviceLayer> layer = deviceLayerUnder(painter, painted);
    if (!layer)
        return;
    QPainter &onLayer = layer->surface->painter();
    onLayer.setTransform(QTransform::fromTranslate(anchor.x(), anchor.y()) * onLayer.transform());
    drawPasses(onLayer, *plan, seen, copies, std::nullopt);
    drawDeviceLayer(painter, *layer, shadowStyle);
}

/*
 * Reads an SVG document into a picture and paints that picture through a QPainter or into a new
 * bitmap. Both factories hand a parser to fromParser, which copies out the paths, size and layers
 * and sets how much time is left for drawing. rasterise calls drawInRect, which calls
 * drawInContext, which calls drawPaths, so each adds its own transform or surface around one
 * painting loop. That loop keeps a stack of open layers whose ranges index the path list, so the
 * paths must keep their order and the layers must be sorted before drawing.
 */
#include "svg/KQSVGImage.h"

#include "platform/KQBitmapContext.h"
#include "platform/KQFailure.h"
#include "platform/KQImageSource.h"
#include "svg/KQSVGParser.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

std::optional<KQSVGImage> KQSVGImage::imageWithContentsOfFile(
    const QString &path, const KQSVGLimits &limits, QString *error)
{
    return fromParser(*KQSVGParser::initWithSVGDocument(path, limits), limits, error);
}

std::optional<KQSVGImage> KQSVGImage::imageWithData(
    const QByteArray &data, const KQSVGLimits &limits, QString *error)
{
    return fromParser(*KQSVGParser::initWithSVGData(data, limits), limits, error);
}

std::optional<KQSVGImage> KQSVGImage::fromParser(
    KQSVGParser &parser, const KQSVGLimits &limits, QString *error)
{
    // Reading and drawing share one time limit: with a limit of 1000 ms and 300 ms spent parsing,
    // each later drawing may take 700 ms.
    QElapsedTimer reading;
    reading.start();
    parser.parseSVGDocument(); // broken XML still leaves what was read before the error
    if (parser.isUnreadable()) {
        if (error)
            *error = parser.errorString();
        return std::nullopt;
    }
    KQSVGImage image;
    image.m_styledPaths = parser.paths();
    image.m_size = parser.documentSize();
    image.m_skipped = parser.skipped();
    // Unlike an unreadable document, a malformed one still gives a picture, and its error text is
    // kept as damage instead of going to *error.
    if (parser.outcome() == KQSVGParser::Outcome::MalformedDocument)
        image.m_damage = parser.errorString();
    image.m_layers = parser.layers();
    // Outer layers open first: by first path, then the longer one.
    std::stable_sort(
        image.m_layers.begin(), image.m_layers.end(), [](const KQSVGLayer &a, const KQSVGLayer &b) {
            // Of layers over paths [2, 5) and [2, 9), the second sorts first, so it is opened
            // first and the shorter one nests inside it.
            return a.firstPath != b.firstPath ? a.firstPath < b.firstPath : a.endPath > b.endPath;
        });
    // drawInRect works out its stretch from m_size alone, so the picture fills the rectangle
    // exactly only while this is 1.
    image.m_scale = 1.0;
    image.m_fillBounds = {.maximumAntialiasedRowWork = limits.maximumAntialiasedRowWork,
        .maximumCrossings = limits.maximumCrossings};
    // Clamped at zero, so a document that used up its time while being read gets a deadline that
    // has already expired.
    image.m_drawingTimeLimit = std::max(
        std::chrono::milliseconds(0), limits.timeLimit - std::chrono::milliseconds(reading.elapsed()));
    return image;
}

namespace {

// A layer being drawn: a transparent bitmap over the part of the device the
// group covers, with a painter in the same coordinates as the one below.
struct OpenLayer
{
    // Held apart, so that the painter's device stays where it is when the layer moves.
    std::unique_ptr<QImage> bitmap;
    // Declared after bitmap so that it is destroyed first: a QPainter must not outlive the device
    // it paints on.
    std::unique_ptr<QPainter> painter;
    QPainter *below = nullptr;
    QPoint origin;
    double opacity = 1.0;
    QPainter::CompositionMode blendMode = QPainter::CompositionMode_SourceOver;
    qsizetype endPath = 0;
};

// Pixels the bitmaps of the layers open at once may hold; past them a layer
// is drawn straight on the one below with its opacity multiplied in.
constexpr qint64 maximumLayerPixels = 32 * 1024 * 1024;

// Opens a layer over below, taking its pixels from pixelsLeft. Each call needs one closeLayer,
// which undoes either the bitmap or the saved painter state.
OpenLayer openLayer(QPainter *below, const KQSVGLayer &layer, qint64 &pixelsLeft)
{
    OpenLayer open {
        .below = below, .opacity = layer.opacity, .blendMode = layer.blendMode, .endPath = layer.endPath};
    // The area is in device pixels of below, rounded outwards so that partly covered edge pixels
    // are kept, then cut to what the device and the clip can show.
    QRect area = below->worldTransform().mapRect(layer.bounds).toAlignedRect();
    if (below->device())
        area &= QRect(0, 0, below->device()->width(), below->device()->height());
    if (below->hasClipping())
        area &= below->worldTransform().mapRect(below->clipBoundingRect()).toAlignedRect();
    // A QImage without pixels cannot be painted on, so a layer that is wholly out of sight still
    // gets one pixel.
    if (area.isEmpty())
        area = QRect(0, 0, 1, 1);
    // A 4096 × 4096 layer takes 16,777,216 pixels, half the allowance, so two such layers may be
    // open together and a third is drawn directly on below. The save made here is undone by
    // closeLayer, which knows this case by the missing bitmap.
    if (qint64(area.width()) * area.height() > pixelsLeft) {
        below->save();
        below->setOpacity(below->opacity() * layer.opacity);
        below->setCompositionMode(layer.blendMode);
        return open;
    }
    pixelsLeft -= qint64(area.width()) * area.height();
    open.origin = area.topLeft();
    open.bitmap = std::make_unique<QImage>(area.size(), QImage::Format_ARGB32_Premultiplied);
    open.bitmap->fill(Qt::transparent);
    open.painter = std::make_unique<QPainter>(open.bitmap.get());
    open.painter->setRenderHints(below->renderHints());
    // The shift comes after the world transform, in device pixels: with an area starting at (100,
    // 40), device point (130, 50) lands on bitmap pixel (30, 10).
    open.painter->setTransform(below->worldTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    return open;
}

void closeLayer(OpenLayer &open, qint64 &pixelsLeft)
{
    if (!open.bitmap) {
        open.below->restore();
        return;
    }
    pixelsLeft += qint64(open.bitmap->width()) * open.bitmap->height();
    open.painter->end();
    open.below->save();
    // origin is already in device pixels, so the transform must not be applied to it a second
    // time.
    open.below->resetTransform();
    // below may itself carry the opacity of a layer drawn without a bitmap; 0.5 inside 0.5 gives
    // 0.25.
    open.below->setOpacity(open.opacity * open.below->opacity());
    open.below->setCompositionMode(open.blendMode);
    open.below->drawImage(open.origin, *open.bitmap);
    open.below->restore();
}

} // namespace

KQSVGImage::Drawing KQSVGImage::drawPaths(QPainter *painter, const QDeadlineTimer &deadline) const
{
    // One path's drawing cannot be cut short; the limits on shapes and dashes
    // bound it, and the deadline is checked between paths.
    std::vector<OpenLayer> open;
    qint64 pixelsLeft = maximumLayerPixels;
    // The innermost layer takes the drawing. One without a bitmap passes it to its below, which
    // was the current surface when it opened. Painters live on the heap, so these pointers stay
    // valid when the vector grows.
    const auto surfaceOf = [painter](const std::vector<OpenLayer> &layers) {
        return layers.empty()       ? painter
            : layers.back().painter ? layers.back().painter.get()
                                    : layers.back().below;
    };
    qsizetype nextLayer = 0;
    Drawing drawing = Drawing::Complete;
    for (qsizetype i = 0; i < m_styledPaths.size() && drawing == Drawing::Complete; ++i) {
        // Finished layers close before new ones open, innermost first: at path 3 a layer over [0,
        // 3) is laid down before one over [3, 5) starts.
        while (!open.empty() && open.back().endPath <= i) {
            closeLayer(open.back(), pixelsLeft);
            open.pop_back();
        }
        for (; nextLayer < m_layers.size() && m_layers[nextLayer].firstPath <= i; ++nextLayer) {
            // A layer with an empty range, such as [3, 3), is passed over without being opened.
            if (m_layers[nextLayer].endPath > i)
                open.push_back(openLayer(surfaceOf(open), m_layers[nextLayer], pixelsLeft));
        }
        if (deadline.hasExpired())
            drawing = Drawing::OutOfTime;
        else {
            switch (m_styledPaths[i].drawStyledPath(surfaceOf(open), m_fillBounds)) {
            case KQStyledBezierPath::Outcome::Drawn:
                break;
            case KQStyledBezierPath::Outcome::TooManyCrossings:
                drawing = Drawing::TooIntricate;
                break;
            case KQStyledBezierPath::Outcome::ClipTooComplex:
                drawing = Drawing::ClipTooComplex;
                break;
            }
        }
    }
    // Also runs after an early stop, so that unfinished layers are still laid down and every save
    // on the caller's painter is matched before it restores its own.
    while (!open.empty()) {
        closeLayer(open.back(), pixelsLeft);
        open.pop_back();
    }
    return drawing;
}

KQSVGImage::Drawing KQSVGImage::drawInContext(QPainter *painter) const
{
    if (!painter || !painter->isActive())
        return Drawing::Complete;
    painter->save();
    painter->scale(m_scale, m_scale);
    // The deadline starts afresh with each call, so one slow drawing takes no time from the next.
    const Drawing drawing = drawPaths(painter, QDeadlineTimer(m_drawingTimeLimit));
    painter->restore();
    return drawing;
}

KQSVGImage::Drawing KQSVGImage::drawInRect(QPainter *painter, const QRectF &rect) const
{
    if (!painter || !painter->isActive() || isEmpty())
        return Drawing::Complete;
    painter->save();
    painter->translate(rect.topLeft());
    // A 200 × 100 picture in a 400 × 300 rectangle is scaled by 2 across and 3 down. The isEmpty
    // test above keeps both divisors positive.
    painter->scale(rect.width() / m_size.width(), rect.height() / m_size.height());
    const Drawing drawing = drawInContext(painter);
    painter->restore();
    return drawing;
}

QImage KQSVGImage::rasterise(const QSizeF &size, QString *error) const
{
    if (isEmpty())
        return KQFail(error, QStringLiteral("the picture has no size"), QImage());
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes.
    if (!(size.width() > 0) || !(size.height() > 0))
        return KQFail(error,
            QStringLiteral("cannot draw a picture of %1 × %2 pixels").arg(size.width()).arg(size.height()),
            QImage());
    // The pixel count is checked before the context is asked for, so that an
    // absurd size is refused rather than attempted.
    if (std::ceil(size.width()) * std::ceil(size.height()) > double(KQImageSource::pixelLimit()))
        return KQFail(error,
            QStringLiteral("%1 × %2 pixels are more than the limit of %3 pixels")
                .arg(size.width())
                .arg(size.height())
                .arg(KQImageSource::pixelLimit()),
            QImage());
    const std::unique_ptr<KQBitmapContext> context = KQCreateBitmapContext(size.width(), size.height());
    if (!context)
        return KQFail(error,
            QStringLiteral("no surface of %1 × %2 pixels could be made").arg(size.width()).arg(size.height()),
            QImage());
    // The rectangle keeps the unrounded size, so the picture is not stretched over a last row or
    // column that is only partly covered. Only a complete drawing is returned; a partial one is
    // dropped with its context.
    switch (drawInRect(&context->painter(), QRectF(QPointF(0, 0), size))) {
    case Drawing::Complete:
        return context->takeImage();
    case Drawing::OutOfTime:
        return KQFail(error,
            QStringLiteral(
                "reading and drawing the picture took longer than its limit; %1 ms were left for drawing")
                .arg(m_drawingTimeLimit.count()),
            QImage());
    case Drawing::ClipTooComplex:
        return KQFail(
            error, QStringLiteral("the picture's clip paths are too complex to draw at this size"), QImage());
    // Leaves the switch for the return below it, so the function ends in a failure for any outcome
    // not handled above.
    case Drawing::TooIntricate:
        break;
    }
    return KQFail(error,
        QStringLiteral("a shape of the picture has too many crossing edges to be drawn at this size"),
        QImage());
}

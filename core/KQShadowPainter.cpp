#include "core/KQShadowPainter.h"

#include "core/KQShadow.h"
#include "platform/KQBoxBlur.h"
#include "platform/KQImageResampling.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Three box passes approximate a Gaussian of standard deviation sigma. origin
// is where the result's top left pixel lies in the input's pixels.
QImage gaussianLike(const QImage &image, double sigma, QPoint &origin)
{
    origin = QPoint(0, 0);
    // Three boxes of width w have a variance of 3 (w² − 1) / 12; an odd width keeps the blur centred.
    int width = int(std::lround(std::sqrt(4 * sigma * sigma + 1)));
    if (width % 2 == 0)
        ++width;
    if (width <= 1)
        return image;
    QImage result = image;
    for (int pass = 0; pass < 3; ++pass) {
        const KQBlurredImage blurred = KQBoxBlur(result, width);
        if (blurred.image.isNull())
            return {};
        origin += blurred.extent.topLeft();
        result = blurred.image;
    }
    return result;
}

// The blur spreads a layer by about 6 sigma; its work grows with the area
// spread over. A layer drawn far smaller than it was rendered would be blurred
// by tens of thousands of its pixels, for nothing more visible than a spread
// to four times its area (or 2048 × 2048 pixels for a small layer).
double largestSigmaFor(const QSize &layer)
{
    const double w = layer.width(), h = layer.height();
    const double area = std::max(4 * w * h, 2048.0 * 2048.0);
    // The spread s with (w + s)(h + s) = area.
    const double spread = (-(w + h) + std::sqrt((w + h) * (w + h) - 4 * (w * h - area))) / 2;
    return std::max(0.0, spread / 6);
}

// A blur wider than this deviation (in layer pixels) is made on a copy of the
// layer reduced to about half of it: so wide a Gaussian shows nothing the
// copy loses, and its work and memory follow the copy instead of a spread of
// several times the layer. Every shadow the editor's and the command line's
// ranges allow stays under it at full size.
constexpr double widestExactSigma = 32;

int reductionFor(double sigma)
{
    return sigma > widestExactSigma ? int(sigma / (widestExactSigma / 2)) : 1;
}

} // namespace

KQShadowStyle KQShadowStyleOf(const KQShadow &shadow, float reference)
{
    return {.offset = shadow.offsetWithReference(reference), .blur = shadow.blur(), .color = shadow.color()};
}

void KQDrawImageWithShadow(QPainter &painter, const QImage &layer, const QRectF &target,
    const KQShadowStyle &shadow, KQShadowCache *cache)
{
    if (layer.isNull() || !(target.width() > 0) || !(target.height() > 0))
        return;
    const QImage source = layer.format() == QImage::Format_ARGB32_Premultiplied
        ? layer
        : layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    if (shadow.color.isValid() && shadow.color.alpha() > 0 && std::isfinite(shadow.blur)) {
        // The blur is measured on the output surface: convert it to layer pixels.
        const QTransform world = painter.worldTransform();
        const double surfacePerUnit = std::sqrt(std::fabs(world.determinant()));
        const double surfacePerLayerPixel = surfacePerUnit * target.width() / source.width();
        const double sigma = surfacePerLayerPixel > 0
            ? std::min(std::max(0.0, shadow.blur) / 2 / surfacePerLayerPixel, largestSigmaFor(source.size()))
            : 0.0;
        const QRgb color = shadow.color.rgba();
        QPoint origin;
        QImage blurred;
        QSize blurredFrom;
        if (cache && cache->layerKey == layer.cacheKey() && cache->sigma == sigma && cache->color == color) {
            blurred = cache->blurred;
            origin = cache->origin;
            blurredFrom = cache->blurredFrom;
        } else {
            const int reduction = reductionFor(sigma);
            QImage silhouette = reduction == 1 ? source
                                               : KQDownscaleArea(source,
                                                   QSize((source.width() + reduction - 1) / reduction,
                                                       (source.height() + reduction - 1) / reduction));
            if (!silhouette.isNull()) {
                QPainter tint(&silhouette);
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(silhouette.rect(), shadow.color);
            }
            blurredFrom = silhouette.size();
            blurred = silhouette.isNull() ? QImage() : gaussianLike(silhouette, sigma / reduction, origin);
            if (cache)
                *cache = {.layerKey = layer.cacheKey(),
                    .sigma = sigma,
                    .color = color,
                    .blurred = blurred,
                    .origin = origin,
                    .blurredFrom = blurredFrom};
        }
        if (!blurred.isNull()) {
            const double unitX = target.width() / blurredFrom.width();
            const double unitY = target.height() / blurredFrom.height();
            const QRectF shadowTarget(target.x() + origin.x() * unitX, target.y() + origin.y() * unitY,
                blurred.width() * unitX, blurred.height() * unitY);
            painter.save();
            painter.setWorldTransform(
                world * QTransform::fromTranslate(shadow.offset.x(), -shadow.offset.y()));
            painter.drawImage(shadowTarget, blurred);
            painter.restore();
        }
    }
    painter.drawImage(target, source);
}

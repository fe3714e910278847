#include "core/KQShadowPainter.h"

#include "core/KQShadow.h"

#include <QPainter>

#include <cmath>
#include <cstdint>

namespace {

// One box pass of an odd width along x (horizontal) or y over premultiplied
// ARGB; the result grows by width − 1 along that axis, half on each side.
// FIXME: switch to platform/KQBoxBlur once it lands on main; this stands in
// with the same growth rule for odd widths.
QImage boxPass(const QImage &input, int width, bool horizontal)
{
    const int reach = width / 2;
    const int inW = input.width(), inH = input.height();
    const int outW = horizontal ? inW + 2 * reach : inW;
    const int outH = horizontal ? inH : inH + 2 * reach;
    QImage output(outW, outH, QImage::Format_ARGB32_Premultiplied);
    if (output.isNull())
        return {};

    const int lines = horizontal ? inH : inW;
    const int length = horizontal ? inW : inH;
    const int outLength = horizontal ? outW : outH;
    auto pixelIn = [&](int line, int i) -> std::uint32_t {
        if (i < 0 || i >= length)
            return 0;
        return horizontal ? reinterpret_cast<const std::uint32_t *>(input.constScanLine(line))[i]
                          : reinterpret_cast<const std::uint32_t *>(input.constScanLine(i))[line];
    };
    for (int line = 0; line < lines; ++line) {
        std::uint32_t sum[4] = {0, 0, 0, 0};
        for (int o = 0; o < outLength; ++o) {
            // Output o covers input o − 2·reach … o.
            const std::uint32_t entering = pixelIn(line, o);
            const std::uint32_t leaving = pixelIn(line, o - width);
            for (int c = 0; c < 4; ++c)
                sum[c] += ((entering >> (8 * c)) & 0xFF) - ((leaving >> (8 * c)) & 0xFF);
            std::uint32_t value = 0;
            for (int c = 0; c < 4; ++c)
                value |= ((sum[c] + std::uint32_t(width) / 2) / std::uint32_t(width)) << (8 * c);
            if (horizontal)
                reinterpret_cast<std::uint32_t *>(output.scanLine(line))[o] = value;
            else
                reinterpret_cast<std::uint32_t *>(output.scanLine(o))[line] = value;
        }
    }
    return output;
}

// Three box passes approximate a Gaussian of standard deviation sigma; the
// image grows by `grown` pixels on every side.
QImage gaussianLike(const QImage &image, double sigma, int &grown)
{
    grown = 0;
    int width = int(std::lround(std::sqrt(4 * sigma * sigma + 1)));
    if (width % 2 == 0)
        ++width;
    if (width <= 1)
        return image;
    QImage result = image;
    for (int pass = 0; pass < 3 && !result.isNull(); ++pass)
        result = boxPass(boxPass(result, width, true), width, false);
    grown = 3 * (width / 2);
    return result;
}

} // namespace

KQShadowStyle KQShadowStyleOf(const KQShadow &shadow, float reference)
{
    return {.offset = shadow.offsetWithReference(reference), .blur = shadow.blur(), .color = shadow.color()};
}

void KQDrawImageWithShadow(QPainter &painter, const QImage &layer, const QRectF &target, const KQShadowStyle &shadow)
{
    if (layer.isNull() || !(target.width() > 0) || !(target.height() > 0))
        return;
    const QImage source = layer.format() == QImage::Format_ARGB32_Premultiplied
        ? layer
        : layer.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    if (shadow.color.isValid() && shadow.color.alpha() > 0 && std::isfinite(shadow.blur)) {
        QImage silhouette = source;
        {
            QPainter tint(&silhouette);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(silhouette.rect(), shadow.color);
        }
        // The blur is measured on the output surface: convert it to layer pixels.
        const QTransform world = painter.worldTransform();
        const double surfacePerUnit = std::sqrt(std::fabs(world.determinant()));
        const double surfacePerLayerPixel = surfacePerUnit * target.width() / source.width();
        const double sigma =
            surfacePerLayerPixel > 0 ? std::max(0.0, shadow.blur) / 2 / surfacePerLayerPixel : 0.0;
        int grown = 0;
        const QImage blurred = gaussianLike(silhouette, sigma, grown);
        if (!blurred.isNull()) {
            const double unitX = target.width() / source.width();
            const double unitY = target.height() / source.height();
            const QRectF shadowTarget(target.x() - grown * unitX, target.y() - grown * unitY,
                                      blurred.width() * unitX, blurred.height() * unitY);
            painter.save();
            painter.setWorldTransform(world * QTransform::fromTranslate(shadow.offset.x(), -shadow.offset.y()));
            painter.drawImage(shadowTarget, blurred);
            painter.restore();
        }
    }
    painter.drawImage(target, source);
}

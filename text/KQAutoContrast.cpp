/*
 * Measures how bright a photo is under a turned frame. KQMeanLuma joins all mappings into one
 * transform from frame to sample pixels, scans the bounding box of the result, and uses the
 * inverse to keep only pixels truly under the frame. Its result is what KQPrefersDarkColor
 * compares with 0.5.
 */
#include "text/KQAutoContrast.h"

#include <algorithm>
#include <cmath>

QSize KQContrastSampleSize(const QSizeF &photoSize)
{
    const double longSide = std::max(photoSize.width(), photoSize.height());
    // Written as a negated test so that NaN is refused too.
    if (!(photoSize.width() > 0 && photoSize.height() > 0) || !std::isfinite(longSide))
        return {};
    // Capped at 1, so small photos aren't enlarged; 6000 by 4000 becomes 512 by 341.
    const double scale = std::min(1.0, KQContrastSampleSide / longSide);
    return QSize(std::max(1, int(std::lround(photoSize.width() * scale))),
        std::max(1, int(std::lround(photoSize.height() * scale))));
}

namespace {

double luma(QRgb pixel)
{
    // The weights add up to 1 and act on the stored values without linearising: grey 128 gives
    // 0.502.
    return (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255.0;
}

} // namespace

std::optional<double> KQMeanLuma(const QImage &sample, const QRectF &canvas, const QRectF &frame,
    double angle, const QTransform &overlayTransform)
{
    if (sample.isNull() || !(canvas.width() > 0 && canvas.height() > 0) || !frame.isValid())
        return std::nullopt;
    const QPointF centre = frame.center();
    QTransform toSample;
    // QTransform applies the last call first: centre to origin, turn, then back.
    toSample.translate(centre.x(), centre.y());
    toSample.rotateRadians(angle);
    toSample.translate(-centre.x(), -centre.y());
    QTransform canvasToSample;
    canvasToSample.scale(sample.width() / canvas.width(), sample.height() / canvas.height());
    canvasToSample.translate(-canvas.x(), -canvas.y());
    // In a Qt product the left factor acts first.
    toSample = toSample * overlayTransform * canvasToSample;
    bool isInvertible = false;
    const QTransform toFrame = toSample.inverted(&isInvertible);
    if (!isInvertible)
        return std::nullopt;

    const QImage pixels = sample.convertToFormat(QImage::Format_RGB32);
    const QRectF reach = toSample.mapRect(frame) & QRectF(0, 0, pixels.width(), pixels.height());
    double sum = 0;
    qint64 count = 0;
    if (!reach.isEmpty()) {
        const int left = int(std::floor(reach.left()));
        const int top = int(std::floor(reach.top()));
        const int right = std::min(pixels.width(), int(std::ceil(reach.right())));
        const int bottom = std::min(pixels.height(), int(std::ceil(reach.bottom())));
        for (int y = top; y < bottom; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
            for (int x = left; x < right; ++x) {
                if (frame.contains(toFrame.map(QPointF(x + 0.5, y + 0.5)))) {
                    sum += luma(line[x]);
                    ++count;
                }
            }
        }
    }
    if (count > 0)
        return sum / count;
    const QPointF middle = toSample.map(centre);
    // floor, unlike a cast, sends -0.4 to -1, outside the image.
    const QPoint under(int(std::floor(middle.x())), int(std::floor(middle.y())));
    if (!pixels.rect().contains(under))
        return std::nullopt;
    return luma(pixels.pixel(under));
}

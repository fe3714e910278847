/*
 * Computes where the photo sits in the preview, as pure functions that keep no state. One path
 * fits the photo to the visible area, the other takes a fixed canvas size, from a zoom or a
 * pinched width, and grows the document around it. Both centre the canvas and return document
 * size, canvas and scroll position together. The remaining functions convert zoom titles and map
 * points between photo and overlay space.
 */
#include "editor/KQPreviewGeometry.h"

#include "core/Utility/KQQuartzUtility.h"

#include <algorithm>
#include <cmath>

namespace {

bool isPositive(double value)
{
    return std::isfinite(value) && value > 0;
}

bool isUsable(const QSizeF &size)
{
    return isPositive(size.width()) && isPositive(size.height());
}

QRectF centred(const QSizeF &size, const QSizeF &in)
{
    return QRectF(QPointF((in.width() - size.width()) * 0.5, (in.height() - size.height()) * 0.5), size);
}

} // namespace

const QList<int> &KQPreviewGeometry::zoomPercentages()
{
    static const QList<int> percentages {25, 50, 75, 100, 125, 150, 200, 300, 400};
    return percentages;
}

KQPreviewGeometry::Placement KQPreviewGeometry::fit(const QSizeF &photoSize, const QSizeF &visible)
{
    Placement placement {.documentSize = visible, .canvas = {}, .scrollPosition = {}};
    // With an unusable size the document still fills the visible area, and the canvas stays empty.
    if (!isUsable(photoSize) || !isUsable(visible))
        return placement;
    QSizeF canvas = visible.width() > photoSize.width() && visible.height() > photoSize.height()
        ? photoSize
        : KQAspectFitRect(QRectF(QPointF(0, 0), photoSize), QRectF(QPointF(0, 0), visible)).size();
    // This also applies to a photo shown at 100 %. A 1500 × 1000 photo in a 900 × 600 area is
    // first fitted to 900 × 600, then cut to 840 × 560 and centred at (30, 20), so the margin is
    // split above and below.
    if (canvas.height() + fitMargin > visible.height()) {
        const double height = std::max(0.0, visible.height() - fitMargin);
        canvas = QSizeF(height * photoSize.width() / photoSize.height(), height);
    }
    placement.canvas = centred(canvas, visible);
    return placement;
}

KQPreviewGeometry::Placement KQPreviewGeometry::zoomed(const QSizeF &canvasSize, const QSizeF &visible)
{
    // A 1200 × 500 canvas in a 900 × 600 area gives a 1200 × 600 document, the canvas at (0, 50)
    // and a scroll position of (150, 0).
    const QSizeF document(
        std::max(canvasSize.width(), visible.width()), std::max(canvasSize.height(), visible.height()));
    return {.documentSize = document,
        .canvas = centred(canvasSize, document),
        .scrollPosition
        = QPointF((document.width() - visible.width()) * 0.5, (document.height() - visible.height()) * 0.5)};
}

QSizeF KQPreviewGeometry::zoomedCanvasSize(const QSizeF &photoSize, double zoom)
{
    const float p = float(zoom);
    return QSizeF(double(float(photoSize.width() * p)), double(float(photoSize.height() * p)));
}

double KQPreviewGeometry::pinchedWidth(double magnification, double canvasWidth, double photoWidth)
{
    const double width = (magnification + 1) * canvasWidth;
    if (!std::isfinite(width))
        return canvasWidth;
    // A magnification below −1 makes the width negative; the clamp turns that into the minimum.
    return std::clamp(width, minimumZoom * photoWidth, maximumZoom * photoWidth);
}

std::optional<double> KQPreviewGeometry::zoomOfTitle(const QString &title)
{
    if (!title.endsWith(QLatin1Char('%')))
        return std::nullopt;
    bool isNumber = false;
    const float percent = title.chopped(1).trimmed().toFloat(&isNumber);
    // Written as a negated comparison so that NaN is rejected along with zero and negatives.
    if (!isNumber || !(percent > 0))
        return std::nullopt;
    return double(percent / 100.0f);
}

QString KQPreviewGeometry::titleOfZoom(double zoom)
{
    const double percent = zoom * 100;
    return QStringLiteral("%1%").arg(std::isfinite(percent) ? qint64(std::trunc(percent)) : 0);
}

QPointF KQPreviewGeometry::photoToOverlay(
    const QPointF &pixel, const QRectF &canvasFrame, double photoRatioOfSize)
{
    return canvasFrame.topLeft() + pixel * photoRatioOfSize;
}

QPointF KQPreviewGeometry::overlayToPhoto(
    const QPointF &point, const QRectF &canvasFrame, double photoRatioOfSize)
{
    // Guards the division; the result is then the photo's origin.
    if (!isPositive(photoRatioOfSize))
        return {};
    return (point - canvasFrame.topLeft()) / photoRatioOfSize;
}

/*
 * Finds the watermarks that do not show whole on the output image and words a warning for each.
 * The corners of an overlay's frame are converted to canvas points and tested against a slightly
 * widened canvas. Only when one falls outside is the area left on the canvas measured, to tell
 * "outside" from "cut".
 */
#include "batch/KQWatermarkWarnings.h"

#include "core/KQLayout.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "text/KQText.h"

#include <QPolygonF>

#include <cmath>

namespace {

// Rounding of frames to output pixels is no cut.
constexpr double EdgeTolerance = 1.0;

QString describe(const KQOverlay &overlay)
{
    if (const auto *text = dynamic_cast<const KQText *>(&overlay)) {
        constexpr qsizetype Longest = 24;
        QString shown = text->textStorage().string().simplified();
        // The ellipsis counts towards the limit: 30 characters are shown as 23 and the ellipsis.
        if (shown.size() > Longest)
            shown = shown.left(Longest - 1) + u'…';
        return QStringLiteral("the text “%1”").arg(shown);
    }
    if (const auto *image = dynamic_cast<const KQImage *>(&overlay))
        return QStringLiteral("the picture “%1”").arg(image->displayName());
    if (dynamic_cast<const KQGroup *>(&overlay))
        return QStringLiteral("a group of watermarks");
    return QStringLiteral("a watermark");
}

// Sums the cross products of neighbouring corners. The modulo joins the last corner to the first,
// and the absolute value makes the direction of the corners irrelevant. A 10×10 square sums to
// 200, hence 100; an empty polygon gives 0.
double areaOf(const QPolygonF &polygon)
{
    double twice = 0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF &p = polygon[i];
        const QPointF &q = polygon[(i + 1) % polygon.size()];
        twice += p.x() * q.y() - q.x() * p.y();
    }
    return std::abs(twice) / 2;
}

} // namespace

QStringList KQWatermarkWarnings(const KQLayout &layout)
{
    QStringList warnings;
    const QRectF canvas = layout.context().canvasFrame;
    // Written as a negated comparison so that a NaN size is turned away as well.
    if (!(canvas.width() > 0) || !(canvas.height() > 0))
        return warnings;
    const QRectF withTolerance
        = canvas.adjusted(-EdgeTolerance, -EdgeTolerance, EdgeTolerance, EdgeTolerance);
    for (const KQOverlayPtr &overlay : layout.overlays()) {
        const QRectF frame = overlay->frame();
        if (overlay->isRepeatedPatternText() || !(frame.width() > 0) || !(frame.height() > 0))
            continue;
        QPolygonF turned;
        for (const QPointF &corner :
            {frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()})
            turned << overlay->convertPointToPreview(corner);
        // The canvas is a rectangle, so four corners inside it mean that the whole frame is
        // inside, turned or not.
        bool isInside = true;
        for (const QPointF &corner : std::as_const(turned))
            isInside = isInside && withTolerance.contains(corner);
        if (isInside)
            continue;
        // Less than a pixel of it on the photo is as good as none.
        const bool isOutside = areaOf(turned.intersected(QPolygonF(canvas))) < 1.0;
        warnings << QStringLiteral("%1 %2").arg(describe(*overlay),
            isOutside ? QStringLiteral("lies outside the photo")
                      : QStringLiteral("is cut at the photo's edge"));
    }
    return warnings;
}

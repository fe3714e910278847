/*
 * Builds watermarks from simple placements (anchor, offset, height, angle, opacity) for a known
 * set of photo sizes. addImage reads a picture, wraps it in a KQImage and passes it to addOverlay,
 * which turns the placement into one entry per photo. Those entries fill the per-photo lists of
 * KQOverlay, so their order must follow m_photoSizes. anchorNamed turns a typed name into the
 * anchor that a placement uses.
 */
#include "core/KQQuickLayout.h"

#include "core/KQCacheManager.h"
#include "pictures/KQImage.h"

#include <QFileInfo>

#include <numbers>

namespace {

// +1 where an inward offset grows the coordinate, −1 where it shrinks it.
QPointF inwards(KQAlignment anchor)
{
    // The centre anchor and the centred axis of an edge anchor have no inward side; their sign is
    // +1, so a positive offset grows the coordinate.
    const bool isRight = anchor == KQAlignmentTopRight || anchor == KQAlignmentRightCenter
        || anchor == KQAlignmentBottomRight;
    const bool isBottom = anchor == KQAlignmentBottomLeft || anchor == KQAlignmentBottomCenter
        || anchor == KQAlignmentBottomRight;
    return {isRight ? -1.0 : 1.0, isBottom ? -1.0 : 1.0};
}

} // namespace

KQQuickLayout::KQQuickLayout(QList<QSizeF> photoSizes)
    : m_photoSizes(std::move(photoSizes))
{
}

const QStringList &KQQuickLayout::anchorNames()
{
    // In KQAlignment order.
    static const QStringList names = {"top-left", "top",         "top-right", "right", "bottom-right",
                                      "bottom",   "bottom-left", "left",      "center"};
    return names;
}

std::optional<KQAlignment> KQQuickLayout::anchorNamed(const QString &name)
{
    QString key = name.trimmed().toLower();
    key.replace('_', '-');
    if (key == QLatin1String("centre") || key == QLatin1String("middle"))
        key = QStringLiteral("center");
    // Both suffixes are seven characters long. “Right_Center” becomes “right-center” and then
    // “right”, while a plain “center” has no hyphen and is kept.
    if (key.endsWith(QLatin1String("-center")) || key.endsWith(QLatin1String("-centre")))
        key.chop(7);
    const qsizetype index = anchorNames().indexOf(key);
    if (index < 0)
        return std::nullopt;
    // The position in anchorNames() is the enum value, so the names must stay in step with
    // KQAlignment.
    return KQAlignment(index);
}

bool KQQuickLayout::addImage(const KQQuickImage &image, QString *error)
{
    const QImage picture = KQCacheManager::cacheManager().imageWithPath(image.path);
    if (picture.isNull()) {
        *error = QStringLiteral("cannot read the picture “%1”").arg(image.path);
        return false;
    }
    auto overlay = std::make_shared<KQImage>(image.path);
    overlay->setFromFinder(true);
    overlay->setOldPath(image.path);
    // Set before addOverlay, which takes the aspect ratio from this frame.
    overlay->setFrame(QRectF(0, 0, picture.width(), picture.height()));
    addOverlay(overlay, image.placement);
    return true;
}

void KQQuickLayout::addOverlay(const KQOverlayPtr &overlay, const KQQuickPlacement &placement)
{
    // One placement in pixels switches the unit for the whole layout, and later percentage
    // placements do not switch it back.
    if (placement.offsetUnit == KQPositionUnitPixel)
        m_unit = KQPositionUnitPixel;
    const QRectF frame = overlay->frame();
    const double aspect = frame.height() > 0 ? frame.width() / frame.height() : 1;
    const QPointF sign = inwards(placement.anchor);
    const bool isPixel = placement.offsetUnit == KQPositionUnitPixel;
    const double angle = placement.angle * std::numbers::pi / 180;

    QList<QRectF> ratios;
    QList<float> xPixels, yPixels, angles;
    QList<KQAlignment> alignments;
    for (const QSizeF &size : std::as_const(m_photoSizes)) {
        // A size that is not positive counts as 1, which keeps the divisions below defined.
        const double w = size.width() > 0 ? size.width() : 1;
        const double h = size.height() > 0 ? size.height() : 1;
        // The same point in both units, so either placement puts it there.
        const double dx = sign.x() * (isPixel ? placement.offset.x() : placement.offset.x() / 100 * w);
        const double dy = sign.y() * (isPixel ? placement.offset.y() : placement.offset.y() / 100 * h);
        const double heightRatio = placement.height / 100;
        // The width ratio is a share of the photo's width: height 10 with aspect 2 on 4000 × 3000
        // is 300 high and 600 wide, so 0.15.
        ratios << QRectF(dx / w, dy / h, heightRatio * h * aspect / w, heightRatio);
        xPixels << float(dx);
        yPixels << float(dy);
        alignments << placement.anchor;
        angles << float(angle);
    }
    overlay->setOpacity(placement.opacity / 100);
    overlay->setAngle(angle);
    overlay->setWmAlignment(placement.anchor);
    // The first photo's entry also becomes the current one; without photos the overlay keeps its
    // current ratio and offsets.
    if (!ratios.isEmpty()) {
        overlay->setRatioOfFrameByAlignment(ratios.first());
        overlay->setOldRatioOfFrameByAlignment(ratios.first());
        overlay->setXPixel(xPixels.first());
        overlay->setYPixel(yPixels.first());
    }
    overlay->setRatioOfFrameByAlignmentArray(ratios);
    overlay->setOldRatioOfFrameByAlignmentArray(ratios);
    overlay->setXPixelArray(xPixels);
    overlay->setYPixelArray(yPixels);
    overlay->setWmAlignmentArray(alignments);
    overlay->setAngleArray(angles);
    // The watermark added last comes first in the list.
    m_overlays.prepend(overlay);
}

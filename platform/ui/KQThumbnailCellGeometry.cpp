/*
 * Works out the rectangles of a thumbnail cell from the cell's rectangle alone, plus the size of
 * the picture or title. The functions keep no state, and imageFrame() builds on
 * imageContainerFrame().
 */
#include "platform/ui/KQThumbnailCellGeometry.h"

#include <cmath>

namespace KQThumbnailCellGeometry {

namespace {
constexpr qreal titleBand = 15;
constexpr qreal imageInset = 8;
constexpr qreal titleBottomMargin = 4;
constexpr qreal titleSideMargin = 7;
} // namespace

QRectF imageContainerFrame(const QRectF &cell)
{
    return QRectF(cell.x(), cell.y(), cell.width(), cell.height() - titleBand);
}

QRectF imageFrame(const QRectF &cell, const QSizeF &imageSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return {};
    const QRectF c = imageContainerFrame(cell).adjusted(imageInset, imageInset, -imageInset, -imageInset);
    if (c.height() <= 0 || c.width() <= 0)
        return {};
    // A 130 x 118 cell at the origin leaves 114 x 87 here. A 400 x 300 picture is wider in shape
    // (1.33 against 1.31), so it takes the width: 114 x 85.5 at (8, 8.75), rounded to 114 x 86 at
    // (8, 8).
    const float aspect = float(imageSize.width()) / float(imageSize.height());
    const float containerAspect = float(c.width()) / float(c.height());
    float x, y, w, h;
    if (containerAspect > aspect) {
        h = float(c.height());
        w = aspect * h;
        x = float(c.x()) + (float(c.width()) - w) / 2;
        y = float(c.y());
    } else {
        w = float(c.width());
        h = w / aspect;
        x = float(c.x());
        y = float(c.y()) + (float(c.height()) - h) / 2;
    }
    return QRectF(std::floor(x), std::floor(y), std::ceil(w), std::ceil(h));
}

QRectF titleFrame(const QRectF &cell, qreal textWidth, qreal textHeight)
{
    QRectF frame(cell.center().x() - textWidth / 2, cell.bottom() - titleBottomMargin - textHeight, textWidth,
        textHeight);
    // A title 130 wide in a 130 cell starts at 0, overhangs by 7 and shrinks to 116.
    const qreal overhang = cell.x() + titleSideMargin - frame.x();
    if (overhang > 0)
        frame.adjust(overhang, 0, -overhang, 0);
    return frame;
}

QRectF selectionFrame(const QRectF &cell)
{
    return cell.adjusted(5, 5, -5, -5 - 7);
}

} // namespace KQThumbnailCellGeometry

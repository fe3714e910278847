#pragma once

#include <QRectF>
#include <QSizeF>

// Where the parts of one thumbnail cell go, in the cell's own top-down
// coordinates (logical pixels): the picture above, its title in a 15-pixel
// band at the bottom.
namespace KQThumbnailCellGeometry {

// The cell without the title band.
QRectF imageContainerFrame(const QRectF &cell);
// The picture of imageSize fitted into the container inset by 8, centred,
// its origin rounded down and its size up (single precision, as the cells
// have always been laid out). The zero rectangle when either side of
// imageSize is zero or no room is left.
QRectF imageFrame(const QRectF &cell, const QSizeF &imageSize);
// The title of textWidth centred in the band, its baseline box ending 4 above
// the cell's bottom, kept 7 from either side of the cell.
QRectF titleFrame(const QRectF &cell, qreal textWidth, qreal textHeight);
// The cell inset by 5, less 7 at the bottom: the highlight of a cell still loading.
QRectF selectionFrame(const QRectF &cell);

} // namespace KQThumbnailCellGeometry

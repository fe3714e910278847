#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Anchor of a watermark on the photo, also the position grid's choice. The
// values run clockwise round the edge from the top left and end with the
// centre; 9 means not set.
using KQAlignment = unsigned;

inline constexpr KQAlignment KQAlignmentTopLeft = 0;
inline constexpr KQAlignment KQAlignmentTopCenter = 1;
inline constexpr KQAlignment KQAlignmentTopRight = 2;
inline constexpr KQAlignment KQAlignmentRightCenter = 3;
inline constexpr KQAlignment KQAlignmentBottomRight = 4;
inline constexpr KQAlignment KQAlignmentBottomCenter = 5;
inline constexpr KQAlignment KQAlignmentBottomLeft = 6;
inline constexpr KQAlignment KQAlignmentLeftCenter = 7;
inline constexpr KQAlignment KQAlignmentCenter = 8;
inline constexpr KQAlignment KQAlignmentNone = 9;

// How watermarks keep their distance from the anchor.
using KQPositionUnit = unsigned;

inline constexpr KQPositionUnit KQPositionUnitPercentage = 0; // a fraction of the photo's size
inline constexpr KQPositionUnit KQPositionUnitPixel = 1; // photo pixels

// The column of alignment's point: −1 the left edge, 0 the middle, +1 the
// right edge. The one rule of the anchors' grid; any value above 8 is the
// centre.
inline constexpr int KQAnchorColumn(KQAlignment alignment)
{
    switch (alignment) {
    case KQAlignmentTopLeft:
    case KQAlignmentLeftCenter:
    case KQAlignmentBottomLeft:
        return -1;
    case KQAlignmentTopRight:
    case KQAlignmentRightCenter:
    case KQAlignmentBottomRight:
        return 1;
    default:
        return 0;
    }
}

// The row of alignment's point: −1 the top edge, 0 the middle, +1 the bottom
// edge (y-down overlay space); any value above 8 is the centre.
inline constexpr int KQAnchorRow(KQAlignment alignment)
{
    switch (alignment) {
    case KQAlignmentTopLeft:
    case KQAlignmentTopCenter:
    case KQAlignmentTopRight:
        return -1;
    case KQAlignmentBottomLeft:
    case KQAlignmentBottomCenter:
    case KQAlignmentBottomRight:
        return 1;
    default:
        return 0;
    }
}

// The sign of an offset inwards from alignment's point, per axis: +1 where
// moving inwards grows the coordinate (left column, top row and the middle),
// −1 where it shrinks it (right column, bottom row).
inline QPointF KQInwardSign(KQAlignment alignment)
{
    return {KQAnchorColumn(alignment) > 0 ? -1.0 : 1.0, KQAnchorRow(alignment) > 0 ? -1.0 : 1.0};
}

// The offset from alignment's point on a photo of size photo, in photo
// pixels along the overlay's axes, of a distance given inwards from it: in
// photo pixels, or in percent of the photo's width and height.
inline QPointF KQOffsetFromAnchor(
    KQAlignment alignment, const QPointF &inwards, KQPositionUnit unit, const QSizeF &photo)
{
    const QPointF sign = KQInwardSign(alignment);
    if (unit == KQPositionUnitPixel)
        return {sign.x() * inwards.x(), sign.y() * inwards.y()};
    return {sign.x() * (inwards.x() / 100 * photo.width()), sign.y() * (inwards.y() / 100 * photo.height())};
}

// The point of rect named by alignment, in the y-down overlay space (the top
// edge is minY). Any value above 8 gives the centre.
inline QPointF KQAnchorPoint(const QRectF &rect, KQAlignment alignment)
{
    const double minX = rect.x(), midX = rect.x() + 0.5 * rect.width(), maxX = rect.x() + rect.width();
    const double minY = rect.y(), midY = rect.y() + 0.5 * rect.height(), maxY = rect.y() + rect.height();
    const int column = KQAnchorColumn(alignment), row = KQAnchorRow(alignment);
    return {column < 0 ? minX : column > 0 ? maxX : midX, row < 0 ? minY : row > 0 ? maxY : midY};
}

// The rectangle of size (width, height) whose anchor point for alignment
// (0…8) is target.
inline QRectF KQRectWithAnchor(const QPointF &target, KQAlignment alignment, double width, double height)
{
    double x = target.x();
    double y = target.y();
    if (const int column = KQAnchorColumn(alignment); column > 0)
        x -= width;
    else if (column == 0 && alignment <= KQAlignmentCenter)
        x -= width / 2;
    if (const int row = KQAnchorRow(alignment); row > 0)
        y -= height;
    else if (row == 0 && alignment <= KQAlignmentCenter)
        y -= height / 2;
    return {x, y, width, height};
}

// A watermark's ratio rectangle on a canvas of size canvas: its offset from
// its anchor's point (offset, in canvas units) and its size (frame), each as
// a fraction of the canvas's width and height.
inline QRectF KQRatioOfFrame(const QPointF &offset, const QSizeF &frame, const QSizeF &canvas)
{
    return {offset.x() / canvas.width(), offset.y() / canvas.height(), frame.width() / canvas.width(),
        frame.height() / canvas.height()};
}

// The offset from the anchor's point, in canvas units, at which ratio places
// its watermark on a canvas of size canvas.
inline QPointF KQOffsetOfRatio(const QRectF &ratio, const QSizeF &canvas)
{
    return {ratio.x() * canvas.width(), ratio.y() * canvas.height()};
}

// An offset in canvas units as photo pixels, on a canvas that shows the photo
// at scale canvas units per pixel, and back.
inline QPointF KQPixelsOfOffset(const QPointF &offset, double scale)
{
    return {offset.x() / scale, offset.y() / scale};
}

inline QPointF KQOffsetOfPixels(const QPointF &pixels, double scale)
{
    return {pixels.x() * scale, pixels.y() * scale};
}

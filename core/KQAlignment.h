#pragma once

#include <QPointF>
#include <QRectF>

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

// The point of rect named by alignment, in the y-down overlay space (the top
// edge is minY). Any value above 8 gives the centre.
inline QPointF KQAnchorPoint(const QRectF &rect, KQAlignment alignment)
{
    const double minX = rect.x(), midX = rect.x() + 0.5 * rect.width(), maxX = rect.x() + rect.width();
    const double minY = rect.y(), midY = rect.y() + 0.5 * rect.height(), maxY = rect.y() + rect.height();
    switch (alignment) {
    case KQAlignmentTopLeft:
        return {minX, minY};
    case KQAlignmentTopCenter:
        return {midX, minY};
    case KQAlignmentTopRight:
        return {maxX, minY};
    case KQAlignmentRightCenter:
        return {maxX, midY};
    case KQAlignmentBottomRight:
        return {maxX, maxY};
    case KQAlignmentBottomCenter:
        return {midX, maxY};
    case KQAlignmentBottomLeft:
        return {minX, maxY};
    case KQAlignmentLeftCenter:
        return {minX, midY};
    default:
        return {midX, midY};
    }
}

// The rectangle of size (width, height) whose anchor point for alignment
// (0…8) is target.
inline QRectF KQRectWithAnchor(const QPointF &target, KQAlignment alignment, double width, double height)
{
    double x = target.x();
    double y = target.y();
    switch (alignment) {
    case KQAlignmentTopCenter:
    case KQAlignmentBottomCenter:
    case KQAlignmentCenter:
        x -= width / 2;
        break;
    case KQAlignmentTopRight:
    case KQAlignmentRightCenter:
    case KQAlignmentBottomRight:
        x -= width;
        break;
    default:
        break;
    }
    switch (alignment) {
    case KQAlignmentRightCenter:
    case KQAlignmentLeftCenter:
    case KQAlignmentCenter:
        y -= height / 2;
        break;
    case KQAlignmentBottomRight:
    case KQAlignmentBottomCenter:
    case KQAlignmentBottomLeft:
        y -= height;
        break;
    default:
        break;
    }
    return {x, y, width, height};
}

#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

// Handles of the selection frame, clockwise from the top left, then the
// rotation handle above the top edge.
using KQTrackerNode = int;

inline constexpr KQTrackerNode KQTrackerNodeTopLeft = 0;
inline constexpr KQTrackerNode KQTrackerNodeTopMiddle = 1;
inline constexpr KQTrackerNode KQTrackerNodeTopRight = 2;
inline constexpr KQTrackerNode KQTrackerNodeRightMiddle = 3;
inline constexpr KQTrackerNode KQTrackerNodeBottomRight = 4;
inline constexpr KQTrackerNode KQTrackerNodeBottomMiddle = 5;
inline constexpr KQTrackerNode KQTrackerNodeBottomLeft = 6;
inline constexpr KQTrackerNode KQTrackerNodeLeftMiddle = 7;
inline constexpr KQTrackerNode KQTrackerNodeRotation = 8;
inline constexpr KQTrackerNode KQTrackerNodeNone = 9;

// The handle geometry of one watermark's unrotated frame, in the y-down
// overlay space. A plain value: copies are independent. Drawing the handles
// belongs to the editor.
class KQTracker
{
public:
    // Where a handle sits; (0, 0) for the none node and any other number.
    // The rotation handle stands 16 units above the top middle.
    QPointF positionOfNode(KQTrackerNode node) const;

    // The hit square of a handle: side nodeRadius, centred on its position.
    QRectF nodeRectAtNode(KQTrackerNode node) const;

    // The first node (0 to 9, in number order) whose square holds point, with
    // the lower edges inclusive and the upper exclusive; KQTrackerNodeNone
    // when none does. point must already be in the unrotated frame's space
    // (the watermark's convertPoint).
    KQTrackerNode nodeAtPoint(const QPointF &point) const;

    // ownerAngle plus the handle's direction (radians clockwise from up on
    // the screen); a sum above 2π loses 2π once.
    double angleOfNode(KQTrackerNode node, double ownerAngle) const;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    double nodeRadius() const { return m_nodeRadius; }
    void setNodeRadius(double radius) { m_nodeRadius = radius; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    QColor nodeColor() const { return m_nodeColor; }
    QColor lineColor() const { return m_lineColor; }

private:
    QColor m_nodeColor = QColor::fromRgbF(0.3f, 0.8f, 0.3f, 1.0f);
    QColor m_lineColor = Qt::white;
    double m_nodeRadius = 6.0;
    double m_lineWidth = 1.0;
    QRectF m_frame;
};

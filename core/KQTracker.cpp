/*
 * Works out where the handles of a selection frame lie, which one a point hits and which way each
 * faces. The hit squares derive from positionOfNode, so hit testing follows a change made there.
 * Directions come from a fixed table in steps of 45 degrees and ignore the frame's proportions.
 */
#include "core/KQTracker.h"

#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

double directionOfNode(KQTrackerNode node)
{
    switch (node) {
    case KQTrackerNodeTopLeft:
        return 7 * pi / 4;
    case KQTrackerNodeTopRight:
        return pi / 4;
    case KQTrackerNodeRightMiddle:
        return pi / 2;
    case KQTrackerNodeBottomRight:
        return 3 * pi / 4;
    case KQTrackerNodeBottomMiddle:
        return pi;
    case KQTrackerNodeBottomLeft:
        return 5 * pi / 4;
    case KQTrackerNodeLeftMiddle:
        return 3 * pi / 2;
    // Top middle, rotation and none share the direction straight up.
    default:
        return 0;
    }
}

} // namespace

QPointF KQTracker::positionOfNode(KQTrackerNode node) const
{
    const double x = m_frame.x(), y = m_frame.y(), w = m_frame.width(), h = m_frame.height();
    switch (node) {
    case KQTrackerNodeTopLeft:
        return {x, y};
    case KQTrackerNodeTopMiddle:
        return {x + w / 2, y};
    case KQTrackerNodeTopRight:
        return {x + w, y};
    case KQTrackerNodeRightMiddle:
        return {x + w, y + h / 2};
    case KQTrackerNodeBottomRight:
        return {x + w, y + h};
    case KQTrackerNodeBottomMiddle:
        return {x + w / 2, y + h};
    case KQTrackerNodeBottomLeft:
        return {x, y + h};
    case KQTrackerNodeLeftMiddle:
        return {x, y + h / 2};
    case KQTrackerNodeRotation:
        return {x + w / 2, y - 16};
    default:
        return {0, 0};
    }
}

QRectF KQTracker::nodeRectAtNode(KQTrackerNode node) const
{
    const QPointF p = positionOfNode(node);
    const double r = m_nodeRadius;
    // nodeRadius is the full side, hence the half step back: 6 at (100, 50) gives x from 97 to 103
    // and y from 47 to 53.
    return {p.x() - r * 0.5, p.y() - r * 0.5, r, r};
}

KQTrackerNode KQTracker::nodeAtPoint(const QPointF &point) const
{
    // Where squares overlap on a small frame, the lowest number wins. The none node is tried too,
    // with its square around (0, 0); a hit there gives the same answer as no hit.
    for (KQTrackerNode node = KQTrackerNodeTopLeft; node <= KQTrackerNodeNone; ++node) {
        const QRectF r = nodeRectAtNode(node);
        // QRectF::contains counts the far edges in; a handle's square does not.
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom())
            return node;
    }
    return KQTrackerNodeNone;
}

double KQTracker::angleOfNode(KQTrackerNode node, double ownerAngle) const
{
    double angle = ownerAngle + directionOfNode(node);
    // An owner at π with the top left handle sums to 11π/4 and comes back as 3π/4. Negative sums
    // are not raised.
    if (angle > 2 * pi)
        angle -= 2 * pi;
    return angle;
}

#pragma once

#include <QPointF>
#include <QRectF>

// The position pad's circle: where it is, how big, and whether it is being
// dragged.
class KQCircle
{
public:
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    double radius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    QPointF centerPoint() const { return m_centerPoint; }
    void setCenterPoint(const QPointF &point) { m_centerPoint = point; }

    // The square the circle fills.
    QRectF getFrame() const
    {
        return {m_centerPoint.x() - m_radius, m_centerPoint.y() - m_radius, 2 * m_radius, 2 * m_radius};
    }

private:
    bool m_selected = false;
    double m_radius = 8.0;
    QPointF m_centerPoint {0, 0};
};

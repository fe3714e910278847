#pragma once

#include "svg/KQSVGGradient.h"

#include <QPointF>

// A radial gradient from a circle of radius 0 at the focal point (position
// unless given) to the circle of radius around position.
class KQSVGRadialGradient : public KQSVGGradient
{
public:
    KQSVGRadialGradient(QString identifier, std::optional<QTransform> gradientTransform, QPointF position,
        double radius, std::optional<QPointF> focalPoint = std::nullopt);

    QPointF position() const { return m_position; }
    double radius() const { return m_radius; }

protected:
    QGradient geometry() const override;

private:
    QPointF m_position;
    double m_radius;
    std::optional<QPointF> m_focalPoint;
};

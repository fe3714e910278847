#pragma once

#include "svg/KQSVGGradient.h"

#include <QPointF>

// A radial gradient from a circle of radius 0 at position to the circle of
// radius around it.
class KQSVGRadialGradient : public KQSVGGradient
{
public:
    KQSVGRadialGradient(
        QString identifier, std::optional<QTransform> gradientTransform, QPointF position, double radius);

    QPointF position() const { return m_position; }
    double radius() const { return m_radius; }

protected:
    QGradient geometry() const override;

private:
    QPointF m_position;
    double m_radius;
};

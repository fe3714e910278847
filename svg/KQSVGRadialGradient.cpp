#include "svg/KQSVGRadialGradient.h"

#include <QRadialGradient>

KQSVGRadialGradient::KQSVGRadialGradient(
    QString identifier, std::optional<QTransform> gradientTransform, QPointF position, double radius)
    : KQSVGGradient(std::move(identifier), gradientTransform)
    , m_position(position)
    , m_radius(radius)
{ }

QGradient KQSVGRadialGradient::geometry() const
{
    return QRadialGradient(m_position, m_radius);
}

/*
 * Builds the Qt radial gradient from the stored circle and, when one was given, a focal point that
 * is first pulled inside the circle.
 */
#include "svg/KQSVGRadialGradient.h"

#include <QLineF>
#include <QRadialGradient>

KQSVGRadialGradient::KQSVGRadialGradient(QString identifier, std::optional<QTransform> gradientTransform,
    QPointF position, double radius, std::optional<QPointF> focalPoint)
    : KQSVGGradient(std::move(identifier), gradientTransform)
    , m_position(position)
    , m_radius(radius)
    , m_focalPoint(focalPoint)
{ }

QGradient KQSVGRadialGradient::geometry() const
{
    if (!m_focalPoint)
        return QRadialGradient(m_position, m_radius);
    // A focal point outside the circle moves onto its edge.
    QPointF focal = *m_focalPoint;
    const QLineF toFocal(m_position, focal);
    // The point keeps its direction from the center: with radius 10, a focal point 30 units away
    // ends up 9.99 units away, just inside the edge.
    if (toFocal.length() > m_radius * 0.999) {
        QLineF clamped = toFocal;
        clamped.setLength(m_radius * 0.999);
        focal = clamped.p2();
    }
    return QRadialGradient(m_position, m_radius, focal);
}

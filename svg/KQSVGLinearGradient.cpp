/*
 * Hands the stored start and end points to Qt as a QLinearGradient whenever the base class asks
 * for the geometry; everything else stays in KQSVGGradient.
 */
#include "svg/KQSVGLinearGradient.h"

#include <QLinearGradient>

KQSVGLinearGradient::KQSVGLinearGradient(QString identifier, std::optional<QTransform> gradientTransform,
    QPointF startPosition, QPointF endPosition)
    : KQSVGGradient(std::move(identifier), gradientTransform)
    , m_startPosition(startPosition)
    , m_endPosition(endPosition)
{ }

QGradient KQSVGLinearGradient::geometry() const
{
    return QLinearGradient(m_startPosition, m_endPosition);
}

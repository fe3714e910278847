#include "core/KQShadow.h"

#include <cmath>
#include <numbers>

KQShadow::KQShadow(const QColor &color, float blur, float angle, float offset)
    : m_color(color)
    , m_blur(blur)
    , m_angle(angle)
    , m_offset(offset)
{ }

QPointF KQShadow::offsetWithReference(float reference) const
{
    // Single-precision steps as in stored layouts: the same settings must cast
    // the same shadow.
    const float d = m_offset * reference / 100.0f;
    const float a = float(double(m_angle) * std::numbers::pi / 180.0);
    return {double(std::cos(a)) * double(d), -(double(std::sin(a)) * double(d))};
}

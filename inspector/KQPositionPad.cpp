/*
 * Converts between the circle's place in the pad, a ratio, and a frame's place on the canvas.
 * Pointer input goes through press() and drag(), which return the new ratio; follow() goes the
 * other way and returns nothing. The last ratio is kept in m_ratio, apart from the circle, so that
 * setSize() can restore the place.
 */
#include "inspector/KQPositionPad.h"

#include <algorithm>
#include <cmath>

namespace {

// The order of max and min matters when low exceeds high: with low 8 and high 2 the result is 8,
// where std::clamp would be undefined.
double heldTo(double value, double low, double high)
{
    // A pad smaller than the circle holds it at its low edge.
    return std::max(low, std::min(value, high));
}

double ratioAlong(double position, double room)
{
    return room > 0 ? position / room : 0;
}

} // namespace

KQPositionPad::KQPositionPad(const QSizeF &size)
    : m_size(size)
{
    m_circle.setCenterPoint(QPointF(size.width() / 2, size.height() / 2));
}

void KQPositionPad::setSize(const QSizeF &size)
{
    m_size = size;
    follow(m_ratio);
}

QPointF KQPositionPad::clamped(const QPointF &point) const
{
    const double r = m_circle.radius();
    return {heldTo(point.x(), r, m_size.width() - r), heldTo(point.y(), r, m_size.height() - r)};
}

std::optional<QSizeF> KQPositionPad::press(const QPointF &point)
{
    m_circle.setSelected(true);
    // The circle stays put when it is only picked up, so there is no new ratio to announce.
    if (m_circle.getFrame().contains(point))
        return std::nullopt;
    m_circle.setCenterPoint(point);
    m_ratio = ratio();
    return m_ratio;
}

std::optional<QSizeF> KQPositionPad::drag(const QPointF &point)
{
    if (!m_circle.isSelected())
        return std::nullopt;
    m_circle.setCenterPoint(clamped(point));
    m_ratio = ratio();
    return m_ratio;
}

void KQPositionPad::release()
{
    m_circle.setSelected(false);
}

void KQPositionPad::follow(const QSizeF &ratio)
{
    // Kept as given, before the clamping below can alter the place.
    m_ratio = ratio;
    const double r = m_circle.radius();
    // The centre travels only between r and the width less r. In a pad 96 wide with a radius of 8,
    // ratio 0.25 gives 80 * 0.25 + 8 = 28, and ratio() turns 28 back into 20 / 80.
    const double x = (m_size.width() - 2 * r) * ratio.width() + r;
    const double y = (m_size.height() - 2 * r) * ratio.height() + r;
    if (std::isfinite(x) && std::isfinite(y))
        m_circle.setCenterPoint(clamped(QPointF(x, y)));
}

QSizeF KQPositionPad::ratio() const
{
    const double r = m_circle.radius();
    const QPointF centre = m_circle.centerPoint();
    return {ratioAlong(centre.x() - r, m_size.width() - 2 * r),
        ratioAlong(centre.y() - r, m_size.height() - 2 * r)};
}

QSizeF KQPositionPad::ratioOf(const QRectF &frame, const QRectF &canvas)
{
    // Negative room is allowed: a frame 140 wide at -10 on a canvas of 100 gives -10 / -40 = 0.25,
    // and originFor() leads back to -10.
    auto along = [](double offset, double room) { return room != 0 ? offset / room : 0.5; };
    return {along(frame.x() - canvas.x(), canvas.width() - frame.width()),
        along(frame.y() - canvas.y(), canvas.height() - frame.height())};
}

QPointF KQPositionPad::originFor(const QSizeF &ratio, const QSizeF &size, const QRectF &canvas)
{
    return {canvas.x() + ratio.width() * (canvas.width() - size.width()),
        canvas.y() + ratio.height() * (canvas.height() - size.height())};
}

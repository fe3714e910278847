#include "svg/KQSVGGradient.h"

#include <QGradient>

#include <algorithm>

namespace {

struct Stop
{
    double position;
    QColor color;
};

QColor interpolate(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The colour the stops give at t: the first colour before the first stop, the
// last after the last, linear in between; at a shared position the later stop wins.
QColor colorAt(const QList<Stop> &stops, double t)
{
    if (t < stops.front().position)
        return stops.front().color;
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const Stop &a = stops[i];
        const Stop &b = stops[i + 1];
        if (t >= a.position && t < b.position)
            return interpolate(a.color, b.color, (t - a.position) / (b.position - a.position));
    }
    return stops.back().color;
}

} // namespace

KQSVGGradient::KQSVGGradient(QString identifier, std::optional<QTransform> gradientTransform)
    : m_identifier(std::move(identifier))
    , m_gradientTransform(gradientTransform)
{ }

KQSVGGradient::~KQSVGGradient() = default;

QBrush KQSVGGradient::brush(const QRectF &bounds) const
{
    if (m_units == Units::BoundingBox && (!(bounds.width() > 0) || !(bounds.height() > 0)))
        return Qt::NoBrush;
    QList<Stop> stops;
    for (const KQSVGGradientColorStop &s : m_colorStops) {
        if (s.color())
            stops.append({s.position(), *s.color()});
    }
    if (stops.isEmpty())
        return Qt::NoBrush;
    std::stable_sort(
        stops.begin(), stops.end(), [](const Stop &a, const Stop &b) { return a.position < b.position; });

    // Qt only takes stops inside 0 … 1: sample the colour function at both ends
    // and keep the stops in between, which gives the same colours inside the range.
    QGradientStops qtStops;
    qtStops.append({0.0, colorAt(stops, 0.0)});
    for (const Stop &s : stops) {
        if (s.position > 0.0 && s.position < 1.0)
            qtStops.append({s.position, s.color});
    }
    qtStops.append({1.0, colorAt(stops, 1.0)});

    QGradient gradient = geometry();
    gradient.setSpread(m_spread);
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    gradient.setStops(qtStops);
    QBrush result(gradient);
    QTransform transform = m_gradientTransform.value_or(QTransform());
    if (m_units == Units::BoundingBox)
        transform *= QTransform(bounds.width(), 0, 0, bounds.height(), bounds.x(), bounds.y());
    if (!transform.isIdentity())
        result.setTransform(transform);
    return result;
}

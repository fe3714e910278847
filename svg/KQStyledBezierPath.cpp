#include "svg/KQStyledBezierPath.h"

#include "svg/KQFillCost.h"
#include "svg/KQSVGGradient.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {

QString describe(const std::optional<QColor> &color)
{
    return color ? color->name(QColor::HexArgb) : QStringLiteral("none");
}

// Lengths the stroker can take: none negative, not all zero, an even count.
// Anything else strokes solid.
QList<qreal> usableDashes(const QList<double> &lengths)
{
    if (lengths.isEmpty() || std::any_of(lengths.begin(), lengths.end(), [](double l) { return l < 0; })
        || std::all_of(lengths.begin(), lengths.end(), [](double l) { return l == 0; }))
        return {};
    QList<qreal> dashes(lengths.begin(), lengths.end());
    if (dashes.size() % 2 != 0)
        dashes.append(QList<qreal>(dashes));
    return dashes;
}

} // namespace

KQStyledBezierPath::KQStyledBezierPath(QPainterPath path, KQStrokeStyle strokeStyle, Style style)
    : m_path(std::move(path))
    , m_strokeStyle(std::move(strokeStyle))
    , m_style(std::move(style))
{
    m_path.setFillRule(m_style.fillRule);
}

bool KQStyledBezierPath::paintsAnything() const
{
    const bool fills = m_style.fillColor || m_style.gradient;
    const bool strokes = (m_style.strokeColor || m_style.strokeGradient) && m_strokeStyle.lineWidth > 0;
    return (fills || strokes) && m_style.opacity.value_or(1.0) > 0;
}

KQStyledBezierPath::Outcome KQStyledBezierPath::drawStyledPath(
    QPainter *painter, const std::optional<FillBounds> &bounds) const
{
    if (!painter || !painter->isActive())
        return Outcome::Drawn;
    const QSize surface
        = painter->device() ? QSize(painter->device()->width(), painter->device()->height()) : QSize();
    const bool wasAntialiased = painter->testRenderHint(QPainter::Antialiasing);
    bool clipsAntialiased = true;
    painter->save();
    if (bounds && !m_style.clips.isEmpty()) {
        // A clip is rasterised like a fill, so it costs what filling it would.
        if (m_style.clips.size() > maximumClipDepth) {
            painter->restore();
            return Outcome::ClipTooComplex;
        }
        KQFillCost clipCost;
        for (const QPainterPath &clip : m_style.clips) {
            const KQFillCost cost = KQFillCost::of(clip, painter->worldTransform(), surface);
            clipCost.crossings += cost.crossings;
            clipCost.rowWork += cost.rowWork;
        }
        if (clipCost.crossings > bounds->maximumCrossings) {
            painter->restore();
            return Outcome::ClipTooComplex;
        }
        // The painter rasterises a clip antialiased whenever antialiasing
        // is on, and again each time it is turned on: a costly clip keeps it
        // off for the whole path.
        clipsAntialiased = clipCost.rowWork <= bounds->maximumAntialiasedRowWork;
        painter->setRenderHint(QPainter::Antialiasing, wasAntialiased && clipsAntialiased);
    }
    for (const QPainterPath &clip : m_style.clips)
        painter->setClipPath(clip, Qt::IntersectClip);
    if (m_style.transform)
        painter->setTransform(*m_style.transform, true);
    // Multiplied into the painter's own, which a group's may already be;
    // each paint sets its own, so the fill's never reaches the stroke.
    const double opacity = m_style.opacity.value_or(1.0) * painter->opacity();
    const auto setOpacity = [&](double partOpacity) {
        if (painter->opacity() != opacity * partOpacity)
            painter->setOpacity(opacity * partOpacity);
    };
    // Whether outline can be filled within the bounds, antialiased only
    // while that is cheap: past it the plain fill's jagged edges hardly show
    // among so many.
    const auto prepareFill = [&](const QPainterPath &outline) {
        if (!bounds)
            return true;
        const KQFillCost cost = KQFillCost::of(outline, painter->worldTransform(), surface);
        if (cost.crossings > bounds->maximumCrossings)
            return false;
        painter->setRenderHint(QPainter::Antialiasing,
            wasAntialiased && clipsAntialiased && cost.rowWork <= bounds->maximumAntialiasedRowWork);
        return true;
    };

    if ((m_style.fillColor || m_style.gradient) && !prepareFill(m_path)) {
        painter->restore();
        return Outcome::TooManyCrossings;
    }
    setOpacity(m_style.fillOpacity);
    if (m_style.fillColor)
        painter->fillPath(m_path, *m_style.fillColor);
    if (m_style.gradient)
        fillWithGradient(painter);
    if ((m_style.strokeColor || m_style.strokeGradient) && m_strokeStyle.lineWidth > 0) {
        // The outline of the stroke is built here rather than through a QPen:
        // a pen measures dashes in line widths except on thin untransformed
        // lines, where it draws one-pixel cosmetic lines with pixel dashes.
        QPainterPathStroker stroker;
        // The stroker flattens curves (the dasher always) to a quarter unit
        // of the path's own: a small icon drawn large would show the chords.
        // It strokes the path scaled to the device instead, and the outline
        // is scaled back.
        const double scale = std::max(1.0, std::sqrt(std::abs(painter->worldTransform().determinant())));
        const QTransform toDevice = QTransform::fromScale(scale, scale);
        stroker.setWidth(m_strokeStyle.lineWidth * scale);
        stroker.setMiterLimit(m_strokeStyle.miterLimit);
        stroker.setJoinStyle(m_strokeStyle.lineJoin);
        stroker.setCapStyle(m_strokeStyle.lineCap);
        QList<qreal> dashes = usableDashes(m_strokeStyle.dashLengths);
        if (!dashes.isEmpty()) {
            for (qreal &d : dashes)
                d /= m_strokeStyle.lineWidth;
            stroker.setDashPattern(dashes);
            stroker.setDashOffset(m_strokeStyle.dashPhase / m_strokeStyle.lineWidth);
        }
        QPainterPath outline = scale > 1
            ? QTransform::fromScale(1 / scale, 1 / scale).map(stroker.createStroke(toDevice.map(m_path)))
            : stroker.createStroke(m_path);
        outline.setFillRule(Qt::WindingFill);
        if (!prepareFill(outline)) {
            painter->restore();
            return Outcome::TooManyCrossings;
        }
        setOpacity(m_style.strokeOpacity);
        if (m_style.strokeColor)
            painter->fillPath(outline, *m_style.strokeColor);
        else if (const QBrush brush = m_style.strokeGradient->brush(m_path.boundingRect());
                 brush.style() != Qt::NoBrush)
            painter->fillPath(outline, brush);
    }
    painter->restore();
    return Outcome::Drawn;
}

void KQStyledBezierPath::fillWithGradient(QPainter *painter) const
{
    if (!painter || !painter->isActive() || !m_style.gradient)
        return;
    const QBrush brush = m_style.gradient->brush(m_path.boundingRect());
    if (brush.style() == Qt::NoBrush)
        return;
    painter->fillPath(m_path, brush);
}

QString KQStyledBezierPath::description() const
{
    const QRectF bounds = m_path.boundingRect();
    return QStringLiteral("path: %1 elements in (%2, %3, %4, %5); fill: %6; stroke: %7; gradient: %8")
        .arg(m_path.elementCount())
        .arg(bounds.x())
        .arg(bounds.y())
        .arg(bounds.width())
        .arg(bounds.height())
        .arg(describe(m_style.fillColor), describe(m_style.strokeColor),
            m_style.gradient ? m_style.gradient->identifier() : QStringLiteral("none"));
}

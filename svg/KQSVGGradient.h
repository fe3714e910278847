#pragma once

#include "svg/KQSVGGradientColorStop.h"

#include <QBrush>
#include <QGradient>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>

// A gradient defined in an SVG document: its identifier, its colour stops in
// document order, an optional gradient transform, its units and how it spreads
// past its ends. The geometry is the subclasses', in the user space of the
// shape it fills or, in bounding-box units, as fractions of that shape's bounds.
class KQSVGGradient
{
public:
    KQSVGGradient(QString identifier, std::optional<QTransform> gradientTransform);
    virtual ~KQSVGGradient();

    QString identifier() const { return m_identifier; }
    const QList<KQSVGGradientColorStop> &colorStops() const { return m_colorStops; }
    std::optional<QTransform> gradientTransform() const { return m_gradientTransform; }

    void addColorStop(const KQSVGGradientColorStop &stop) { m_colorStops.append(stop); }

    enum class Units { UserSpace, BoundingBox };
    Units units() const { return m_units; }
    void setUnits(Units units) { m_units = units; }
    void setSpread(QGradient::Spread spread) { m_spread = spread; }

    // The brush that paints this gradient in user space: the end colours extend
    // before the start and after the end, the gradient transform is applied.
    // Stops outside 0 … 1 shape the colours inside that range as if the gradient
    // ran on past its ends. A gradient without usable stops gives Qt::NoBrush.
    // In bounding-box units the brush covers bounds, and a shape without
    // width or height gets Qt::NoBrush.
    QBrush brush(const QRectF &bounds = QRectF()) const;

protected:
    // The gradient's geometry (linear or radial) without stops.
    virtual QGradient geometry() const = 0;

private:
    QString m_identifier;
    QList<KQSVGGradientColorStop> m_colorStops;
    std::optional<QTransform> m_gradientTransform;
    Units m_units = Units::UserSpace;
    QGradient::Spread m_spread = QGradient::PadSpread;
};

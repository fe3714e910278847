#pragma once

#include "svg/KQSVGGradientColorStop.h"

#include <QBrush>
#include <QList>
#include <QString>
#include <QTransform>

#include <optional>

class QGradient;

// A gradient defined in an SVG document: its identifier, its colour stops in
// document order and an optional gradient transform. The geometry is the
// subclasses'; all coordinates are in the user space of the shape it fills.
class KQSVGGradient
{
public:
    KQSVGGradient(QString identifier, std::optional<QTransform> gradientTransform);
    virtual ~KQSVGGradient();

    QString identifier() const { return m_identifier; }
    const QList<KQSVGGradientColorStop> &colorStops() const { return m_colorStops; }
    std::optional<QTransform> gradientTransform() const { return m_gradientTransform; }

    void addColorStop(const KQSVGGradientColorStop &stop) { m_colorStops.append(stop); }

    // The brush that paints this gradient in user space: the end colours extend
    // before the start and after the end, the gradient transform is applied.
    // Stops outside 0 … 1 shape the colours inside that range as if the gradient
    // ran on past its ends. A gradient without usable stops gives Qt::NoBrush.
    QBrush brush() const;

protected:
    // The gradient's geometry (linear or radial) without stops.
    virtual QGradient geometry() const = 0;

private:
    QString m_identifier;
    QList<KQSVGGradientColorStop> m_colorStops;
    std::optional<QTransform> m_gradientTransform;
};

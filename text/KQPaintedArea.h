#pragma once

#include <QRectF>

class QPainter;

// What of a painter's device its drawing can still change: the device's
// rectangle within the painter's clip. area is in the painter's current
// coordinates; onDevice is the device's whole rectangle in the coordinates
// the painter's combined transform maps to (a picture's pixels over its
// device pixel ratio, a widget's device-independent units).
struct KQPaintedArea
{
    QRectF area;
    QRectF onDevice;
};

KQPaintedArea KQPaintedAreaOf(const QPainter &painter);

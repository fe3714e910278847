/*
 * Maps the device's whole rectangle back through the painter's transform and narrows it to the
 * clip, bounding what drawing can still change.
 */
#include "text/KQPaintedArea.h"

#include <QPaintDevice>
#include <QPainter>

KQPaintedArea KQPaintedAreaOf(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const double devicePixelRatio = device->devicePixelRatioF();
    // Pictures count their size in pixels, widgets in device-independent units.
    const bool countsPixels = device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap;
    // An image 800 pixels wide at ratio 2 gives a deviceRect 400 wide.
    const QRectF deviceRect(0, 0, device->width() / (countsPixels ? devicePixelRatio : 1.0),
        device->height() / (countsPixels ? devicePixelRatio : 1.0));
    QRectF area = painter.combinedTransform().inverted().mapRect(deviceRect);
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return {.area = area, .onDevice = deviceRect};
}

#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <optional>

// Automatic contrast: a text set to "Automatic" takes, on each photo, the
// dark colour of its pair where the photo under it is light and the light
// colour where it is dark. Both the canvas and the batch run measure the
// photo on the same small sample, so the preview shows what the output gets.

// Long side, in pixels, of the sample a photo is measured on.
inline constexpr int KQContrastSampleSide = 512;

// The sample's size for a photo of photoSize: the long side at
// KQContrastSampleSide, the short one in proportion (at least 1); the photo's
// own size when it is smaller. Empty for an empty size.
QSize KQContrastSampleSize(const QSizeF &photoSize);

// The mean Rec. 709 luma (0 … 1) of the sRGB pixels of sample whose centres
// lie under frame turned by angle (radians) about its centre, then mapped by
// overlayTransform (a group's turn) into overlay space, where canvas is the
// photo's rectangle: sample covers canvas. A frame too small to hold a pixel
// centre measures the pixel under its centre. None for a null sample, an
// empty canvas or a frame wholly off the photo.
std::optional<double> KQMeanLuma(const QImage &sample, const QRectF &canvas, const QRectF &frame,
    double angle, const QTransform &overlayTransform = {});

// Whether a luma calls for the dark colour: at 0.5 and above.
inline bool KQPrefersDarkColor(double luma)
{
    return luma >= 0.5;
}

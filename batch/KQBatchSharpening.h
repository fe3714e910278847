#pragma once

#include <QImage>

// The unsharp mask a batch run gives photos it makes smaller, which
// resampling leaves a little soft.
struct KQSharpening
{
    double amount = 0; // how much of the detail is added again: 0 none, 1 all of it
    // The blur the detail is measured against, as a Gaussian's standard
    // deviation in pixels of an output 2000 pixels on its longer side;
    // other outputs scale it (at least half a pixel).
    double radius = 1;

    bool isOn() const { return amount > 0; }
    // The radius in pixels for an output of size.
    double radiusFor(QSize size) const;
};

// image sharpened in place: each channel plus amount times its difference
// from a Gaussian blur of it (edges repeated outward), clamped; alpha kept,
// and premultiplied colour never above it. Format_RGB888, Format_Grayscale8,
// Format_RGB32 and Format_ARGB32_Premultiplied, and the 16-bit
// Format_RGBX64 and Format_RGBA64_Premultiplied; other formats, an amount of
// 0 and a radius under a tenth of a pixel leave image as it is. False when
// there is not enough memory for the blurred rows.
bool KQSharpenImage(QImage &image, double amount, double radius);

#pragma once

#include <QImage>
#include <QRect>

// A blurred image and where it lies: extent is in the pixel coordinates of the
// image that was blurred, and extent.size() is the blurred image's pixel size.
struct KQBlurredImage
{
    QImage image;
    QRect extent;
};

// Box blur of a whole-number radius over premultiplied ARGB.
//
// Kernel: radius r averages every pixel over a box r pixels wide and r tall
// (weights 1/r, applied horizontally and then vertically). A lit pixel spreads t = (r − 1) / 2 (truncated)
// pixels up and to the left and r − 1 − t pixels down and to the right, so an odd radius is centred and an
// even one lies half a pixel towards the bottom right. Outside the input everything is transparent, so edges
// fade out and the result grows by the kernel's reach: extent = (−t, −t, width + r − 1, height + r − 1). A
// text glow is therefore placed by drawing the result at (−t, −t) at the size
// of its extent.
//
// Returns the input itself with extent = its rectangle when radius ≤ 1 (a box
// of one pixel changes nothing). Otherwise the result is a new
// Format_ARGB32_Premultiplied image with the input's device pixel ratio; the
// sum of every channel is kept within rounding, and no colour channel ends up
// above alpha. Returns a null image and an empty extent when the input is
// null, the radius exceeds 32767 or the result cannot be allocated.
// Cost is linear in the number of pixels whatever the radius, and working
// memory beyond the result is about r + 1 rows; large images are split over up
// to four threads. Safe to call from any thread.
KQBlurredImage KQBoxBlur(const QImage &image, int radius);

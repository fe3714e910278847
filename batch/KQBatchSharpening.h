#pragma once

#include "naming/KQSharpening.h"

#include <QImage>

// image sharpened in place: each channel plus amount times its difference
// from a Gaussian blur of it (edges repeated outward), clamped; alpha kept,
// and premultiplied colour never above it. Format_RGB888, Format_Grayscale8,
// Format_RGB32 and Format_ARGB32_Premultiplied, and the 16-bit
// Format_RGBX64 and Format_RGBA64_Premultiplied; other formats, an amount of
// 0 and a radius under a tenth of a pixel leave image as it is. False when
// there is not enough memory for the blurred rows.
bool KQSharpenImage(QImage &image, double amount, double radius);

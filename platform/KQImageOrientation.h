#pragma once

#include <QImage>
#include <QSize>

// EXIF orientation values 1…8 say how the stored pixels must be turned and
// flipped to stand upright (1: as stored, 6: a quarter turn clockwise, …).

// image turned upright for orientation; image itself for 1 and for values
// outside 1…8.
QImage KQApplyOrientation(const QImage &image, int orientation);

// Size of the upright image whose stored size is stored: width and height
// swap for orientations 5 to 8.
QSize KQOrientedSize(QSize stored, int orientation);

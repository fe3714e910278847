#pragma once

#include <QImage>
#include <QSize>

// Size of a thumbnail of a picture of size whose largest side is at most
// maxPixelSize: the aspect ratio kept (rounded), each side at least 1 pixel.
// size itself when maxPixelSize is 0 or not smaller than its largest side.
QSize KQThumbnailSize(QSize size, int maxPixelSize);

// image reduced to size by area averaging: every output pixel is the mean of
// the source area it covers, so fine patterns turn into their average instead
// of aliasing. Pictures with alpha are averaged premultiplied. The result is
// Format_Grayscale8 for grey pictures, Format_RGB888 for Format_RGB888 ones,
// Format_ARGB32_Premultiplied for pictures with alpha, Format_RGB32 otherwise. Null when image is null, size is
// empty or size is larger than image in either direction.
QImage KQDownscaleArea(const QImage &image, QSize size);

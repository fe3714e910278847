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
// Format_ARGB32_Premultiplied for pictures with alpha, Format_RGB32 otherwise. Null when image is null, size
// is empty or size is larger than image in either direction.
QImage KQDownscaleArea(const QImage &image, QSize size);

// image resampled to size with a Lanczos-3 filter (sharper than area
// averaging, as sharp as libvips's resize), smaller or larger in either
// direction; results are clamped, so edges do not ring beyond the range.
// Pictures with alpha are filtered premultiplied. The result is
// Format_Grayscale8 for grey pictures, Format_ARGB32_Premultiplied for
// pictures with alpha, Format_RGB888 otherwise, also when size is image's
// size; it is image itself only when that already has this format and size,
// and otherwise new pixels, never image converted in place (Qt 6.4 keeps a
// paint engine cached on an image that was painted on, and an in-place
// conversion leaves that engine drawing into the freed pixels). Null when
// image is null, size is empty or the pixels cannot be allocated.
QImage KQResampleImage(const QImage &image, QSize size);

// The same filter at 16 bits a sample, for pictures that keep them:
// Format_Grayscale16 for grey pictures, Format_RGBA64_Premultiplied for
// pictures with alpha, Format_RGBX64 otherwise (8-bit pictures are widened).
QImage KQResampleDeepImage(const QImage &image, QSize size);

#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// CMYK pages of TIFF files, which Qt's TIFF reader turns into RGB by the
// plain ink formula: decoded here through libtiff and converted to sRGB
// through the page's own ICC profile or the standard CMYK profile
// (KQConvertCmykToSRgb).
namespace KQTiffCmykDecoder {

// Whether page of the TIFF file in data holds 8-bit CMYK samples this
// decoder reads (contiguous, 4 samples a pixel, any compression libtiff
// knows). False for other pages and for data that is not TIFF.
bool isCmykPage(const QByteArray &data, int page);

// Page page of data as sRGB Format_RGB32 pixels, as stored (the orientation
// tag not applied). Null, with the reason in *error, when the page cannot be
// read or is larger than pixelLimit pixels.
QImage decode(const QByteArray &data, int page, qint64 pixelLimit, QString *error);

} // namespace KQTiffCmykDecoder

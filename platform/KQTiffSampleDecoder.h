#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// TIFF pages that Qt's TIFF reader refuses or misreads: colour samples in
// separate planes, 32-bit integer samples and floating-point samples of 16,
// 32 or 64 bits. Read here through libtiff, strips or tiles, any compression
// libtiff knows: grey and RGB, with or without alpha, become 8 bits a
// channel (floating-point values taken as 0…1 and clamped). Other layouts
// (CMYK, YCbCr, palettes, …) in separate planes go through libtiff's own RGBA
// reader; what even that cannot read fails with a reason naming the layout.
namespace KQTiffSampleDecoder {

// Whether page of the TIFF file in data has one of the layouts above.
bool isForPage(const QByteArray &data, int page);

// Page page of data as stored (the orientation tag not applied): Format_RGBX8888,
// or Format_RGBA8888 (_Premultiplied for associated alpha) with alpha. Null,
// with the reason in *error, when the page cannot be read or is larger than
// pixelLimit pixels.
QImage decode(const QByteArray &data, int page, qint64 pixelLimit, QString *error);

} // namespace KQTiffSampleDecoder

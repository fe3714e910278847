#pragma once

#include <QByteArray>
#include <QSize>

// webp (a whole WebP file as an encoder wrote it, simple or extended) in the
// extended form with icc, exif (TIFF-structured) and xmp as its ICCP, EXIF and
// XMP chunks, each left out when empty (an empty icc keeps the encoder's
// profile), in the order the format asks for, and the flags of its VP8X
// header saying so. Chunks of those kinds that were there already give way. webp itself when it is not a WebP
// file whose chunks can be walked.
QByteArray KQWebpWithMetadata(const QByteArray &webp, QSize canvasSize, const QByteArray &icc,
    const QByteArray &exif, const QByteArray &xmp);

#pragma once

#include "platform/KQImageWriter.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// TIFF encoding through libtiff, for what Qt's TIFF writer does not do:
// compression other than none and 16 bits a sample. One strip-organised page,
// contiguous samples: 8 or 16 bits (Format_RGBX64, RGBA64 and Grayscale16
// pictures keep 16), RGB with unassociated alpha when the picture has alpha,
// grey for grey pictures; LZW and deflate with the horizontal predictor, JPEG
// (8 bits only) at quality 1 … 100. Empty, with a reason in *error, on failure.
namespace KQTiffWriter {

inline bool isDeep(const QImage &image)
{
    return image.depth() == 64 || image.format() == QImage::Format_Grayscale16;
}

QByteArray encode(const QImage &image, KQTiffCompression compression, int jpegQuality, QString *error);

} // namespace KQTiffWriter

#pragma once

#include "platform/KQImageMetadata.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

// Type identifiers of the output formats.
namespace KQImageType {
inline constexpr char JPEG[] = "public.jpeg";
inline constexpr char PNG[] = "public.png";
inline constexpr char BMP[] = "com.microsoft.bmp";
inline constexpr char TIFF[] = "public.tiff";
inline constexpr char WebP[] = "org.webmproject.webp";
inline constexpr char AVIF[] = "public.avif";
} // namespace KQImageType

enum class KQTiffCompression { None, Lzw, Deflate, Jpeg };

struct KQImageWriteOptions
{
    // The one default quality of both programs, in percent (KQOutputDefaults).
    static constexpr int defaultQualityPercent = 85;
    double quality = defaultQualityPercent / 100.0; // JPEG, WebP and AVIF, 0 … 1
    QVariantMap properties = {}; // source properties, whose metadata the outputs carry (see KQWriteImage)
    KQMetadataStrip strip = KQMetadataStrip::None;
    KQMetadataFields fields = {};
    // PNG: the source's EXIF and XMP go in too, as eXIf and iTXt chunks.
    bool keepsPngMetadata = false;
    KQTiffCompression tiffCompression = KQTiffCompression::None;
    int avifSpeed = 6; // 0 (slowest, smallest) … 10 (fastest)
};

// Writes one image to path in the format of typeIdentifier. JPEG and TIFF
// outputs carry the EXIF, IPTC, XMP and ICC data of options.properties, with
// the orientation reset to 1 because the pixels are already upright; WebP and
// AVIF outputs the same but IPTC; PNG outputs its ICC profile only, and the
// EXIF and XMP with keepsPngMetadata. options.strip and options.fields edit
// that metadata first (KQImageMetadata::edited), and fields go into a PNG
// either way. A profile goes in only when its colour model
// fits the pixels (RGB, or grey for grey pixels). A TIFF is written by
// KQTiffWriter when compressed or of 16 bits a sample. The file
// is replaced only once the new one is complete. Returns false, with a reason
// in *error when given, on failure.
bool KQWriteImage(const QImage &image, const QString &path, const char *typeIdentifier,
    const KQImageWriteOptions &options = {}, QString *error = nullptr);

// The largest width or height an output of typeIdentifier may have: the
// encoder's own limit (JPEG 65,500, WebP 16,383, AVIF 65,536; the others as
// many as a picture holds).
int KQLargestOutputSide(const char *typeIdentifier);
// Whether an output of size fits its encoder, checked before anything is
// decoded; false with the reason in *error otherwise.
bool KQIsWritableOutputSize(QSize size, const char *typeIdentifier, QString *error = nullptr);

// The encoded bytes of image in the format of typeIdentifier, empty on failure.
QByteArray KQEncodeImage(const QImage &image, const char *typeIdentifier,
    const KQImageWriteOptions &options = {}, QString *error = nullptr);

/*
 * Decodes the first image of a photo file as a thumbnail, then moves its colours into sRGB when
 * the profile in its properties calls for it.
 */
#include "core/KQScreenImage.h"

#include "platform/KQColorManagement.h"
#include "platform/KQImageMetadata.h"

QImage KQScreenImageOfFile(
    const QString &path, const QVariantMap &properties, const KQThumbnailOptions &options, QString *error)
{
    // A file gone since import is refused by open.
    const std::unique_ptr<KQImageSource> source = KQImageSource::open(path, error);
    if (!source)
        return {};
    QImage image = source->thumbnail(0, options);
    if (image.isNull()) {
        // A failed thumbnail leaves its reason in the source, which ends with this function, so
        // the text is copied out here.
        if (error)
            *error = source->errorString();
        return image;
    }
    const QByteArray icc = KQImageMetadata::iccProfileOf(properties);
    if (!KQIsSRgbLike(icc)) {
        // The conversion works in place on 8-bit RGB pixels. Other formats are changed first: a
        // grey image becomes RGB32, one with alpha ARGB32.
        if (image.format() != QImage::Format_RGB888 && image.format() != QImage::Format_RGB32
            && image.format() != QImage::Format_ARGB32
            && image.format() != QImage::Format_ARGB32_Premultiplied)
            image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        KQConvertColors(image, icc, KQColorDirection::ToSRgb, nullptr);
    }
    return image;
}

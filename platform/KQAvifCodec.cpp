/*
 * Encodes a picture to AVIF bytes in memory through libavif, while a request to read only yields
 * an error. Writing is one straight path: pixels to 8-bit RGB or RGBA, an avifImage carrying the
 * colour description and metadata, conversion to YUV, then the encoder. Range and colour
 * description have to be set before the YUV conversion, because libavif takes its matrix from
 * them. An empty byte array means failure, with the reason passed to error.
 */
#include "platform/KQAvifCodec.h"

#include "platform/KQFailure.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageProperties.h"
#include "platform/KQImageSource.h"

#include <algorithm>
#include <avif/avif.h>
#include <cmath>
#include <memory>

namespace {

struct ImageDeleter
{
    void operator()(avifImage *image) const { avifImageDestroy(image); }
};
struct EncoderDeleter
{
    void operator()(avifEncoder *encoder) const { avifEncoderDestroy(encoder); }
};

const uint8_t *bytes(const QByteArray &data)
{
    return reinterpret_cast<const uint8_t *>(data.constData());
}

QString failure(avifResult result)
{
    return QStringLiteral("the AVIF encoder failed (%1)")
        .arg(QString::fromLatin1(avifResultToString(result)));
}

} // namespace

std::unique_ptr<KQImageSource> KQAvifCodec::read(const QString &, QString *error) const
{
    return KQFail(error, QStringLiteral("AVIF files are read by the HEIF engine"), nullptr);
}

bool KQAvifCodec::canWrite(const char *typeIdentifier) const
{
    return qstrcmp(typeIdentifier, KQImageType::AVIF) == 0;
}

QByteArray KQAvifCodec::write(
    const QImage &image, const char *, const KQImageWriteOptions &options, QString *error) const
{
    if (image.isNull())
        return KQFail(error, QStringLiteral("there is no picture to write"), QByteArray());
    const bool hasAlpha = image.hasAlphaChannel();
    // Both formats store bytes as R, G, B(, A) on any machine and are not premultiplied, which is
    // what the libavif RGB description below expects.
    const QImage pixels = image.convertToFormat(hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (pixels.isNull())
        return KQFail(error, QStringLiteral("not enough memory to convert the picture"), QByteArray());

    std::unique_ptr<avifImage, ImageDeleter> avif(
        avifImageCreate(uint32_t(pixels.width()), uint32_t(pixels.height()), 8, AVIF_PIXEL_FORMAT_YUV420));
    if (!avif)
        return KQFail(error, QStringLiteral("not enough memory for the AVIF picture"), QByteArray());
    avif->yuvRange = AVIF_RANGE_FULL;

    const KQImageMetadata metadata
        = KQImageMetadata::unpack(options.properties.value(KQImageProperties::SourceMetadata).toByteArray())
              .edited(options.strip, options.fields);
    const QByteArray icc = metadata.iccProfile();
    // An ICC header is 128 bytes long and names its colour space at bytes 16 to 19. The pixels are
    // RGB by now, so a grey or CMYK profile would misdescribe them and is not attached.
    if (icc.size() >= 128 && icc.mid(16, 4) == "RGB ") {
        avifImageSetProfileICC(avif.get(), bytes(icc), size_t(icc.size()));
    } else {
        // Pixels without a profile are sRGB; say so in the colour description.
        avif->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
        avif->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
        avif->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;
    }
    if (const QByteArray exif = metadata.uprightExif(image.size()); !exif.isEmpty())
        avifImageSetMetadataExif(avif.get(), bytes(exif), size_t(exif.size()));
    if (const QByteArray xmp = metadata.uprightXmp(image.size()); !xmp.isEmpty())
        avifImageSetMetadataXMP(avif.get(), bytes(xmp), size_t(xmp.size()));

    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, avif.get());
    rgb.format = hasAlpha ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
    rgb.depth = 8;
    // rgb only borrows the pixels, so they must outlive the conversion. The cast is needed because
    // the field is not const; the conversion only reads through it.
    rgb.pixels = const_cast<uint8_t *>(pixels.constBits());
    // QImage pads rows to four bytes: five RGB888 pixels take 16 bytes, not 15.
    rgb.rowBytes = uint32_t(pixels.bytesPerLine());
    if (const avifResult converted = avifImageRGBToYUV(avif.get(), &rgb); converted != AVIF_RESULT_OK)
        return KQFail(error, failure(converted), QByteArray());

    std::unique_ptr<avifEncoder, EncoderDeleter> encoder(avifEncoderCreate());
    if (!encoder)
        return KQFail(error, QStringLiteral("not enough memory for the AVIF encoder"), QByteArray());
    // The run works on several photos at once: one thread each.
    encoder->maxThreads = 1;
    encoder->speed = std::clamp(options.avifSpeed, AVIF_SPEED_SLOWEST, AVIF_SPEED_FASTEST);
    // Quality runs against the quantizer, which goes from 0 (best) to 63: quality 1 gives 0, and
    // 0.8 gives 0.2 × 63 = 12.6, rounded to 13.
    const int quantizer
        = int(std::lround((1.0 - std::clamp(options.quality, 0.0, 1.0)) * AVIF_QUANTIZER_WORST_QUALITY));
    encoder->minQuantizer = encoder->maxQuantizer = quantizer;
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = quantizer;

    avifRWData output = AVIF_DATA_EMPTY;
    const avifResult written = avifEncoderWrite(encoder.get(), avif.get(), &output);
    if (written != AVIF_RESULT_OK) {
        avifRWDataFree(&output);
        return KQFail(error, failure(written), QByteArray());
    }
    // Copied because libavif owns the output buffer, which is freed just below.
    QByteArray encoded(reinterpret_cast<const char *>(output.data), qsizetype(output.size));
    avifRWDataFree(&output);
    return encoded;
}

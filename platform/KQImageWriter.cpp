#include "platform/KQImageWriter.h"

#include "platform/KQFailure.h"
#include "platform/KQImageCodec.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageProperties.h"
#include "platform/KQPngChunks.h"
#include "platform/KQStageTimings.h"
#include "platform/KQWebpChunks.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// The types whose metadata exiv2 writes into what the encoder made; WebP
// gets its chunks here (exiv2 0.27 names a WebP's ICCP chunk VP8X), AVIF
// its items in the encoder.
bool carriesMetadata(const char *typeIdentifier)
{
    return qstrcmp(typeIdentifier, KQImageType::JPEG) == 0 || qstrcmp(typeIdentifier, KQImageType::TIFF) == 0;
}

// The chunk of type and data as it stands in a PNG file: length, type, data, CRC.
QByteArray pngChunk(const QByteArray &typeAndData)
{
    char bytes[4];
    QByteArray chunk;
    qToBigEndian(quint32(typeAndData.size() - 4), bytes);
    chunk.append(bytes, 4);
    chunk += typeAndData;
    qToBigEndian(KQPngCrc(typeAndData), bytes);
    chunk.append(bytes, 4);
    return chunk;
}

// png (a whole PNG file) with icc, when given, as its iCCP chunk right after
// the header, in place of any colour-space chunk the encoder wrote (a PNG may
// have one), and then the chunks of extra. png itself when it is not a PNG
// Qt's encoder would write.
QByteArray pngWithChunks(const QByteArray &png, const QByteArray &icc, const QByteArray &extra)
{
    constexpr qsizetype SignatureSize = 8;
    QByteArray out = png.left(SignatureSize);
    qsizetype pos = SignatureSize;
    bool isHeaderDone = false;
    while (pos + 12 <= png.size()) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + pos);
        if (length > png.size() - pos - 12)
            return png;
        const QByteArray type = png.mid(pos + 4, 4);
        const qsizetype end = pos + 12 + length;
        const bool isColourSpace = type == "iCCP" || type == "sRGB" || type == "gAMA" || type == "cHRM";
        if (!(isColourSpace && !icc.isEmpty()))
            out += png.mid(pos, end - pos);
        if (type == "IHDR" && !isHeaderDone) {
            isHeaderDone = true;
            // Profile name, NUL, compression method 0 (zlib), the profile.
            if (!icc.isEmpty())
                out += pngChunk(QByteArray("iCCP") + QByteArray("ICC Profile", 12) + '\0'
                    + qCompress(icc).mid(4)); // qCompress puts a 4-byte length before the zlib stream
            out += extra;
        }
        pos = end;
    }
    return isHeaderDone ? out : png;
}

// The EXIF and XMP of metadata as PNG chunks: eXIf, and iTXt under the
// keyword XMP readers look for, uncompressed.
QByteArray pngMetadataChunks(const KQImageMetadata &metadata, QSize pixelSize)
{
    QByteArray chunks;
    if (const QByteArray exif = metadata.uprightExif(pixelSize); !exif.isEmpty())
        chunks += pngChunk(QByteArray("eXIf") + exif);
    if (const QByteArray xmp = metadata.uprightXmp(pixelSize); !xmp.isEmpty())
        chunks
            += pngChunk(QByteArray("iTXt") + QByteArray("XML:com.adobe.xmp", 18) + QByteArray(4, '\0') + xmp);
    return chunks;
}

// The colour model an ICC profile is made for, from its header.
QByteArray iccColourModel(const QByteArray &icc)
{
    return icc.size() >= 128 ? icc.mid(16, 4) : QByteArray();
}

} // namespace

int KQLargestOutputSide(const char *typeIdentifier)
{
    if (qstrcmp(typeIdentifier, KQImageType::JPEG) == 0)
        return 65500; // libjpeg's JPEG_MAX_DIMENSION
    if (qstrcmp(typeIdentifier, KQImageType::WebP) == 0)
        return 16383;
    if (qstrcmp(typeIdentifier, KQImageType::AVIF) == 0)
        return 65536;
    return std::numeric_limits<int>::max();
}

bool KQIsWritableOutputSize(QSize size, const char *typeIdentifier, QString *error)
{
    const int largest = KQLargestOutputSide(typeIdentifier);
    if (std::max(size.width(), size.height()) <= largest)
        return true;
    const char *name = qstrcmp(typeIdentifier, KQImageType::JPEG) == 0 ? "JPEG"
        : qstrcmp(typeIdentifier, KQImageType::WebP) == 0              ? "WebP"
                                                                       : "AVIF";
    return KQFail(error,
        QStringLiteral("a %1 picture has at most %2 pixels a side, this one %3 × %4")
            .arg(QLatin1String(name))
            .arg(largest)
            .arg(size.width())
            .arg(size.height()),
        false);
}

QByteArray KQEncodeImage(
    const QImage &image, const char *typeIdentifier, const KQImageWriteOptions &options, QString *error)
{
    const KQImageCodec *encoder = nullptr;
    for (const KQImageCodec *codec : KQImageCodec::all()) {
        if (typeIdentifier && codec->canWrite(typeIdentifier)) {
            encoder = codec;
            break;
        }
    }
    if (!encoder) {
        KQFail(error,
            QStringLiteral("“%1” is not a type that can be written")
                .arg(QString::fromLatin1(typeIdentifier)));
        return {};
    }
    QByteArray encoded;
    {
        const KQStageTimer timer(KQStage::Encode);
        encoded = encoder->write(image, typeIdentifier, options, error);
    }
    const bool isPng = qstrcmp(typeIdentifier, KQImageType::PNG) == 0;
    const bool isWebp = qstrcmp(typeIdentifier, KQImageType::WebP) == 0;
    if (encoded.isEmpty() || (!carriesMetadata(typeIdentifier) && !isPng && !isWebp))
        return encoded;

    const KQStageTimer timer(KQStage::Metadata);
    const KQImageMetadata metadata
        = KQImageMetadata::unpack(options.properties.value(KQImageProperties::SourceMetadata).toByteArray())
              .edited(options.strip, options.fields);
    const bool isGrey
        = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    if (isWebp) {
        const QByteArray icc = metadata.iccProfile();
        const QByteArray exif = metadata.uprightExif(image.size());
        const QByteArray xmp = metadata.uprightXmp(image.size());
        if (exif.isEmpty() && xmp.isEmpty() && iccColourModel(icc) != "RGB ")
            return encoded;
        return KQWebpWithMetadata(
            encoded, image.size(), iccColourModel(icc) == "RGB " ? icc : QByteArray(), exif, xmp);
    }
    if (isPng) {
        // A PNG carries the colour profile, and the source's metadata only
        // when asked; fields asked for go in either way.
        const QByteArray icc = metadata.iccProfile();
        const QByteArray fitting = iccColourModel(icc) == (isGrey ? "GRAY" : "RGB ") ? icc : QByteArray();
        const QByteArray extra = options.keepsPngMetadata
            ? pngMetadataChunks(metadata, image.size())
            : pngMetadataChunks(
                KQImageMetadata().edited(KQMetadataStrip::None, options.fields), image.size());
        return fitting.isEmpty() && extra.isEmpty() ? encoded : pngWithChunks(encoded, fitting, extra);
    }
    return metadata.embedInto(
        encoded, image.size(), isGrey ? KQImageMetadata::Pixels::Grey : KQImageMetadata::Pixels::RGB, error);
}

bool KQWriteImage(const QImage &image, const QString &path, const char *typeIdentifier,
    const KQImageWriteOptions &options, QString *error)
{
    QString reason;
    const QByteArray encoded = KQEncodeImage(image, typeIdentifier, options, &reason);
    if (encoded.isEmpty())
        return KQFail(error, reason, false);

    // Written beside the target and renamed over it once complete: a failure
    // leaves no half file and whatever was there before untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return KQFail(
            error, QStringLiteral("“%1” cannot be written: %2").arg(path, file.errorString()), false);
    if (file.write(encoded) != encoded.size()) {
        const QString writeError = file.errorString();
        file.cancelWriting();
        return KQFail(error, QStringLiteral("“%1” cannot be written: %2").arg(path, writeError), false);
    }
    if (!file.commit())
        return KQFail(
            error, QStringLiteral("“%1” cannot be completed: %2").arg(path, file.errorString()), false);
    return true;
}

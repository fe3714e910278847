#include "platform/KQQtImageCodec.h"

#include "platform/KQFailure.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageOrientation.h"
#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "platform/KQMappedFile.h"
#include "platform/KQPngChunks.h"
#include "platform/KQTiffCmykDecoder.h"
#include "platform/KQTiffDiagnostics.h"
#include "platform/KQTiffSampleDecoder.h"
#include "platform/KQTiffWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace {

// Types that have engines of their own, or a reader of their own elsewhere.
bool isHandledElsewhere(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg" || format == "svg" || format == "svgz" || format == "pdf";
}

class QtSource final : public KQImageSource
{
public:
    QtSource(std::shared_ptr<const KQMappedFile> file, int count, bool canJump, bool isTiff)
        : m_file(std::move(file))
        , m_data(m_file->bytes())
        , m_count(count)
        , m_canJump(canJump)
        , m_isTiff(isTiff)
        , m_metadata(KQImageMetadata::fromFileData(m_data))
    { }

    int imageCount() const override { return m_count; }

    QSize imageSize(int index) override
    {
        // libpng prints its complaint about a header chunk that fails its
        // checksum on the standard error, once for each look: refused first, quietly.
        if (const QString damage = KQPngChunkDamage(m_data, KQPngCheck::StructureAndHeaderChecksums);
            !damage.isEmpty()) {
            m_error = damage;
            return {};
        }
        QImageReader *reader = readerAt(index);
        if (!reader)
            return {};
        const QSize stored = storedSize(*reader);
        if (!stored.isValid()) {
            m_error = QStringLiteral("the size of image %1 cannot be read without decoding it").arg(index);
            return {};
        }
        const bool isTurned = reader->transformation() & QImageIOHandler::TransformationRotate90;
        return isTurned ? stored.transposed() : stored;
    }

    QImage decodeImage(int index) override { return decode(index, 0); }

    QImage thumbnail(int index, const KQThumbnailOptions &options) override
    {
        return decode(index, options.reduction == KQReduction::ToSize ? options.maxPixelSize : 0);
    }

    QVariantMap properties(int index) override
    {
        QSize upright = imageSize(index);
        if (!upright.isValid()) {
            // A few types only tell their size by decoding.
            const QImage image = decodeImage(index);
            if (image.isNull())
                return {};
            upright = image.size();
        }
        return m_metadata.properties(upright);
    }

    QString errorString() const override { return m_error; }

private:
    // Qt hands on a top-down BMP's negative height as it stands in the header.
    static QSize storedSize(QImageReader &reader)
    {
        const QSize size = reader.size();
        return reader.format() == "bmp" && size.height() < 0 ? QSize(size.width(), -size.height()) : size;
    }

    void openReader()
    {
        m_buffer = std::make_unique<QBuffer>(&m_data);
        m_buffer->open(QIODevice::ReadOnly);
        m_reader = std::make_unique<QImageReader>(m_buffer.get());
        m_reader->setAutoTransform(true);
        m_next = 0;
    }

    // A reader about to read image index. Types with random access (TIFF
    // pages) jump there; frame-by-frame types (GIF) read forward, keeping
    // their place between calls, and start again to go back.
    QImageReader *readerAt(int index)
    {
        if (!isImageIndex(index, &m_error))
            return nullptr;
        if (m_canJump || !m_reader || index < m_next)
            openReader();
        if (m_canJump) {
            if (index > 0 && !m_reader->jumpToImage(index)) {
                m_error = m_reader->errorString();
                m_reader.reset();
                return nullptr;
            }
            return m_reader.get();
        }
        while (m_next < index) {
            if (m_reader->read().isNull()) {
                m_error = QStringLiteral("image %1 cannot be reached: %2")
                              .arg(index)
                              .arg(m_reader->errorString());
                m_reader.reset();
                return nullptr;
            }
            ++m_next;
        }
        return m_reader.get();
    }

    QImage decode(int index, int maxPixelSize)
    {
        // libpng prints its complaint about a cut file or a critical chunk
        // that fails its checksum on the standard error before Qt gives up;
        // the chunks tell first, and quietly.
        if (const QString damage = KQPngChunkDamage(m_data, KQPngCheck::StructureAndCriticalChecksums);
            !damage.isEmpty()) {
            m_error = damage;
            m_reader.reset();
            return {};
        }
        QImageReader *reader = readerAt(index);
        if (!reader)
            return {};
        // Types that cannot tell their size beforehand are held by Qt's own
        // allocation limit, which allowPixels keeps in step with ours.
        const QSize stored = storedSize(*reader);
        if (stored.isValid() && !isWithinPixelLimit(stored, &m_error))
            return {};
        // Qt's TIFF reader turns CMYK into RGB by the plain ink formula;
        // those pages go through their colour profile instead.
        const bool isCmyk = m_isTiff && KQTiffCmykDecoder::isCmykPage(m_data, index);
        // Separate planes and floating-point samples Qt refuses or misreads.
        const bool isBySample = m_isTiff && !isCmyk && KQTiffSampleDecoder::isForPage(m_data, index);
        QImage image;
        m_error.clear();
        KQTiffDiagnostics::takeLastError(); // what is left from an earlier file
        try {
            image = isCmyk   ? KQTiffCmykDecoder::decode(m_data, index, pixelLimit(), &m_error)
                : isBySample ? KQTiffSampleDecoder::decode(m_data, index, pixelLimit(), &m_error)
                             : reader->read();
        } catch (const std::bad_alloc &) {
            image = QImage();
        }
        ++m_next;
        const bool isThroughLibtiff = isCmyk || isBySample;
        if (image.isNull()) {
            if (!isThroughLibtiff || m_error.isEmpty())
                m_error = damageReason(*reader);
            m_reader.reset();
            return {};
        }
        if (isThroughLibtiff)
            image = KQApplyOrientation(image, m_metadata.orientation());
        if (!stored.isValid() && !isWithinPixelLimit(image.size(), &m_error))
            return {};
        if (maxPixelSize > 0)
            image = KQDownscaleArea(image, KQThumbnailSize(image.size(), maxPixelSize));
        return image;
    }

    // Qt's readers say only "Unable to read image data": the chunks of a PNG
    // tell more.
    QString damageReason(const QImageReader &reader) const
    {
        if (const QString reason = KQPngChunkDamage(m_data); !reason.isEmpty())
            return reason;
        const QString tiffError = KQTiffDiagnostics::takeLastError();
        // A reader that failed may have forgotten its format: the bytes tell it again.
        QByteArray format = reader.format();
        if (format.isEmpty()) {
            QBuffer buffer(const_cast<QByteArray *>(&m_data));
            buffer.open(QIODevice::ReadOnly);
            format = QImageReader::imageFormat(&buffer);
        }
        if (format.isEmpty())
            format = m_isTiff ? "tiff" : "picture";
        return QStringLiteral("the %1 data is damaged or incomplete (%2)")
            .arg(format == "picture" ? QStringLiteral("picture") : QString::fromLatin1(format).toUpper(),
                format == "tiff" && !tiffError.isEmpty() ? tiffError : reader.errorString());
    }

    std::shared_ptr<const KQMappedFile> m_file;
    QByteArray m_data; // m_file's bytes, read in place
    int m_count;
    bool m_canJump;
    bool m_isTiff;
    KQImageMetadata m_metadata;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QImageReader> m_reader;
    int m_next = 0; // the image the reader reads next
    QString m_error;
};

} // namespace

bool KQQtImageCodec::canRead(const QByteArray &header) const
{
    QByteArray copy = header;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && !isHandledElsewhere(reader.format());
}

std::unique_ptr<KQImageSource> KQQtImageCodec::read(const QString &path, QString *error) const
{
    KQTiffDiagnostics::install();
    QString reason;
    std::shared_ptr<const KQMappedFile> file = readFile(path, &reason);
    if (!file)
        return KQFail(error, reason, nullptr);
    QByteArray data = file->bytes();

    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || isHandledElsewhere(reader.format()))
        return KQFail(error,
            QStringLiteral("not a picture file that can be read (%1)").arg(reader.errorString()), nullptr);
    const int count = std::max(1, reader.imageCount());
    const bool canJump = count > 1 && reader.jumpToImage(1);
    const bool isTiff = reader.format() == "tiff";
    return std::make_unique<QtSource>(std::move(file), count, canJump, isTiff);
}

QStringList KQQtImageCodec::readableSuffixes() const
{
    QStringList suffixes;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        if (!isHandledElsewhere(format))
            suffixes << QString::fromLatin1(format).toLower();
    }
    return suffixes;
}

bool KQQtImageCodec::canWrite(const char *typeIdentifier) const
{
    return qstrcmp(typeIdentifier, KQImageType::PNG) == 0 || qstrcmp(typeIdentifier, KQImageType::BMP) == 0
        || qstrcmp(typeIdentifier, KQImageType::TIFF) == 0 || qstrcmp(typeIdentifier, KQImageType::WebP) == 0;
}

QByteArray KQQtImageCodec::write(
    const QImage &image, const char *typeIdentifier, const KQImageWriteOptions &options, QString *error) const
{
    const char *format = qstrcmp(typeIdentifier, KQImageType::PNG) == 0 ? "png"
        : qstrcmp(typeIdentifier, KQImageType::BMP) == 0                ? "bmp"
        : qstrcmp(typeIdentifier, KQImageType::WebP) == 0               ? "webp"
                                                                        : "tiff";
    if (image.isNull()) {
        KQFail(error, QStringLiteral("there is no picture to write"));
        return {};
    }
    // The format's own limit; Qt's writer would only say "Unknown error".
    constexpr int WebpLargestSide = 16383;
    if (qstrcmp(format, "webp") == 0 && std::max(image.width(), image.height()) > WebpLargestSide)
        return KQFail(error,
            QStringLiteral("a WebP picture has at most %1 pixels a side, this one %2 × %3")
                .arg(WebpLargestSide)
                .arg(image.width())
                .arg(image.height()),
            QByteArray());
    // Qt's TIFF writer neither compresses nor keeps 16 bits a sample.
    if (qstrcmp(format, "tiff") == 0
        && (options.tiffCompression != KQTiffCompression::None || KQTiffWriter::isDeep(image)))
        return KQTiffWriter::encode(
            image, options.tiffCompression, int(std::lround(options.quality * 100)), error);
    KQTiffDiagnostics::install();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "webp") == 0)
        writer.setQuality(std::clamp(int(std::lround(options.quality * 100)), 0, 100));
    bool isWritten = false;
    try {
        isWritten = writer.write(image);
    } catch (const std::bad_alloc &) {
        isWritten = false;
    }
    if (!isWritten || encoded.isEmpty()) {
        KQFail(error,
            QStringLiteral("the %1 encoder failed (%2)")
                .arg(QString::fromLatin1(format).toUpper(), writer.errorString()));
        return {};
    }
    return encoded;
}

void KQQtImageCodec::allowPixels(qint64 pixels)
{
    const qint64 megabytes = (std::max<qint64>(pixels, 1) * 8 + (1 << 20) - 1) >> 20;
    QImageReader::setAllocationLimit(int(std::min<qint64>(megabytes, INT_MAX)));
}

#include "platform/KQQtImageCodec.h"

#include "platform/KQColorManagement.h"
#include "platform/KQFailure.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageOrientation.h"
#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "platform/KQMappedFile.h"
#include "platform/KQPngChunks.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/KQTiffCmykDecoder.h"
#include "platform/KQTiffDiagnostics.h"
#include "platform/KQTiffPages.h"
#include "platform/KQTiffSampleDecoder.h"
#include "platform/KQTiffWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <optional>

namespace {

// Pages of a TIFF taken at most: the setting "MaxFramesPerFile". The pages
// past it are not walked at all.
// TIFF files up to this size are read a page at a time from a copy of the
// page alone; a copy costs less than a walk over their pages.
constexpr qsizetype maximumPageViewBytes = 16 * 1024 * 1024;

int maximumTiffPages()
{
    const qint64 stored = KQSettings::shared().contains(KQSettingKeys::MaxFramesPerFile.key)
        ? KQSettings::shared().intValue(KQSettingKeys::MaxFramesPerFile)
        : 0;
    const qint64 cap = stored > 0 ? stored : KQSettingKeys::MaxFramesPerFile.startValue.toLongLong();
    return int(std::min<qint64>(cap, std::numeric_limits<int>::max()));
}

// Types that have engines of their own, or a reader of their own elsewhere.
bool isHandledElsewhere(const QByteArray &format)
{
    // The comparison is exact and in lower case, and Qt lists "jpg" and "jpeg" as separate
    // formats, so each spelling needs its own entry.
    return format == "jpeg" || format == "jpg" || format == "svg" || format == "svgz" || format == "pdf";
}

class QtSource final : public KQImageSource
{
public:
    QtSource(std::shared_ptr<const KQMappedFile> file, QByteArray data, int count, bool isUncounted,
        bool canJump, bool isTiff, KQTiffPages::Count pages = {})
        : m_file(std::move(file))
        , m_data(std::move(data))
        , m_pages(std::move(pages))
        , m_count(count)
        , m_isUncounted(isUncounted)
        , m_canJump(canJump)
        , m_isTiff(isTiff)
        , m_metadata(KQImageMetadata::fromFileData(m_data))
    {
        if (std::optional<KQPngColourKey> key = KQPngSixteenBitColourKey(m_data)) {
            m_data = std::move(key->withoutKey);
            m_colourKey = QRgba64::fromRgba64(key->red, key->green, key->blue, 0xffff);
        }
        // Spaces no output keeps: pixels in them are handed out in sRGB. A
        // PNG gamma of 1/2.2 with no chromaticities is taken as sRGB itself.
        const QByteArray icc = m_metadata.iccProfile();
        if (KQIsGreyProfile(icc)) {
            m_decodingProfile = icc;
        } else if (const std::optional<KQPngGamma> gamma = KQPngGammaChunks(m_data); icc.isEmpty() && gamma
                   && (gamma->chromaticities || std::fabs(gamma->gamma - 0.45455) > 0.0001)) {
            m_decodingProfile = KQProfileOfPngGamma(gamma->gamma, gamma->chromaticities, gamma->isGrey);
        }
    }

    int imageCount() const override { return m_count; }
    bool hasUncountedImages() const override { return m_isUncounted; }

    qint64 decodedPixels(int index) override
    {
        const qint64 own = KQImageSource::decodedPixels(index);
        // A GIF's frames are composed on its logical screen, whatever their own size.
        if (m_data.size() >= 10 && (m_data.startsWith("GIF87a") || m_data.startsWith("GIF89a"))) {
            const auto *bytes = reinterpret_cast<const uchar *>(m_data.constData());
            const qint64 screen = qint64(bytes[6] | bytes[7] << 8) * qint64(bytes[8] | bytes[9] << 8);
            return std::max(own, screen);
        }
        return own;
    }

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
        // 0 stands for no reduction in decode, so options other than ToSize yield the picture at
        // full size.
        return decode(index, options.reduction == KQReduction::ToSize ? options.maxPixelSize : 0);
    }

    // The metadata is parsed once for the whole file, so between the images of one file only the
    // size differs here.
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
        // Every jump walks the pages from the first (Qt's TIFF reader counts
        // them all first): the size, the properties and the pixels of one
        // page share one.
        if (m_canJump && m_reader && m_jumpedTo == index)
            return m_reader.get();
        // A small TIFF of many pages is read a page at a time from a copy
        // that holds that page alone: libtiff walks the pages before a page
        // on each jump and checks every one against all before it.
        if (m_canJump && m_data.size() <= maximumPageViewBytes) {
            if (QByteArray page = KQTiffPages::onlyPage(m_data, m_pages, index); !page.isEmpty()) {
                m_pageData = std::move(page);
                m_buffer = std::make_unique<QBuffer>(&m_pageData);
                m_buffer->open(QIODevice::ReadOnly);
                m_reader = std::make_unique<QImageReader>(m_buffer.get());
                m_reader->setAutoTransform(true);
                m_jumpedTo = index;
                m_pageIndex = 0;
                return m_reader.get();
            }
        }
        m_pageData.clear();
        m_pageIndex = index;
        if (m_canJump || !m_reader || index < m_next)
            openReader();
        if (m_canJump) {
            if (index > 0 && !m_reader->jumpToImage(index)) {
                m_error = m_reader->errorString();
                m_reader.reset();
                return nullptr;
            }
            m_jumpedTo = index;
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
        const QByteArray &pages = m_pageData.isEmpty() ? m_data : m_pageData;
        const int page = m_pageData.isEmpty() ? index : m_pageIndex;
        const bool isCmyk = m_isTiff && KQTiffCmykDecoder::isCmykPage(pages, page);
        // Separate planes and floating-point samples Qt refuses or misreads.
        const bool isBySample = m_isTiff && !isCmyk && KQTiffSampleDecoder::isForPage(pages, page);
        QImage image;
        m_error.clear();
        KQTiffDiagnostics::takeLastError(); // what is left from an earlier file
        try {
            image = isCmyk   ? KQTiffCmykDecoder::decode(pages, page, pixelLimit(), &m_error)
                : isBySample ? KQTiffSampleDecoder::decode(pages, page, pixelLimit(), &m_error)
                             : reader->read();
        } catch (const std::bad_alloc &) {
            image = QImage();
        }
        ++m_next;
        m_jumpedTo = -1;
        const bool isThroughLibtiff = isCmyk || isBySample;
        if (image.isNull()) {
            if (!isThroughLibtiff || m_error.isEmpty())
                m_error = damageReason(*reader);
            m_reader.reset();
            return {};
        }
        if (isThroughLibtiff)
            image = KQApplyOrientation(image, m_metadata.orientation());
        if (m_colourKey)
            image = withColourKey(image, *m_colourKey);
        if (!m_decodingProfile.isEmpty())
            image = KQImageInSRgb(image, m_decodingProfile);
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

    // image as RGBA64, each pixel of exactly the colour key transparent.
    static QImage withColourKey(const QImage &image, QRgba64 key)
    {
        QImage keyed = image.convertToFormat(QImage::Format_RGBA64);
        for (int y = 0; y < keyed.height(); ++y) {
            auto *line = reinterpret_cast<QRgba64 *>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x) {
                if (line[x] == key)
                    line[x] = QRgba64::fromRgba64(0, 0, 0, 0);
            }
        }
        return keyed;
    }

    std::shared_ptr<const KQMappedFile> m_file;
    // m_file's bytes, read in place; a copy for a TIFF cut short, or without the tRNS chunk of a
    // 16-bit RGB PNG, whose colour key is then in m_colourKey.
    QByteArray m_data;
    KQTiffPages::Count m_pages;
    QByteArray m_pageData; // the page read, alone, when read from a copy
    int m_pageIndex = 0; // the page the reader stands at in the data it reads
    std::optional<QRgba64> m_colourKey;
    // The profile decoded pixels are converted from into sRGB; empty for most files.
    QByteArray m_decodingProfile;
    int m_count;
    bool m_isUncounted;
    bool m_canJump;
    bool m_isTiff;
    KQImageMetadata m_metadata;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QImageReader> m_reader;
    int m_next = 0; // the image the reader reads next
    int m_jumpedTo = -1; // the page a jumping reader stands at, not read yet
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
    const bool isTiff = reader.format() == "tiff";
    // libtiff counts pages by walking every directory, and that walk checks
    // each against all before it: the bytes are walked here instead.
    const KQTiffPages::Count pages
        = isTiff ? KQTiffPages::count(data, maximumTiffPages()) : KQTiffPages::Count();
    const int count = std::max(1, pages.pages > 0 ? pages.pages : reader.imageCount());
    // Qt's reader counts every page on each jump: past the cap the chain is cut.
    QByteArray readable = pages.isMore ? KQTiffPages::cutAfter(data, pages) : data;
    QBuffer cutBuffer(&readable);
    cutBuffer.open(QIODevice::ReadOnly);
    QImageReader jumper(&cutBuffer);
    const bool canJump = count > 1 && jumper.jumpToImage(1);
    return std::make_unique<QtSource>(
        std::move(file), std::move(readable), count, pages.isMore, canJump, isTiff, pages);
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
    if (!KQIsWritableOutputSize(image.size(), typeIdentifier, error))
        return {};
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
    // Counts 8 bytes a pixel and rounds up to whole mebibytes: 1000000000 pixels give 7630. At
    // least one pixel is assumed because a limit of 0 would switch Qt's check off.
    const qint64 megabytes = (std::max<qint64>(pixels, 1) * 8 + (1 << 20) - 1) >> 20;
    QImageReader::setAllocationLimit(int(std::min<qint64>(megabytes, INT_MAX)));
}

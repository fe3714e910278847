#include "platform/KQJpegCodec.h"

#include "platform/KQColorManagement.h"
#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageOrientation.h"
#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "platform/KQJpegLibDecoder.h"
#include "platform/KQJpegRestartDecoder.h"
#include "platform/KQMappedFile.h"
#include "platform/KQStageTimings.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <thread>
#include <turbojpeg.h>

namespace {

// A TurboJPEG handle is a plain void pointer, so unique_ptr needs this deleter; tjDestroy ends
// compressors and decompressors alike.
struct HandleDeleter
{
    void operator()(void *handle) const
    {
        if (handle)
            tjDestroy(handle);
    }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

// Pass null when creating a handle failed: the library then gives its last error that belongs to
// no handle. The text is copied, so later calls cannot change it.
QString turboMessage(tjhandle handle)
{
    return QString::fromLocal8Bit(tjGetErrorStr2(handle));
}

const unsigned char *bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

// A Format_RGB32 pixel is the number 0xffRRGGBB, so its bytes lie as B, G, R, X on a little-endian
// machine and X, R, G, B on a big-endian one.
constexpr int FourByteFormat
    = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB; // Format_RGB32 in memory

// The start of a JPEG file up to and including its first start-of-scan
// segment: all that the header and the metadata need, without reading the
// compressed pixels.
struct JpegHead
{
    QByteArray bytes;
    qsizetype scanStart = -1; // offset of the first SOS marker, -1 when none was found
    bool hasAdobeMarker = false;
};

// Walks from marker segment to marker segment, reading at least 64 KiB at a time. When the walk
// stops early, the bytes read so far are still returned with scanStart at -1, and readHeader
// judges whether they are enough.
JpegHead readHead(QFile &file)
{
    JpegHead head;
    QByteArray &data = head.bytes;
    // Makes sure data holds needed bytes, reading on if it must; false when the file ends first.
    // Call it before at(), which does not read by itself.
    auto have = [&](qsizetype needed) {
        while (data.size() < needed && !file.atEnd()) {
            const QByteArray more = file.read(std::max<qsizetype>(needed - data.size(), 64 * 1024));
            if (more.isEmpty())
                break;
            data += more;
        }
        return data.size() >= needed;
    };
    auto at = [&](qsizetype i) { return uchar(data[i]); };

    qsizetype pos = 2; // after SOI
    while (have(pos + 2) && at(pos) == 0xff) {
        if (at(pos + 1) == 0xff) { // fill byte
            ++pos;
            continue;
        }
        const uchar marker = at(pos + 1);
        // SOI, TEM and the restart markers stand alone, with no length after them, so only their
        // two bytes are skipped.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            pos += 2;
            continue;
        }
        if (marker == 0xd9 || !have(pos + 4))
            break;
        // The length counts its own two bytes but not the marker's: a length of 16 at pos 2 ends
        // the segment at 20. Even a length of 0 moves pos on by 2, so the walk cannot stand still.
        const qsizetype end = pos + 2 + qFromBigEndian<quint16>(data.constData() + pos + 2);
        if (!have(end))
            break;
        if (marker == 0xda) {
            head.scanStart = pos;
            break;
        }
        // Four bytes of marker and length, then the five letters: the size test keeps memcmp
        // inside the segment. The flag is needed later to convert CMYK samples.
        if (marker == 0xee && end - pos >= 4 + 5 && std::memcmp(data.constData() + pos + 4, "Adobe", 5) == 0)
            head.hasAdobeMarker = true;
        pos = end;
    }
    return head;
}

// What the header of a JPEG says, and which of the library's two interfaces
// reads it.
struct JpegHeader
{
    QSize size;
    int colourspace = 0;
    // TurboJPEG knows only the common subsampling layouts; the libjpeg API
    // of the same library reads every layout the format allows.
    bool needsLibjpeg = false;
};

bool readHeader(tjhandle handle, const QByteArray &data, JpegHeader *header, QString *message)
{
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const bool isTurbo
        = tjDecompressHeader3(handle, bytes(data), data.size(), &width, &height, &subsampling, &colourspace)
        == 0;
    if (!isTurbo) {
        const QString turboReason = turboMessage(handle);
        if (!KQJpegLibDecoder::readHeader(data, &width, &height, &colourspace, nullptr)) {
            *message = turboReason;
            return false;
        }
    }
    // A header cut short can report success with no size.
    if (width <= 0 || height <= 0) {
        *message = QStringLiteral("the header gives no size");
        return false;
    }
    *header = {QSize(width, height), colourspace, !isTurbo};
    return true;
}

// Whether a warning of the decoder means pixels are missing or garbage.
// Extraneous bytes before a marker and similar slips leave the picture whole.
bool isDamageWarning(const QString &message)
{
    // “Corrupt JPEG data: 3 extraneous bytes before marker 0xd9” is let pass, “Corrupt JPEG data:
    // premature end of data segment” is damage.
    return message.startsWith(QLatin1String("Premature end"))
        || (message.startsWith(QLatin1String("Corrupt JPEG data"))
            && !message.contains(QLatin1String("extraneous")));
}

// The decodes in progress in the process, on every thread.
std::atomic<int> decodesInFlight {0};

struct DecodeInFlight
{
    DecodeInFlight() { decodesInFlight.fetch_add(1, std::memory_order_relaxed); }
    ~DecodeInFlight() { decodesInFlight.fetch_sub(1, std::memory_order_relaxed); }
    DecodeInFlight(const DecodeInFlight &) = delete;
    DecodeInFlight &operator=(const DecodeInFlight &) = delete;
};

// Threads for a reduced decode in pieces: the cores the decodes in flight
// leave, four at most. A batch run has a decode on every core already, and
// pieces on top of them would only take turns on the same cores.
int decodeThreadCount()
{
    const int cores = int(std::max(std::thread::hardware_concurrency(), 1u));
    return std::clamp(cores / std::max(decodesInFlight.load(std::memory_order_relaxed), 1), 1, 4);
}

class JpegSource final : public KQImageSource
{
public:
    JpegSource(const QString &path, JpegHead head, qint64 fileSize, Handle handle, const JpegHeader &header)
        : m_path(path)
        , m_data(std::move(head.bytes))
        , m_isComplete(m_data.size() >= fileSize)
        , m_scanStart(head.scanStart)
        , m_hasAdobeMarker(head.hasAdobeMarker)
        , m_handle(std::move(handle))
        , m_size(header.size)
        , m_colourspace(header.colourspace)
        , m_needsLibjpeg(header.needsLibjpeg)
        , m_metadata(KQImageMetadata::fromFileData(m_data))
        , m_restartDecoder(m_data)
    { }

    int imageCount() const override { return 1; }

    QSize imageSize(int index) override
    {
        return isImageIndex(index, &m_error) ? KQOrientedSize(m_size, m_metadata.orientation()) : QSize();
    }

    QImage decodeImage(int index) override { return decode(index, {}); }

    QImage thumbnail(int index, const KQThumbnailOptions &options) override { return decode(index, options); }

    QVariantMap properties(int index) override
    {
        return isImageIndex(index, &m_error) ? m_metadata.properties(imageSize(index)) : QVariantMap();
    }

    // Holds the reason of the latest failure; a later success does not clear it.
    QString errorString() const override { return m_error; }

private:
    bool loadWholeFile()
    {
        if (m_isComplete)
            return true;
        const KQStageTimer timer(KQStage::Read);
        QString reason;
        std::shared_ptr<const KQMappedFile> file = KQImageCodec::readFile(m_path, &reason);
        if (!file) {
            m_error = QStringLiteral("the file can no longer be read: %1").arg(reason);
            return false;
        }
        m_data = file->bytes();
        m_file = std::move(file);
        m_isComplete = true;
        JpegHeader header;
        QString ignored;
        if (!readHeader(m_handle.get(), m_data, &header, &ignored) || header.size != m_size
            || header.colourspace != m_colourspace || header.needsLibjpeg != m_needsLibjpeg) {
            m_error = QStringLiteral("the file changed while it was read");
            return false;
        }
        return true;
    }

    // The scaling factor of the smallest DCT-domain decode whose largest side
    // still reaches maxPixelSize; 1/1 when no reduction is wanted. Only the
    // 1/n factors are taken: libjpeg-turbo has SIMD inverse transforms for
    // those, so 1/2 and a larger resample beat 3/8 and a smaller one.
    tjscalingfactor scaleFor(int maxPixelSize) const
    {
        tjscalingfactor best {1, 1};
        const int largest = std::max(m_size.width(), m_size.height());
        if (maxPixelSize <= 0 || largest <= maxPixelSize)
            return best;
        int count = 0;
        const tjscalingfactor *factors = tjGetScalingFactors(&count);
        int bestSide = largest;
        for (int i = 0; factors && i < count; ++i) {
            const int side = TJSCALED(largest, factors[i]);
            if (side >= maxPixelSize && side < bestSide && factors[i].num == 1) {
                best = factors[i];
                bestSide = side;
            }
        }
        return best;
    }

    QImage decode(int index, const KQThumbnailOptions &options)
    {
        const int maxPixelSize = options.maxPixelSize;
        if (!isImageIndex(index, &m_error) || !isWithinPixelLimit(m_size, &m_error) || !loadWholeFile())
            return {};

        const DecodeInFlight inFlight;
        const tjscalingfactor scale = scaleFor(maxPixelSize);
        const QSize scaled(TJSCALED(m_size.width(), scale), TJSCALED(m_size.height(), scale));
        const bool isGrey = m_colourspace == TJCS_GRAY;
        const bool isCmyk = m_colourspace == TJCS_CMYK || m_colourspace == TJCS_YCCK;
        const bool isPacked = !isGrey && !isCmyk && options.opaquePixels == KQOpaquePixels::RGB888;
        QImage image(scaled,
            isGrey         ? QImage::Format_Grayscale8
                : isPacked ? QImage::Format_RGB888
                           : QImage::Format_RGB32);
        if (image.isNull()) {
            m_error = QStringLiteral("not enough memory for a picture of %1 × %2 pixels")
                          .arg(scaled.width())
                          .arg(scaled.height());
            return {};
        }
        const int pixelFormat = isGrey ? TJPF_GRAY
            : isCmyk                   ? TJPF_CMYK
            : isPacked                 ? TJPF_RGB
                                       : FourByteFormat;
        using Samples = KQJpegRestartDecoder::Samples;
        const Samples samples = isGrey ? Samples::Grey
            : isCmyk                   ? Samples::CMYK
            : isPacked                 ? Samples::RGB888
                                       : Samples::RGB32;
        const bool isDecodedInPieces = scale.num < scale.denom && !m_needsLibjpeg
            && m_restartDecoder.decode(m_data, scale.num, scale.denom, samples, image, decodeThreadCount());
        QString message;
        KQJpegLibDecoder::Outcome outcome = KQJpegLibDecoder::Outcome::Whole;
        if (m_needsLibjpeg) {
            outcome = KQJpegLibDecoder::decode(m_data, scale.num, scale.denom, pixelFormat, image, &message);
        } else if (!isDecodedInPieces
            // LIMITSCANS refuses progressive files built to take forever.
            && tjDecompress2(m_handle.get(), bytes(m_data), m_data.size(), image.bits(), scaled.width(),
                   int(image.bytesPerLine()), scaled.height(), pixelFormat, TJFLAG_LIMITSCANS)
                != 0) {
            message = turboMessage(m_handle.get());
            outcome = tjGetErrorCode(m_handle.get()) == TJERR_WARNING ? KQJpegLibDecoder::Outcome::Warning
                                                                      : KQJpegLibDecoder::Outcome::Failed;
        }
        if (outcome != KQJpegLibDecoder::Outcome::Whole) {
            // A warning leaves a whole picture unless data was missing; a
            // warning about slips can hide a later one about truncation, so
            // the end marker is looked for too.
            const bool isCut = m_data.indexOf("\xff\xd9", std::max<qsizetype>(m_scanStart, 0)) < 0
                || message.contains(QLatin1String("Premature end"));
            const bool isDamaged
                = outcome == KQJpegLibDecoder::Outcome::Failed || isDamageWarning(message) || isCut;
            if (isDamaged) {
                m_error = isCut ? QStringLiteral("the JPEG data ends early")
                                : QStringLiteral("the JPEG data is damaged (%1)").arg(message);
                return {};
            }
        }
        if (isCmyk)
            KQConvertCmykToSRgb(image, m_metadata.iccProfile(), m_hasAdobeMarker);
        // Outputs are drawn in RGB, where a grey profile has no place: grey
        // pixels are handed out in sRGB.
        if (isGrey && KQIsGreyProfile(m_metadata.iccProfile()))
            image = KQImageInSRgb(image, m_metadata.iccProfile());

        const QSize wanted = KQThumbnailSize(m_size, maxPixelSize);
        if (wanted != scaled && options.reduction == KQReduction::ToSize)
            image = KQDownscaleArea(image, wanted);
        return KQApplyOrientation(image, m_metadata.orientation());
    }

    QString m_path;
    std::shared_ptr<const KQMappedFile> m_file; // once a decode needed the whole file
    QByteArray m_data; // the head of the file, or all of it (m_file's bytes) once a decode needed it
    bool m_isComplete;
    // Found in the head, but good for the whole file too, which begins with the same bytes.
    qsizetype m_scanStart;
    bool m_hasAdobeMarker;
    Handle m_handle;
    QSize m_size; // as stored
    // One of TurboJPEG's TJCS values; grey and the CMYK kinds get a pixel format of their own in
    // decode.
    int m_colourspace;
    bool m_needsLibjpeg;
    KQImageMetadata m_metadata;
    KQJpegRestartDecoder m_restartDecoder;
    QString m_error;
};

} // namespace

bool KQJpegCodec::canRead(const QByteArray &header) const
{
    // The start marker and the 0xff that opens the next marker.
    return header.startsWith("\xff\xd8\xff");
}

// Opens the file only to read its head; the source gets the path and opens the file anew when a
// decode needs the rest. The size passed along tells it whether the head already is the whole
// file.
std::unique_ptr<KQImageSource> KQJpegCodec::read(const QString &path, QString *error) const
{
    QFile file;
    if (!KQFileSystem::openForReading(file, path, error))
        return nullptr;
    JpegHead head;
    try {
        head = readHead(file);
    } catch (const std::bad_alloc &) {
        return KQFail(error, QStringLiteral("not enough memory to read the file"), nullptr);
    }
    Handle handle(tjInitDecompress());
    if (!handle)
        return KQFail(error, turboMessage(nullptr), nullptr);
    JpegHeader header;
    QString reason;
    if (!readHeader(handle.get(), head.bytes, &header, &reason))
        return KQFail(error, QStringLiteral("not a readable JPEG file (%1)").arg(reason), nullptr);
    return std::make_unique<JpegSource>(path, std::move(head), file.size(), std::move(handle), header);
}

QStringList KQJpegCodec::readableSuffixes() const
{
    return {"jpg", "jpeg", "jpe", "jfif"};
}

bool KQJpegCodec::canWrite(const char *typeIdentifier) const
{
    return qstrcmp(typeIdentifier, KQImageType::JPEG) == 0;
}

QByteArray KQJpegCodec::write(
    const QImage &image, const char *typeIdentifier, const KQImageWriteOptions &options, QString *error) const
{
    if (image.isNull())
        return KQFail(error, QStringLiteral("there is no picture to write"), QByteArray());

    const bool isGrey
        = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    const bool isPacked = image.format() == QImage::Format_RGB888;
    // JPEG has no alpha: premultiplied pixels with the alpha dropped stand over black.
    const QImage::Format format = isGrey ? QImage::Format_Grayscale8
        : isPacked                       ? QImage::Format_RGB888
        : image.hasAlphaChannel()        ? QImage::Format_ARGB32_Premultiplied
                                         : QImage::Format_RGB32;
    const QImage pixels = image.convertToFormat(format);
    if (pixels.isNull())
        return KQFail(error, QStringLiteral("not enough memory to convert the picture"), QByteArray());

    const int quality = std::clamp(int(std::lround(options.quality * 100)), 1, 100);
    // Full-resolution colour for high qualities, where the eye would miss it otherwise.
    const int subsampling = isGrey ? TJSAMP_GRAY : quality >= 90 ? TJSAMP_444 : TJSAMP_420;

    Handle handle(tjInitCompress());
    if (!handle)
        return KQFail(error, turboMessage(nullptr), QByteArray());
    // Encoded straight into the bytes handed out, sized for the largest file
    // the encoder can make: only the pages written are ever touched, and the
    // shrink at the end gives back the rest without copying the file.
    const unsigned long bound = tjBufSize(pixels.width(), pixels.height(), subsampling);
    QByteArray encoded;
    try {
        if (bound == static_cast<unsigned long>(-1)
            || bound > static_cast<unsigned long>(std::numeric_limits<qsizetype>::max()))
            throw std::bad_alloc();
        encoded.resize(qsizetype(bound));
    } catch (const std::bad_alloc &) {
        return KQFail(error, QStringLiteral("not enough memory for the encoded picture"), QByteArray());
    }
    auto *jpeg = reinterpret_cast<unsigned char *>(encoded.data());
    unsigned long jpegSize = bound;
    const int status = tjCompress2(handle.get(), pixels.constBits(), pixels.width(),
        int(pixels.bytesPerLine()), pixels.height(),
        isGrey         ? TJPF_GRAY
            : isPacked ? TJPF_RGB
                       : FourByteFormat,
        &jpeg, &jpegSize, subsampling, quality, TJFLAG_NOREALLOC);
    if (status != 0)
        return KQFail(error, QStringLiteral("the JPEG encoder failed (%1)").arg(turboMessage(handle.get())),
            QByteArray());
    encoded.resize(qsizetype(jpegSize));
    encoded.squeeze();
    return encoded;
}

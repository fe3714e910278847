/*
 * Reads the primary image of a HEIF container through libheif and hands it out as a source with
 * one image. read() maps the file, opens a context on those bytes and takes the primary handle;
 * all three move into a HeifSource, which collects size and metadata at once but decodes pixels on
 * request, anew for each call. Full pictures and thumbnails share decode(), which ends in a QImage
 * that owns its pixels. The unique_ptr deleters release libheif's objects on early returns too.
 */
#include "platform/KQHeifCodec.h"

#include "platform/KQFailure.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "platform/KQMappedFile.h"

#include <QtEndian>

#include <libheif/heif.h>
#include <vector>

namespace {

struct ContextDeleter
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct OptionsDeleter
{
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

QString heifMessage(const heif_error &error)
{
    // libheif ends some messages in a line break.
    return QString::fromUtf8(error.message ? error.message : "unknown error").trimmed();
}

// The metadata blocks of one type ("Exif", "mime") of the image, the first
// whose content type matches when contentType is given.
QByteArray metadataBlock(const heif_image_handle *handle, const char *type, const char *contentType = nullptr)
{
    const int count = heif_image_handle_get_number_of_metadata_blocks(handle, type);
    // An image without such a block is normal and gives an empty array, which
    // KQImageMetadata::fromParts() takes as absent. The test also keeps a negative count from
    // becoming a huge vector size.
    if (count <= 0)
        return {};
    std::vector<heif_item_id> ids(count);
    heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), count);
    for (heif_item_id id : ids) {
        if (contentType && qstrcmp(heif_image_handle_get_metadata_content_type(handle, id), contentType) != 0)
            continue;
        QByteArray block(qsizetype(heif_image_handle_get_metadata_size(handle, id)), Qt::Uninitialized);
        // A block that cannot be read is passed over, and a later one of the same type may still
        // be returned.
        if (heif_image_handle_get_metadata(handle, id, block.data()).code == heif_error_Ok)
            return block;
    }
    return {};
}

// A HEIF EXIF block starts with the offset of the TIFF header after its first four bytes.
QByteArray tiffOfExifBlock(const QByteArray &block)
{
    if (block.size() < 4)
        return {};
    const quint32 offset = qFromBigEndian<quint32>(block.constData());
    // The offset counts from the fifth byte. With 00 00 00 06 and a six-byte Exif prefix after it,
    // the TIFF header is at 4 + 6 = 10; with zero it is at 4. An offset past the end gives an
    // empty block. The size test above keeps the subtraction from going below zero.
    if (offset > quint32(block.size() - 4))
        return {};
    return block.mid(4 + offset);
}

QByteArray iccProfile(const heif_image_handle *handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // Only these two types are ICC data. A file may instead describe its colours by a few code
    // numbers (nclx), which gives no profile here.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
    if (icc.isEmpty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
    return icc;
}

// Members are initialised in the order of their declaration: size and metadata are read from
// m_handle, so they must stay below it. Destruction runs the other way: the handle, the context
// and, after them, the mapped file the context reads from.
class HeifSource final : public KQImageSource
{
public:
    HeifSource(std::shared_ptr<const KQMappedFile> file,
        std::unique_ptr<heif_context, ContextDeleter> context,
        std::unique_ptr<heif_image_handle, HandleDeleter> handle)
        : m_file(std::move(file))
        , m_context(std::move(context))
        , m_handle(std::move(handle))
        , m_size(heif_image_handle_get_width(m_handle.get()), heif_image_handle_get_height(m_handle.get()))
        , m_metadata(KQImageMetadata::fromParts(tiffOfExifBlock(metadataBlock(m_handle.get(), "Exif")),
              metadataBlock(m_handle.get(), "mime", "application/rdf+xml"), iccProfile(m_handle.get())))
    { }

    int imageCount() const override { return 1; }

    QSize imageSize(int index) override { return isImageIndex(index, &m_error) ? m_size : QSize(); }

    QImage decodeImage(int index) override { return decode(index, 0); }

    QImage thumbnail(int index, const KQThumbnailOptions &options) override
    {
        // Any reduction other than ToSize passes 0, which decode() takes as full size.
        return decode(index, options.reduction == KQReduction::ToSize ? options.maxPixelSize : 0);
    }

    QVariantMap properties(int index) override
    {
        return isImageIndex(index, &m_error) ? m_metadata.properties(m_size) : QVariantMap();
    }

    QString errorString() const override { return m_error; }

private:
    QImage decode(int index, int maxPixelSize)
    {
        // The pixel limit is tested on the size the handle reports, before libheif allocates
        // memory for the decoded picture.
        if (!isImageIndex(index, &m_error) || !isWithinPixelLimit(m_size, &m_error))
            return {};
        const bool hasAlpha = heif_image_handle_has_alpha_channel(m_handle.get());
        std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
        options->convert_hdr_to_8bit = 1;
        heif_image *decoded = nullptr;
        const heif_error status = heif_decode_image(m_handle.get(), &decoded, heif_colorspace_RGB,
            hasAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
        // Owned before the status is looked at, so each return below frees it.
        std::unique_ptr<heif_image, ImageDeleter> image(decoded);
        if (status.code != heif_error_Ok || !image) {
            m_error = QStringLiteral("the HEIF data cannot be decoded (%1)").arg(heifMessage(status));
            return {};
        }
        // Rows may be padded, so QImage has to be given the stride: 101 RGB pixels take 303 bytes,
        // yet the next row may start later.
        int stride = 0;
        const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
        const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
        const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
        if (!plane || width <= 0 || height <= 0) {
            m_error = QStringLiteral("the HEIF decoder returned no pixels");
            return {};
        }
        // The file says whether its colours are already multiplied by alpha. Taking one kind for
        // the other would falsify the colours of half-transparent pixels in the conversion below.
        const bool isPremultiplied = heif_image_handle_is_premultiplied_alpha(m_handle.get());
        const QImage::Format planeFormat = !hasAlpha ? QImage::Format_RGB888
            : isPremultiplied                        ? QImage::Format_RGBA8888_Premultiplied
                                                     : QImage::Format_RGBA8888;
        // The wrapper borrows libheif's plane; the conversion makes the copy that outlives it.
        QImage result
            = QImage(plane, width, height, stride, planeFormat)
                  .convertToFormat(hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        if (result.isNull()) {
            m_error
                = QStringLiteral("not enough memory for a picture of %1 × %2 pixels").arg(width).arg(height);
            return {};
        }
        if (maxPixelSize > 0)
            result = KQDownscaleArea(result, KQThumbnailSize(result.size(), maxPixelSize));
        return result;
    }

    std::shared_ptr<const KQMappedFile>
        m_file; // libheif reads it in place, so it lives as long as the context
    std::unique_ptr<heif_context, ContextDeleter> m_context;
    std::unique_ptr<heif_image_handle, HandleDeleter> m_handle;
    QSize m_size; // upright: libheif applies the file's rotation and mirroring
    KQImageMetadata m_metadata;
    QString m_error;
};

} // namespace

bool KQHeifCodec::canRead(const QByteArray &header) const
{
    // Twelve bytes hold the size, type and major brand of the leading ftyp box. Only a definite
    // yes counts, so a file libheif knows but cannot decode is left to the engines asked later.
    return header.size() >= 12
        && heif_check_filetype(reinterpret_cast<const uint8_t *>(header.constData()), int(header.size()))
        == heif_filetype_yes_supported;
}

std::unique_ptr<KQImageSource> KQHeifCodec::read(const QString &path, QString *error) const
{
    QString reason;
    std::shared_ptr<const KQMappedFile> file = readFile(path, &reason);
    if (!file)
        return KQFail(error, reason, nullptr);
    const QByteArray &data = file->bytes();
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        return KQFail(error, QStringLiteral("not enough memory to read the file"), nullptr);
    heif_error status
        = heif_context_read_from_memory_without_copy(context.get(), data.constData(), data.size(), nullptr);
    if (status.code != heif_error_Ok)
        return KQFail(
            error, QStringLiteral("not a readable HEIF file (%1)").arg(heifMessage(status)), nullptr);
    heif_image_handle *primary = nullptr;
    status = heif_context_get_primary_image_handle(context.get(), &primary);
    // Owned before the check, as in decode().
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(primary);
    if (status.code != heif_error_Ok || !handle)
        return KQFail(error,
            QStringLiteral("the HEIF file has no primary image (%1)").arg(heifMessage(status)), nullptr);
    // Moving the shared_ptr leaves the mapped bytes where they are, so the context's pointers into
    // them stay valid.
    return std::make_unique<HeifSource>(std::move(file), std::move(context), std::move(handle));
}

QStringList KQHeifCodec::readableSuffixes() const
{
    QStringList suffixes {"heic", "heif", "hif"};
    // Whether AV1 can be decoded depends on how libheif was built, so the suffix is offered only
    // when a decoder is there.
    if (heif_have_decoder_for_format(heif_compression_AV1))
        suffixes << "avif";
    return suffixes;
}

QByteArray KQHeifCodec::write(const QImage &, const char *, const KQImageWriteOptions &, QString *error) const
{
    KQFail(error, QStringLiteral("HEIF files are not written"));
    return {};
}

#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class KQFileProbe;

// The pixel format an opaque colour picture is wanted in.
enum class KQOpaquePixels {
    RGB32, // Format_RGB32, 4 bytes a pixel: the fastest to draw on
    RGB888, // Format_RGB888, 3 bytes a pixel: a quarter less memory
};

// How far a thumbnail is reduced.
enum class KQReduction {
    ToSize, // to maxPixelSize exactly, by area averaging after the codec's own reduction
    CodecOnly, // only the codec's own reduction while decoding (a JPEG's DCT
               // scaling to the smallest scale whose largest side still
               // reaches maxPixelSize), no resampling after it: the caller
               // resamples to the exact size it wants
};

// Options of KQImageSource::thumbnail.
struct KQThumbnailOptions
{
    int maxPixelSize = 0; // largest side of the result in pixels; 0 = full size
    // A wish, not a promise: the JPEG decoder honours it for colour files;
    // other decoders and grey, CMYK or transparent pictures may hand out
    // another format.
    KQOpaquePixels opaquePixels = KQOpaquePixels::RGB32;
    KQReduction reduction = KQReduction::ToSize;
};

// An opened picture file holding one or more images (frames of a GIF, pages of
// a TIFF). Every image is handed out upright: the file's orientation tag is
// applied here, once, so sizes, thumbnails and full decodes all agree.
// Not thread-safe: use one source per thread.
class KQImageSource
{
public:
    virtual ~KQImageSource() = default;

    // Opens the file at path. Returns null, with a reason in *error when given,
    // when the file is missing, a folder, or no decoder reads it. A pipe is
    // opened and waited on: callers that must not wait probe first. A
    // decoder's reason speaks of the content ("not a picture: the file is
    // empty", "not a readable HEIF file (…)"), not of the path: callers put
    // that before it.
    static std::unique_ptr<KQImageSource> open(const QString &path, QString *error = nullptr);
    // The same for a file already probed: refuses what is not a regular file
    // (with the probe's reason) without asking the file system again.
    static std::unique_ptr<KQImageSource> open(const KQFileProbe &probe, QString *error = nullptr);

    // Lower-cased file name extensions of the picture types the decoders read.
    static QStringList readableSuffixes();

    // Images refuse to decode above this many pixels (checked before anything
    // is allocated; imageSize still answers). Default 1,000,000,000; on first use
    // the value of the setting "DecodePixelLimit" replaces it when that is set
    // and positive. setPixelLimit overrides both; values below 1 are ignored.
    static qint64 pixelLimit();
    static void setPixelLimit(qint64 pixels);

    // Number of images in the file (one per frame or page), at least 1.
    virtual int imageCount() const = 0;
    // The file holds more images than imageCount(), which counted no further.
    virtual bool hasUncountedImages() const { return false; }
    // Pixels decoding image index works on: its size, or more where the
    // decoder composes a frame on a larger screen (a GIF's); 0 when unknown.
    virtual qint64 decodedPixels(int index)
    {
        const QSize size = imageSize(index);
        return size.isValid() ? qint64(size.width()) * size.height() : 0;
    }

    // Upright pixel size of image index without decoding it; invalid size on failure.
    virtual QSize imageSize(int index) = 0;

    // Image index at full size, upright. Null image on failure; errorString() says why.
    virtual QImage decodeImage(int index) = 0;

    // Image index scaled so its largest side is at most options.maxPixelSize,
    // upright, always made from the full image (never an embedded preview),
    // reduced by area averaging. JPEGs are decoded reduced in the DCT domain
    // first, on a few threads when the file has restart markers; with
    // KQReduction::CodecOnly that reduction is all, and the largest side may
    // be larger (other codecs then hand out the full image). Null image on
    // failure; a damaged or truncated JPEG is a failure, not a grey-filled picture.
    virtual QImage thumbnail(int index, const KQThumbnailOptions &options) = 0;

    // Properties of image index (KQImageProperties keys): always the upright
    // PixelWidth and PixelHeight and the stored Orientation, then whatever
    // metadata the file carries. Empty on failure.
    virtual QVariantMap properties(int index) = 0;

    // Why the last operation failed.
    virtual QString errorString() const = 0;

protected:
    // For the engines: whether an image of size may be decoded; false, with the
    // reason in *error, above pixelLimit().
    static bool isWithinPixelLimit(QSize size, QString *error);

    // For the engines: whether index names an image of the file; false, with
    // the reason in *error, otherwise.
    bool isImageIndex(int index, QString *error) const;

private:
    // Reads the header of the file at path and hands it to the codec that
    // knows it.
    static std::unique_ptr<KQImageSource> openFile(const QString &path, QString *error);
};

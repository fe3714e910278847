/*
 * Decodes TIFF pages into 8-bit pictures by one of two routes, chosen from a Layout that layoutOf
 * fills from the page's tags. Grey and RGB samples of known types go through readSamples, which
 * takes blocks from libtiff and turns the samples it uses into bytes with toByte; the rest goes to
 * libtiff's RGBA reader if that accepts it. The picture's format is picked before reading and must
 * match the byte order the chosen route writes. decode checks the size first, since both routes
 * allocate by it.
 */
#include "platform/KQTiffSampleDecoder.h"

#include "platform/KQFailure.h"
#include "platform/KQTiffMemory.h"

#include <QFloat16>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The tags that decide how a page is read. The initial values stand wherever libtiff has no value
// for a tag.
struct Layout
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t photometric = 0;
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t format = SAMPLEFORMAT_UINT;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t alpha = EXTRASAMPLE_UNSPECIFIED; // of the first extra sample
    bool hasPhotometric = false;

    int colourChannels() const
    {
        return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE ? 1
            : photometric == PHOTOMETRIC_RGB                                                  ? 3
                                                                                              : 0;
    }
    // Only the first extra sample counts, and only when the file declares it as alpha: an RGB page
    // with a fourth, unspecified sample has none and comes out opaque.
    bool hasAlpha() const
    {
        return samples > colourChannels()
            && (alpha == EXTRASAMPLE_ASSOCALPHA || alpha == EXTRASAMPLE_UNASSALPHA);
    }
    bool isFloat() const { return format == SAMPLEFORMAT_IEEEFP; }
    // A single sample per pixel lies the same way in either arrangement, so such a page counts as
    // contiguous.
    bool isSeparate() const { return planar == PLANARCONFIG_SEPARATE && samples > 1; }
    bool isWide() const { return bits == 32 || bits == 64; }
    // Whether toByte has a conversion for the samples and readSamples a place for the channels.
    // Signed integers, 64-bit integers and 24-bit floats fail here.
    bool isReadHere() const
    {
        const bool isKnownSample = isFloat()
            ? bits == 16 || bits == 32 || bits == 64
            : format == SAMPLEFORMAT_UINT && (bits == 8 || bits == 16 || bits == 32);
        return colourChannels() > 0 && samples >= colourChannels() && isKnownSample;
    }
};

Layout layoutOf(TIFF *tiff)
{
    Layout layout;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
    layout.hasPhotometric = TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &layout.format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planar);
    uint16_t extraCount = 0;
    uint16_t *extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0 && extra)
        layout.alpha = extra[0];
    return layout;
}

QString photometricName(const Layout &layout)
{
    // An absent tag leaves photometric at 0, which is also PHOTOMETRIC_MINISWHITE, so without this
    // test the page would be called grey.
    if (!layout.hasPhotometric)
        return QStringLiteral("samples without a colour model");
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return QStringLiteral("grey");
    case PHOTOMETRIC_RGB:
        return QStringLiteral("RGB");
    case PHOTOMETRIC_PALETTE:
        return QStringLiteral("palette");
    case PHOTOMETRIC_SEPARATED:
        return QStringLiteral("CMYK (separated)");
    case PHOTOMETRIC_YCBCR:
        return QStringLiteral("YCbCr");
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
        return QStringLiteral("CIE L*a*b*");
    case PHOTOMETRIC_LOGL:
    case PHOTOMETRIC_LOGLUV:
        return QStringLiteral("LogLuv");
    default:
        return QStringLiteral("photometric %1").arg(layout.photometric);
    }
}

// "32-bit floating-point RGB in separate planes", for the reasons below.
QString variantName(const Layout &layout)
{
    const QString format = layout.isFloat()  ? QStringLiteral("floating-point")
        : layout.format == SAMPLEFORMAT_INT  ? QStringLiteral("signed integer")
        : layout.format == SAMPLEFORMAT_UINT ? QStringLiteral("integer")
                                             : QStringLiteral("sample format %1").arg(layout.format);
    return QStringLiteral("%1-bit %2 %3%4")
        .arg(layout.bits)
        .arg(format, photometricName(layout),
            layout.isSeparate() ? QStringLiteral(" in separate planes") : QString());
}

// One sample as 0…255.
uchar toByte(const uchar *sample, const Layout &layout)
{
    // The samples are copied out with memcpy because reading a byte buffer through a float or
    // integer pointer is undefined in C++.
    if (layout.isFloat()) {
        double value = 0;
        if (layout.bits == 16) {
            qfloat16 half;
            std::memcpy(&half, sample, 2);
            value = float(half);
        } else if (layout.bits == 32) {
            float single;
            std::memcpy(&single, sample, 4);
            value = single;
        } else {
            std::memcpy(&value, sample, 8);
        }
        // NaN is caught first because clamp would let it through to the rounding. 0.5 gives 127.5,
        // rounded to 128; 1.7 is clamped and gives 255.
        return std::isnan(value) ? 0 : uchar(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    }
    switch (layout.bits) {
    case 8:
        return *sample;
    case 16: {
        uint16_t value;
        std::memcpy(&value, sample, 2);
        // Adding half the divisor rounds to nearest: 32767 gives 127 and 32768 gives 128, where
        // plain division would give 127 for both.
        return uchar((uint32_t(value) * 255 + 32767) / 65535);
    }
    default: {
        uint32_t value;
        std::memcpy(&value, sample, 4);
        // 64 bits are needed, as the largest sample times 255 does not fit in 32.
        return uchar((uint64_t(value) * 255 + 0x7fffffffu) / 0xffffffffu);
    }
    }
}

// Grey and RGB samples, strip by strip or tile by tile, into RGBA bytes.
bool readSamples(TIFF *tiff, const Layout &layout, QImage &image)
{
    const bool isTiled = TIFFIsTiled(tiff);
    uint32_t blockWidth = layout.width, blockHeight = layout.height;
    if (isTiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &blockWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &blockHeight);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &blockHeight);
        // Without the tag libtiff reports 4294967295 rows, meaning one strip for the whole page;
        // the clamp makes that the page height. It needs a height of at least 1, which decode has
        // checked.
        blockHeight = std::clamp<uint32_t>(blockHeight, 1, layout.height);
    }
    if (blockWidth == 0 || blockHeight == 0)
        return false;
    const int bytesPerSample = layout.bits / 8;
    const int samplesInBlock = layout.isSeparate() ? 1 : layout.samples;
    const qint64 blockBytes = qint64(blockWidth) * blockHeight * samplesInBlock * bytesPerSample;
    const tmsize_t bufferSize = isTiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
    // The copy loops step by this layout's own arithmetic, so a smaller block from libtiff would
    // be read past its end. For RGB of 16 bits, 100 pixels by 16 rows take 100 × 16 × 3 × 2 = 9600
    // bytes.
    if (bufferSize < blockBytes)
        return false;
    std::vector<uchar> buffer(static_cast<size_t>(bufferSize));

    const int colours = layout.colourChannels();
    const bool isInverted = layout.photometric == PHOTOMETRIC_MINISWHITE;
    const int usedSamples = colours + (layout.hasAlpha() ? 1 : 0);
    // Planes after the colours and alpha are not read at all; in contiguous data the same samples
    // are skipped one by one below.
    const int planes = layout.isSeparate() ? usedSamples : 1;
    for (int plane = 0; plane < planes; ++plane) {
        for (uint32_t top = 0; top < layout.height; top += blockHeight) {
            for (uint32_t left = 0; left < layout.width; left += blockWidth) {
                const tmsize_t read = isTiled
                    ? TIFFReadEncodedTile(
                        tiff, TIFFComputeTile(tiff, left, top, 0, uint16_t(plane)), buffer.data(), bufferSize)
                    : TIFFReadEncodedStrip(
                        tiff, TIFFComputeStrip(tiff, top, uint16_t(plane)), buffer.data(), bufferSize);
                if (read < 0)
                    return false;
                // Edge tiles are stored at full size with padding, which must not reach the
                // picture: at a width of 1000 and tiles of 256, the tile at 768 gives 232 columns.
                const uint32_t rows = std::min(blockHeight, layout.height - top);
                const uint32_t columns = std::min(blockWidth, layout.width - left);
                for (uint32_t y = 0; y < rows; ++y) {
                    uchar *line = image.scanLine(int(top + y)) + qsizetype(left) * 4;
                    const uchar *in
                        = buffer.data() + qsizetype(y) * blockWidth * samplesInBlock * bytesPerSample;
                    for (uint32_t x = 0; x < columns; ++x) {
                        for (int s = 0; s < samplesInBlock; ++s) {
                            const int channel = layout.isSeparate() ? plane : s;
                            if (channel >= usedSamples)
                                continue;
                            uchar value
                                = toByte(in + (qsizetype(x) * samplesInBlock + s) * bytesPerSample, layout);
                            if (channel < colours) {
                                value = isInverted ? uchar(255 - value) : value;
                                // Steps by the channel count: grey writes c = 0, 1 and 2, while
                                // RGB writes its one channel and leaves the loop.
                                for (int c = channel; c < 3; c += colours) // grey fills all three
                                    line[x * 4 + c] = value;
                            } else {
                                line[x * 4 + 3] = value;
                            }
                        }
                    }
                }
            }
        }
    }
    return true;
}

// What libtiff's own RGBA reader makes of the page: premultiplied, 8 bits.
bool readThroughRgba(TIFF *tiff, const Layout &layout, QImage &image)
{
    std::vector<uint32_t> pixels(size_t(layout.width) * layout.height);
    // Top-left is asked for because libtiff's plain call puts the bottom row first. The final 0
    // lets it carry on past errors in the data instead of stopping at the first.
    if (!TIFFReadRGBAImageOriented(tiff, layout.width, layout.height, pixels.data(), ORIENTATION_TOPLEFT, 0))
        return false;
    for (uint32_t y = 0; y < layout.height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        const uint32_t *in = pixels.data() + size_t(y) * layout.width;
        // libtiff packs a pixel with red in the lowest byte, QRgb with blue there, so the channels
        // are taken apart and repacked.
        for (uint32_t x = 0; x < layout.width; ++x)
            line[x] = qRgba(TIFFGetR(in[x]), TIFFGetG(in[x]), TIFFGetB(in[x]), TIFFGetA(in[x]));
    }
    return true;
}

} // namespace

namespace KQTiffSampleDecoder {

bool isForPage(const QByteArray &data, int page)
{
    KQTiffMemory reader {data};
    const auto tiff = reader.openPage(page);
    if (!tiff)
        return false;
    const Layout layout = layoutOf(tiff.get());
    // Contiguous 8-bit and 16-bit integer pages give false, whatever their colour model, though
    // decode itself accepts many of them.
    return layout.isSeparate() || layout.isFloat() || layout.isWide();
}

QImage decode(const QByteArray &data, int page, qint64 pixelLimit, QString *error)
{
    KQTiffMemory reader {data};
    const auto opened = reader.openPage(page);
    TIFF *const tiff = opened.get();
    if (!tiff)
        return KQFail(error, QStringLiteral("the TIFF page %1 cannot be opened").arg(page), QImage());
    const Layout layout = layoutOf(tiff);
    const qint64 pixels = qint64(layout.width) * layout.height;
    if (layout.width == 0 || layout.height == 0 || layout.width > 1000000 || layout.height > 1000000
        || pixels > pixelLimit)
        return KQFail(error,
            QStringLiteral("the TIFF page of %1 × %2 pixels cannot be decoded")
                .arg(layout.width)
                .arg(layout.height),
            QImage());
    // TIFFRGBAImageOK needs room for its text; the message built here names the layout instead.
    char reason[1024] = "";
    const bool isReadHere = layout.isReadHere();
    // libtiff's RGBA reader knows every colour model but only samples of up to 16 bits.
    if (!isReadHere && (layout.isFloat() || layout.isWide() || !TIFFRGBAImageOK(tiff, reason)))
        return KQFail(error,
            QStringLiteral("the TIFF page holds %1, which cannot be read as RGB").arg(variantName(layout)),
            QImage());
    // readSamples writes bytes in the order R, G, B, A, so it needs the 8888 formats;
    // readThroughRgba writes QRgb values, so it needs ARGB32. Associated alpha is kept
    // premultiplied instead of divided out.
    const QImage::Format format = !isReadHere    ? QImage::Format_ARGB32_Premultiplied
        : !layout.hasAlpha()                     ? QImage::Format_RGBX8888
        : layout.alpha == EXTRASAMPLE_ASSOCALPHA ? QImage::Format_RGBA8888_Premultiplied
                                                 : QImage::Format_RGBA8888;
    QImage image;
    // The readers' vectors throw when memory runs out, while QImage comes back null; both end in
    // the same failure below.
    try {
        image = QImage(int(layout.width), int(layout.height), format);
        if (!image.isNull()) {
            image.fill(Qt::black); // opaque where the samples give no alpha
            const bool isRead
                = isReadHere ? readSamples(tiff, layout, image) : readThroughRgba(tiff, layout, image);
            if (!isRead)
                return KQFail(error,
                    QStringLiteral("the TIFF data (%1) is damaged or incomplete").arg(variantName(layout)),
                    QImage());
        }
    } catch (const std::bad_alloc &) {
        image = QImage();
    }
    if (image.isNull())
        return KQFail(error,
            QStringLiteral("not enough memory for a picture of %1 × %2 pixels")
                .arg(layout.width)
                .arg(layout.height),
            QImage());
    return image;
}

} // namespace KQTiffSampleDecoder

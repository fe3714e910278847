/*
 * Encodes a picture as a single-page TIFF in memory. encode first converts the pixels to one of a
 * few row layouts with samplesOf, then opens libtiff on a writable KQTiffMemory, sets the tags,
 * feeds the rows one at a time and closes. The order matters: the tags describe the rows and must
 * stand before the first is written, and the bytes are taken only after TIFFClose. libtiff's own
 * error text, kept per thread, goes into the message when writing fails.
 */
#include "platform/KQTiffWriter.h"

#include "platform/KQFailure.h"
#include "platform/KQTiffDiagnostics.h"
#include "platform/KQTiffMemory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <tiffio.h>
#include <vector>

namespace {

uint16_t compressionTag(KQTiffCompression compression)
{
    switch (compression) {
    case KQTiffCompression::Lzw:
        return COMPRESSION_LZW;
    case KQTiffCompression::Deflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case KQTiffCompression::Jpeg:
        return COMPRESSION_JPEG;
    case KQTiffCompression::None:
        break;
    }
    return COMPRESSION_NONE;
}

// The pixels as rows of samples libtiff takes: grey, RGB or RGBA with alpha
// not premultiplied, 8 or 16 bits.
QImage samplesOf(const QImage &image, bool isDeep)
{
    const bool isGrey
        = image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16;
    if (isGrey)
        return image.convertToFormat(isDeep ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8);
    if (image.hasAlphaChannel())
        return image.convertToFormat(isDeep ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    // Qt has no format of three 16-bit samples, so deep colour comes with a filler fourth that
    // encode strips.
    return image.convertToFormat(isDeep ? QImage::Format_RGBX64 : QImage::Format_RGB888);
}

} // namespace

QByteArray KQTiffWriter::encode(
    const QImage &image, KQTiffCompression compression, int jpegQuality, QString *error)
{
    if (image.isNull())
        return KQFail(error, QStringLiteral("there is no picture to write"), QByteArray());
    const bool deep = isDeep(image);
    if (deep && compression == KQTiffCompression::Jpeg)
        return KQFail(
            error, QStringLiteral("JPEG compression in a TIFF holds 8 bits a sample only"), QByteArray());
    const QImage pixels = samplesOf(image, deep);
    if (pixels.isNull())
        return KQFail(error, QStringLiteral("not enough memory to convert the picture"), QByteArray());
    const bool isGrey
        = pixels.format() == QImage::Format_Grayscale8 || pixels.format() == QImage::Format_Grayscale16;
    const bool hasAlpha = pixels.hasAlphaChannel();
    const uint16_t samples = isGrey ? 1 : hasAlpha ? 4 : 3;
    const uint16_t bits = deep ? 16 : 8;
    // RGBX64 stores a fourth sample that the file leaves out.
    const bool dropsFourth = pixels.format() == QImage::Format_RGBX64;

    KQTiffDiagnostics::install();
    // Drops an error left by earlier work on this thread, so the reason taken below belongs to
    // this encoding.
    KQTiffDiagnostics::takeLastError();
    KQTiffMemory writer {.data = {}, .isWritable = true};
    TIFF *tiff = writer.open("w");
    if (!tiff)
        return KQFail(error, QStringLiteral("the TIFF encoder failed to start"), QByteArray());
    const uint16_t scheme = compressionTag(compression);
    // Grey and RGBA keep their own colour model under JPEG; only three-sample rows are stored as
    // YCbCr.
    const bool isYCbCr = scheme == COMPRESSION_JPEG && samples == 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Set before the predictor and JPEG tags, which libtiff knows only once their codec is chosen.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, scheme);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
        isGrey        ? PHOTOMETRIC_MINISBLACK
            : isYCbCr ? PHOTOMETRIC_YCBCR
                      : PHOTOMETRIC_RGB);
    if (hasAlpha) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    // Stores each sample as its difference from the pixel to the left, which compresses better in
    // smooth areas: 100, 102, 103 becomes 100, 2, 1.
    if (scheme == COMPRESSION_LZW || scheme == COMPRESSION_ADOBE_DEFLATE)
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (scheme == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, std::clamp(jpegQuality, 1, 100));
        // Tells libtiff the rows arrive as RGB and it must convert them; otherwise it would take
        // them for YCbCr samples.
        if (isYCbCr)
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    if (pixels.dotsPerMeterX() > 0 && pixels.dotsPerMeterY() > 0) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        // Dots per metre to dots per inch: 11811 × 0.0254 gives about 300.
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(pixels.dotsPerMeterX() * 0.0254));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(pixels.dotsPerMeterY() * 0.0254));
    }
    // JPEG strips come in whole blocks of 16 rows.
    const uint32_t rowsPerStrip = scheme == COMPRESSION_JPEG ? 16 : TIFFDefaultStripSize(tiff, 0);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    // Counts only the samples written: 100 deep RGB pixels make 600 bytes, though an RGBX64 line
    // holds 800.
    const size_t rowBytes = size_t(pixels.width()) * samples * (bits / 8);
    std::vector<uint16_t> packed(dropsFourth ? size_t(pixels.width()) * 3 : 0);
    bool isWritten = true;
    for (int y = 0; y < pixels.height() && isWritten; ++y) {
        const uchar *line = pixels.constScanLine(y);
        // A copy, because libtiff may alter the row in place, as the predictor does, and the line
        // may share memory with the caller's image.
        std::vector<uchar> row(line, line + rowBytes);
        if (dropsFourth) {
            const auto *from = reinterpret_cast<const uint16_t *>(line);
            for (int x = 0; x < pixels.width(); ++x)
                std::copy_n(from + 4 * x, 3, packed.data() + 3 * x);
            std::memcpy(row.data(), packed.data(), rowBytes);
        }
        isWritten = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) >= 0;
    }
    isWritten = isWritten && TIFFWriteDirectory(tiff);
    // Closed after a failure too, so that the handle is released.
    TIFFClose(tiff);
    if (!isWritten || writer.data.isEmpty()) {
        const QString reason = KQTiffDiagnostics::takeLastError();
        return KQFail(error,
            QStringLiteral("the TIFF encoder failed (%1)")
                .arg(reason.isEmpty() ? QStringLiteral("no reason given") : reason),
            QByteArray());
    }
    return writer.data;
}

/*
 * Decodes contiguous 8-bit CMYK pages of a TIFF held in memory into sRGB pictures. isReadableCmyk
 * is the one test behind both entry points, so decode refuses whatever page isCmykPage turns down.
 * decode reads the raw ink bytes straight into the picture's own memory, then converts them in
 * place with the page's ICC profile, so the picture holds no real colours until that last step.
 */
#include "platform/KQTiffCmykDecoder.h"

#include "platform/KQColorManagement.h"
#include "platform/KQFailure.h"
#include "platform/KQTiffMemory.h"

#include <cstring>
#include <memory>
#include <tiffio.h>

namespace {

bool isReadableCmyk(TIFF *tiff)
{
    uint16_t photometric = 0, samples = 0, bits = 0, planar = PLANARCONFIG_CONTIG, inkSet = INKSET_CMYK;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    // Tiled pages are refused because decode reads by scanline, which libtiff offers for strips
    // only.
    return TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_SEPARATED
        && TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) && samples == 4
        && TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits) && bits == 8
        && planar == PLANARCONFIG_CONTIG && inkSet == INKSET_CMYK && !TIFFIsTiled(tiff);
}

} // namespace

namespace KQTiffCmykDecoder {

bool isCmykPage(const QByteArray &data, int page)
{
    KQTiffMemory reader {data};
    const auto tiff = reader.openPage(page);
    return tiff && isReadableCmyk(tiff.get());
}

QImage decode(const QByteArray &data, int page, qint64 pixelLimit, QString *error)
{
    KQTiffMemory reader {data};
    const auto tiff = reader.openPage(page);
    if (!tiff || !isReadableCmyk(tiff.get()))
        return KQFail(error, QStringLiteral("the TIFF page is not 8-bit CMYK"), QImage());
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > 1000000 || height > 1000000
        || qint64(width) * height > pixelLimit)
        return KQFail(error,
            QStringLiteral("the TIFF page of %1 × %2 pixels cannot be decoded").arg(width).arg(height),
            QImage());
    QImage image(int(width), int(height), QImage::Format_RGB32);
    // A CMYK pixel and an RGB32 pixel both take 4 bytes, so a row of 100 pixels must be 400 bytes
    // in both; a longer scanline would run past the row it is read into.
    if (image.isNull() || TIFFScanlineSize(tiff.get()) != tmsize_t(width) * 4)
        return KQFail(error,
            QStringLiteral("not enough memory for a picture of %1 × %2 pixels").arg(width).arg(height),
            QImage());
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff.get(), image.scanLine(int(y)), y) < 0)
            return KQFail(error, QStringLiteral("the TIFF data is damaged or incomplete"), QImage());
    }
    QByteArray icc;
    uint32_t iccSize = 0;
    void *iccData = nullptr;
    // libtiff owns the profile's bytes, so they are copied. Without the tag icc stays empty.
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &iccSize, &iccData) && iccData && iccSize > 0)
        icc = QByteArray(static_cast<const char *>(iccData), qsizetype(iccSize));
    KQConvertCmykToSRgb(image, icc, false);
    return image;
}

} // namespace KQTiffCmykDecoder

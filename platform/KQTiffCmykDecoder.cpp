#include "platform/KQTiffCmykDecoder.h"

#include "platform/KQColorManagement.h"
#include "platform/KQFailure.h"

#include <cstring>
#include <memory>
#include <tiffio.h>

namespace {

// libtiff reads the file from memory through these.
struct Reader
{
    const QByteArray *data;
    toff_t position = 0;
};

tsize_t readProc(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *reader = static_cast<Reader *>(handle);
    const toff_t available
        = toff_t(reader->data->size()) - std::min<toff_t>(reader->position, reader->data->size());
    const tsize_t count = tsize_t(std::min<toff_t>(available, toff_t(size)));
    std::memcpy(buffer, reader->data->constData() + reader->position, size_t(count));
    reader->position += toff_t(count);
    return count;
}

tsize_t writeProc(thandle_t, tdata_t, tsize_t)
{
    return 0;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto *reader = static_cast<Reader *>(handle);
    const toff_t base = whence == SEEK_CUR ? reader->position
        : whence == SEEK_END               ? toff_t(reader->data->size())
                                           : 0;
    reader->position = base + offset;
    return reader->position;
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return toff_t(static_cast<Reader *>(handle)->data->size());
}

int mapProc(thandle_t, tdata_t *, toff_t *)
{
    return 0;
}

void unmapProc(thandle_t, tdata_t, toff_t) { }

struct TiffCloser
{
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

// The file opened at page, or null.
std::unique_ptr<TIFF, TiffCloser> openPage(Reader &reader, int page)
{
    if (!reader.data->startsWith("II*") && !reader.data->startsWith("MM\0*"))
        return nullptr;
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen(
        "memory", "rm", &reader, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc));
    if (!tiff || !TIFFSetDirectory(tiff.get(), tdir_t(page)))
        return nullptr;
    return tiff;
}

bool isReadableCmyk(TIFF *tiff)
{
    uint16_t photometric = 0, samples = 0, bits = 0, planar = PLANARCONFIG_CONTIG, inkSet = INKSET_CMYK;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
    return TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_SEPARATED
        && TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) && samples == 4
        && TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits) && bits == 8
        && planar == PLANARCONFIG_CONTIG && inkSet == INKSET_CMYK && !TIFFIsTiled(tiff);
}

} // namespace

namespace KQTiffCmykDecoder {

bool isCmykPage(const QByteArray &data, int page)
{
    Reader reader {&data};
    const auto tiff = openPage(reader, page);
    return tiff && isReadableCmyk(tiff.get());
}

QImage decode(const QByteArray &data, int page, qint64 pixelLimit, QString *error)
{
    Reader reader {&data};
    const auto tiff = openPage(reader, page);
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
    if (TIFFGetField(tiff.get(), TIFFTAG_ICCPROFILE, &iccSize, &iccData) && iccData && iccSize > 0)
        icc = QByteArray(static_cast<const char *>(iccData), qsizetype(iccSize));
    KQConvertCmykToSRgb(image, icc, false);
    return image;
}

} // namespace KQTiffCmykDecoder

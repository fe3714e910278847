#include "platform/KQImageResampling.h"

#include <QColorSpace>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Weights are fixed point with this many fraction bits; those of one output
// pixel add up to exactly 1 << WeightBits, so flat areas stay exact.
constexpr int WeightBits = 14;
constexpr uint32_t WeightOne = 1u << WeightBits;

// The source pixels [first, first + count) that make one output pixel, and
// where their weights start in Taps::weights.
struct Span
{
    int first;
    int count;
    int weightIndex;
};

struct Taps
{
    std::vector<Span> spans;
    std::vector<uint16_t> weights;
};

Taps areaTaps(int sourceLength, int targetLength)
{
    Taps taps;
    taps.spans.reserve(targetLength);
    const double scale = double(sourceLength) / targetLength;
    for (int i = 0; i < targetLength; ++i) {
        const double start = i * scale;
        const double end = std::min<double>(sourceLength, (i + 1) * scale);
        const int first = std::min(sourceLength - 1, int(std::floor(start)));
        const int last = std::max(first, std::min(sourceLength - 1, int(std::ceil(end)) - 1));
        const int weightIndex = int(taps.weights.size());
        uint32_t sum = 0;
        int heaviest = weightIndex;
        for (int k = first; k <= last; ++k) {
            const double overlap = std::min<double>(k + 1, end) - std::max<double>(k, start);
            const auto weight = uint16_t(std::lround(std::max(0.0, overlap) / (end - start) * WeightOne));
            taps.weights.push_back(weight);
            sum += weight;
            if (weight > taps.weights[heaviest])
                heaviest = int(taps.weights.size()) - 1;
        }
        taps.weights[heaviest] = uint16_t(int(taps.weights[heaviest]) + int(WeightOne) - int(sum));
        taps.spans.push_back({first, last - first + 1, weightIndex});
    }
    return taps;
}

// Channels per pixel is a template argument so the inner loops unroll.
template<int Channels>
void downscale(const QImage &source, QImage &target)
{
    const int targetWidth = target.width();
    const Taps columns = areaTaps(source.width(), targetWidth);
    const Taps rows = areaTaps(source.height(), target.height());

    // One source row reduced horizontally, in 8.8 fixed point, and the index
    // of the row it holds: neighbouring output rows share their border row.
    std::vector<uint16_t> reducedRow(size_t(targetWidth) * Channels);
    int reducedRowIndex = -1;
    std::vector<uint32_t> sums(size_t(targetWidth) * Channels);

    for (int y = 0; y < target.height(); ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const Span &rowSpan = rows.spans[y];
        for (int r = 0; r < rowSpan.count; ++r) {
            const int sourceY = rowSpan.first + r;
            if (sourceY != reducedRowIndex) {
                const uchar *line = source.constScanLine(sourceY);
                for (int x = 0; x < targetWidth; ++x) {
                    const Span &span = columns.spans[x];
                    const uint16_t *weight = &columns.weights[span.weightIndex];
                    const uchar *pixel = line + size_t(span.first) * Channels;
                    uint32_t acc[Channels] = {};
                    for (int k = 0; k < span.count; ++k, pixel += Channels)
                        for (int c = 0; c < Channels; ++c)
                            acc[c] += uint32_t(weight[k]) * pixel[c];
                    for (int c = 0; c < Channels; ++c)
                        reducedRow[size_t(x) * Channels + c] = uint16_t((acc[c] + (1u << 5)) >> (WeightBits - 8));
                }
                reducedRowIndex = sourceY;
            }
            const uint32_t weight = rows.weights[rowSpan.weightIndex + r];
            for (size_t i = 0; i < sums.size(); ++i)
                sums[i] += weight * reducedRow[i];
        }
        uchar *out = target.scanLine(y);
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = uchar((sums[i] + (1u << (WeightBits + 7))) >> (WeightBits + 8));
    }
}

} // namespace

QSize KQThumbnailSize(QSize size, int maxPixelSize)
{
    const int largest = std::max(size.width(), size.height());
    if (maxPixelSize <= 0 || largest <= maxPixelSize)
        return size;
    const double scale = double(maxPixelSize) / largest;
    return QSize(std::clamp(int(std::lround(size.width() * scale)), 1, maxPixelSize),
                 std::clamp(int(std::lround(size.height() * scale)), 1, maxPixelSize));
}

QImage KQDownscaleArea(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty() || size.width() > image.width() || size.height() > image.height())
        return {};

    QImage::Format format = QImage::Format_RGB32;
    // Only the grey formats: isGrayscale() would scan every pixel of a colour picture.
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        format = QImage::Format_Grayscale8;
    else if (image.hasAlphaChannel())
        format = QImage::Format_ARGB32_Premultiplied;
    const QImage source = image.format() == format ? image : image.convertToFormat(format);
    if (size == image.size())
        return source;

    QImage target(size, format);
    if (target.isNull() || source.isNull())
        return {};
    if (format == QImage::Format_Grayscale8)
        downscale<1>(source, target);
    else
        downscale<4>(source, target);
    target.setColorSpace(image.colorSpace());
    target.setDotsPerMeterX(image.dotsPerMeterX());
    target.setDotsPerMeterY(image.dotsPerMeterY());
    return target;
}

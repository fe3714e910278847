#include "platform/KQImageResampling.h"

#include <QColorSpace>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Rows first: averaging whole rows runs over contiguous memory and
// vectorises; the narrower horizontal step then works on one row per output row.
template<int Channels>
void downscaleRows(const QImage &source, uchar *targetBits, qsizetype targetBytesPerLine, int targetWidth,
    const Taps &columns, const Taps &rows, int firstRow, int endRow)
{
    const size_t rowLength = size_t(source.width()) * Channels;
    std::vector<uint32_t> sums(rowLength);
    std::vector<uint16_t> averagedRow(rowLength); // 8.8 fixed point

    for (int y = firstRow; y < endRow; ++y) {
        const Span &rowSpan = rows.spans[y];
        const uint16_t *rowWeights = &rows.weights[rowSpan.weightIndex];
        {
            const uchar *line = source.constScanLine(rowSpan.first);
            const uint32_t weight = rowWeights[0];
            for (size_t i = 0; i < rowLength; ++i)
                sums[i] = weight * line[i];
        }
        for (int r = 1; r < rowSpan.count; ++r) {
            const uchar *line = source.constScanLine(rowSpan.first + r);
            const uint32_t weight = rowWeights[r];
            for (size_t i = 0; i < rowLength; ++i)
                sums[i] += weight * line[i];
        }
        for (size_t i = 0; i < rowLength; ++i)
            averagedRow[i] = uint16_t((sums[i] + (1u << (WeightBits - 9))) >> (WeightBits - 8));

        uchar *out = targetBits + y * targetBytesPerLine;
        for (int x = 0; x < targetWidth; ++x) {
            const Span &span = columns.spans[x];
            const uint16_t *weight = &columns.weights[span.weightIndex];
            const uint16_t *pixel = &averagedRow[size_t(span.first) * Channels];
            uint32_t acc[Channels] = {};
            for (int k = 0; k < span.count; ++k, pixel += Channels)
                for (int c = 0; c < Channels; ++c)
                    acc[c] += uint32_t(weight[k]) * pixel[c];
            for (int c = 0; c < Channels; ++c)
                out[size_t(x) * Channels + c]
                    = uchar((acc[c] + (1u << (WeightBits + 7))) >> (WeightBits + 8));
        }
    }
}

// The resamples in progress in the process, on every thread.
std::atomic<int> resamplesInFlight {0};

// Large pictures are resampled in bands of rows on a few threads: the canvas
// waits for these thumbnails. As many as the cores that the resamples in
// flight leave, four at most: a batch run resampling a photo on every core
// gains nothing from more threads on the same cores. work(firstRow, endRow)
// fills target rows.
template<typename Work> void inBands(const QImage &source, const QImage &target, const Work &work)
{
    const int inFlight = resamplesInFlight.fetch_add(1, std::memory_order_relaxed) + 1;
    struct Leaving
    {
        ~Leaving() { resamplesInFlight.fetch_sub(1, std::memory_order_relaxed); }
    } leaving;
    const int cores = int(std::max(std::thread::hardware_concurrency(), 1u));
    const int bandCount
        = qint64(source.width()) * source.height() < 1000000 ? 1 : std::clamp(cores / inFlight, 1, 4);
    const int rowsPerBand = (target.height() + bandCount - 1) / bandCount;
    auto band
        = [&](int index) { work(index * rowsPerBand, std::min(target.height(), (index + 1) * rowsPerBand)); };
    std::vector<std::thread> threads;
    int nextBand = 1;
    try {
        for (; nextBand < bandCount; ++nextBand)
            threads.emplace_back(band, nextBand);
    } catch (const std::system_error &) {
        // Without more threads the remaining bands are done here.
    }
    band(0);
    for (int index = nextBand; index < bandCount; ++index)
        band(index);
    for (std::thread &thread : threads)
        thread.join();
}

template<int Channels> void downscale(const QImage &source, QImage &target)
{
    const Taps columns = areaTaps(source.width(), target.width());
    const Taps rows = areaTaps(source.height(), target.height());
    inBands(source, target, [&](int firstRow, int endRow) {
        downscaleRows<Channels>(
            source, target.bits(), target.bytesPerLine(), target.width(), columns, rows, firstRow, endRow);
    });
}

// Lanczos-3: the windowed sinc libvips resizes with. Its small negative lobes
// keep edges crisp where area averaging blurs them; results are clamped so
// that the overshoot of its lobes stays in range.
double lanczos3(double x)
{
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    constexpr double pi = 3.14159265358979323846;
    return 3.0 * std::sin(pi * x) * std::sin(pi * x / 3.0) / (pi * pi * x * x);
}

// Signed Lanczos weights, fixed point as above and adding up to exactly
// WeightOne. Taps beyond an edge fall on the edge pixel.
struct SignedTaps
{
    std::vector<Span> spans;
    std::vector<int16_t> weights;
};

SignedTaps lanczosTaps(int sourceLength, int targetLength)
{
    SignedTaps taps;
    taps.spans.reserve(targetLength);
    const double scale = double(sourceLength) / targetLength;
    // Reducing widens the kernel by the scale, so that every source pixel counts.
    const double stretch = std::max(1.0, scale);
    const double support = 3.0 * stretch;
    std::vector<double> raw;
    for (int i = 0; i < targetLength; ++i) {
        const double centre = (i + 0.5) * scale - 0.5;
        const int from = int(std::floor(centre - support)) + 1;
        const int to = int(std::ceil(centre + support)) - 1;
        const int first = std::clamp(from, 0, sourceLength - 1);
        const int last = std::clamp(to, 0, sourceLength - 1);
        raw.assign(size_t(last - first + 1), 0.0);
        double total = 0;
        for (int k = from; k <= to; ++k) {
            const double weight = lanczos3((k - centre) / stretch);
            raw[size_t(std::clamp(k, first, last) - first)] += weight;
            total += weight;
        }
        const int weightIndex = int(taps.weights.size());
        int sum = 0;
        size_t heaviest = 0;
        for (size_t k = 0; k < raw.size(); ++k) {
            const int weight = int(std::lround(raw[k] / total * WeightOne));
            taps.weights.push_back(int16_t(weight));
            sum += weight;
            if (raw[k] > raw[heaviest])
                heaviest = k;
        }
        int16_t &largest = taps.weights[weightIndex + heaviest];
        largest = int16_t(largest + int(WeightOne) - sum);
        taps.spans.push_back({first, last - first + 1, weightIndex});
    }
    return taps;
}

// Fraction bits of the rows between the two passes: enough for the second
// pass, and the lobes' overshoot still fits in 16 bits.
constexpr int IntermediateBits = 6;

// The integer types of one sample's sums: the first pass's in Sum, the rows
// between the passes in Mid (IntermediateBits of fraction), the second
// pass's in Acc.
template<typename Sample> struct SampleMath;
template<> struct SampleMath<uchar>
{
    using Sum = int32_t;
    using Mid = int16_t;
};
template<> struct SampleMath<uint16_t>
{
    using Sum = int64_t;
    using Mid = int32_t;
};

// sums[i] = (IsFirst ? 0 : sums[i]) + weightA * a[i] + weightB * b[i] for
// i < count: two source rows of the first pass at once. Exact integer sums, so
// the order of the terms does not change them.
template<bool IsFirst>
void addTwoRows(int32_t *sums, const uchar *a, const uchar *b, int16_t weightA, int16_t weightB, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Each pair (a[i], b[i]) times (weightA, weightB), added in one step.
    const __m128i weights
        = _mm_set1_epi32(int32_t(uint16_t(weightA)) | int32_t(uint32_t(uint16_t(weightB)) << 16));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i fromA = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i fromB = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        const __m128i low = _mm_unpacklo_epi8(fromA, fromB);
        const __m128i high = _mm_unpackhi_epi8(fromA, fromB);
        const __m128i pairs[4] = {_mm_unpacklo_epi8(low, zero), _mm_unpackhi_epi8(low, zero),
            _mm_unpacklo_epi8(high, zero), _mm_unpackhi_epi8(high, zero)};
        auto *sum = reinterpret_cast<__m128i *>(sums + i);
        for (int k = 0; k < 4; ++k) {
            const __m128i terms = _mm_madd_epi16(pairs[k], weights);
            _mm_storeu_si128(sum + k, IsFirst ? terms : _mm_add_epi32(_mm_loadu_si128(sum + k), terms));
        }
    }
#endif
    for (; i < count; ++i)
        sums[i] = (IsFirst ? 0 : sums[i]) + int32_t(weightA) * a[i] + int32_t(weightB) * b[i];
}

// The sum of weights[k] * samples[k] for k < count, a multiple of 8 (the
// weights padded with zeros). Exact, as addTwoRows.
int32_t dotProduct(const int16_t *samples, const int16_t *weights, int count)
{
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (int k = 0; k < count; k += 8)
        sum = _mm_add_epi32(sum,
            _mm_madd_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(samples + k)),
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(weights + k))));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
#else
    int32_t sum = 0;
    for (int k = 0; k < count; ++k)
        sum += int32_t(weights[k]) * samples[k];
    return sum;
#endif
}

// The weights of taps, each span's padded with zeros to a multiple of 8, and
// where each span's start.
struct PaddedTaps
{
    std::vector<int16_t> weights;
    std::vector<int> starts;
    std::vector<int> counts;
};

PaddedTaps paddedTaps(const SignedTaps &taps)
{
    PaddedTaps padded;
    padded.starts.reserve(taps.spans.size());
    padded.counts.reserve(taps.spans.size());
    padded.weights.reserve(taps.weights.size() + 8 * taps.spans.size());
    for (const Span &span : taps.spans) {
        padded.starts.push_back(int(padded.weights.size()));
        const int count = (span.count + 7) / 8 * 8;
        padded.counts.push_back(count);
        for (int k = 0; k < count; ++k)
            padded.weights.push_back(k < span.count ? taps.weights[size_t(span.weightIndex + k)] : 0);
    }
    return padded;
}

// Along the columns first, over whole rows (contiguous, vectorises), then
// along each row. Premultiplied pixels keep every colour at most their alpha.
template<int Channels, bool IsPremultiplied, typename Sample = uchar>
void lanczosRows(const QImage &source, uchar *targetBits, qsizetype targetBytesPerLine, int targetWidth,
    const SignedTaps &columns, const PaddedTaps &padded, const SignedTaps &rows, int firstRow, int endRow)
{
    using Sum = typename SampleMath<Sample>::Sum;
    using Mid = typename SampleMath<Sample>::Mid;
    constexpr int MaxValue = std::numeric_limits<Sample>::max();
    const size_t rowLength = size_t(source.width()) * Channels;
    std::vector<Sum> sums(rowLength);
    std::vector<Mid> filteredRow;
    // 8-bit samples: the filtered row as planes, each with room for the
    // padding of the last span (PaddedTaps), which reads up to 7 samples on.
    const int sourceWidth = source.width();
    const size_t planeStride = size_t(sourceWidth) + 8;
    std::vector<int16_t> planes;
    if constexpr (std::is_same_v<Sample, uchar>) {
        planes.assign(planeStride * Channels, 0);
    } else {
        filteredRow.resize(rowLength);
    }
    // ARGB32 keeps alpha in its high byte, RGBA64 in its last sample.
    constexpr int AlphaChannel = sizeof(Sample) == 2 || Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;
    constexpr int Shift = WeightBits - IntermediateBits;
    constexpr int OutShift = WeightBits + IntermediateBits;

    for (int y = firstRow; y < endRow; ++y) {
        const Span &rowSpan = rows.spans[y];
        const int16_t *rowWeights = &rows.weights[rowSpan.weightIndex];
        if constexpr (std::is_same_v<Sample, uchar>) {
            for (int r = 0; r < rowSpan.count; r += 2) {
                const uchar *a = source.constScanLine(rowSpan.first + r);
                const bool isPair = r + 1 < rowSpan.count;
                const uchar *b = isPair ? source.constScanLine(rowSpan.first + r + 1) : a;
                const int16_t weightB = isPair ? rowWeights[r + 1] : 0;
                if (r == 0)
                    addTwoRows<true>(sums.data(), a, b, rowWeights[r], weightB, rowLength);
                else
                    addTwoRows<false>(sums.data(), a, b, rowWeights[r], weightB, rowLength);
            }
        } else {
            std::fill(sums.begin(), sums.end(), 0);
            for (int r = 0; r < rowSpan.count; ++r) {
                const auto *line = reinterpret_cast<const Sample *>(source.constScanLine(rowSpan.first + r));
                const Sum weight = rowWeights[r];
                for (size_t i = 0; i < rowLength; ++i)
                    sums[i] += weight * Sum(line[i]);
            }
        }
        auto *out = reinterpret_cast<Sample *>(targetBits + y * targetBytesPerLine);
        if constexpr (std::is_same_v<Sample, uchar>) {
            // Each channel in a plane of its own, so that a span's samples of
            // one channel lie side by side; padding zeros after each plane
            // meet the padding weights.
            for (size_t i = 0; i < size_t(sourceWidth); ++i)
                for (int c = 0; c < Channels; ++c)
                    planes[size_t(c) * planeStride + i]
                        = Mid((sums[i * Channels + c] + (Sum(1) << (Shift - 1))) >> Shift);
            for (int x = 0; x < targetWidth; ++x) {
                const Span &span = columns.spans[x];
                const int16_t *weight = &padded.weights[size_t(padded.starts[x])];
                int value[Channels];
                for (int c = 0; c < Channels; ++c) {
                    const Sum acc = dotProduct(
                        &planes[size_t(c) * planeStride + size_t(span.first)], weight, padded.counts[x]);
                    value[c]
                        = int(std::clamp<Sum>((acc + (Sum(1) << (OutShift - 1))) >> OutShift, 0, MaxValue));
                }
                if constexpr (IsPremultiplied) {
                    for (int c = 0; c < Channels; ++c)
                        value[c] = std::min(value[c], value[AlphaChannel]);
                }
                for (int c = 0; c < Channels; ++c)
                    out[size_t(x) * Channels + c] = Sample(value[c]);
            }
            continue;
        }
        for (size_t i = 0; i < rowLength; ++i)
            filteredRow[i] = Mid((sums[i] + (Sum(1) << (Shift - 1))) >> Shift);
        for (int x = 0; x < targetWidth; ++x) {
            const Span &span = columns.spans[x];
            const int16_t *weight = &columns.weights[span.weightIndex];
            const Mid *pixel = &filteredRow[size_t(span.first) * Channels];
            Sum acc[Channels] = {};
            for (int k = 0; k < span.count; ++k, pixel += Channels)
                for (int c = 0; c < Channels; ++c)
                    acc[c] += Sum(weight[k]) * pixel[c];
            int value[Channels];
            for (int c = 0; c < Channels; ++c)
                value[c]
                    = int(std::clamp<Sum>((acc[c] + (Sum(1) << (OutShift - 1))) >> OutShift, 0, MaxValue));
            if constexpr (IsPremultiplied) {
                for (int c = 0; c < Channels; ++c)
                    value[c] = std::min(value[c], value[AlphaChannel]);
            }
            for (int c = 0; c < Channels; ++c)
                out[size_t(x) * Channels + c] = Sample(value[c]);
        }
    }
}

template<int Channels, bool IsPremultiplied = false, typename Sample = uchar>
void lanczos(const QImage &source, QImage &target)
{
    const SignedTaps columns = lanczosTaps(source.width(), target.width());
    const SignedTaps rows = lanczosTaps(source.height(), target.height());
    // The second pass of 8-bit samples reads the weights padded.
    const PaddedTaps padded = std::is_same_v<Sample, uchar> ? paddedTaps(columns) : PaddedTaps();
    inBands(source, target, [&](int firstRow, int endRow) {
        lanczosRows<Channels, IsPremultiplied, Sample>(source, target.bits(), target.bytesPerLine(),
            target.width(), columns, padded, rows, firstRow, endRow);
    });
}

// image in format. Qt's own conversion from RGBA64 to RGBA64_Premultiplied
// multiplies the alpha by itself too (4229 of 65535 becomes 273), so that one
// is done here.
QImage convertedTo(const QImage &image, QImage::Format format)
{
    if (image.format() == format)
        return image;
    if (image.format() != QImage::Format_RGBA64 || format != QImage::Format_RGBA64_Premultiplied)
        return image.convertToFormat(format);
    QImage converted(image.size(), format);
    if (converted.isNull())
        return converted;
    for (int y = 0; y < image.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgba64 *>(image.constScanLine(y));
        auto *to = reinterpret_cast<QRgba64 *>(converted.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            to[x] = from[x].premultiplied();
    }
    converted.setColorSpace(image.colorSpace());
    converted.setDotsPerMeterX(image.dotsPerMeterX());
    converted.setDotsPerMeterY(image.dotsPerMeterY());
    for (const QString &key : image.textKeys())
        converted.setText(key, image.text(key));
    return converted;
}

// image in format at size, filled by filter(source, target) from a converted
// copy (never a conversion in place: see the header); the copy itself at
// image's own size.
template<typename Filter>
QImage resampledAs(const QImage &image, QSize size, QImage::Format format, const Filter &filter)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage source = convertedTo(image, format);
    if (source.isNull())
        return {};
    if (size == image.size())
        return source;
    QImage target(size, format);
    if (target.isNull())
        return {};
    filter(source, target);
    target.setColorSpace(image.colorSpace());
    target.setDotsPerMeterX(image.dotsPerMeterX());
    target.setDotsPerMeterY(image.dotsPerMeterY());
    return target;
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
    else if (image.format() == QImage::Format_RGB888)
        format = QImage::Format_RGB888;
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
    else if (format == QImage::Format_RGB888)
        downscale<3>(source, target);
    else
        downscale<4>(source, target);
    target.setColorSpace(image.colorSpace());
    target.setDotsPerMeterX(image.dotsPerMeterX());
    target.setDotsPerMeterY(image.dotsPerMeterY());
    return target;
}

QImage KQResampleImage(const QImage &image, QSize size)
{
    QImage::Format format = QImage::Format_RGB888;
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        format = QImage::Format_Grayscale8;
    else if (image.hasAlphaChannel())
        format = QImage::Format_ARGB32_Premultiplied;
    return resampledAs(image, size, format, [format](const QImage &source, QImage &target) {
        if (format == QImage::Format_Grayscale8)
            lanczos<1>(source, target);
        else if (format == QImage::Format_RGB888)
            lanczos<3>(source, target);
        else
            lanczos<4, true>(source, target);
    });
}

QImage KQResampleDeepImage(const QImage &image, QSize size)
{
    QImage::Format format = QImage::Format_RGBX64;
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        format = QImage::Format_Grayscale16;
    else if (image.hasAlphaChannel())
        format = QImage::Format_RGBA64_Premultiplied;
    return resampledAs(image, size, format, [format](const QImage &source, QImage &target) {
        if (format == QImage::Format_Grayscale16)
            lanczos<1, false, uint16_t>(source, target);
        else if (format == QImage::Format_RGBX64)
            lanczos<4, false, uint16_t>(source, target);
        else
            lanczos<4, true, uint16_t>(source, target);
    });
}

#include "platform/KQBoxBlur.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The vertical sums of 16-bit intermediates over radius rows must fit a
// signed 32-bit integer.
constexpr int kMaxRadius = 32767;

// Below this many pixels per band a thread costs more than it saves.
constexpr qint64 kPixelsPerBand = qint64(1) << 16;
constexpr int kMaxBands = 4;

int bandCount(qint64 pixels)
{
    const int cores = std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxBands);
    return int(std::clamp<qint64>(pixels / kPixelsPerBand, 1, cores));
}

// Runs work(begin, end) over [0, count) cut into bands, one thread per band
// but the first, which runs on the calling thread. A band whose thread cannot
// be started runs on the calling thread too.
void runInBands(int count, int bands, const std::function<void(int, int)> &work)
{
    bands = std::clamp(bands, 1, std::max(count, 1));
    std::vector<std::thread> threads;
    threads.reserve(bands - 1);
    for (int band = 1; band < bands; ++band) {
        const int begin = int(qint64(count) * band / bands);
        const int end = int(qint64(count) * (band + 1) / bands);
        try {
            threads.emplace_back(work, begin, end);
        } catch (const std::system_error &) {
            work(begin, end);
        }
    }
    work(0, int(qint64(count) / bands));
    for (std::thread &thread : threads)
        thread.join();
}

// Both passes work on one pixel at a time as a vector of its four channels
// (GCC and Clang vector extensions, so running sums stay in registers).
// Every channel is blurred alike, so the byte order of the pixels does not matter.
using Int4 = std::int32_t __attribute__((vector_size(16)));
using Float4 = float __attribute__((vector_size(16)));
using Short4 = std::uint16_t __attribute__((vector_size(8)));
using Byte4 = std::uint8_t __attribute__((vector_size(4)));

inline Int4 loadPixel(const uchar *pixel)
{
    Byte4 bytes;
    std::memcpy(&bytes, pixel, sizeof bytes);
    return __builtin_convertvector(bytes, Int4);
}

inline Int4 loadFraction(const std::uint16_t *fraction)
{
    Short4 shorts;
    std::memcpy(&shorts, fraction, sizeof shorts);
    return __builtin_convertvector(shorts, Int4);
}

// Rounds sum × scale to the nearest integer (all values are non-negative).
inline Int4 scaled(Int4 sum, float scale)
{
    return __builtin_convertvector(__builtin_convertvector(sum, Float4) * scale + 0.5f, Int4);
}

// Horizontal pass over input row y into target (outWidth pixels). Output
// column i is the mean of input columns [i − r + 1, i], kept as a 16-bit
// fraction of 256ths per channel (8 extra bits, so the vertical pass rounds
// only once more).
void blurRow(const QImage &input, int y, int radius, std::uint16_t *target)
{
    const int width = input.width();
    const int outWidth = width + radius - 1;
    const float scale = 256.0f / float(radius);
    const uchar *source = input.constScanLine(y);
    Int4 sum = {0, 0, 0, 0};

    const auto store = [&](int i) {
        const Short4 fraction = __builtin_convertvector(scaled(sum, scale), Short4);
        std::memcpy(target + 4 * i, &fraction, sizeof fraction);
    };

    // Three stretches: the window filling, sliding (or, when the window is
    // wider than the row, covering it whole) and emptying.
    int i = 0;
    for (; i < std::min(width, radius); ++i) {
        sum += loadPixel(source + 4 * i);
        store(i);
    }
    if (width <= radius) {
        for (; i < radius; ++i)
            store(i);
    } else {
        for (; i < width; ++i) {
            sum += loadPixel(source + 4 * i) - loadPixel(source + 4 * (i - radius));
            store(i);
        }
    }
    for (; i < outWidth; ++i) {
        sum -= loadPixel(source + 4 * (i - radius));
        store(i);
    }
}

struct OutputPixels
{
    uchar *bits;
    qsizetype bytesPerLine;
    int width, height;
};

// Output rows [rowBegin, rowEnd). Output row j is the mean of the horizontally
// blurred input rows [j − r + 1, j]: one running sum per output pixel walks
// down the rows, adding the row entering the window and subtracting the one
// leaving it. Blurred rows are kept in a ring just deep enough for the leaving
// row to still be there, so memory stays at (r + 1) rows whatever the image
// height. A band starting below the top first sums the r rows above it.
// Returns false when the ring cannot be allocated.
bool blurBand(const QImage &input, int radius, const OutputPixels &output, int rowBegin, int rowEnd)
{
    const int height = input.height();
    const int outWidth = output.width;
    const int ringRows = std::min(radius + 1, height);
    const std::size_t rowLength = std::size_t(outWidth) * 4;
    const std::unique_ptr<std::uint16_t[]> ring(new (std::nothrow) std::uint16_t[rowLength * ringRows]);
    const std::unique_ptr<Int4[]> sums(new (std::nothrow) Int4[outWidth]);
    if (!ring || !sums)
        return false;
    std::fill_n(sums.get(), outWidth, Int4 {0, 0, 0, 0});
    const auto ringRow = [&](int y) { return ring.get() + rowLength * std::size_t(y % ringRows); };

    for (int y = std::max(0, rowBegin - radius); y < std::min(rowBegin, height); ++y) {
        std::uint16_t *row = ringRow(y);
        blurRow(input, y, radius, row);
        for (int p = 0; p < outWidth; ++p)
            sums[p] += loadFraction(row + 4 * p);
    }

    const float scale = 1.0f / (256.0f * float(radius));
    const Int4 opaque = {255, 255, 255, 255};
    for (int j = rowBegin; j < rowEnd; ++j) {
        const std::uint16_t *entering = nullptr;
        if (j < height) {
            std::uint16_t *row = ringRow(j);
            blurRow(input, j, radius, row);
            entering = row;
        }
        const std::uint16_t *leaving = j >= radius ? ringRow(j - radius) : nullptr;
        uchar *target = output.bits + j * output.bytesPerLine;
        for (int p = 0; p < outWidth; ++p) {
            Int4 sum = sums[p];
            if (entering)
                sum += loadFraction(entering + 4 * p);
            if (leaving)
                sum -= loadFraction(leaving + 4 * p);
            sums[p] = sum;
            Int4 value = scaled(sum, scale);
            value = value > opaque ? opaque : value;
            const Byte4 bytes = __builtin_convertvector(value, Byte4);
            std::memcpy(target + 4 * p, &bytes, sizeof bytes);
        }
    }
    return true;
}

} // namespace

KQBlurredImage KQBoxBlur(const QImage &image, int radius)
{
    if (image.isNull() || radius > kMaxRadius)
        return {};
    if (radius <= 1)
        return {image, image.rect()};

    const QImage input = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = input.width();
    const int height = input.height();
    const qint64 outWidth = qint64(width) + radius - 1;
    const qint64 outHeight = qint64(height) + radius - 1;
    if (outWidth > std::numeric_limits<int>::max() || outHeight > std::numeric_limits<int>::max())
        return {};

    QImage output(int(outWidth), int(outHeight), QImage::Format_ARGB32_Premultiplied);
    if (output.isNull())
        return {};

    // Taken once here: scanLine() on a non-const image counts detaches, which
    // threads must not do at the same time.
    const OutputPixels pixels {output.bits(), output.bytesPerLine(), output.width(), output.height()};
    // Each band repeats up to r rows of work above it, so bands are kept
    // taller than the radius.
    const int bands = std::min<qint64>(
        bandCount(outWidth * outHeight), std::max<qint64>(1, outHeight / std::min(radius, height)));
    std::atomic<bool> failed = false;
    runInBands(int(outHeight), bands, [&](int begin, int end) {
        if (!blurBand(input, radius, pixels, begin, end))
            failed = true;
    });
    if (failed)
        return {};

    output.setDevicePixelRatio(image.devicePixelRatio());
    const int reach = (radius - 1) / 2;
    return {output, QRect(-reach, -reach, int(outWidth), int(outHeight))};
}

#include "platform/KQBoxBlur.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The vertical sums of 16-bit intermediates over radius rows must fit 32 bits.
constexpr int kMaxRadius = 65535;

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

// Horizontal pass over input rows [rowBegin, rowEnd). Output column i is the
// mean of input columns [i − r + 1, i], kept as a 16-bit fraction of 256ths
// (8 extra bits, so the second pass rounds only once more) per channel.
void blurRows(const QImage &input, int radius, std::uint16_t *intermediate, int rowBegin, int rowEnd)
{
    const int width = input.width();
    const int outWidth = width + radius - 1;
    const float scale = 256.0f / float(radius);

    for (int y = rowBegin; y < rowEnd; ++y) {
        const auto *source = reinterpret_cast<const std::uint32_t *>(input.constScanLine(y));
        std::uint16_t *target = intermediate + qsizetype(y) * outWidth * 4;
        std::uint32_t sum[4] = {0, 0, 0, 0};

        const auto add = [&](std::uint32_t pixel) {
            for (int k = 0; k < 4; ++k)
                sum[k] += (pixel >> (8 * k)) & 0xff;
        };
        const auto remove = [&](std::uint32_t pixel) {
            for (int k = 0; k < 4; ++k)
                sum[k] -= (pixel >> (8 * k)) & 0xff;
        };
        const auto store = [&](int i) {
            for (int k = 0; k < 4; ++k)
                target[4 * i + k] = std::uint16_t(float(sum[k]) * scale + 0.5f);
        };

        // Three stretches: the window filling, sliding (or, when the window is
        // wider than the row, covering it whole) and emptying.
        int i = 0;
        for (; i < std::min(width, radius); ++i) {
            add(source[i]);
            store(i);
        }
        if (width <= radius) {
            for (; i < radius; ++i)
                store(i);
        } else {
            for (; i < width; ++i) {
                add(source[i]);
                remove(source[i - radius]);
                store(i);
            }
        }
        for (; i < outWidth; ++i) {
            remove(source[i - radius]);
            store(i);
        }
    }
}

// Vertical pass over output pixel columns [columnBegin, columnEnd), walking
// down the rows with one running sum per channel so reads stay sequential.
// Output row j is the mean of intermediate rows [j − r + 1, j].
struct OutputPixels
{
    uchar *bits;
    qsizetype bytesPerLine;
    int width, height;
};

void blurColumns(const std::uint16_t *intermediate, int height, int radius, const OutputPixels &output,
                 int columnBegin, int columnEnd)
{
    const int outWidth = output.width;
    const int outHeight = output.height;
    const qsizetype rowStride = qsizetype(outWidth) * 4;
    const int first = columnBegin * 4;
    const int count = (columnEnd - columnBegin) * 4;
    const float scale = 1.0f / (256.0f * float(radius));
    std::vector<std::uint32_t> sum(count, 0);

    for (int j = 0; j < outHeight; ++j) {
        if (j < height) {
            const std::uint16_t *row = intermediate + j * rowStride + first;
            for (int c = 0; c < count; ++c)
                sum[c] += row[c];
        }
        if (j >= radius) {
            const std::uint16_t *row = intermediate + (j - radius) * rowStride + first;
            for (int c = 0; c < count; ++c)
                sum[c] -= row[c];
        }
        auto *target = reinterpret_cast<std::uint32_t *>(output.bits + j * output.bytesPerLine) + columnBegin;
        for (int p = 0; p < columnEnd - columnBegin; ++p) {
            std::uint32_t pixel = 0;
            for (int k = 0; k < 4; ++k) {
                const auto value = std::min<std::uint32_t>(float(sum[4 * p + k]) * scale + 0.5f, 255);
                pixel |= value << (8 * k);
            }
            target[p] = pixel;
        }
    }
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
    const std::unique_ptr<std::uint16_t[]> intermediate(
        new (std::nothrow) std::uint16_t[std::size_t(outWidth) * std::size_t(height) * 4]);
    if (!intermediate)
        return {};

    runInBands(height, bandCount(outWidth * height), [&](int begin, int end) {
        blurRows(input, radius, intermediate.get(), begin, end);
    });
    // Taken once here: scanLine() on a non-const image counts detaches, which
    // threads must not do at the same time.
    const OutputPixels pixels{output.bits(), output.bytesPerLine(), output.width(), output.height()};
    runInBands(int(outWidth), bandCount(outWidth * outHeight), [&](int begin, int end) {
        blurColumns(intermediate.get(), height, radius, pixels, begin, end);
    });

    output.setDevicePixelRatio(image.devicePixelRatio());
    const int reach = (radius - 1) / 2;
    return {output, QRect(-reach, -reach, int(outWidth), int(outHeight))};
}

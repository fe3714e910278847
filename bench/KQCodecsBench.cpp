// Decoding, canvas thumbnails and encoding of a 24-megapixel camera-sized JPEG.
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "platform/KQSettings.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A made-up landscape with the make-up of a photo: a smooth sky, hills with
// texture of several scales, a detailed foreground and a little sensor grain,
// so the JPEG carries real detail rather than flat colour or pure noise.
QImage makeLandscape(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t seed = 12345;
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Value noise on a coarse grid, for texture that is correlated like real surfaces.
    constexpr int Cell = 24;
    const int gridWidth = width / Cell + 2, gridHeight = height / Cell + 2;
    std::vector<float> lattice(size_t(gridWidth) * gridHeight);
    for (float &value : lattice)
        value = float(random() % 1000) / 1000.0f;
    auto texture = [&](int x, int y) {
        const int gx = x / Cell, gy = y / Cell;
        const float fx = float(x % Cell) / Cell, fy = float(y % Cell) / Cell;
        const float *row0 = &lattice[size_t(gy) * gridWidth + gx];
        const float *row1 = row0 + gridWidth;
        const float top = row0[0] + (row0[1] - row0[0]) * fx;
        const float bottom = row1[0] + (row1[1] - row1[0]) * fx;
        return top + (bottom - top) * fy;
    };
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double v = double(y) / height;
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width;
            const double ridge = 0.42 + 0.08 * std::sin(u * 9.0) + 0.03 * std::sin(u * 37.0 + 1.3);
            double r, g, b;
            if (v < ridge) {
                r = 110 + 90 * v;
                g = 150 + 70 * v;
                b = 235 - 30 * v;
            } else {
                const double coarse = texture(x, y);
                const double fine = texture((x * 5) % width, (y * 5) % height);
                const double depth = (v - ridge) / (1 - ridge);
                r = 60 + 70 * coarse + 40 * fine * depth;
                g = 90 + 60 * coarse + 50 * fine * depth;
                b = 40 + 30 * coarse + 20 * fine * depth;
            }
            const int grain = int(random() % 5) - 2;
            line[x] = qRgb(std::clamp(int(r) + grain, 0, 255), std::clamp(int(g) + grain, 0, 255),
                std::clamp(int(b) + grain, 0, 255));
        }
    }
    return image;
}

// The photo as a camera writes it, with a restart marker after every row of
// MCUs (which lets the reduced decode run in pieces), and as an editor that
// writes none does.
struct Photos
{
    QTemporaryDir folder;
    QImage pixels;
    QString withRestartMarkers;
    QString withoutRestartMarkers;

    Photos()
    {
        KQSettings::useFile(folder.filePath("settings.ini"));
        pixels = makeLandscape(6000, 4000);
        withRestartMarkers = write("camera.jpg", "1");
        withoutRestartMarkers = write("editor.jpg", "");
    }

    QString write(const QString &name, const char *restartRows)
    {
        // TurboJPEG takes its restart interval from the environment only.
        qputenv("TJ_RESTART", restartRows);
        const QString path = folder.filePath(name);
        const bool isWritten = KQWriteImage(pixels, path, KQImageType::JPEG, {.quality = 0.92});
        qunsetenv("TJ_RESTART");
        if (!isWritten)
            qFatal("cannot write the benchmark photo");
        qInfo("%s: %lld bytes", qPrintable(name), QFileInfo(path).size());
        return path;
    }
};

Photos &photos()
{
    static Photos instance;
    return instance;
}

void decode(benchmark::State &state, const QString &path, int maxPixelSize, int expectedWidth)
{
    for (auto _ : state) {
        const auto source = KQImageSource::open(path);
        const QImage image
            = maxPixelSize ? source->thumbnail(0, {.maxPixelSize = maxPixelSize}) : source->decodeImage(0);
        if (image.width() != expectedWidth)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void fullDecode(benchmark::State &state)
{
    decode(state, photos().withRestartMarkers, 0, 6000);
}

void canvasThumbnail(benchmark::State &state)
{
    decode(state, photos().withRestartMarkers, 2000, 2000);
}

void fullDecodeWithoutRestartMarkers(benchmark::State &state)
{
    decode(state, photos().withoutRestartMarkers, 0, 6000);
}

void canvasThumbnailWithoutRestartMarkers(benchmark::State &state)
{
    decode(state, photos().withoutRestartMarkers, 2000, 2000);
}

void encodeAt085(benchmark::State &state)
{
    const QImage &pixels = photos().pixels;
    for (auto _ : state) {
        const QByteArray jpeg = KQEncodeImage(pixels, KQImageType::JPEG, {.quality = 0.85});
        if (jpeg.isEmpty())
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(jpeg.constData());
    }
}

} // namespace

BENCHMARK(fullDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(canvasThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fullDecodeWithoutRestartMarkers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(canvasThumbnailWithoutRestartMarkers)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encodeAt085)->Unit(benchmark::kMillisecond)->UseRealTime();

// SVG icons read and drawn at 512 px, as the batch draws a vector photo: the
// first 400 files of a folder of icons (OVELIN_SVG_BENCH_DIR, by default
// Breeze's 22-pixel actions, from breeze-icon-theme; skipped when absent).

#include "svg/KQSVGImage.h"

#include <QDirIterator>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

QStringList iconPaths()
{
    const QString folder = qEnvironmentVariable("OVELIN_SVG_BENCH_DIR", "/usr/share/icons/breeze/actions/22");
    QStringList paths;
    for (QDirIterator it(folder, {"*.svg", "*.svgz"}, QDir::Files); it.hasNext();)
        paths << it.next();
    paths.sort();
    return paths.mid(0, 400);
}

void readIcons(benchmark::State &state)
{
    const QStringList paths = iconPaths();
    if (paths.isEmpty()) {
        state.SkipWithError("no icons: install breeze-icon-theme or set OVELIN_SVG_BENCH_DIR");
        return;
    }
    for (auto _ : state) {
        for (const QString &path : paths)
            benchmark::DoNotOptimize(KQSVGImage::imageWithContentsOfFile(path));
    }
    state.counters["files"] = double(paths.size());
}

void readAndDrawIcons(benchmark::State &state)
{
    const QStringList paths = iconPaths();
    if (paths.isEmpty()) {
        state.SkipWithError("no icons: install breeze-icon-theme or set OVELIN_SVG_BENCH_DIR");
        return;
    }
    for (auto _ : state) {
        for (const QString &path : paths) {
            const std::optional<KQSVGImage> image = KQSVGImage::imageWithContentsOfFile(path);
            if (image && !image->isEmpty())
                benchmark::DoNotOptimize(
                    image->rasterise(image->size().scaled(512, 512, Qt::KeepAspectRatio)));
        }
    }
    state.counters["files"] = double(paths.size());
}

} // namespace

BENCHMARK(readIcons)->Unit(benchmark::kMillisecond);
BENCHMARK(readAndDrawIcons)->Unit(benchmark::kMillisecond);

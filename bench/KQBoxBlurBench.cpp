#include "platform/KQBoxBlur.h"

#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// A 2000 × 2000 picture with translucent shapes over transparency, the kind
// of outline a text glow blurs.
QImage sampleImage()
{
    QImage image(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 200, 40, 220), 12));
    for (int i = 0; i < 20; ++i)
        painter.drawEllipse(QRectF(50 + i * 40, 50 + i * 60, 900, 500));
    return image;
}

// The time per blur should stay flat as the radius grows: running sums make
// the cost depend on the pixel count only (the result grows by radius − 1).
void boxBlur2000(benchmark::State &state)
{
    const QImage image = sampleImage();
    const int radius = int(state.range(0));
    for (auto _ : state) {
        KQBlurredImage blurred = KQBoxBlur(image, radius);
        benchmark::DoNotOptimize(blurred.image.constBits());
    }
    const qint64 side = 2000 + radius - 1;
    state.SetItemsProcessed(state.iterations() * side * side);
}

} // namespace

BENCHMARK(boxBlur2000)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

#include "core/KQLayoutContext.h"
#include "platform/KQBoxBlur.h"
#include "text/KQText.h"

#include <QPainter>

#include <benchmark/benchmark.h>
#include <memory>
#include <numbers>

namespace {

const KQLayoutContext &output6000()
{
    static const KQLayoutContext context {.canvasFrame = QRectF(0, 0, 6000, 4000), .photoRatioOfSize = 1.0};
    return context;
}

// A signature line a tenth of the photo high, with glow and border.
std::unique_ptr<KQText> glowingText()
{
    auto text = std::make_unique<KQText>(
        QStringLiteral("© Jane Doe Photography"), output6000(), QRectF(0, 0, 6000, 4000));
    text->setFrame(QRectF(400, 3200, 100, 400));
    text->updateTextFrame();
    text->setGlowEnable(true);
    text->setGlowWidth(60);
    text->setStrokeEnable(true);
    text->setStrokeWidth(10);
    return text;
}

// Rendering the cached image of a glowing text for a 6000 × 4000 output: the
// layout, three passes and the glow's blur at radius 11.
void renderGlowingText6000(benchmark::State &state)
{
    const std::unique_ptr<KQText> owner = glowingText();
    KQText &text = *owner;
    for (auto _ : state) {
        text.updateRenderTextImage(output6000());
        benchmark::DoNotOptimize(text.textImage().constBits());
    }
    state.counters["pixels"] = double(text.textImage().width()) * text.textImage().height();
}

// Drawing the cached image onto the output, turned by 30° and with a shadow.
void drawGlowingText6000(benchmark::State &state)
{
    const std::unique_ptr<KQText> owner = glowingText();
    KQText &text = *owner;
    text.setAngle(std::numbers::pi / 6);
    text.setShadowEnable(state.range(0) != 0);
    text.updateRenderTextImage(output6000());
    QImage photo(6000, 4000, QImage::Format_ARGB32_Premultiplied);
    photo.fill(Qt::darkGreen);
    for (auto _ : state) {
        QPainter painter(&photo);
        text.drawIncontext(painter, output6000());
    }
}

// A pattern at 30° over the whole 6000 × 4000 output.
void drawPattern6000(benchmark::State &state)
{
    const std::unique_ptr<KQText> owner = glowingText();
    KQText &text = *owner;
    text.setGlowEnable(false);
    text.setTextType(1);
    text.setAngle(std::numbers::pi / 6);
    text.updateFrameByAlignmentRatio(false, output6000());
    text.updateRenderTextImage(output6000());
    QImage photo(6000, 4000, QImage::Format_ARGB32_Premultiplied);
    photo.fill(Qt::darkGreen);
    for (auto _ : state) {
        QPainter painter(&photo);
        text.drawIncontext(painter, output6000());
    }
}

// The glow's blur alone, over the outline image of the text above: its time
// must not grow with the radius.
void glowBlur6000(benchmark::State &state)
{
    const std::unique_ptr<KQText> owner = glowingText();
    KQText &text = *owner;
    text.setGlowEnable(false);
    text.setStrokeEnable(true);
    text.setStrokeColor(Qt::black);
    text.updateRenderTextImage(output6000());
    const QImage outline = text.textImage();
    const int radius = int(state.range(0));
    for (auto _ : state) {
        const KQBlurredImage blurred = KQBoxBlur(outline, radius);
        benchmark::DoNotOptimize(blurred.image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * qint64(outline.width()) * outline.height());
}

// What a hostile profile asks for: a pattern of one line of the longest
// length, its tile as high as the profile's bounds allow (a tile some 200
// times wider than the photo), with glow and shadow blur at their bounds,
// laid out and drawn on a small output as the profile fuzzer does.
void layOutAndDrawHostilePattern300(benchmark::State &state)
{
    const KQLayoutContext context {.canvasFrame = QRectF(0, 0, 300, 200), .photoRatioOfSize = 1.0};
    QImage photo(300, 200, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        KQText text(QString(512, QLatin1Char('W')), context, QRectF(0, 0, 300, 200));
        text.setTextType(1);
        text.setTileHeight(1000);
        text.setTileSpace(1000);
        text.setGlowEnable(true);
        text.setGlowBlur(1000);
        text.setShadowEnable(true);
        text.setShadow(KQShadow(Qt::black, 1000, 45, 1000));
        text.updateRenderTextImage(context);
        photo.fill(Qt::darkGreen);
        QPainter painter(&photo);
        text.drawIncontext(painter, context);
    }
}

} // namespace

BENCHMARK(layOutAndDrawHostilePattern300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(renderGlowingText6000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(drawGlowingText6000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(drawPattern6000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(glowBlur6000)->Arg(11)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

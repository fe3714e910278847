// Zooming the main window's canvas on a 24-megapixel JPEG (6000 × 4000, a
// noisy photo-like picture), the window 1500 × 1000 points:
//
// - ZoomTo400: the zoom from Fit to 400 % with the repaint of what the
//   window shows (the offscreen platform skips the repaint the zoom asked
//   for, so the viewport is rendered by hand), then back to Fit; the time is
//   the main thread's, the longest a user waits;
// - ScrollAt400: one scroll step of 100 points at 400 % with its repaint;
// - DetailAtActualSize: from 100 % chosen until the photo's own pixels are
//   shown (decoded on the detail's thread, the main thread free meanwhile);
// - SwitchPhotoAt200: showing the other of two 24-megapixel JPEGs at 200 %
//   with the repaint (the zoom carries over), the main thread's time.
//
// Counters: "extraResidentMB", resident memory at 400 % above that at Fit;
// "longestMs", the longest zoom or scroll step.
// ZoomTo400/HugePng zooms on a 12000 × 12000 PNG instead.
// The "With20Watermarks" variants put 20 watermarks on the photo first:
// texts with a glow or a shadow over the nine anchors, the largest across
// the middle that 400 % shows, and a picture.

#include "app/KQMainWindowController.h"
#include "batch/KQLayoutBuilder.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "editor/KQCanvasView.h"
#include "editor/KQPreview.h"
#include "editor/KQScrollView.h"
#include "import/KQPhotoImporter.h"
#include "import/ui/KQImportController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A noisy photo-like picture; the second one has other colours.
QString photoPath(int which = 0)
{
    static QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("large-%1.jpg").arg(which));
    if (QFile::exists(file))
        return file;
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 0, 4000);
    sky.setColorAt(0, which ? QColor(200, 120, 70) : QColor(70, 130, 200));
    sky.setColorAt(1, which ? QColor(90, 60, 140) : QColor(60, 140, 60));
    painter.fillRect(photo.rect(), sky);
    painter.end();
    QRandomGenerator random(7 + which);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int grain = int(random.bounded(24)) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                std::clamp(qBlue(p) + grain, 0, 255));
        }
    }
    photo.save(file, "JPEG", 90);
    return file;
}

// A 12000 × 12000 PNG: a gradient with a grid, which compresses fast.
QString hugePngPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage photo(12000, 12000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 12000, 12000);
        sky.setColorAt(0, QColor(70, 130, 200));
        sky.setColorAt(1, QColor(200, 140, 60));
        painter.fillRect(photo.rect(), sky);
        painter.setPen(QColor(20, 20, 20));
        for (int at = 0; at < 12000; at += 50) {
            painter.drawLine(at, 0, at, 11999);
            painter.drawLine(0, at, 11999, at);
        }
        painter.end();
        const QString file = folder.filePath("huge.png");
        photo.save(file, "PNG", 0);
        return file;
    }();
    return path;
}

QString logoPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage logo(800, 400, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(240, 200, 40, 200));
        painter.drawEllipse(logo.rect().adjusted(20, 20, -20, -20));
        painter.end();
        const QString file = folder.filePath("logo.png");
        logo.save(file, "PNG");
        return file;
    }();
    return path;
}

// Nineteen texts, glows and shadows in turn, and a picture.
QList<KQOverlayPtr> twentyWatermarks(const QSizeF &photoSize)
{
    KQLayoutBuilder layout({photoSize});
    QString error;
    const QStringList anchors = KQLayoutBuilder::anchorNames();
    for (int i = 0; i < 19; ++i) {
        const bool middle = i % 9 == 4;
        KQLayoutText text {.text = QStringLiteral("© Watermark %1").arg(i),
            .placement = {.anchor = *KQLayoutBuilder::anchorNamed(anchors[i % 9]),
                .offset = {middle ? 0.0 : 3.0 + i, middle ? 0.0 : 3.0 + i % 5},
                .height = middle ? 12.0 + i : 3.0 + i % 4}};
        if (i % 2)
            text.shadow = KQLayoutText::Shadow {};
        else
            text.glow = KQLayoutText::Glow {};
        layout.addText(text, &error);
    }
    layout.addImage(
        {.path = logoPath(), .placement = {.anchor = KQAlignmentCenter, .offset = {0, 0}, .height = 30}},
        &error);
    return layout.overlays();
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

struct Window
{
    explicit Window(bool withWatermarks = false, int photos = 1, const QString &only = {})
    {
        window.resize(1500, 1000);
        window.show();
        QTest::qWaitForWindowExposed(&window);
        QStringList paths;
        for (int i = 0; i < photos; ++i)
            paths << (only.isEmpty() ? photoPath(i) : only);
        window.importController()->importer().importFiles(paths);
        window.updateStartView();
        window.preview()->showFrameAtIndex(0);
        if (withWatermarks) {
            KQDataManager::dataManager().GetPhotoSize(0);
            KQOverlayManager &overlays = KQOverlayManager::overlayManager();
            const QSizeF size = KQPhotoManager::photoManager().photoAtIndex(0)->photoSize();
            for (const KQOverlayPtr &overlay : twentyWatermarks(size))
                overlays.insertOverlay(overlay, overlays.overlayCount());
            window.preview()->reloadOverlays();
        }
        QCoreApplication::processEvents();
        render();
    }
    ~Window()
    {
        KQOverlayManager::overlayManager().removeAllOverlay();
        KQDataManager::dataManager().removeAllPhotos();
    }

    // What the window shows, drawn as a repaint would draw it.
    void render()
    {
        QWidget *viewport = window.preview()->scrollView()->viewport();
        QImage shown(viewport->size(), QImage::Format_ARGB32_Premultiplied);
        viewport->render(&shown);
        benchmark::DoNotOptimize(shown.bits());
    }

    bool waitForDetail()
    {
        const QDeadlineTimer deadline(30000);
        while (window.preview()->canvasView()->detail().image().isNull() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !window.preview()->canvasView()->detail().image().isNull();
    }

    KQMainWindowController window;
};

void ZoomTo400(benchmark::State &state, bool withWatermarks, bool isHugePng = false)
{
    Window shown(withWatermarks, 1, isHugePng ? hugePngPath() : QString());
    const qint64 atFit = residentKiB();
    qint64 at400 = atFit;
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        shown.window.zoomTo(4.0);
        shown.render();
        longest = std::max(longest, clock.nsecsElapsed() / 1e6);
        state.PauseTiming();
        shown.waitForDetail();
        shown.render();
        at400 = std::max(at400, residentKiB());
        shown.window.zoomToFit();
        shown.render();
        state.ResumeTiming();
    }
    state.counters["extraResidentMB"] = double(at400 - atFit) / 1024;
    state.counters["longestMs"] = longest;
}

void ScrollAt400(benchmark::State &state, bool withWatermarks)
{
    Window shown(withWatermarks);
    shown.window.zoomTo(4.0);
    shown.waitForDetail();
    shown.render();
    QScrollBar *bar = shown.window.preview()->scrollView()->horizontalScrollBar();
    int step = 100;
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        shown.render();
        longest = std::max(longest, clock.nsecsElapsed() / 1e6);
    }
    state.counters["longestMs"] = longest;
}

void DetailAtActualSize(benchmark::State &state)
{
    Window shown;
    for (auto _ : state) {
        shown.window.zoomTo(1.0);
        shown.render();
        if (!shown.waitForDetail())
            state.SkipWithError("the photo's own pixels never came");
        shown.render();
        state.PauseTiming();
        shown.window.zoomToFit();
        shown.render();
        state.ResumeTiming();
    }
}

void SwitchPhotoAt200(benchmark::State &state)
{
    Window shown(false, 2);
    shown.window.zoomTo(2.0);
    shown.waitForDetail();
    shown.render();
    const qint64 before = residentKiB();
    qint64 most = before;
    int index = 0;
    double longest = 0;
    for (auto _ : state) {
        index = 1 - index;
        QElapsedTimer clock;
        clock.start();
        shown.window.preview()->showFrameAtIndex(index);
        shown.render();
        longest = std::max(longest, clock.nsecsElapsed() / 1e6);
        state.PauseTiming();
        if (!shown.waitForDetail())
            state.SkipWithError("the photo's own pixels never came");
        shown.render();
        most = std::max(most, residentKiB());
        state.ResumeTiming();
    }
    state.counters["longestMs"] = longest;
    state.counters["extraResidentMB"] = double(most - before) / 1024;
}

} // namespace

BENCHMARK_CAPTURE(ZoomTo400, , false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ZoomTo400, With20Watermarks, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ZoomTo400, HugePng, false, true)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(ScrollAt400, , false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScrollAt400, With20Watermarks, true)->Unit(benchmark::kMillisecond);
BENCHMARK(SwitchPhotoAt200)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(DetailAtActualSize)->Unit(benchmark::kMillisecond)->Iterations(3);

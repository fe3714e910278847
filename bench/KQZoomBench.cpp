// Zooming the main window's canvas on a 24-megapixel JPEG (6000 × 4000, a
// noisy photo-like picture), the window 1500 × 1000 points:
//
// - ZoomTo400: the zoom from Fit to 400 % with the repaint of what the
//   window shows (the offscreen platform skips the repaint the zoom asked
//   for, so the viewport is rendered by hand), then back to Fit; the time is
//   the main thread's, the longest a user waits;
// - ScrollAt400: one scroll step of 100 points at 400 % with its repaint;
// - DetailAtActualSize: from 100 % chosen until the photo's own pixels are
//   shown (decoded on the detail's thread, the main thread free meanwhile).
//
// Counter "extraResidentMB": resident memory at 400 % above that at Fit.

#include "app/KQMainWindowController.h"
#include "core/KQDataManager.h"
#include "editor/KQCanvasView.h"
#include "editor/KQPreview.h"
#include "editor/KQScrollView.h"
#include "import/KQPhotoImporter.h"
#include "import/ui/KQImportController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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

QString photoPath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage photo(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 0, 4000);
        sky.setColorAt(0, QColor(70, 130, 200));
        sky.setColorAt(1, QColor(60, 140, 60));
        painter.fillRect(photo.rect(), sky);
        painter.end();
        QRandomGenerator random(7);
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                const int grain = int(random.bounded(24)) - 12;
                const QRgb p = line[x];
                line[x] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                    std::clamp(qBlue(p) + grain, 0, 255));
            }
        }
        const QString file = folder.filePath("large.jpg");
        photo.save(file, "JPEG", 90);
        return file;
    }();
    return path;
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
    Window()
    {
        window.resize(1500, 1000);
        window.show();
        QTest::qWaitForWindowExposed(&window);
        window.importController()->importer().importFiles({photoPath()});
        window.updateStartView();
        window.preview()->showFrameAtIndex(0);
        QCoreApplication::processEvents();
        render();
    }
    ~Window() { KQDataManager::dataManager().removeAllPhotos(); }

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

void ZoomTo400(benchmark::State &state)
{
    Window shown;
    const qint64 atFit = residentKiB();
    qint64 at400 = atFit;
    for (auto _ : state) {
        shown.window.zoomTo(4.0);
        shown.render();
        state.PauseTiming();
        shown.waitForDetail();
        shown.render();
        at400 = std::max(at400, residentKiB());
        shown.window.zoomToFit();
        shown.render();
        state.ResumeTiming();
    }
    state.counters["extraResidentMB"] = double(at400 - atFit) / 1024;
}

void ScrollAt400(benchmark::State &state)
{
    Window shown;
    shown.window.zoomTo(4.0);
    shown.waitForDetail();
    shown.render();
    QScrollBar *bar = shown.window.preview()->scrollView()->horizontalScrollBar();
    int step = 100;
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        shown.render();
    }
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

} // namespace

BENCHMARK(ZoomTo400)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScrollAt400)->Unit(benchmark::kMillisecond);
BENCHMARK(DetailAtActualSize)->Unit(benchmark::kMillisecond)->Iterations(3);

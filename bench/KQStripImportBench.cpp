// The window importing 1,000 photos of 24 megapixels (6000 × 4000 JPEGs, hard
// links to one file): the strip, the import controller and a stand-in canvas
// that decodes the chosen photo off the main thread and paints it at Fit.
//
// Reports, as counters of one iteration:
//   max_stall_ms      the longest the main thread did not answer a 5 ms
//                     watchdog timer while the import ran
//   max_stall_after_ms the same over the 2.5 s after it: thumbnails, and the
//                     strip's preloading a second after the last choice
//   first_shown_ms    from the import's start to the first photo painted
//   rss_mb, peak_mb   resident memory after the import and after preloading
//                     around photo 500 (VmRSS, VmHWM)
//   switch_ms         the slowest of ten switches to a preloaded neighbour,
//                     from the strip's choice to the canvas painted
//   bitmaps_mb        the canvas bitmaps kept at the end (the budget is 300)

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "editor/strip/KQPhotoStrip.h"
#include "import/KQPhotoImporter.h"
#include "import/KQPhotoPreloader.h"
#include "import/ui/KQImportController.h"
#include "platform/KQImageWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int photoCount = 1000;

double residentMegabytes(const char *field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// One 24-megapixel JPEG with detail in it (blocks of noise and gradients),
// linked under photoCount names: no disk space for a thousand copies.
QStringList writePhotos(const QTemporaryDir &folder)
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random.bounded(40));
            row[x] = qRgb((x / 24 + noise) & 255, (y / 16 + noise) & 255, ((x + y) / 40) & 255);
        }
    }
    const QString original = folder.filePath("original.jpg");
    if (!KQWriteImage(image, original, KQImageType::JPEG, {.quality = 0.9}))
        qFatal("cannot write the benchmark photo");
    QStringList paths;
    for (int i = 0; i < photoCount; ++i) {
        const QString path = folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()) != 0)
            qFatal("cannot link the benchmark photos");
        paths << path;
    }
    return paths;
}

// The canvas as far as these figures go: the chosen photo's canvas bitmap,
// decoded off the main thread unless the preloader has it, painted at Fit.
class StandInCanvas : public QWidget
{
public:
    explicit StandInCanvas(KQDataManager &data)
        : m_data(data)
    {
        setMinimumSize(1500, 900);
    }

    void show(int index)
    {
        m_index = index;
        if (index < 0)
            return;
        if (m_data.hasCacheAtIndex(index)) {
            present(index, m_data.cacheAtIndex(index));
            return;
        }
        std::thread([this, index] {
            const QImage bitmap = m_data.cacheAtIndex(index);
            QMetaObject::invokeMethod(
                this, [this, index, bitmap] { present(index, bitmap); }, Qt::QueuedConnection);
        }).detach();
    }

    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(70, 70, 70));
        if (m_bitmap.isNull())
            return;
        const QSizeF fitted
            = QSizeF(m_bitmap.size()).scaled(QSizeF(size()) - QSizeF(80, 80), Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
            m_bitmap);
    }

private:
    void present(int index, const QImage &bitmap)
    {
        if (index != m_index)
            return;
        m_bitmap = bitmap;
        repaint();
        if (painted)
            painted();
    }

    KQDataManager &m_data;
    int m_index = -1;
    QImage m_bitmap;
};

void importThousandLargePhotosInTheWindow(benchmark::State &state)
{
    QTemporaryDir folder;
    const QStringList paths = writePhotos(folder);

    for (auto _ : state) {
        KQPhotoManager photos;
        KQDataManager data;
        data.setPhotoManager(&photos);
        KQOverlayManager overlays;

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *canvas = new StandInCanvas(data);
        auto *strip = new KQPhotoStrip(data, overlays);
        layout->addWidget(canvas);
        layout->addWidget(strip);
        KQImportController controller(&window, data, overlays);
        controller.setPhotoStrip(strip);
        window.resize(1600, 1100);
        window.show();
        QObject::connect(strip, &KQPhotoStrip::selectedPhotoChanged, canvas, &StandInCanvas::show);

        QElapsedTimer clock;
        qint64 firstShown = -1;
        canvas->painted = [&] {
            if (firstShown < 0)
                firstShown = clock.elapsed();
        };

        // The watchdog: a 5 ms timer; any longer gap is the main thread busy.
        qint64 maxStall = 0;
        QElapsedTimer sinceTick;
        QTimer watchdog;
        watchdog.setInterval(5);
        QObject::connect(
            &watchdog, &QTimer::timeout, [&] { maxStall = std::max(maxStall, sinceTick.restart() - 5); });

        bool finished = false;
        QObject::connect(&controller, &KQImportController::importFinished, [&] { finished = true; });
        clock.start();
        sinceTick.start();
        watchdog.start();
        controller.importPaths(paths);
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const qint64 importMs = clock.elapsed();
        const qint64 stallDuringImport = maxStall;
        // Then the thumbnails come and, a second after the last choice, the
        // strip's preloading: the main thread must stay free through both.
        maxStall = 0;
        QElapsedTimer settling;
        settling.start();
        while (firstShown < 0 || settling.elapsed() < 2500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        watchdog.stop();
        const qint64 stallAfterImport = maxStall;
        const double rssAfterImport = residentMegabytes("VmRSS:");
        if (qEnvironmentVariableIsSet("OVELIN_BENCH_SHOT"))
            window.grab().save(qEnvironmentVariable("OVELIN_BENCH_SHOT"));

        // Preload around photo 500 as the strip would after its second of rest.
        bool isShown = false;
        canvas->painted = [&] { isShown = true; };
        strip->selectPhoto(500);
        while (!isShown)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        controller.importer().preloader().cacheImages(500);
        controller.importer().preloader().waitForDone();
        QCoreApplication::processEvents();

        qint64 slowestSwitch = 0;
        for (int step = 1; step <= 10; ++step) {
            const int index = step % 2 ? 500 + (step + 1) / 2 : 500 - step / 2;
            if (!data.hasCacheAtIndex(index))
                continue;
            QElapsedTimer switching;
            bool shown = false;
            canvas->painted = [&] { shown = true; };
            switching.start();
            strip->selectPhoto(index);
            while (!shown)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            slowestSwitch = std::max(slowestSwitch, switching.elapsed());
            // The strip would preload again a second later; the neighbours are still there.
            data.setSelectedPhotoChanged(false);
        }
        controller.importer().preloader().cancelPendingCacheImages();
        double bitmapBytes = 0;
        for (int i = 0; i < data.photoCount(); ++i)
            bitmapBytes += data.hasCacheAtIndex(i) ? double(data.cacheAtIndex(i).sizeInBytes()) : 0;

        state.counters["import_ms"] = double(importMs);
        state.counters["max_stall_ms"] = double(stallDuringImport);
        state.counters["max_stall_after_ms"] = double(stallAfterImport);
        state.counters["first_shown_ms"] = double(firstShown);
        state.counters["rss_mb"] = rssAfterImport;
        state.counters["rss_preloaded_mb"] = residentMegabytes("VmRSS:");
        state.counters["peak_mb"] = residentMegabytes("VmHWM:");
        state.counters["switch_ms"] = double(slowestSwitch);
        state.counters["bitmaps_mb"] = bitmapBytes / (1024 * 1024);
        state.counters["photos"] = double(data.photoCount());
        QThread::msleep(200); // a stray canvas decode ends before the lists go
    }
}

} // namespace

BENCHMARK(importThousandLargePhotosInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

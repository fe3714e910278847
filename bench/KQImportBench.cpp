// Import rate: 1,000 JPEG photos of 1200 × 800 through KQPhotoImporter::importFiles,
// the run a window starts on its background thread. Each photo becomes a path
// entry with its EXIF properties read; nothing is decoded yet.
// Frames: a GIF of 200 frames of 640 × 480 imported, then every frame fetched
// as the batch run fetches it; one pass over the file, not one per frame,
// whether import kept the frames whole or they are read from the file again.
// Large frames: a GIF of 40 frames of 2000 × 1500 imported as the editor does;
// the bytes of canvas bitmaps the photo list keeps afterwards, against the
// bytes one bitmap per frame would take.

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "import/KQPhotoSourceImage.h"
#include "platform/KQImageWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int photoCount = 1000;

// The photos are written once per process into a temporary folder; every file
// is the same encoded bytes under another name, since import reads headers only.
const QStringList &photoPaths()
{
    static QTemporaryDir folder;
    static const QStringList paths = [] {
        QImage image(1200, 800, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(40, 90, 160));
        painter.fillRect(QRect(100, 100, 600, 400), QColor(220, 180, 60));
        painter.end();
        const QByteArray jpeg = KQEncodeImage(image, KQImageType::JPEG);
        QStringList list;
        for (int i = 0; i < photoCount; ++i) {
            const QString path
                = folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
                qFatal("cannot write the benchmark photos into %s", qPrintable(folder.path()));
            list << path;
        }
        return list;
    }();
    return paths;
}

void importThousandPhotos(benchmark::State &state)
{
    const QStringList &paths = photoPaths();
    for (auto _ : state) {
        KQPhotoManager photos;
        KQDataManager data;
        data.setPhotoManager(&photos);
        KQOverlayManager overlays;
        KQPhotoImporter importer(data, overlays);
        const KQImportResult result = importer.importFiles(paths);
        if (result.addedPhotos != photoCount)
            state.SkipWithError("not every photo was imported");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * photoCount);
    state.counters["photos/s"]
        = benchmark::Counter(double(state.iterations() * photoCount), benchmark::Counter::kIsRate);
}

constexpr int frameCount = 200;

// A GIF of count frames of size made by ImageMagick (Qt writes no GIF) into
// folder: frame i shows its number, so every frame differs from the one before.
QString writeAnimatedGif(const QTemporaryDir &folder, const QString &name, int count, QSize size)
{
    const QString gif = folder.filePath(name);
    QStringList arguments {"-delay", "4"};
    for (int i = 0; i < count; ++i)
        arguments << "("
                  << "-size" << QStringLiteral("%1x%2").arg(size.width()).arg(size.height())
                  << QStringLiteral("xc:rgb(%1,90,160)").arg(i % 256) << "-pointsize"
                  << QString::number(size.height() / 4) << "-annotate"
                  << QStringLiteral("+%1+%2").arg(size.width() * 5 / 32).arg(size.height() * 5 / 8)
                  << QString::number(i) << ")";
    arguments << gif;
    if (QProcess::execute(QStringLiteral("convert"), arguments) != 0)
        qFatal("ImageMagick's convert could not make the benchmark GIF (scripts/install-deps installs it)");
    return gif;
}

// Made once per process.
QString animatedGif()
{
    static QTemporaryDir folder;
    static const QString path = writeAnimatedGif(folder, QStringLiteral("anim.gif"), frameCount, {640, 480});
    return path;
}

// A photo list of its own, filled from files as the editor's import fills it.
struct ImportedList
{
    explicit ImportedList(const QStringList &paths)
    {
        data.setPhotoManager(&photos);
        added = KQPhotoImporter(data, overlays).importFiles(paths).addedPhotos;
    }

    KQPhotoManager photos;
    KQDataManager data;
    KQOverlayManager overlays;
    qint64 added = 0;
};

// With keepsFrames false every frame is fetched as if it were too large for
// import to keep: from the file, which stays open between frames.
void importAndFetchGifFrames(benchmark::State &state, bool keepsFrames)
{
    const QString gif = animatedGif();
    for (auto _ : state) {
        ImportedList list({gif});
        KQDataManager &data = list.data;
        if (list.added != frameCount)
            state.SkipWithError("not every frame was imported");
        for (qint64 i = 0; i < data.photoCount(); ++i) {
            data.GetPhotoSize(i);
            KQImageBrowserItem entry = *data.itemAtIndex(i);
            if (!keepsFrames)
                entry.cgimage = QImage();
            benchmark::DoNotOptimize(KQCreatePhotoSourceImage(entry, QSize(640, 480)));
        }
    }
    state.SetItemsProcessed(state.iterations() * frameCount);
    state.counters["frames/s"]
        = benchmark::Counter(double(state.iterations() * frameCount), benchmark::Counter::kIsRate);
}

constexpr int largeFrameCount = 40;

// The process's peak resident memory so far (VmHWM), in MiB.
double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void importLargeFrames(benchmark::State &state)
{
    static QTemporaryDir folder;
    static const QString gif
        = writeAnimatedGif(folder, QStringLiteral("large.gif"), largeFrameCount, {2000, 1500});
    qint64 keptBytes = 0;
    qint64 everyFrameBytes = 0;
    for (auto _ : state) {
        const ImportedList list({gif});
        if (list.added != largeFrameCount)
            state.SkipWithError("not every frame was imported");
        keptBytes = list.data.remadeBitmapBytes();
        everyFrameBytes = qint64(largeFrameCount) * 2000 * 1500 * 4;
    }
    state.counters["kept MB"] = double(keptBytes) / (1 << 20);
    state.counters["peak RSS MB"] = peakResidentMegabytes();
    state.counters["one per frame MB"] = double(everyFrameBytes) / (1 << 20);
}

} // namespace

BENCHMARK(importLargeFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(importAndFetchGifFrames, framesKeptWhole, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(importAndFetchGifFrames, framesReadFromTheFile, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(importThousandPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

// Import rate: 1,000 JPEG photos of 1200 × 800 through KQPhotoImporter::importFiles,
// the run a window starts on its background thread. Each photo becomes a path
// entry with its EXIF properties read; nothing is decoded yet.

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "platform/KQImageWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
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
            const QString path = folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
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
    state.counters["photos/s"] = benchmark::Counter(double(state.iterations() * photoCount), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(importThousandPhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

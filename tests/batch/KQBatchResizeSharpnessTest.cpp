// A JPEG shrunk for an output keeps the detail a full decode resampled to
// the same size keeps: the codec's own reduction must not soften it.

#include "batch/KQBatchJob.h"
#include "batch/KQBatchRenderer.h"
#include "core/KQImageBrowserItem.h"
#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "tests/support/TemporaryFolder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Waves from coarse to almost the finest a pixel grid holds, in several
// directions: the mid and high frequencies a camera photo is full of.
QImage detailedPhoto(QSize size)
{
    struct Wave
    {
        double fx, fy, phase;
    };
    const Wave waves[] = {{0.02, 0.01, 0.3}, {0.07, -0.05, 1.1}, {0.13, 0.08, 2.0}, {-0.17, 0.15, 0.7},
        {0.22, 0.05, 2.9}, {0.09, 0.26, 1.7}, {0.31, -0.12, 0.2}, {-0.05, 0.36, 2.4}};
    QImage image(size, QImage::Format_RGB888);
    constexpr double twoPi = 6.283185307179586;
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            double value = 128;
            for (const Wave &w : waves)
                value += 14 * std::sin(twoPi * (w.fx * x + w.fy * y) + w.phase);
            const int grey = std::clamp(int(std::lround(value)), 0, 255);
            line[3 * x] = uchar(grey);
            line[3 * x + 1] = uchar(std::clamp(grey + 20, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(grey - 20, 0, 255));
        }
    }
    return image;
}

// The mean Sobel magnitude of the grey picture: how much detail it shows.
double meanGradient(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const auto at = [&](int x, int y) { return double(grey.constScanLine(y)[x]); };
    double sum = 0;
    for (int y = 1; y + 1 < grey.height(); ++y) {
        for (int x = 1; x + 1 < grey.width(); ++x) {
            const double gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1)
                - 2 * at(x - 1, y) - at(x - 1, y + 1);
            const double gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1)
                - 2 * at(x, y - 1) - at(x + 1, y - 1);
            sum += std::hypot(gx, gy);
        }
    }
    return sum / (double(grey.width() - 2) * (grey.height() - 2));
}

} // namespace

TEST(KQBatchRenderer, shrinksAJpegAsSharplyAsAFullDecode)
{
    TemporaryFolder folder;
    const QString path = folder.filePath("detail.jpg");
    ASSERT_TRUE(detailedPhoto({1200, 800}).save(path, "JPEG", 95));
    const QImage full = KQImageSource::open(path)->decodeImage(0);
    ASSERT_EQ(full.size(), QSize(1200, 800));

    KQBatchPhoto photo;
    auto entry = std::make_shared<KQImageBrowserItem>();
    entry->path = path;
    entry->repType = KQRepresentationType::Path;
    photo.entry = entry;
    // Reductions just above 1/2, 1/4 and 1/8 leave the least to the resampler.
    for (const QSize size : {QSize(560, 373), QSize(280, 187), QSize(140, 93), QSize(400, 267)}) {
        SCOPED_TRACE(size.width());
        QString error;
        const QImage shrunk = KQBatchRenderer::decodePhoto(photo, size, &error);
        ASSERT_EQ(shrunk.size(), size) << error.toStdString();
        const double reference = meanGradient(KQResampleImage(full, size));
        EXPECT_GE(meanGradient(shrunk) / reference, 0.97);
    }
}

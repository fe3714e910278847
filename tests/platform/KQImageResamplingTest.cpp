#include "platform/KQImageResampling.h"

#include "tests/support/TestImages.h"

#include <QImage>

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The mean distance of row y's grey from mid grey: the contrast left of a
// wave around it.
double contrast(const QImage &image, int y)
{
    double sum = 0;
    for (int x = 0; x < image.width(); ++x)
        sum += std::abs(qGray(image.pixel(x, y)) - 128);
    return sum / image.width();
}

} // namespace

TEST(KQResampleImage, keepsFlatColoursExactAtEverySizeAndFormat)
{
    const struct
    {
        QImage::Format from;
        QImage::Format result;
    } formats[] = {
        {QImage::Format_RGB32, QImage::Format_RGB888},
        {QImage::Format_RGB888, QImage::Format_RGB888},
        {QImage::Format_Grayscale16, QImage::Format_Grayscale8},
        {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied},
        {QImage::Format_RGBA64, QImage::Format_ARGB32_Premultiplied},
    };
    const QSize sizes[] = {{97, 61}, {40, 30}, {7, 3}, {1, 1}, {250, 90}, {100, 1}};
    for (const auto &format : formats) {
        QImage flat(100, 60, format.from);
        flat.fill(QColor(200, 120, 40, 160));
        for (const QSize size : sizes) {
            SCOPED_TRACE(
                testing::Message() << format.from << " to " << size.width() << " × " << size.height());
            const QImage resampled = KQResampleImage(flat, size);
            ASSERT_EQ(resampled.size(), size);
            EXPECT_EQ(resampled.format(), format.result);
            QImage expected(size, format.result);
            expected.fill(flat.pixelColor(0, 0));
            EXPECT_LE(TestImages::maxPremultipliedDifference(resampled, expected), 1);
        }
    }
    EXPECT_TRUE(KQResampleImage(QImage(), {10, 10}).isNull());
    EXPECT_TRUE(KQResampleImage(QImage(10, 10, QImage::Format_RGB32), {0, 10}).isNull());
}

TEST(KQResampleImage, reducesFineDetailWithLittleLossOfContrastAndWithinRange)
{
    // A wave of 8 pixels, reduced by 2.5 to 3.2 pixels a period: a Lanczos
    // filter keeps its contrast (the ideal mean distance is 100 × 2/π),
    // averaging loses a sixth of it.
    QImage wave(200, 8, QImage::Format_RGB32);
    for (int x = 0; x < wave.width(); ++x)
        for (int y = 0; y < wave.height(); ++y) {
            const int value = int(std::lround(128 + 100 * std::sin(2 * M_PI * x / 8)));
            wave.setPixel(x, y, qRgb(value, value, value));
        }
    const double sharp = contrast(KQResampleImage(wave, {80, 4}), 2);
    EXPECT_NEAR(sharp, 200 / M_PI, 0.05 * 200 / M_PI);
    EXPECT_GT(sharp, 1.1 * contrast(KQDownscaleArea(wave, {80, 4}), 2));

    // Black and white stripes overshoot at every edge: clamped, not wrapped.
    QImage stripes(200, 8, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, (x / 5) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    for (const QSize size : {QSize(80, 4), QSize(500, 20)}) {
        const QImage resampled = KQResampleImage(stripes, size);
        int darkest = 255, brightest = 0;
        for (int x = 0; x < resampled.width(); ++x) {
            darkest = std::min(darkest, qGray(resampled.pixel(x, 2)));
            brightest = std::max(brightest, qGray(resampled.pixel(x, 2)));
        }
        EXPECT_EQ(darkest, 0);
        EXPECT_EQ(brightest, 255);
    }
}

TEST(KQResampleImage, premultipliedPixelsStayValidAtTransparentEdges)
{
    // Opaque white next to fully transparent: the lobes must not leave a
    // colour above its alpha, which Qt would draw as a bright fringe.
    QImage edge(60, 20, QImage::Format_ARGB32);
    for (int x = 0; x < edge.width(); ++x)
        for (int y = 0; y < edge.height(); ++y)
            edge.setPixel(x, y, (x / 7) % 2 ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 0));
    for (const QSize size : {QSize(23, 9), QSize(150, 41)}) {
        const QImage resampled = KQResampleImage(edge, size);
        ASSERT_EQ(resampled.format(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < resampled.height(); ++y)
            for (int x = 0; x < resampled.width(); ++x) {
                const QRgb pixel = reinterpret_cast<const QRgb *>(resampled.constScanLine(y))[x];
                ASSERT_LE(std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}), qAlpha(pixel))
                    << x << ", " << y;
            }
    }
}

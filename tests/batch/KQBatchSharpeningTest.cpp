/*
 * Sharpens a two-tone picture in several pixel formats and looks at the columns beside the edge,
 * at flat areas and at the alpha channel.
 */
#include "batch/KQBatchSharpening.h"

#include <gtest/gtest.h>

namespace {

// A dark left half and a light right half.
QImage step(QImage::Format format, QColor dark, QColor light)
{
    QImage image(40, 8, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, x < 20 ? dark : light);
    return image;
}

} // namespace

TEST(KQSharpenImage, steepensAnEdgeAndLeavesFlatAreasAlone)
{
    for (const QImage::Format format :
        {QImage::Format_RGB888, QImage::Format_Grayscale8, QImage::Format_RGB32, QImage::Format_RGBX64}) {
        SCOPED_TRACE(format);
        QImage image = step(format, QColor(80, 80, 80), QColor(160, 160, 160));
        ASSERT_TRUE(KQSharpenImage(image, 1, 1));
        // Columns 19 and 20 meet at the edge: sharpening pushes the dark one below 80 and the
        // light one above 160. Columns 2 and 37 lie too far away to be touched.
        EXPECT_LT(qGray(image.pixel(19, 4)), 80);
        EXPECT_GT(qGray(image.pixel(20, 4)), 160);
        EXPECT_EQ(qGray(image.pixel(2, 4)), 80);
        EXPECT_EQ(qGray(image.pixel(37, 4)), 160);
    }
}

TEST(KQSharpenImage, keepsAlphaAndPremultipliedColourBelowIt)
{
    for (const QImage::Format format :
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA64_Premultiplied}) {
        SCOPED_TRACE(format);
        QImage image = step(format, QColor(0, 0, 0, 255), QColor(255, 255, 255, 128));
        ASSERT_TRUE(KQSharpenImage(image, 3, 2));
        // The stored, premultiplied values.
        const QImage stored = image.convertToFormat(QImage::Format_RGBA64_Premultiplied);
        const auto *row = reinterpret_cast<const QRgba64 *>(stored.constScanLine(4));
        for (int x = 0; x < image.width(); ++x) {
            EXPECT_EQ(row[x].alpha8(), x < 20 ? 255 : 128) << x;
            // A premultiplied colour must not exceed its alpha. White at alpha 128 already sits at
            // that limit, so the overshoot on the light side has to be cut off there.
            EXPECT_LE(row[x].red(), row[x].alpha()) << x;
        }
    }
    QImage untouched = step(QImage::Format_RGB888, Qt::black, Qt::white);
    const QImage before = untouched;
    // A first amount of 0 succeeds and changes no pixel.
    ASSERT_TRUE(KQSharpenImage(untouched, 0, 1));
    EXPECT_EQ(untouched, before);
}

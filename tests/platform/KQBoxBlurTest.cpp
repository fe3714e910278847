/*
 * Checks KQBoxBlur against hand-computed values, a slow reference and sums that a blur must
 * preserve. A result pairs an image with an extent, the rectangle it covers in input coordinates,
 * so output pixel (x, y) lies at input position (x + extent.x(), y + extent.y()). The tests read
 * stored 32-bit words through pixelAt and split them with channel, which keeps the comparisons in
 * premultiplied values. Tolerances of 0.51 per channel allow rounding to the nearest integer and
 * little more.
 */
#include "platform/KQBoxBlur.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Sums = std::array<qint64, 4>; // blue, green, red, alpha

// Reads the word as stored, without converting it, so the image must have a 32-bit format and the
// coordinates must lie inside it.
quint32 pixelAt(const QImage &image, int x, int y)
{
    return reinterpret_cast<const quint32 *>(image.constScanLine(y))[x];
}

// Index k counts bytes from the lowest: 0 is blue, 1 green, 2 red and 3 alpha. For 0x80402010, k =
// 3 gives 0x80 and k = 0 gives 0x10.
int channel(quint32 pixel, int k)
{
    return int((pixel >> (8 * k)) & 0xff);
}

// Totals are comparable between images only when both are premultiplied, because a blur preserves
// the sums of premultiplied channels.
Sums channelSums(const QImage &image)
{
    Sums sums {};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            for (int k = 0; k < 4; ++k)
                sums[k] += channel(pixelAt(image, x, y), k);
        }
    }
    return sums;
}

// Number of pixels whose colour channel exceeds alpha: invalid premultiplied colours.
int invalidPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const quint32 p = pixelAt(image, x, y);
            // A pixel counts once, however many of its colours exceed alpha.
            count += channel(p, 0) > channel(p, 3) || channel(p, 1) > channel(p, 3)
                || channel(p, 2) > channel(p, 3);
        }
    }
    return count;
}

// Text and a stroked ring in translucent colours: edges of every slope.
QImage glyphLikeImage(int width, int height, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(width, height, format);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(height * 2 / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 140, 20, 210));
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, "Ag");
    painter.setPen(QPen(QColor(30, 90, 250, 150), 3));
    // The ring starts 4 pixels from the border, so its 3 pixel wide pen is not clipped.
    painter.drawEllipse(QRectF(4, 4, height - 8, height - 8));
    return image;
}

// A box blur done the slow, obvious way: direct sums in double precision over
// every output pixel of a blur with the given extent, one plane per channel.
std::vector<double> referenceBlur(const QImage &input, int radius, const QRect &extent, int k)
{
    // An even window cannot be centred, and the extra pixel goes up and left. For radius 4 this is
    // 3 - 1 = 2, so the output at i averages inputs i - 2 to i + 1.
    const int before = radius - 1 - (radius - 1) / 2; // window reach up and left of a pixel
    const int w = extent.width(), h = extent.height();
    std::vector<double> rows(std::size_t(w) * input.height()), result(std::size_t(w) * h);
    std::vector<int> plane(input.width());
    for (int y = 0; y < input.height(); ++y) {
        for (int x = 0; x < input.width(); ++x)
            plane[x] = channel(pixelAt(input, x, y), k);
        for (int ox = 0; ox < w; ++ox) {
            // First input column under the window; it is negative near the left border, and the
            // loop below clips it.
            const int start = ox + extent.x() - before;
            double sum = 0;
            for (int x = std::max(0, start); x < std::min(input.width(), start + radius); ++x)
                sum += plane[x];
            // Divides by the full radius even when the window was clipped, which treats everything
            // outside the input as transparent.
            rows[std::size_t(y) * w + ox] = sum / radius;
        }
    }
    // The second pass averages the horizontal results vertically. It adds whole rows into the
    // target, relying on the vector having started at zero.
    for (int oy = 0; oy < h; ++oy) {
        double *target = &result[std::size_t(oy) * w];
        for (int y = std::max(0, oy + extent.y() - before);
             y < std::min(input.height(), oy + extent.y() - before + radius); ++y) {
            for (int ox = 0; ox < w; ++ox)
                target[ox] += rows[std::size_t(y) * w + ox] / radius;
        }
    }
    return result;
}

} // namespace

TEST(KQBoxBlur, spreadsOnePixelIntoARadiusWideBoxAndGrowsTheExtentByItsReach)
{
    // The extent reaches (radius - 1) / 2 beyond the top left and is radius - 1 larger than the
    // input on each axis: for radius 20, -9 and 15 + 19 = 34. An even radius lights one pixel more
    // to the right and below, so radius 4 around pixel 7 covers 6 to 9.
    struct Case
    {
        int radius;
        QRect extent;
        int boxFirst, boxLast; // input coordinates of the lit box's sides
    };
    const Case cases[] = {
        {2, {0, 0, 16, 16}, 7, 8},
        {3, {-1, -1, 17, 17}, 6, 8},
        {4, {-1, -1, 18, 18}, 6, 9},
        {11, {-5, -5, 25, 25}, 2, 12},
        {20, {-9, -9, 34, 34}, -2, 17},
    };
    QImage input(15, 15, QImage::Format_ARGB32_Premultiplied);
    input.fill(Qt::transparent);
    input.setPixelColor(7, 7, Qt::white);

    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        const KQBlurredImage blurred = KQBoxBlur(input, c.radius);
        EXPECT_EQ(blurred.extent, c.extent);
        ASSERT_EQ(blurred.image.size(), c.extent.size());

        // White spreads evenly over radius x radius pixels: radius 2 gives 63.75, stored as 64. At
        // radius 20 it is only about 0.64, still within tolerance of a stored 1.
        const double expected = 255.0 / (c.radius * c.radius);
        qint64 alpha = 0;
        for (int y = 0; y < blurred.image.height(); ++y) {
            for (int x = 0; x < blurred.image.width(); ++x) {
                const int ix = x + c.extent.x();
                const int iy = y + c.extent.y();
                const bool inBox = ix >= c.boxFirst && ix <= c.boxLast && iy >= c.boxFirst && iy <= c.boxLast;
                const quint32 p = pixelAt(blurred.image, x, y);
                if (!inBox) {
                    ASSERT_EQ(p, 0u) << "lit outside the box at " << ix << ", " << iy;
                    continue;
                }
                for (int k = 0; k < 4; ++k)
                    ASSERT_NEAR(channel(p, k), expected, 0.51) << "at " << ix << ", " << iy;
                alpha += channel(p, 3);
            }
        }
        // Rounding errors can add up over the box, so the tolerance grows with its area.
        EXPECT_NEAR(double(alpha), 255.0, 0.51 * c.radius * c.radius);
    }
}

TEST(KQBoxBlur, fadesOpaqueEdgesIntoTransparentSurroundings)
{
    QImage input(10, 10, QImage::Format_ARGB32_Premultiplied);
    input.fill(QColor(200, 0, 0));
    const KQBlurredImage blurred = KQBoxBlur(input, 5);
    ASSERT_EQ(blurred.extent, QRect(-2, -2, 14, 14));

    // Row 7 is input row 5, whose vertical window, rows 3 to 7, lies wholly inside, so only the
    // horizontal overlap matters. Column 0 is input x = -2 and catches one of five columns: 255 /
    // 5 = 51 alpha and 200 / 5 = 40 red. From column 4 on, the window is full.
    const int rampAlpha[] = {51, 102, 153, 204, 255, 255};
    const int rampRed[] = {40, 80, 120, 160, 200, 200};
    for (int x = 0; x < 6; ++x) {
        SCOPED_TRACE(testing::Message() << "column " << x);
        const quint32 p = pixelAt(blurred.image, x, 7);
        EXPECT_EQ(channel(p, 3), rampAlpha[x]);
        EXPECT_EQ(channel(p, 2), rampRed[x]);
        // The ramp is symmetric about the input's centre.
        EXPECT_EQ(pixelAt(blurred.image, 13 - x, 7), p);
    }
    EXPECT_EQ(channel(pixelAt(blurred.image, 0, 0), 3), 10); // corner: 255 / 25
}

TEST(KQBoxBlur, matchesASlowReferenceAcrossBandsAndRadii)
{
    // Large enough to be split over several threads.
    QImage input(640, 360, QImage::Format_ARGB32_Premultiplied);
    // The fixed seed keeps the picture the same from run to run.
    QRandomGenerator random(7);
    for (int y = 0; y < input.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(input.scanLine(y));
        for (int x = 0; x < input.width(); ++x) {
            // Alpha is drawn first because it bounds the colours: bounded(a + 1) never exceeds a,
            // which keeps each pixel validly premultiplied.
            const quint32 a = random.bounded(256);
            line[x]
                = a << 24 | random.bounded(a + 1) << 16 | random.bounded(a + 1) << 8 | random.bounded(a + 1);
        }
    }
    for (const int radius : {2, 9, 24}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        const KQBlurredImage blurred = KQBoxBlur(input, radius);
        ASSERT_EQ(blurred.image.size(), blurred.extent.size());
        for (int k = 0; k < 4; ++k) {
            // The reference uses the extent that the blur returned, so this test checks pixel
            // values at that placement; the extent's own correctness is covered by other tests.
            const std::vector<double> expected = referenceBlur(input, radius, blurred.extent, k);
            double worst = 0;
            QPoint worstAt;
            for (int y = 0; y < blurred.image.height(); ++y) {
                for (int x = 0; x < blurred.image.width(); ++x) {
                    const double difference = std::abs(channel(pixelAt(blurred.image, x, y), k)
                        - expected[std::size_t(y) * blurred.image.width() + x]);
                    // Only the worst pixel is kept, so a failure reports one position per channel
                    // instead of thousands.
                    if (difference > worst) {
                        worst = difference;
                        worstAt = {x, y};
                    }
                }
            }
            EXPECT_LE(worst, 0.51) << "channel " << k << " at " << worstAt.x() << ", " << worstAt.y();
        }
    }
}

TEST(KQBoxBlur, keepsChannelSumsAndValidPremultipliedColours)
{
    struct Case
    {
        QSize size;
        int radius;
        QImage::Format format;
    };
    const Case cases[] = {
        {{120, 60}, 2, QImage::Format_ARGB32_Premultiplied},
        {{120, 60}, 11, QImage::Format_ARGB32_Premultiplied}, {{120, 60}, 40, QImage::Format_ARGB32},
        {{3, 2}, 50, QImage::Format_ARGB32_Premultiplied}, // far wider than the image
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.size.width() << "x" << c.size.height() << " radius " << c.radius);
        QImage input(c.size, c.format);
        // The 3 x 2 case is too small for text and gets a plain opaque fill instead.
        if (c.size.width() > 10)
            input = glyphLikeImage(c.size.width(), c.size.height(), c.format);
        else
            input.fill(QColor(10, 200, 90));

        const KQBlurredImage blurred = KQBoxBlur(input, c.radius);
        // For 3 x 2 pixels and radius 50 the reach is 24, giving an extent of 52 x 51 starting at
        // (-24, -24).
        const int reach = (c.radius - 1) / 2;
        EXPECT_EQ(blurred.extent,
            QRect(-reach, -reach, c.size.width() + c.radius - 1, c.size.height() + c.radius - 1));
        ASSERT_EQ(blurred.image.size(), blurred.extent.size());
        EXPECT_EQ(blurred.image.format(), QImage::Format_ARGB32_Premultiplied);
        // Colour and alpha must still agree after rounding; a colour rounded above its alpha would
        // be caught here.
        EXPECT_EQ(invalidPixels(blurred.image), 0);

        // The input may hold unpremultiplied colours, as in the ARGB32 case, so it is converted
        // before its sums are compared with the premultiplied output.
        const Sums before = channelSums(input.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        const Sums after = channelSums(blurred.image);
        // Every output pixel may be off by its rounding, so the allowance covers the whole
        // enlarged image: 130 x 70 pixels at radius 11 allow 4641.
        const double rounding = 0.51 * blurred.image.width() * blurred.image.height();
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(double(after[k]), double(before[k]), rounding) << "channel " << k;
    }
}

TEST(KQBoxBlur, leavesTheImageAloneForARadiusOfOneOrLess)
{
    const QImage input = glyphLikeImage(40, 20);
    // One is the largest radius that changes nothing, since a window of one pixel is the pixel
    // itself; zero and negative values behave the same.
    for (const int radius : {-3, 0, 1}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        const KQBlurredImage blurred = KQBoxBlur(input, radius);
        EXPECT_EQ(blurred.image, input);
        EXPECT_EQ(blurred.extent, QRect(0, 0, 40, 20));
    }
}

TEST(KQBoxBlur, givesNothingForANullImageOrAnImpossibleRadius)
{
    EXPECT_TRUE(KQBoxBlur(QImage(), 5).image.isNull());
    EXPECT_TRUE(KQBoxBlur(QImage(), 5).extent.isEmpty());
    const QImage input = glyphLikeImage(20, 10);
    // An excessive radius yields a null image with an empty extent, not an unblurred copy as a
    // radius of one or less does.
    EXPECT_TRUE(KQBoxBlur(input, 40000).image.isNull());
    EXPECT_TRUE(KQBoxBlur(input, 40000).extent.isEmpty());
}

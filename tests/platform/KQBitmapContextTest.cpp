/*
 * Exercises KQCreateBitmapContext, KQBitmapContext and KQCreateDoubleDensityBitmap through what a
 * caller can observe: sizes, pixels, painter state and stderr output. The creation tests run over
 * tables of side lengths, with a trace naming the pair that failed. Drawing goes through the
 * context's painter and is read back with makeImage, which leaves the context usable, or
 * takeImage, which ends it. The two factories fail differently: the first prints a line for
 * surfaces it cannot allocate, the second stays silent.
 */
#include "platform/KQBitmapContext.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// Compares whole 32-bit words, so a pixel with zero alpha but leftover colour bits also fails. It
// needs a 32-bit format, and a null image passes because it has no rows, so null must be checked
// separately.
bool isTransparent(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != 0)
                return false;
        }
    }
    return true;
}

// The sides are kept as double so that one row can feed both the float and the double call.
struct SurfaceCase
{
    double width, height;
    int pixelWidth, pixelHeight;
};

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(KQCreateBitmapContext, coversTheIntegralRectangleClearedToTransparent)
{
    // Fractions round up, but only after conversion to float. Floats near 100 lie about 0.0000076
    // apart, so 100.000001 becomes exactly 100; rounding the double up directly would give 101.
    const SurfaceCase cases[] = {
        {100.4, 50.6, 101, 51},
        {100, 50, 100, 50},
        {0.2, 0.01, 1, 1},
        // Rounded to single precision before the integral rectangle is taken.
        {100.000001, 50.0000001, 100, 50},
    };
    for (const SurfaceCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        for (const auto &context : {KQCreateBitmapContext(float(c.width), float(c.height)),
                 KQCreateBitmapContext(c.width, c.height)}) {
            ASSERT_NE(context, nullptr);
            EXPECT_EQ(context->width(), c.pixelWidth);
            EXPECT_EQ(context->height(), c.pixelHeight);
            EXPECT_EQ(context->image().format(), QImage::Format_ARGB32_Premultiplied);
            // Rows carry no padding: 101 pixels take 404 bytes.
            EXPECT_EQ(context->image().bytesPerLine(), c.pixelWidth * 4);
            EXPECT_TRUE(isTransparent(context->image()));
            const QPainter::RenderHints hints = context->painter().renderHints();
            EXPECT_TRUE(hints.testFlag(QPainter::Antialiasing));
            EXPECT_TRUE(hints.testFlag(QPainter::SmoothPixmapTransform));
            EXPECT_TRUE(hints.testFlag(QPainter::TextAntialiasing));
        }
    }
}

TEST(KQCreateBitmapContext, refusesNonPositiveSidesWithoutAWord)
{
    // Negative infinity is refused silently like other negative sides, while positive infinity is
    // among the reported failures below.
    const float sides[][2] = {{0, 10}, {10, 0}, {-5, 10}, {10, -0.5f}, {0, 0}, {-infinity, 10}};
    for (const auto &side : sides) {
        SCOPED_TRACE(testing::Message() << side[0] << " x " << side[1]);
        testing::internal::CaptureStderr();
        const auto context = KQCreateBitmapContext(side[0], side[1]);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(context, nullptr);
    }
}

TEST(KQCreateBitmapContext, reportsSurfacesThatCannotBeAllocatedWithOneLine)
{
    const double sides[][2] = {
        {1e9, 10}, // a row longer than an image allows
        {100000, 100000}, // too many pixels
        {1e30, 1}, // beyond any pixel count
        {1e300, 1}, // beyond single precision
        {infinity, 10},
        {10, notANumber},
    };
    for (const auto &side : sides) {
        SCOPED_TRACE(testing::Message() << side[0] << " x " << side[1]);
        testing::internal::CaptureStderr();
        const auto context = KQCreateBitmapContext(side[0], side[1]);
        // Fetching the text also ends the capture, which has to happen before the next row starts
        // another, since GoogleTest allows one stderr capture at a time.
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, "Context not created!\n");
        EXPECT_EQ(written.size(), 21u);
        EXPECT_EQ(context, nullptr);
    }
}

TEST(KQBitmapContext, handsOutImagesThatOutliveTheSurface)
{
    // Declared outside the block so that both are read after the context has been destroyed.
    QImage copy, taken;
    {
        const auto context = KQCreateBitmapContext(40, 40);
        ASSERT_NE(context, nullptr);
        context->painter().setPen(Qt::NoPen);
        context->painter().setBrush(Qt::red);
        context->painter().drawEllipse(QRectF(5, 5, 30, 30));
        copy = context->makeImage();

        // Painting on after the copy must not reach into it.
        context->painter().fillRect(0, 0, 40, 40, Qt::blue);
        EXPECT_EQ(copy.pixelColor(20, 20), QColor(Qt::red));
        EXPECT_EQ(copy.pixelColor(1, 1).alpha(), 0);

        taken = context->takeImage();
        // Taking the image ends the painter and leaves a null image behind, so nothing may be
        // drawn through this context afterwards.
        EXPECT_FALSE(context->painter().isActive());
        EXPECT_TRUE(context->image().isNull());
    }
    EXPECT_EQ(taken.size(), QSize(40, 40));
    EXPECT_EQ(taken.pixelColor(1, 1), QColor(Qt::blue));

    // Antialiasing leaves partly covered pixels along the circle's edge.
    int partial = 0;
    // Row 20 meets the circle's left side near x = 5, where the curve cuts slightly into the
    // pixel; the scan stops at the centre.
    for (int x = 0; x < 20; ++x) {
        const int alpha = copy.pixelColor(x, 20).alpha();
        partial += alpha > 0 && alpha < 255;
    }
    EXPECT_GE(partial, 1);
}

TEST(KQCreateDoubleDensityBitmap, doublesThePixelsAndKeepsTheLogicalSize)
{
    QImage bitmap = KQCreateDoubleDensityBitmap(100, 50.5f);
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.size(), QSize(200, 101));
    EXPECT_EQ(bitmap.deviceIndependentSize(), QSizeF(100, 50.5));
    EXPECT_EQ(bitmap.devicePixelRatio(), 2.0);
    EXPECT_EQ(bitmap.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_TRUE(isTransparent(bitmap));

    // Drawing in logical units lands at double density.
    KQBitmapContext context(std::move(bitmap));
    // Ten logical units cover pixels 0 to 19, so 19 is the last green one and 20 the first left
    // clear.
    context.painter().fillRect(QRectF(0, 0, 10, 10), Qt::green);
    const QImage drawn = context.takeImage();
    EXPECT_EQ(drawn.pixelColor(19, 19), QColor(Qt::green));
    EXPECT_EQ(drawn.pixelColor(20, 20).alpha(), 0);
    EXPECT_EQ(drawn.pixelColor(19, 21).alpha(), 0);
}

TEST(KQCreateDoubleDensityBitmap, isNullWhenItCannotBeMade)
{
    // A side of 0.2 gives no bitmap here, although KQCreateBitmapContext rounds it up to one
    // pixel.
    const float sides[][2] = {{0, 10}, {10, -1}, {0.2f, 10}, {1e9f, 10}, {1e30f, 1}, {notANumber, 4}};
    for (const auto &side : sides) {
        SCOPED_TRACE(testing::Message() << side[0] << " x " << side[1]);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(KQCreateDoubleDensityBitmap(side[0], side[1]).isNull());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

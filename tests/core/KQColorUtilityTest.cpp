/*
 * Checks how colours are packed into integers for shadows and texts, converted between interface
 * and drawing colours, and read from hexadecimal strings. Tables pair inputs with exact results,
 * and two helpers build colours from fractions and compare them channel by channel. Shadow and
 * text packing differ in byte order and in what happens to alpha, so each has its own table before
 * both are run over the whole byte range.
 */
#include "core/Utility/KQColorUtility.h"

#include <gtest/gtest.h>

namespace {

QColor rgbaF(float r, float g, float b, float a = 1)
{
    return QColor::fromRgbF(r, g, b, a);
}

// Compares 8-bit channels because QColor's own equality also looks at the colour model and at
// 16-bit components.
void expectColour(const QColor &color, int r, int g, int b, int a = 255)
{
    EXPECT_EQ(color.red(), r);
    EXPECT_EQ(color.green(), g);
    EXPECT_EQ(color.blue(), b);
    EXPECT_EQ(color.alpha(), a);
}

} // namespace

TEST(KQColorPacking, packsShadowColoursRedInTheLowestByteWithoutAlpha)
{
    // 0.999 × 255 is 254.745, which shows the truncation. An absent colour and an invalid one both
    // pack to 0, the same number as black.
    const struct
    {
        std::optional<QColor> color;
        qint64 packed;
    } cases[] = {
        {rgbaF(1, 0, 0), 255},
        {rgbaF(0, 1, 0), 255 * 256},
        {rgbaF(0, 0, 1), 255 * 256 * 256},
        {rgbaF(1, 1, 1, 0.25f), 0xFFFFFF},
        {rgbaF(0.999f, 0, 0), 254}, // truncated, not rounded
        {std::nullopt, 0},
        {QColor(), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(KQPackShadowColor(c.color), c.packed);
    }
    expectColour(KQUnpackShadowColor(255), 255, 0, 0);
    expectColour(KQUnpackShadowColor(0x123456), 0x56, 0x34, 0x12);
}

TEST(KQColorPacking, packsTextColoursAlphaFirstAndWidensTheSign)
{
    // An alpha of 0.5 gives 127.5, cut to 127, so the top byte is 0x7F. From alpha 128 upwards bit
    // 31 is set and the widened number is negative.
    const struct
    {
        QColor color;
        qint64 packed;
    } cases[] = {
        {rgbaF(1, 0, 0, 1), -65536}, // 0xFFFF0000 as a signed 32-bit value
        {rgbaF(1, 1, 1, 1), -1},
        {rgbaF(0, 0, 1, 0.5f), 0x7F0000FF},
        {rgbaF(0, 0, 0, 0), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(KQPackTextColor(c.color), c.packed);
    }
    EXPECT_EQ(KQPackTextColor(std::nullopt), 0);
    expectColour(KQUnpackTextColor(-65536), 255, 0, 0, 255);
    // Only the low 32 bits count.
    expectColour(KQUnpackTextColor(0x1'FF00FF00LL), 0, 255, 0, 255);
}

TEST(KQColorPacking, everyByteSurvivesARoundTrip)
{
    for (int k = 0; k < 256; ++k) {
        SCOPED_TRACE(k);
        // Neighbouring channels run in opposite directions, so swapped bytes would show at once.
        const QColor grey = QColor::fromRgb(k, 255 - k, k, 255 - k);
        const QColor text = KQUnpackTextColor(KQPackTextColor(grey));
        expectColour(text, k, 255 - k, k, 255 - k);
        const QColor shadow = KQUnpackShadowColor(KQPackShadowColor(grey));
        // The packed shadow has no alpha to give back, so the result is opaque whatever went in.
        expectColour(shadow, k, 255 - k, k, 255);
    }
}

TEST(KQColorConversion, interfaceColoursDropAlphaAndDrawingColoursKeepIt)
{
    EXPECT_FALSE(KQColorToPlatformColor(std::nullopt));
    const std::optional<QColor> opaque = KQColorToPlatformColor(QColor(10, 20, 30, 77));
    ASSERT_TRUE(opaque);
    expectColour(*opaque, 10, 20, 30, 255);

    const QColor fromHsv = KQPlatformColorToColor(QColor::fromHsv(120, 255, 255, 128));
    EXPECT_EQ(fromHsv.spec(), QColor::Rgb);
    expectColour(fromHsv, 0, 255, 0, 128);
}

TEST(colorFromHexString, skipsTheFirstCharacterAndReadsHexadecimal)
{
    // "#abc" is read as the number 0xABC, which leaves red at 0. Text without any hexadecimal
    // digit still gives a colour, black, and not an empty optional.
    const struct
    {
        const char *text;
        int r, g, b;
    } cases[] = {
        {"#FF8000", 255, 128, 0}, {"FF8000", 15, 128, 0}, // the first F is skipped: 0xF8000
        {"#abc", 0, 0x0A, 0xBC}, // not a short form
        {"#", 0, 0, 0}, {"#zz", 0, 0, 0}, {"# 0x00ff00", 0, 255, 0},
        {"#1FFFFFFFFF", 255, 255, 255}, // too large: saturates
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QColor> color = colorFromHexString(QString::fromLatin1(c.text));
        ASSERT_TRUE(color);
        expectColour(*color, c.r, c.g, c.b);
    }
    // Skipping the first letter would leave "one" and yield black, so this word has to be
    // recognised before any parsing.
    EXPECT_FALSE(colorFromHexString("none"));
    EXPECT_FALSE(colorFromHexString(QString()));
}

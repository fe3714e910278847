/*
 * Packs colours into signed integers and back, and reads colours from hexadecimal text. Both
 * packers go through byteOf and widenedFromInt32; the unpackers mask to 32 bits first, so a
 * sign-extended value yields the same bytes again. The shadow and text layouts hold red and blue
 * in opposite places, so a value must be unpacked by the partner of the function that packed it.
 */
#include "core/Utility/KQColorUtility.h"

#include <cmath>
#include <cstdint>

namespace {

bool isNone(const std::optional<QColor> &color)
{
    return !color || !color->isValid();
}

// Components are read in double so that k / 255 packs back to k for every byte.
std::int64_t byteOf(float component)
{
    // Truncates instead of rounding: 0.5 gives 127.
    return std::int64_t(std::trunc(255.0 * double(component)));
}

qint64 widenedFromInt32(std::int64_t value)
{
    // Bit 31 becomes the sign: opaque black in the text layout, 0xFF000000, turns into -16777216.
    return qint64(std::int32_t(std::uint32_t(value & 0xFFFFFFFF)));
}

float byteComponent(std::uint32_t value, int shift)
{
    return float((value >> shift) & 0xFF) / 255.0f;
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

qint64 KQPackShadowColor(const std::optional<QColor> &color)
{
    if (isNone(color))
        return 0;
    const QColor rgb = color->toRgb();
    // Pure red packs to 255 and pure blue to 16711680.
    const std::int64_t value
        = ((byteOf(rgb.blueF()) * 256 + byteOf(rgb.greenF())) * 256) + byteOf(rgb.redF());
    return widenedFromInt32(value);
}

QColor KQUnpackShadowColor(qint64 value)
{
    const auto v = std::uint32_t(value & 0xFFFFFFFF);
    return QColor::fromRgbF(byteComponent(v, 0), byteComponent(v, 8), byteComponent(v, 16), 1.0f);
}

qint64 KQPackTextColor(const std::optional<QColor> &color)
{
    if (isNone(color))
        return 0;
    const QColor rgb = color->toRgb();
    const std::int64_t value
        = (((byteOf(rgb.alphaF()) * 256 + byteOf(rgb.redF())) * 256 + byteOf(rgb.greenF())) * 256)
        + byteOf(rgb.blueF());
    return widenedFromInt32(value);
}

QColor KQUnpackTextColor(qint64 value)
{
    const auto v = std::uint32_t(value & 0xFFFFFFFF);
    return QColor::fromRgbF(
        byteComponent(v, 16), byteComponent(v, 8), byteComponent(v, 0), byteComponent(v, 24));
}

std::optional<QColor> KQColorToPlatformColor(const std::optional<QColor> &color)
{
    if (isNone(color))
        return std::nullopt;
    const QColor rgb = color->toRgb();
    return QColor::fromRgbF(rgb.redF(), rgb.greenF(), rgb.blueF(), 1.0f);
}

QColor KQPlatformColorToColor(const QColor &color)
{
    // Without this check an invalid colour would be rebuilt below as a valid opaque black.
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

std::optional<QColor> colorFromHexString(const QString &text)
{
    if (text.isNull() || text == u"none")
        return std::nullopt;

    qsizetype i = 1;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // The prefix is skipped only when a digit follows it; otherwise its 0 is read as the number
    // and the x ends it.
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && hexDigitValue(text[i + 2]) >= 0)
        i += 2;

    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        // The first other character ends the number, so "#12G4" reads as 0x12.
        if (digit < 0)
            break;
        // Saturates: once past 32 bits further digits cannot bring it back.
        value = std::min<std::uint64_t>(value * 16 + std::uint64_t(digit), 0x1'0000'0000u);
    }
    // Nine digits such as "#123456789" reach the cap and give white. With eight, the top byte is
    // dropped below, so "#80FF0000" is opaque red.
    const std::uint32_t v = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(value);
    return QColor::fromRgbF(byteComponent(v, 16), byteComponent(v, 8), byteComponent(v, 0), 1.0f);
}

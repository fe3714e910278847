/*
 * Reads the text left to right with one index: past the first character, white space and a prefix,
 * then digits up to the first character that is not one, which ends the number without an error.
 */
#include "svg/KQColorFromHexString.h"

#include <cstdint>

namespace {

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

std::optional<QColor> KQColorFromHexString(QStringView text)
{
    if (text == u"none")
        return std::nullopt;

    qsizetype i = 1;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')
        && hexDigitValue(text[i + 2]) >= 0)
        i += 2;

    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            break;
        value = value * 16 + std::uint64_t(digit);
        // The capped value times 16 still fits in 64 bits, so the next round cannot wrap.
        if (value > 0xFFFFFFFFu)
            value = 0x1'0000'0000u; // saturates; further digits cannot bring it back below
    }
    const std::uint32_t v = value > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(value);
    // "#FF8000" gives 255, 128, 0; in "#12345678" the top byte 0x12 is dropped.
    return QColor::fromRgb(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}

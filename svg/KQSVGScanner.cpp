/*
 * Reads numbers, points, flags and words from SVG text by moving one position forward. The public
 * number readers all go through scanNumber, which finds the end of the token itself and lets
 * std::from_chars convert it. The readers for numbers, words and flags remember where they began
 * and go back there when nothing fits, so a caller can try another reading at the same place.
 */
#include "svg/KQSVGScanner.h"

#include <charconv>
#include <string>

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

KQSVGScanner::KQSVGScanner(QStringView text)
    : m_text(text)
{ }

QString KQSVGScanner::initialCharacter() const
{
    return m_text.isEmpty() ? QString() : QString(m_text.front());
}

QChar KQSVGScanner::currentCharacter() const
{
    return isAtEnd() ? QChar() : m_text[m_position];
}

void KQSVGScanner::conditionallyIncrement()
{
    if (!isAtEnd() && m_text[m_position] != u'-')
        ++m_position;
}

// Expects a command letter or a separator before x, because the first step drops one character.
// "M10-5" gives 10 and -5, as the "-" is kept for y; from "10 20" the 1 would be dropped and x
// would be 0.
bool KQSVGScanner::scanPoint(QPointF &point)
{
    conditionallyIncrement();
    float x = 0;
    if (!scanFloat(x))
        return false;
    conditionallyIncrement();
    float y = 0;
    if (!scanFloat(y))
        return false;
    point = QPointF(x, y);
    return true;
}

bool KQSVGScanner::scanFloat(float &value)
{
    const std::optional<double> number = scanNumber(Precision::Single);
    if (!number)
        return false;
    // The value was parsed as a float and only widened, so narrowing it again loses nothing.
    value = float(*number);
    return true;
}

bool KQSVGScanner::scanDouble(double &value)
{
    const std::optional<double> number = scanNumber(Precision::Double);
    if (!number)
        return false;
    value = *number;
    return true;
}

bool KQSVGScanner::scanString(QStringView text)
{
    const qsizetype start = m_position;
    skipWhiteSpace();
    if (m_text.sliced(m_position).startsWith(text)) {
        m_position += text.size();
        return true;
    }
    m_position = start;
    return false;
}

void KQSVGScanner::skipSeparator()
{
    skipWhiteSpace();
    if (!isAtEnd() && m_text[m_position] == u',')
        ++m_position;
}

// From " rotate(45)" this returns "rotate" and stops at the "(". The result is a view into the
// scanned text, not a copy.
QStringView KQSVGScanner::scanLetters()
{
    const qsizetype start = m_position;
    skipWhiteSpace();
    qsizetype end = m_position;
    while (end < m_text.size() && m_text[end].unicode() < 128 && m_text[end].isLetter())
        ++end;
    if (end == m_position) {
        m_position = start;
        return {};
    }
    const QStringView letters = m_text.sliced(m_position, end - m_position);
    m_position = end;
    return letters;
}

// Reads exactly one character because arc flags may be written without separators: "0110" holds
// the flags 0 and 1 and then the number 10, which scanNumber would take as 110.
bool KQSVGScanner::scanFlag(bool &flag)
{
    const qsizetype start = m_position;
    skipSeparator();
    if (!isAtEnd() && (m_text[m_position] == u'0' || m_text[m_position] == u'1')) {
        flag = m_text[m_position] == u'1';
        ++m_position;
        return true;
    }
    m_position = start;
    return false;
}

std::optional<float> KQSVGScanner::leadingFloat(QStringView text)
{
    KQSVGScanner scanner(text);
    float value = 0;
    if (!scanner.scanFloat(value))
        return std::nullopt;
    return value;
}

void KQSVGScanner::skipWhiteSpace()
{
    while (!isAtEnd() && m_text[m_position].isSpace())
        ++m_position;
}

std::optional<double> KQSVGScanner::scanNumber(Precision precision)
{
    const qsizetype start = m_position;
    skipWhiteSpace();
    qsizetype i = m_position;
    const qsizetype size = m_text.size();

    if (i < size && (m_text[i] == u'-' || m_text[i] == u'+'))
        ++i;
    const qsizetype mantissaStart = i;
    while (i < size && isDigit(m_text[i]))
        ++i;
    // Digits on one side of the point are enough, so "5." and ".5" are numbers while "." and "-"
    // are not. A second point ends the number: "1.5.5" reads as 1.5 and then .5.
    bool hasDigits = i > mantissaStart;
    if (i < size && m_text[i] == u'.') {
        const qsizetype fractionStart = ++i;
        while (i < size && isDigit(m_text[i]))
            ++i;
        hasDigits = hasDigits || i > fractionStart;
    }
    if (!hasDigits) {
        m_position = start;
        return std::nullopt;
    }
    bool negativeExponent = false;
    if (i < size && (m_text[i] == u'e' || m_text[i] == u'E')) {
        // The exponent is looked at with a separate index and taken only when a digit follows. In
        // "2em" the number is 2 and "em" is left for the unit.
        qsizetype j = i + 1;
        if (j < size && (m_text[j] == u'-' || m_text[j] == u'+')) {
            negativeExponent = m_text[j] == u'-';
            ++j;
        }
        if (j < size && isDigit(m_text[j])) {
            while (j < size && isDigit(m_text[j]))
                ++j;
            i = j;
        } else {
            negativeExponent = false;
        }
    }

    // from_chars takes no "+" and no wide characters; the token is plain ASCII.
    std::string token;
    token.reserve(std::size_t(i - m_position));
    for (qsizetype k = m_position; k < i; ++k) {
        if (k == m_position && m_text[k] == u'+')
            continue;
        token.push_back(char(m_text[k].unicode()));
    }

    double result = 0;
    std::from_chars_result parsed {};
    if (precision == Precision::Single) {
        float single = 0;
        parsed = std::from_chars(token.data(), token.data() + token.size(), single);
        result = single;
    } else {
        parsed = std::from_chars(token.data(), token.data() + token.size(), result);
    }
    // std::from_chars gives the same error for too large and too small, so the sign of the
    // exponent decides: "1e-400" becomes 0, "1e400" is unreadable. In single precision "1e39" is
    // already too large.
    if (parsed.ec == std::errc::result_out_of_range) {
        if (!negativeExponent) {
            m_position = start;
            return std::nullopt;
        }
        result = 0; // too small to hold: it is zero
    } else if (parsed.ec != std::errc()) {
        m_position = start;
        return std::nullopt;
    }
    m_position = i;
    return result;
}

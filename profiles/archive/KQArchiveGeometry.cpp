/*
 * Turns geometry values into text and back without the user's locale, using std::to_chars and
 * std::from_chars. The formatters nest: a rectangle is built from a point and a size, and those
 * from single numbers. The parsers share one scanner that ignores the nesting and hands over
 * numbers by position, so a rectangle also reads from four bare numbers.
 */
#include "profiles/archive/KQArchiveGeometry.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Up to four numbers of text, in order; the rest stay 0.
std::array<double, 4> parseNumbers(QStringView text)
{
    std::array<double, 4> numbers {};
    const QByteArray latin = text.toLatin1();
    const char *at = latin.constData();
    const char *end = at + latin.size();
    size_t found = 0;
    while (at < end && found < numbers.size()) {
        const char c = *at;
        const bool starts = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!starts) {
            ++at;
            continue;
        }
        double value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        // A lone '-' or '.' parses to nothing; stepping over it keeps the loop moving.
        if (next == at) {
            ++at;
            continue;
        }
        // An out-of-range number such as 1e999 becomes 0 but still takes its slot, so later
        // numbers keep their places.
        numbers[found++] = (error == std::errc() && std::isfinite(value)) ? value : 0.0;
        at = next;
    }
    return numbers;
}

} // namespace

QString KQArchiveGeometry::formatNumber(double value)
{
    // 17 significant digits bring a double back exactly; the longest form, with sign and exponent,
    // has 24 characters.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString KQArchiveGeometry::formatPoint(const QPointF &point)
{
    return QStringLiteral("{%1, %2}").arg(formatNumber(point.x()), formatNumber(point.y()));
}

QString KQArchiveGeometry::formatSize(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(formatNumber(size.width()), formatNumber(size.height()));
}

QString KQArchiveGeometry::formatRect(const QRectF &rect)
{
    return QStringLiteral("{%1, %2}").arg(formatPoint(rect.topLeft()), formatSize(rect.size()));
}

QPointF KQArchiveGeometry::parsePoint(QStringView text)
{
    const auto n = parseNumbers(text);
    return {n[0], n[1]};
}

QSizeF KQArchiveGeometry::parseSize(QStringView text)
{
    const auto n = parseNumbers(text);
    return {n[0], n[1]};
}

QRectF KQArchiveGeometry::parseRect(QStringView text)
{
    const auto n = parseNumbers(text);
    return {n[0], n[1], n[2], n[3]};
}

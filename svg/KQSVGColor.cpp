/*
 * Turns the text of a colour value into a QColor by trying one form after another. KQSVGColor cuts
 * the text at the first semicolon, then tests for none, short hexadecimal, the rgb functions,
 * transparent and names. What no test claims goes to colorFromHexString, so the order of the tests
 * decides how a text is read.
 */
#include "svg/KQSVGColor.h"

#include "core/Utility/KQColorUtility.h"
#include "svg/KQSVGScanner.h"

#include <algorithm>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "rgb(r, g, b)" or "rgba(r, g, b, a)", each channel a number of 0 … 255 or a percentage.
std::optional<QColor> functionalColor(QStringView token)
{
    const qsizetype open = token.indexOf(u'(');
    KQSVGScanner scanner(token.sliced(open + 1));
    float channels[4] = {0, 0, 0, 1};
    const int count = token.startsWith(u"rgba") ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            scanner.skipSeparator();
        if (!scanner.scanFloat(channels[i]))
            return QColor(Qt::black);
        if (scanner.currentCharacter() == u'%') {
            // 50% of a colour channel becomes 127.5 of 255, while 50% alpha becomes 0.5, since
            // alpha stays on a scale of 0 to 1.
            channels[i] = i < 3 ? channels[i] * 2.55f : channels[i] / 100.0f;
            scanner.conditionallyIncrement();
        }
    }
    const auto channel = [](float v) { return std::clamp(v, 0.0f, 255.0f) / 255.0f; };
    return QColor::fromRgbF(channel(channels[0]), channel(channels[1]), channel(channels[2]),
        std::clamp(channels[3], 0.0f, 1.0f));
}

} // namespace

std::optional<QColor> KQSVGColor(QStringView text)
{
    // Without a semicolon indexOf gives -1, which left takes as the whole text.
    const QStringView token = text.left(text.indexOf(u';')).trimmed();
    if (token == u"none")
        return std::nullopt;
    if (token.size() == 4 && token.front() == u'#'
        && std::all_of(token.begin() + 1, token.end(), isHexDigit)) {
        const QString expanded = QStringLiteral("#%1%1%2%2%3%3").arg(token[1]).arg(token[2]).arg(token[3]);
        return colorFromHexString(expanded);
    }
    if (token.startsWith(u"rgb(") || token.startsWith(u"rgba("))
        return functionalColor(token);
    if (token.compare(u"transparent", Qt::CaseInsensitive) == 0)
        return QColor(0, 0, 0, 0);
    // Letters only, because isValidColorName also accepts texts that start with "#".
    if (!token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) { return c.isLetter(); })
        && QColor::isValidColorName(token)) {
        const QColor named = QColor::fromString(token.toString().toLower());
        return QColor::fromRgbF(named.redF(), named.greenF(), named.blueF(), 1.0f);
    }
    return colorFromHexString(token.toString());
}

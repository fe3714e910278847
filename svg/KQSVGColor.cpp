#include "svg/KQSVGColor.h"

#include "core/Utility/KQColorUtility.h"

#include <algorithm>

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

std::optional<QColor> KQSVGColor(QStringView text)
{
    if (text == u"none")
        return std::nullopt;
    const QStringView token = text.left(text.indexOf(u';')).trimmed();
    if (token.size() == 4 && token.front() == u'#' && std::all_of(token.begin() + 1, token.end(), isHexDigit)) {
        const QString expanded = QStringLiteral("#%1%1%2%2%3%3").arg(token[1]).arg(token[2]).arg(token[3]);
        return colorFromHexString(expanded);
    }
    if (!token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) { return c.isLetter(); })
        && QColor::isValidColorName(token)) {
        const QColor named = QColor::fromString(token);
        return QColor::fromRgbF(named.redF(), named.greenF(), named.blueF(), 1.0f);
    }
    return colorFromHexString(text.toString());
}

/*
 * Turns whatever is typed into a number field into a value the field can hold, together with the
 * text to show for it. typed repairs the end of the text, parses it and clamps the number to what
 * rangeOf gives for the field.
 */
#include "inspector/KQInspectorFields.h"

#include <algorithm>

namespace KQInspectorFields {

namespace {

bool isShadowField(Field field)
{
    return field == ShadowAngle || field == ShadowBlur || field == ShadowOffset || field == ShadowOpacity;
}

} // namespace

Range rangeOf(Field field)
{
    switch (field) {
    case StrokeWidth:
    case PatternSize:
    case PatternSpacing:
        return {1, 100};
    case ShadowAngle:
        return {0, 360};
    case ShadowBlur:
    case GlowBlur:
        return {0, 50};
    case ShadowOffset:
    case ShadowOpacity:
    case GlowWidth:
        return {0, 100};
    }
    return {0, 100};
}

Typed typed(Field field, const QString &typed)
{
    QString text = typed.trimmed();
    const bool isLoneMinus = text == QLatin1String("-") && isShadowField(field);
    // Just one character is dropped: "12a" becomes "12", but "12ab" becomes "12a", which is no
    // number and ends as the minimum.
    if (!isLoneMinus && (text.isEmpty() || !text.back().isDigit()))
        text = text.size() <= 1 ? QStringLiteral("0") : text.chopped(1);
    const Range range = rangeOf(field);
    if (isLoneMinus)
        return {text, std::clamp(0, range.minimum, range.maximum)};
    bool isNumber = false;
    // Digits beyond what an int holds are as good as the maximum.
    const qlonglong number = text.toLongLong(&isNumber);
    int value = range.minimum;
    // Parsing fails both for non-numbers and for numbers too long for 64 bits; a text of digits
    // alone can only be the latter. The text is never empty here, so all_of cannot succeed on
    // nothing.
    if (isNumber)
        value = int(std::clamp<qlonglong>(number, range.minimum, range.maximum));
    else if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        value = range.maximum;
    return {QString::number(value), value};
}

} // namespace KQInspectorFields

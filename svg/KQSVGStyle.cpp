/*
 * Derives an element's style from its parent's by laying the element's own attributes over a copy.
 * The helpers return nothing for text they cannot use, and inheritedBy then leaves the copied
 * value alone, which is how inheritance and tolerance of bad values both come about. Paints are
 * read by KQSVGPaint::read, which needs the element's colour, so that is settled first. Lengths
 * given as percentages are resolved here against the caller's base.
 */
#include "svg/KQSVGStyle.h"

#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGColor.h"
#include "svg/KQSVGLength.h"
#include "svg/KQSVGScanner.h"

#include <algorithm>

namespace {

const QString inheritValue = QStringLiteral("inherit");
const QString colorKey = QStringLiteral("color");
const QString fillKey = QStringLiteral("fill");
const QString strokeKey = QStringLiteral("stroke");
const QString fillOpacityKey = QStringLiteral("fill-opacity");
const QString strokeOpacityKey = QStringLiteral("stroke-opacity");
const QString opacityKey = QStringLiteral("opacity");
const QString strokeWidthKey = QStringLiteral("stroke-width");
const QString strokeMiterlimitKey = QStringLiteral("stroke-miterlimit");
const QString strokeDashoffsetKey = QStringLiteral("stroke-dashoffset");
const QString strokeDasharrayKey = QStringLiteral("stroke-dasharray");
const QString strokeLinecapKey = QStringLiteral("stroke-linecap");
const QString strokeLinejoinKey = QStringLiteral("stroke-linejoin");
const QString fillRuleKey = QStringLiteral("fill-rule");
const QString clipRuleKey = QStringLiteral("clip-rule");
const QString visibilityKey = QStringLiteral("visibility");
const QString displayKey = QStringLiteral("display");

// An opacity: a number or a percentage, clamped to 0 … 1.
std::optional<double> opacityOf(QStringView text)
{
    // Empty text has no number and gives none, so an absent attribute changes nothing. "50%" gives
    // 0.5, and "1.5" is cut to 1.
    KQSVGScanner scanner(text);
    double value = 0;
    if (!scanner.scanDouble(value))
        return std::nullopt;
    if (scanner.currentCharacter() == u'%')
        value /= 100.0;
    return std::clamp(value, 0.0, 1.0);
}

std::optional<QList<double>> dashesOf(QStringView text, double percentageBase)
{
    // An empty list means a solid line and replaces inherited dashes, whereas none, returned for
    // an unreadable entry, keeps them.
    if (text.trimmed() == u"none")
        return QList<double>();
    QList<double> dashes;
    // Commas and spaces both separate: "5, 3 2" gives 5, 3 and 2. One bad entry discards the whole
    // list.
    for (QStringView piece : text.split(QChar(u','), Qt::SkipEmptyParts)) {
        for (QStringView word : piece.split(QChar(u' '), Qt::SkipEmptyParts)) {
            const std::optional<KQSVGLength> length = KQSVGLength::read(word.trimmed());
            if (!length)
                return std::nullopt;
            dashes.append(length->resolved(percentageBase));
        }
    }
    return dashes;
}

} // namespace

// None means that nothing was specified, so the inherited paint stays; a default KQSVGPaint means
// painting nothing.
std::optional<KQSVGPaint> KQSVGPaint::read(QStringView text, const QColor &currentColor)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text == u"none")
        return KQSVGPaint {};
    // Kept as a kind of its own, so no colour is fixed at this point.
    if (text.compare(u"currentColor", Qt::CaseInsensitive) == 0)
        return KQSVGPaint {.kind = Kind::CurrentColor};
    if (text.startsWith(u"url(")) {
        const qsizetype close = text.indexOf(u')');
        // For "url(#a) red" the bracket closes at 6, which leaves "#a" as target and "red" as
        // fallback. Without a closing bracket the target runs to the end and there is no fallback.
        QStringView target = text.sliced(4, (close < 0 ? text.size() : close) - 4).trimmed();
        if (target.size() >= 2 && (target.front() == u'"' || target.front() == u'\''))
            target = target.sliced(1, target.size() - 2);
        // A target that does not start with "#" leaves the reference empty.
        KQSVGPaint paint {.kind = Kind::Reference,
            .reference = target.startsWith(u'#') ? target.sliced(1).toString() : QString()};
        if (close >= 0) {
            const QStringView rest = text.sliced(close + 1).trimmed();
            if (rest.compare(u"currentColor", Qt::CaseInsensitive) == 0)
                paint.fallback = currentColor;
            else if (!rest.isEmpty())
                paint.fallback = KQSVGColor(rest);
        }
        return paint;
    }
    // An unreadable colour paints nothing, rather than falling back to the inherited paint.
    const std::optional<QColor> color = KQSVGColor(text);
    if (!color)
        return KQSVGPaint {};
    return KQSVGPaint {.kind = Kind::Color, .color = *color};
}

KQSVGStyle KQSVGStyle::inheritedBy(const KQSVGAttributes &p, double percentageBase) const
{
    KQSVGStyle style = *this;
    style.opacity = opacity;
    // Display is not passed down through the style: each element starts as displayed, and only its
    // own "none" changes that.
    style.isDisplayed = true;
    // An absent attribute and "inherit" both become an empty string, which the code below takes as
    // keeping the copied value.
    const auto valueOf = [&](const QString &key) -> QString {
        if (!p.contains(key))
            return {};
        const QString v = p.value(key).trimmed();
        return v == inheritValue ? QString() : v;
    };

    // Must come before fill and stroke, which are read with style.color. "currentColor" as the
    // colour itself means the inherited one.
    if (const QString v = valueOf(colorKey);
        !v.isEmpty() && v.compare(u"currentColor", Qt::CaseInsensitive) != 0) {
        if (const std::optional<QColor> c = KQSVGColor(v))
            style.color = *c;
    }
    if (const auto paint = KQSVGPaint::read(valueOf(fillKey), style.color))
        style.fill = *paint;
    if (const auto paint = KQSVGPaint::read(valueOf(strokeKey), style.color))
        style.stroke = *paint;
    if (const auto o = opacityOf(valueOf(fillOpacityKey)))
        style.fillOpacity = *o;
    if (const auto o = opacityOf(valueOf(strokeOpacityKey)))
        style.strokeOpacity = *o;
    // Multiplied where the other properties replace: 0.5 under an inherited 0.5 gives 0.25.
    if (const auto o = opacityOf(valueOf(opacityKey)))
        style.opacity *= *o;
    // A negative width is ignored, but zero is taken over.
    if (const auto width = KQSVGLength::read(valueOf(strokeWidthKey)); width && width->value >= 0)
        style.strokeWidth = width->resolved(percentageBase);
    if (const auto limit = KQSVGLength::read(valueOf(strokeMiterlimitKey));
        limit && !limit->isPercentage && limit->value >= 1)
        style.miterLimit = limit->value;
    if (const auto offset = KQSVGLength::read(valueOf(strokeDashoffsetKey)))
        style.dashOffset = offset->resolved(percentageBase);
    // The test for empty text is needed: dashesOf would turn it into an empty list and so wipe out
    // inherited dashes.
    if (const QString v = valueOf(strokeDasharrayKey); !v.isEmpty()) {
        if (const auto dashes = dashesOf(v, percentageBase))
            style.dashes = *dashes;
    }
    // From here on an unknown keyword selects the default, such as a flat cap, instead of keeping
    // the inherited value.
    if (const QString v = valueOf(strokeLinecapKey); !v.isEmpty())
        style.lineCap = v == u"round" ? Qt::RoundCap : v == u"square" ? Qt::SquareCap : Qt::FlatCap;
    if (const QString v = valueOf(strokeLinejoinKey); !v.isEmpty())
        style.lineJoin = v == u"round" ? Qt::RoundJoin : v == u"bevel" ? Qt::BevelJoin : Qt::SvgMiterJoin;
    if (const QString v = valueOf(fillRuleKey); !v.isEmpty())
        style.fillRule = v == u"evenodd" ? Qt::OddEvenFill : Qt::WindingFill;
    if (const QString v = valueOf(clipRuleKey); !v.isEmpty())
        style.clipRule = v == u"evenodd" ? Qt::OddEvenFill : Qt::WindingFill;
    // Replaces the inherited value, so a child can be visible inside a hidden parent. Any word but
    // "visible" hides.
    if (const QString v = valueOf(visibilityKey); !v.isEmpty())
        style.isVisible = v == u"visible";
    if (valueOf(displayKey) == u"none")
        style.isDisplayed = false;
    return style;
}

/*
 * Compares the stored numbers of a watermark with fixed limits and words the first violation as a
 * message, where an empty string means that nothing was found. problemIn covers the values every
 * overlay has and hands texts on to checkText; both build on check, which tests one group of
 * numbers sharing a key and a range.
 */
#include "profiles/KQProfileBounds.h"

#include "core/KQOverlay.h"
#include "text/KQText.h"

#include <QRectF>

#include <cmath>
#include <initializer_list>

namespace KQProfileBounds {

namespace {

QString outside(const char *key, double value, double lowest, double highest)
{
    return QStringLiteral("the profile's “%1” holds %2, outside %3 … %4")
        .arg(QLatin1String(key))
        .arg(value)
        .arg(lowest)
        .arg(highest);
}

// The first of values outside lowest … highest, as a problem naming key.
QString check(const char *key, std::initializer_list<double> values, double lowest, double highest)
{
    for (const double value : values) {
        // Written as a negated range because NaN compares false with everything: it fails the
        // inner test and is reported, where "value < lowest || value > highest" would let it pass.
        if (!(value >= lowest && value <= highest))
            return outside(key, value, lowest, highest);
    }
    return {};
}

// Offsets may be negative, sizes may not: x = -2 passes, width = -2 is reported.
QString checkRatioRect(const char *key, const QRectF &rect)
{
    if (QString problem = check(key, {rect.x(), rect.y()}, -maximumRatio, maximumRatio); !problem.isEmpty())
        return problem;
    return check(key, {rect.width(), rect.height()}, 0, maximumRatio);
}

QString checkFrame(const QRectF &frame)
{
    if (QString problem = check("frame", {frame.x(), frame.y()}, -maximumLength, maximumLength);
        !problem.isEmpty())
        return problem;
    if (QString problem = check("frame", {frame.width(), frame.height()}, 0, maximumLength);
        !problem.isEmpty())
        return problem;
    // The frame's shape sets the width a watermark gets for its height.
    if (frame.width() > 0 && frame.height() > 0) {
        // Only reached with both sides above zero, so there is no division by zero. Both
        // directions are tested: 30000 × 2 gives 15000, above 10000, and 2 × 30000 gives about
        // 0.00007, below 0.0001.
        const double aspect = frame.width() / frame.height();
        if (aspect > maximumAspectRatio || aspect < 1 / maximumAspectRatio)
            return QStringLiteral(
                "the profile's “frame” is %1 × %2, more than %3 times as long one way as the other")
                .arg(frame.width())
                .arg(frame.height())
                .arg(maximumAspectRatio);
    }
    return {};
}

QString checkText(const KQText &text)
{
    // All checks run before the loop picks the first message, so the order of the entries decides
    // which problem is reported when there are several.
    const QString problems[] = {
        check("strokeWidth", {text.strokeWidth()}, -maximumEffect, maximumEffect),
        check("glowBlur", {text.glowBlur()}, -maximumEffect, maximumEffect),
        check("glowWidth", {text.glowWidth()}, -maximumEffect, maximumEffect),
        check("tileHeight", {text.tileHeight()}, -maximumEffect, maximumEffect),
        check("tileSpace", {text.tileSpace()}, -maximumEffect, maximumEffect),
        check("scriptOrigin", {text.scriptOrigin().x(), text.scriptOrigin().y()}, -maximumLength,
            maximumLength),
        check("textSizeOfScript", {text.textSizeOfScript().width(), text.textSizeOfScript().height()}, 0,
            maximumLength),
        checkRatioRect("limitRectRatio", text.limitRectRatio()),
    };
    for (const QString &problem : problems) {
        if (!problem.isEmpty())
            return problem;
    }
    for (const KQTextStorageRun &run : text.textStorage().runs()) {
        // The lower limit is -1 because QFont reports that as its point size when the font was
        // sized in pixels.
        if (QString problem = check("textStorage", {run.attributes.font.pointSizeF()}, -1, maximumPointSize);
            !problem.isEmpty())
            return problem;
    }
    return check("fontDic", {text.fontDic().font.pointSizeF()}, -1, maximumPointSize);
}

} // namespace

QString problemIn(const KQOverlay &overlay)
{
    const QString problems[] = {
        checkRatioRect("ratioOfFrameByAlignment", overlay.ratioOfFrameByAlignment()),
        checkRatioRect("centerRatioOfFrame", overlay.centerRatioOfFrame()),
        checkRatioRect("oldRatioOfFrameByAlignment", overlay.oldRatioOfFrameByAlignment()),
        checkFrame(overlay.frame()),
        check("xPixel", {overlay.xPixel()}, -maximumLength, maximumLength),
        check("yPixel", {overlay.yPixel()}, -maximumLength, maximumLength),
        check("oldXPixel", {overlay.oldXPixel()}, -maximumLength, maximumLength),
        check("oldYPixel", {overlay.oldYPixel()}, -maximumLength, maximumLength),
        check("shadow", {overlay.shadow().blur(), overlay.shadow().offset()}, -maximumEffect, maximumEffect),
    };
    for (const QString &problem : problems) {
        if (!problem.isEmpty())
            return problem;
    }
    // Runs after the common values, so a text with a bad frame is reported for its frame. Images
    // and groups have no further numbers checked here.
    if (const auto *text = dynamic_cast<const KQText *>(&overlay))
        return checkText(*text);
    return {};
}

} // namespace KQProfileBounds

/*
 * Works out the output size of a photo from a resize way and its values. KQResizeRule::of copies
 * the values out of the data manager into a plain rule, sizeByRule does the arithmetic for the
 * chosen way, and KQOutputSize applies the limit on enlarging to that result.
 */
#include "naming/KQResizeRule.h"

#include "core/KQDataManager.h"
#include "core/Utility/KQQuartzUtility.h"

#include <algorithm>

KQResizeRule KQResizeRule::of(const KQDataManager &data)
{
    // edgeLength and neverEnlarges are not read from data and keep their defaults, so a rule made
    // here sets no limit on enlarging.
    return {
        .resizeWay = data.resizeWay(),
        .outputWidth = data.outputWidth(),
        .outputHeight = data.outputHeight(),
        .percentage = data.percentage(),
    };
}

namespace {

std::optional<QSizeF> sizeByRule(const KQResizeRule &rule, const QSizeF &photoSize)
{
    const double w = photoSize.width();
    const double h = photoSize.height();
    const bool isMeasured = w > 0 && h > 0;
    switch (rule.resizeWay) {
    case KQResizeKeepOriginalSize:
        return photoSize;
    case KQResizeByWidth:
        if (!isMeasured)
            return QSizeF(0, 0);
        return QSizeF(rule.outputWidth, rule.outputWidth * h / w);
    case KQResizeByHeight:
        if (!isMeasured)
            return QSizeF(0, 0);
        return QSizeF(rule.outputHeight * w / h, rule.outputHeight);
    case KQResizeByPercentage:
        return QSizeF(w * rule.percentage / 100, h * rule.percentage / 100);
    case KQResizeFitSize:
        return KQAspectFitRect({0, 0, w, h}, {0, 0, rule.outputWidth, rule.outputHeight}).size();
    case KQResizeByLongEdge:
    case KQResizeByShortEdge: {
        if (!isMeasured)
            return QSizeF(0, 0);
        const bool isLong = rule.resizeWay == KQResizeByLongEdge;
        const double edge = isLong ? std::max(w, h) : std::min(w, h);
        // Both sides share one factor: with edgeLength 1000, a 4000 x 3000 photo gives 1000 x 750
        // by its long edge and about 1333 x 1000 by its short edge.
        return QSizeF(w * rule.edgeLength / edge, h * rule.edgeLength / edge);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QSizeF> KQOutputSize(const KQResizeRule &rule, const QSizeF &photoSize)
{
    const std::optional<QSizeF> size = sizeByRule(rule, photoSize);
    // With outputWidth 1600 an 800 x 600 photo would become 1600 x 1200, so the limit gives back
    // 800 x 600.
    if (size && rule.neverEnlarges && photoSize.width() > 0 && photoSize.height() > 0
        && (size->width() > photoSize.width() || size->height() > photoSize.height()))
        return photoSize;
    return size;
}

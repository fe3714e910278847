#include "naming/KQResizeRule.h"

#include "core/KQDataManager.h"
#include "core/Utility/KQQuartzUtility.h"

KQResizeRule KQResizeRule::of(const KQDataManager &data)
{
    return {
        .resizeWay = data.resizeWay(),
        .outputWidth = data.outputWidth(),
        .outputHeight = data.outputHeight(),
        .percentage = data.percentage(),
    };
}

std::optional<QSizeF> KQOutputSize(const KQResizeRule &rule, const QSizeF &photoSize)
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
    default:
        return std::nullopt;
    }
}

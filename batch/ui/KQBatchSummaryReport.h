#pragma once

#include "batch/KQBatchSummary.h"

#include <QString>
#include <QStringList>

// What the summary sheet tells of a finished run: a title, one line of
// counts, and one line per photo that was not written or has warnings.
struct KQBatchSummaryReport
{
    QString title;
    QString counts;
    QStringList details;
    // Whether there is more to tell than "every photo was written".
    bool isWorthShowing = false;

    static KQBatchSummaryReport of(const KQBatchSummary &summary);
};

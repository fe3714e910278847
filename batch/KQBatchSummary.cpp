/*
 * Derives the figures of a finished run from its list of results, scanning it anew at each call,
 * so they follow any change to results and nothing is cached.
 */
#include "batch/KQBatchSummary.h"

#include <algorithm>

QString KQBatchSummary::firstWrittenPath() const
{
    // Results are in photo order, so this is the earliest photo written, not the first to finish.
    for (const KQBatchPhotoResult &result : results) {
        if (result.outcome == KQBatchPhotoResult::Outcome::Written)
            return result.outputPath;
    }
    return {};
}

qint64 KQBatchSummary::warnedCount() const
{
    // Counts whatever the outcome, so a failed or skipped photo with warnings is included.
    return std::count_if(results.begin(), results.end(),
        [](const KQBatchPhotoResult &result) { return !result.warnings.isEmpty(); });
}

qint64 KQBatchSummary::unmarkedCount() const
{
    return std::count_if(results.begin(), results.end(), [](const KQBatchPhotoResult &result) {
        return result.isUnmarked && result.outcome == KQBatchPhotoResult::Outcome::Written;
    });
}

QMap<QString, qint64> KQBatchSummary::emptyFieldCounts() const
{
    QMap<QString, qint64> counts;
    for (const KQBatchPhotoResult &result : results) {
        if (result.outcome != KQBatchPhotoResult::Outcome::Written)
            continue;
        // A missing key starts at 0, so the map holds only fields that were empty somewhere.
        for (const QString &field : result.emptyFields)
            ++counts[field];
    }
    return counts;
}

qint64 KQBatchSummary::count(KQBatchPhotoResult::Outcome outcome) const
{
    return std::count_if(results.begin(), results.end(),
        [outcome](const KQBatchPhotoResult &result) { return result.outcome == outcome; });
}

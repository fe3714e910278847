/*
 * Turns the result of a finished batch run into the text that a summary sheet shows.
 * KQBatchSummaryReport::of() takes the title from how the run ended, adds the three kinds of
 * skipped photo into one figure, and walks the results in order to build the detail lines. The two
 * local helpers only choose localized text and keep no state. The steps in of() depend on their
 * order, because lines are appended, put in front and filtered as it goes.
 */
#include "batch/ui/KQBatchSummaryReport.h"

#include "platform/KQLocalized.h"

#include <QFileInfo>

namespace {

QString titleOf(const KQBatchSummary &summary)
{
    // Completed leaves the switch for the title at the end, which also serves a value that matches
    // no case.
    switch (summary.end) {
    case KQBatchSummary::End::Cancelled:
        return KQLocalized::text("SummaryCancelled");
    case KQBatchSummary::End::Stopped:
        return KQLocalized::text("SummaryStopped");
    case KQBatchSummary::End::Declined:
        return KQLocalized::text("SummaryDeclined");
    case KQBatchSummary::End::NothingToDo:
        return KQLocalized::text("SummaryNothingToDo");
    case KQBatchSummary::End::Unwritable:
        return KQLocalized::text("SummaryUnwritable");
    case KQBatchSummary::End::Completed:
        break;
    }
    return KQLocalized::text("SummaryCompleted");
}

// Gives an empty string for Written, so of() tests the outcome first rather than print a file name
// with nothing after the colon.
QString outcomeOf(const KQBatchPhotoResult &result)
{
    switch (result.outcome) {
    case KQBatchPhotoResult::Outcome::SkippedMissing:
        return KQLocalized::text("SummarySkippedMissing");
    case KQBatchPhotoResult::Outcome::SkippedOversized:
        return KQLocalized::text("SummarySkippedOversized").arg(result.reason);
    case KQBatchPhotoResult::Outcome::SkippedExisting:
        return KQLocalized::text("SummarySkippedExisting");
    case KQBatchPhotoResult::Outcome::Failed:
        return KQLocalized::text("SummaryFailed").arg(result.reason);
    case KQBatchPhotoResult::Outcome::Written:
        break;
    }
    return {};
}

} // namespace

KQBatchSummaryReport KQBatchSummaryReport::of(const KQBatchSummary &summary)
{
    KQBatchSummaryReport report;
    report.title = titleOf(summary);
    // As ovelin-batch counts them: outputs there already are skipped photos too.
    const qint64 skipped = summary.missingCount() + summary.oversizedCount() + summary.existingCount();
    report.counts = KQLocalized::text("SummaryCounts")
                        .arg(summary.writtenCount())
                        .arg(skipped)
                        .arg(summary.failedCount())
                        .arg(summary.notReachedCount());
    // These two ends add the run's own reason, ahead of the lines about single photos.
    if (summary.end == KQBatchSummary::End::Unwritable || summary.end == KQBatchSummary::End::Stopped)
        report.details << summary.reason;
    for (const KQBatchPhotoResult &result : summary.results) {
        const QString file = QFileInfo(result.sourcePath).fileName();
        // One photo can give several lines: a failed one with two warnings gives three, a written
        // one with two warnings gives two. The two-argument arg() fills both places in one pass,
        // so a "%2" inside a file name stays as it is.
        if (result.outcome != KQBatchPhotoResult::Outcome::Written)
            report.details << QStringLiteral("%1: %2").arg(file, outcomeOf(result));
        for (const QString &warning : result.warnings)
            report.details << QStringLiteral("%1: %2").arg(file, warning);
    }
    // Put in front, so that it stands above even the run's reason.
    if (const qint64 unmarked = summary.unmarkedCount(); unmarked > 0)
        report.details.prepend(KQLocalized::text("SummaryUnmarked").arg(unmarked));
    // An empty reason would otherwise leave a blank line and keep the sheet's details box visible
    // with nothing in it.
    report.details.removeAll(QString());
    report.isWorthShowing = summary.end != KQBatchSummary::End::Completed || !summary.isAllWritten()
        || summary.warnedCount() > 0;
    // A run the user declined before anything was drawn needs no report; one that had
    // nothing to write (an empty rename pattern) does, or Export would seem to do nothing.
    if (summary.end == KQBatchSummary::End::Declined)
        report.isWorthShowing = false;
    if (summary.end == KQBatchSummary::End::NothingToDo)
        report.details << KQLocalized::text("SummaryNothingToDoTip");
    return report;
}

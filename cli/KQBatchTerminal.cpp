/*
 * Keeps two streams apart while a batch runs: JSON lines and the plan of a dry run go to standard
 * output, the progress bar and messages to standard error. Both may end up on one terminal, so a
 * drawn bar is erased before a message or a photo's line is printed, and a later draw puts it
 * back. Reading the photos is paced by the clock of the whole command; runStarted then restarts a
 * second clock, which gives the run's rate and remaining time. The two phases share one time of
 * last drawing, so it is reset between them.
 */
#include "cli/KQBatchTerminal.h"

#include "platform/KQNativePath.h"
#include "platform/KQStageTimings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

namespace {

// The seconds of every stage, rounded to microseconds.
QJsonObject stageTimings()
{
    // QJsonObject sorts its keys, so the stages come out by name here, not in the order of the
    // enumeration as in reportTimings.
    QJsonObject timings;
    const std::array<double, KQStageCount> seconds = KQStageTimings::seconds();
    // Scaling up, rounding and scaling back keeps six decimals: 1.23456789 becomes 1234567.89,
    // then 1234568, then 1.234568. The cast needs stages numbered from 0 without gaps.
    for (int i = 0; i < KQStageCount; ++i)
        timings.insert(QLatin1String(KQStageTimings::nameOf(KQStage(i))), std::round(seconds[i] * 1e6) / 1e6);
    return timings;
}

// Does not flush, so a caller whose reader waits for each line must flush the stream itself.
void printLine(FILE *stream, const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

// These words are the "status" values of the JSON lines, so changing one changes the output
// format. A dry run also reports Written for a photo it only planned, hence the second word for
// that outcome.
QString statusOf(const KQBatchPhotoResult &result, bool isDryRun)
{
    switch (result.outcome) {
    case KQBatchPhotoResult::Outcome::Written:
        return isDryRun ? QStringLiteral("planned") : QStringLiteral("written");
    case KQBatchPhotoResult::Outcome::SkippedMissing:
        return QStringLiteral("missing");
    case KQBatchPhotoResult::Outcome::SkippedOversized:
        return QStringLiteral("oversized");
    case KQBatchPhotoResult::Outcome::SkippedExisting:
        return QStringLiteral("skipped");
    case KQBatchPhotoResult::Outcome::Failed:
        return QStringLiteral("failed");
    }
    // Reached only by a value outside the enumeration. With no default label, a compiler can warn
    // when a new outcome has no case above.
    return {};
}

// Gives the "end" value of the JSON summary; text mode words the ends in finish instead.
QString endOf(KQBatchSummary::End end)
{
    switch (end) {
    case KQBatchSummary::End::Completed:
        return QStringLiteral("completed");
    case KQBatchSummary::End::Cancelled:
        return QStringLiteral("cancelled");
    case KQBatchSummary::End::Stopped:
        return QStringLiteral("stopped");
    case KQBatchSummary::End::Declined:
        return QStringLiteral("declined");
    case KQBatchSummary::End::NothingToDo:
        return QStringLiteral("nothing-to-do");
    case KQBatchSummary::End::Unwritable:
        return QStringLiteral("unwritable");
    }
    return {};
}

// Rounds up to whole seconds, so a fraction still left shows as 0:01 and not as 0:00. 59.2 becomes
// 60 and prints 1:00; 3725 prints 1:02:05, as 3725 / 60 is 62, of which 62 % 60 leaves 2 minutes,
// and 3725 % 60 leaves 5 seconds.
QString duration(double seconds)
{
    const qint64 total = qint64(std::ceil(seconds));
    if (total >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(total / 3600)
            .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(total % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

KQBatchTerminal::KQBatchTerminal(const Options &options)
    : m_options(options)
{
    // Both clocks start here because elapsed() needs a started timer, and finish may draw or
    // report the time without runStarted having been called.
    m_clock.start();
    m_runClock.start();
}

KQBatchQuestions::PhotoBigger KQBatchTerminal::askPhotoBigger()
{
    // Each oversized photo is reported with its size as it is reached.
    return m_options.allowsLarge ? PhotoBigger::Continue : PhotoBigger::LeaveOut;
}

KQBatchQuestions::NoPicture KQBatchTerminal::askNoPicture(const QString &missingFile)
{
    // The only message text mode gives for a missing photo, since photoFinished prints nothing for
    // SkippedMissing.
    warn(QStringLiteral("%1: the photo's file is gone; skipped (so are any other missing files)")
             .arg(missingFile));
    return NoPicture::OK;
}

KQBatchQuestions::NameRepetition KQBatchTerminal::askNameRepetition(const QString &existingPath)
{
    // Both ways to Stop print the path first, so the user learns which file ended the run. An
    // existing file is given up for replacement only under Replace.
    switch (m_options.onExists) {
    case KQBatchOptions::OnExists::Rename:
        return NameRepetition::Rename;
    case KQBatchOptions::OnExists::Replace:
        return NameRepetition::Replace;
    case KQBatchOptions::OnExists::Stop:
        break;
    case KQBatchOptions::OnExists::Skip:
    case KQBatchOptions::OnExists::Update:
        return NameRepetition::Rename; // not asked: the run skips those itself
    case KQBatchOptions::OnExists::Ask:
        warn(QStringLiteral("%1 exists; stopped there (use --on-exists rename, replace, skip or update)")
                 .arg(existingPath));
        return NameRepetition::Stop;
    }
    warn(QStringLiteral("%1 exists; stopped there (--on-exists stop)").arg(existingPath));
    return NameRepetition::Stop;
}

void KQBatchTerminal::willAddPhoto(const QString &path)
{
    // Counted before the checks below, so the number shown includes photos whose own line was not
    // drawn.
    ++m_photosRead;
    if (!m_options.showsProgress)
        return;
    // At most one redraw in 100 ms, so that a fast import does not spend its time on the terminal.
    // The initial -1000 lets the first photo through at once.
    const qint64 now = m_clock.elapsed();
    if (now - m_lastDrawn < 100)
        return;
    m_lastDrawn = now;
    // The carriage return overwrites the previous line, and the escape sequence erases to the
    // line's end, so a short path leaves no tail of a longer one. The path is filled in last, so a
    // "%1" in a file name is not taken for a placeholder.
    const QString line = QStringLiteral("\rreading photos: %1  %2\x1b[K").arg(m_photosRead).arg(path);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    m_isBarShown = true;
}

void KQBatchTerminal::hideProcessingView()
{
    clearBar();
    // Lets the next draw through at once, whichever clock it is measured by.
    m_lastDrawn = -1000;
}

void KQBatchTerminal::runStarted(qint64 photoCount, int)
{
    // Restarted so that the time spent reading photos does not lower the rate. The last drawing
    // was timed from an earlier start, so it is reset too: left at 8000 ms, it would hold back the
    // bar for the run's first 8.1 seconds.
    m_runClock.start();
    m_lastDrawn = -1000;
    drawBar(0, photoCount, false);
}

void KQBatchTerminal::photoFinished(const KQBatchPhotoResult &result, qint64 finishedCount, qint64 photoCount)
{
    // JSON mode writes one object for each photo, whatever its outcome. Text mode speaks up only
    // for failed and oversized photos, for the plan of a dry run and for warnings; other outcomes
    // show in the closing counts.
    if (m_options.isJson) {
        QJsonObject line {{"index", result.index}, {"source", KQNativePath::shown(result.sourcePath)},
            {"status", statusOf(result, m_options.isDryRun)}};
        if (!result.outputPath.isEmpty())
            line.insert("output", KQNativePath::shown(result.outputPath));
        if (!result.reason.isEmpty())
            line.insert("reason", KQNativePath::shown(result.reason));
        if (!result.warnings.isEmpty())
            line.insert("warnings", QJsonArray::fromStringList(result.warnings));
        // Erased before writing to the other stream, or the object would be appended to the bar on
        // a shared terminal. The flush below hands each line to a reading program at once.
        clearBar();
        std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    } else if (result.outcome == KQBatchPhotoResult::Outcome::Failed
        || result.outcome == KQBatchPhotoResult::Outcome::SkippedOversized) {
        // Both texts go into one arg call, which fills them in together, so a "%2" within the path
        // stays as it is.
        warn(QStringLiteral("%1: %2").arg(result.sourcePath, result.reason));
    } else if (m_options.isDryRun && result.outcome == KQBatchPhotoResult::Outcome::Written) {
        clearBar();
        printLine(stdout, QStringLiteral("%1 -> %2").arg(result.sourcePath, result.outputPath));
    }
    // In JSON mode the warnings are already part of the photo's object.
    if (!m_options.isJson) {
        for (const QString &warning : result.warnings)
            warn(QStringLiteral("%1: warning: %2").arg(result.sourcePath, warning));
    }
    // Puts back a bar erased above, though the 100 ms limit may leave that to a later photo.
    drawBar(finishedCount, photoCount, false);
}

void KQBatchTerminal::leftOut(const QString &path, const QString &reason)
{
    warn(QStringLiteral("%1: %2").arg(path, reason));
    if (!m_options.isJson)
        return;
    // Unlike the objects of photoFinished, this one has no "index": the input was left out before
    // the run.
    const QJsonObject line {{"source", KQNativePath::shown(path)}, {"status", "left out"},
        {"reason", KQNativePath::shown(reason)}};
    std::fputs(QJsonDocument(line).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void KQBatchTerminal::warn(const QString &message)
{
    // The message would otherwise start behind the bar on the same line.
    clearBar();
    printLine(stderr, QStringLiteral("ovelin-batch: ") + message);
}

void KQBatchTerminal::finish(const KQBatchSummary &summary, const QString &folder, qsizetype inputProblems,
    const QStringList &inputNotes, qsizetype hiddenCount)
{
    // With these three ends there is no run to show as finished. For the others the bar is drawn a
    // last time and closed with a newline, so that the warnings below do not erase it.
    if (summary.end != KQBatchSummary::End::Unwritable && summary.end != KQBatchSummary::End::NothingToDo
        && summary.end != KQBatchSummary::End::Declined)
        drawBar(summary.results.size(), summary.photoCount, true);
    for (const QString &warning : summary.warnings)
        warn(warning);
    if (m_options.isJson) {
        // In a dry run writtenCount() counts planned photos, so "written" is 0 and the count moves
        // to "planned". The seconds come from m_clock and so include the reading of the photos.
        QJsonObject counts {{"photos", summary.photoCount},
            {"written", m_options.isDryRun ? 0 : summary.writtenCount()}, {"missing", summary.missingCount()},
            {"failed", summary.failedCount()}, {"oversized", summary.oversizedCount()},
            {"warned", summary.warnedCount()}, {"notReached", summary.notReachedCount()},
            {"inputsSkipped", inputProblems}, {"end", endOf(summary.end)},
            {"folder", KQNativePath::shown(folder)}, {"seconds", m_clock.elapsed() / 1000.0}};
        if (m_options.isDryRun)
            counts.insert("planned", summary.writtenCount());
        if (m_options.isTimed)
            counts.insert("timings", stageTimings());
        // The keys from here on appear only when there is something to tell, so a reader of the
        // summary must take a missing count as zero.
        if (summary.existingCount() > 0)
            counts.insert("skipped", summary.existingCount());
        if (summary.unmarkedCount() > 0)
            counts.insert("unmarked", summary.unmarkedCount());
        if (const QMap<QString, qint64> empty = summary.emptyFieldCounts(); !empty.isEmpty()) {
            QJsonObject fields;
            for (auto it = empty.begin(); it != empty.end(); ++it)
                fields.insert(it.key(), it.value());
            counts.insert("emptyFields", fields);
        }
        if (hiddenCount > 0)
            counts.insert("hidden", hiddenCount);
        if (!summary.firstWrittenPath().isEmpty() && !m_options.isDryRun)
            counts.insert("firstWritten", KQNativePath::shown(summary.firstWrittenPath()));
        if (!summary.reason.isEmpty())
            counts.insert("reason", KQNativePath::shown(summary.reason));
        if (!inputNotes.isEmpty()) {
            QJsonArray notes;
            for (const QString &note : inputNotes)
                notes.append(KQNativePath::shown(note));
            counts.insert("notes", notes);
        }
        std::fputs(
            QJsonDocument(QJsonObject {{"summary", counts}}).toJson(QJsonDocument::Compact).constData(),
            stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        // JSON mode is done here for every end; the exits and texts below belong to text mode
        // alone.
        return;
    }
    if (summary.end == KQBatchSummary::End::Unwritable) {
        warn(summary.reason);
        return;
    }
    if (summary.end == KQBatchSummary::End::NothingToDo) {
        warn(QStringLiteral("no photos to work on"));
        return;
    }
    // The closing line is dropped by isQuiet only if nothing was left out, missed or warned about;
    // otherwise it is printed all the same.
    const bool isClean = summary.isAllDone() && inputProblems == 0 && summary.warnedCount() == 0;
    if (isClean && m_options.isQuiet)
        return;
    // Gathers only counts above zero, so a plain run ends without brackets. A cancelled one may
    // read: wrote 3 of 10 photos into out before the run was cancelled (7 not reached).
    QStringList details;
    if (summary.existingCount() > 0)
        details << QStringLiteral("%1 skipped, there already").arg(summary.existingCount());
    if (summary.missingCount() > 0)
        details << QStringLiteral("%1 skipped as missing").arg(summary.missingCount());
    if (summary.failedCount() > 0)
        details << QStringLiteral("%1 failed").arg(summary.failedCount());
    if (summary.oversizedCount() > 0)
        details << QStringLiteral("%1 left out as too large; --allow-large writes them")
                       .arg(summary.oversizedCount());
    if (summary.unmarkedCount() > 0)
        details << QStringLiteral("%1 left without watermarks as too small").arg(summary.unmarkedCount());
    for (const auto &[field, count] : summary.emptyFieldCounts().asKeyValueRange())
        details << QStringLiteral("%1 with the field %2 empty").arg(count).arg(field);
    if (summary.notReachedCount() > 0)
        details << QStringLiteral("%1 not reached").arg(summary.notReachedCount());
    if (inputProblems > 0)
        details << QStringLiteral("%1 inputs left out").arg(inputProblems);
    if (summary.warnedCount() > 0)
        details << QStringLiteral("%1 with a watermark not shown whole").arg(summary.warnedCount());
    if (hiddenCount > 0)
        details << QStringLiteral("%1 hidden files or folders passed by").arg(hiddenCount);
    const QString verb = m_options.isDryRun ? QStringLiteral("would write") : QStringLiteral("wrote");
    QString line = QStringLiteral("%1 %2 of %3 photos into %4")
                       .arg(verb)
                       .arg(summary.writtenCount())
                       .arg(summary.photoCount)
                       .arg(folder);
    if (summary.end == KQBatchSummary::End::Cancelled)
        line += QStringLiteral(" before the run was cancelled");
    if (!details.isEmpty())
        line += QStringLiteral(" (%1)").arg(details.join(", "));
    // Goes to standard error like other messages, which leaves only the plan on standard output in
    // a dry run.
    warn(line);
}

void KQBatchTerminal::drawBar(qint64 finishedCount, qint64 photoCount, bool isFinal)
{
    // The check of photoCount also guards the division below.
    if (!m_options.showsProgress || photoCount <= 0)
        return;
    const qint64 now = m_runClock.elapsed();
    // The last photo and the final call pass the time limit, so the bar does not stay at an older
    // count.
    if (!isFinal && finishedCount < photoCount && now - m_lastDrawn < 100)
        return;
    m_lastDrawn = now;
    constexpr int Width = 30;
    // Whole-number division rounds down, so the bar is full only when all photos are finished: 7
    // of 20 gives 210 / 20, which is 10 of 30 marks.
    const int filled = int(Width * finishedCount / photoCount);
    const double seconds = now / 1000.0;
    QString rate = QStringLiteral("   -- photos/s");
    QString left;
    // Without a finished photo or a measurable time there is no rate to divide by, and the dashes
    // stay. With 50 of 200 photos after 10 seconds the rate is 5.0, and the other 150 need 30
    // seconds, shown as 0:30 left.
    if (finishedCount > 0 && seconds > 0) {
        const double perSecond = finishedCount / seconds;
        rate = QStringLiteral("%1 photos/s").arg(perSecond, 6, 'f', 1);
        left = isFinal || finishedCount == photoCount
            ? QStringLiteral("%1 in all").arg(duration(seconds))
            : QStringLiteral("%1 left").arg(duration((photoCount - finishedCount) / perSecond));
    }
    const QString bar = QStringLiteral("\r[%1%2] %3/%4  %5  %6\x1b[K")
                            .arg(QString(filled, u'#'), QString(Width - filled, u'.'))
                            .arg(finishedCount)
                            .arg(photoCount)
                            .arg(rate, left);
    std::fputs(bar.toLocal8Bit().constData(), stderr);
    if (isFinal) {
        std::fputc('\n', stderr);
        // The newline has ended the bar's line, so clearBar must leave it alone from now on.
        m_isBarShown = false;
    } else {
        m_isBarShown = true;
    }
    std::fflush(stderr);
}

void KQBatchTerminal::clearBar()
{
    // Keeps escape sequences out of a redirected standard error, where no bar is ever drawn.
    if (!m_isBarShown)
        return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    m_isBarShown = false;
}

void KQBatchTerminal::reportTimings()
{
    if (!m_options.isTimed || m_options.isJson)
        return;
    QStringList parts;
    // The times are sums over jobs that work side by side, so they can add up to more than the
    // time that passed.
    const std::array<double, KQStageCount> seconds = KQStageTimings::seconds();
    for (int i = 0; i < KQStageCount; ++i)
        parts << QStringLiteral("%1 %2")
                     .arg(QLatin1String(KQStageTimings::nameOf(KQStage(i))))
                     .arg(seconds[i], 0, 'f', 3);
    warn(QStringLiteral("seconds summed over the jobs: ") + parts.join(QStringLiteral(", ")));
}

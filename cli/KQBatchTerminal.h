#pragma once

#include "batch/KQBatchProgress.h"
#include "batch/KQBatchQuestions.h"
#include "cli/KQBatchOptions.h"
#include "import/KQImportDelegate.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

// ovelin-batch's side of a run: answers the run's questions from the options
// (there is nobody to ask), shows the photos being read and then a progress
// bar when the standard error is a terminal, and reports each photo and the
// end on the standard streams, as text or as JSON lines. The time reported
// runs from its construction, before the photos are read.
class KQBatchTerminal : public KQBatchQuestions, public KQBatchProgress, public KQImportDelegate
{
public:
    struct Options
    {
        KQBatchOptions::OnExists onExists = KQBatchOptions::OnExists::Ask;
        bool isJson = false;
        bool isDryRun = false;
        bool showsProgress = false;
        bool allowsLarge = false; // oversized photos are written, not left out
        bool isQuiet = false; // no closing line when all went well
        bool isTimed = false; // the seconds of each stage (KQStageTimings) at the end
    };

    explicit KQBatchTerminal(const Options &options);

    // "LeaveOut": a command line cannot grant that much memory on a guess, but
    // the other photos are written; "Continue" when large photos are allowed.
    PhotoBigger askPhotoBigger() override;
    // "OK" with a warning; later missing files show in the summary only.
    NoPicture askNoPicture(const QString &missingFile) override;
    // The --on-exists answer; "Stop" with a hint when there is none.
    NameRepetition askNameRepetition(const QString &existingPath) override;

    // The import: a line counting the photos read and naming the last one.
    void willAddPhoto(const QString &path) override;
    void hideProcessingView() override;

    void runStarted(qint64 photoCount, int workers) override;
    void photoFinished(const KQBatchPhotoResult &result, qint64 finishedCount, qint64 photoCount) override;

    // A line on the standard error ("ovelin-batch: " and message), below the bar.
    void warn(const QString &message);
    // An input or picture file left out before the run, and why: "path: reason"
    // on the standard error, with --json also a line of its own on the standard
    // output ("status": "left out").
    void leftOut(const QString &path, const QString &reason);
    // The closing report; inputProblems are the inputs left out before the run,
    // inputNotes the lines on inputs taken with a remark (text mode has shown
    // them already; the JSON summary lists them).
    // hiddenCount: the hidden pictures and folders the inputs' folders held, passed by.
    void finish(const KQBatchSummary &summary, const QString &folder, qsizetype inputProblems,
        const QStringList &inputNotes = {}, qsizetype hiddenCount = 0);

    // With isTimed and text output, a line giving the seconds of each stage
    // (the JSON summary holds them as "timings"); nothing otherwise.
    void reportTimings();

private:
    void drawBar(qint64 finishedCount, qint64 photoCount, bool isFinal);
    void clearBar();

    Options m_options;
    QElapsedTimer m_clock; // the whole command
    QElapsedTimer m_runClock; // the batch run, for its rate
    qint64 m_photosRead = 0;
    qint64 m_lastDrawn = -1000;
    bool m_isBarShown = false;
};

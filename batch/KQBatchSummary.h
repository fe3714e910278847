#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What became of one photo of a batch run.
struct KQBatchPhotoResult
{
    enum class Outcome {
        Written, // outputPath holds the new file
        SkippedMissing, // the source file was gone
        SkippedOversized, // left out unread, its output being too large: see reason
        SkippedExisting, // left out undrawn: outputPath was there before the run (skipsExisting)
        Failed, // decoding, drawing, encoding or writing failed: see reason
    };

    qint64 index = -1; // position in the photo list
    QString sourcePath = {}; // the file the photo comes from
    QString outputPath = {}; // where it was (or would have been) written; empty when no name was reached
    Outcome outcome = Outcome::Failed;
    QString reason = {}; // why it failed or was left out; empty otherwise
    QStringList warnings = {}; // what does not show as laid out (a watermark outside the photo, …)
    // Written without its watermarks, smaller than the output options'
    // minimumMarkedSize.
    bool isUnmarked = false;
    // The info stamp fields that printed nothing on it (KQEmptyFields).
    QStringList emptyFields = {};
};

// The end of a batch run: how it ended and what became of every photo it
// reached, in photo order. Photos after a cancel or a stop have no result.
struct KQBatchSummary
{
    enum class End {
        Completed, // every photo was gone through
        Cancelled, // the user cancelled; written files stay
        Stopped, // "Stop" at an existing file; written files stay
        Declined, // "Cancel" at the oversized-photo question; nothing drawn
        NothingToDo, // no photos or no names
        Unwritable, // the output folder or format cannot be used: see reason
    };

    End end = End::Completed;
    QString reason; // for Unwritable; for Stopped the file that exists
    qint64 photoCount = 0;
    QList<KQBatchPhotoResult> results;
    QStringList warnings = {}; // about the run as a whole (no watermark, its run manifest, …)

    qint64 writtenCount() const { return count(KQBatchPhotoResult::Outcome::Written); }
    qint64 missingCount() const { return count(KQBatchPhotoResult::Outcome::SkippedMissing); }
    qint64 failedCount() const { return count(KQBatchPhotoResult::Outcome::Failed); }
    qint64 oversizedCount() const { return count(KQBatchPhotoResult::Outcome::SkippedOversized); }
    qint64 existingCount() const { return count(KQBatchPhotoResult::Outcome::SkippedExisting); }
    // Photos written without watermarks, being too small for them.
    qint64 unmarkedCount() const;
    // For each field that printed nothing on some written photo, the number
    // of such photos.
    QMap<QString, qint64> emptyFieldCounts() const;
    // Photos with warnings.
    qint64 warnedCount() const;
    // Photos the run did not reach (cancelled, stopped, declined).
    qint64 notReachedCount() const { return photoCount - results.size(); }
    // The first file the run wrote; empty when it wrote none.
    QString firstWrittenPath() const;
    // Whether every photo was written.
    bool isAllWritten() const { return photoCount > 0 && writtenCount() == photoCount; }
    // Whether every photo was written or had its output there already.
    bool isAllDone() const { return photoCount > 0 && writtenCount() + existingCount() == photoCount; }

private:
    qint64 count(KQBatchPhotoResult::Outcome outcome) const;
};

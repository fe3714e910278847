#pragma once

#include "batch/KQBatchJob.h"
#include "batch/KQBatchSummary.h"

#include <optional>

class KQBatchControl;
class KQBatchProgress;
class KQBatchQuestions;

// The batch run (savePhotos): draws the job's layout onto every photo at its
// output size and writes each result into the output folder under its name.
//
// The questions (an oversized output, a missing source file, an existing
// output file) are asked at most once each per run, in photo order, and the
// answers kept. N workers decode, lay out, draw and encode photos, each from
// its own copy of the layout; one committer takes their results in photo
// order and names and writes them, so names, questions and files are the same
// whatever N is. A file appears only once it is complete, never over a
// source photo of the run (such a name gets a free variant even with
// "Replace"), never over a file the run wrote itself (a second photo of one
// name gets a free variant, unasked: the collision question and its answer
// are about files that were there before the run), and never outside the
// output folder: a photo's sub-folder (KQBatchPhoto::subfolder) is made
// below it, and one that a link or a file stands in for fails its photos.
// When the job skips existing outputs, every photo's path is planned before
// the run and no question about them is asked. The names are the planner's
// (KQOutputNamePlanner); this class draws, writes and reports.
//
// Every run that writes records in the output folder which source each of
// its outputs was drawn from (KQRunManifest; a shard its own part). When
// the job skips existing outputs, a photo recorded there keeps its recorded
// path, is skipped only when that file is there (or, with redrawsModified,
// drawn again over it when its source changed since), and a new photo takes
// a path no record, photo or file holds; without a readable record the
// planned names decide, with a warning in the summary.
//
// A job of one shard (KQBatchJob::shard) names every photo of the run as one
// run into a folder without any of their files would, and draws and writes
// only its share, reporting only those photos. Shards of one run into one
// folder, in any order, write the files the whole run writes: a file at a
// path planned for another shard's photo never counts as there before.
class KQBatchExport
{
public:
    enum class Mode {
        Write, // the run
        DryRun, // every question, name and warning as in the run, but nothing decoded or
                // written: a Written result then tells where the photo would go
    };

    // questions must outlive the run; progress and control may be null.
    KQBatchExport(KQBatchJob job, KQBatchQuestions &questions, KQBatchProgress *progress = nullptr,
        KQBatchControl *control = nullptr);
    ~KQBatchExport();

    // The memory the run plans with (workerCount, memoryBudget) instead of
    // what the system has (KQAvailableMemory): for tools and tests.
    void setAvailableMemory(qint64 bytes) { m_availableBytes = bytes; }

    // Runs to the end on the calling thread (blocking) and tells how it went.
    KQBatchSummary savePhotos(Mode mode = Mode::Write);

    // The number of workers a run of job uses: job.jobs or, when 0, the number
    // of cores; lowered so that that many of its smallest output images fit
    // into the memory budget (an empty output size, a photo left out, takes
    // none); at least 1 and at most the number of photos. The run itself
    // starts a photo only while the photos in flight leave room for it, so
    // one large photo does not hold back a run of small ones.
    static int workerCount(
        const KQBatchJob &job, const QList<QSizeF> &outputSizes, int cores, qint64 availableBytes);

    // The bytes drawing photo position of job at outputSize takes at its
    // peak: the decoded picture, the drawn image and the encoded file. 0 for
    // an empty output size.
    static qint64 memoryNeed(const KQBatchJob &job, qsizetype position, const QSizeF &outputSize);
    // What a run may hold in decoded pictures at once: three quarters of
    // availableBytes; unbounded (-1) when that is not known (0 or less). A
    // photo that needs more alone is not drawn but failed, with its reason.
    static qint64 memoryBudget(qint64 availableBytes);

private:
    struct Run;

    KQBatchJob m_job;
    KQBatchQuestions &m_questions;
    KQBatchProgress *m_progress;
    KQBatchControl *m_control;
    std::optional<qint64> m_availableBytes;
};

#pragma once

#include "batch/KQBatchJob.h"
#include "batch/KQBatchSummary.h"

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
// output folder.
class KQBatchExport
{
public:
    enum class Mode {
        Write,  // the run
        DryRun, // every question, name and warning as in the run, but nothing decoded or
                // written: a Written result then tells where the photo would go
    };

    // questions must outlive the run; progress and control may be null.
    KQBatchExport(KQBatchJob job, KQBatchQuestions &questions, KQBatchProgress *progress = nullptr,
                  KQBatchControl *control = nullptr);
    ~KQBatchExport();

    // Runs to the end on the calling thread (blocking) and tells how it went.
    KQBatchSummary savePhotos(Mode mode = Mode::Write);

    // The number of workers a run of job uses: job.jobs or, when 0, the number
    // of cores; lowered so that that many output images fit into three
    // quarters of availableBytes (an empty output size, a photo left out,
    // takes none); at least 1 and at most the number of photos.
    static int workerCount(const KQBatchJob &job, const QList<QSizeF> &outputSizes, int cores,
                           qint64 availableBytes);

private:
    struct Run;

    KQBatchJob m_job;
    KQBatchQuestions &m_questions;
    KQBatchProgress *m_progress;
    KQBatchControl *m_control;
};

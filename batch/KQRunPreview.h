#pragma once

#include "batch/KQBatchJob.h"

#include <QSize>
#include <QString>

// What a run of a job will do, worked out as ovelin-batch's --dry-run works
// it out (names planned, nothing decoded or written), for the output sheet
// to show before the run: the first photo's output file and size, how many
// outputs are in the folder already, and how many photos come out larger
// than they are.
struct KQRunPreview
{
    qint64 photoCount = 0;
    // The first photo's output below the job's folder ("a/IMG_0042.jpg"), as
    // the run names it; empty without photos.
    QString firstName = {};
    QSize firstSize = {}; // in pixels, as written
    // Photos whose output path holds a file already, which the job's answer
    // (onExists) then renames, replaces, skips or stops at. 0 without a folder.
    qint64 existingCount = 0;
    qint64 enlargedCount = 0; // wider or taller than the photo itself

    // The preview of job, existing files answered with onExists (Ask and
    // Stop counted as Replace, so that the names are those a first answer
    // would give). A job without a folder is previewed as one into an
    // empty folder.
    static KQRunPreview of(const KQBatchJob &job, KQOnExists onExists);
};

#pragma once

#include "batch/KQBatchSummary.h"

// Hears how a batch run gets on. Called on the run's thread, in photo order;
// an implementation that shows it on the main thread posts it there without
// waiting. The defaults do nothing.
class KQBatchProgress
{
public:
    virtual ~KQBatchProgress() = default;

    // The run starts on photoCount photos, with workers threads.
    virtual void runStarted(qint64 photoCount, int workers) { }
    // result is final; finishedCount photos are done so far.
    virtual void photoFinished(const KQBatchPhotoResult &result, qint64 finishedCount, qint64 photoCount) { }
};

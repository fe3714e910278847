#pragma once

#include "batch/KQBatchInput.h"
#include "batch/KQBatchJob.h"
#include "batch/KQLayoutBuilder.h"
#include "naming/KQExportSettings.h"
#include "profiles/KQProfilePackage.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

// A watermark given by a few placement numbers (KQLayoutBuilder).
using KQBuiltWatermark = std::variant<KQLayoutImage, KQLayoutText>;

class KQImportDelegate;
struct KQPreparedBatch;

// A batch run described by what goes into it rather than by an editor
// session: picture files, watermarks given by their placement, a profile,
// and the output settings. prepare() turns it into the photo list, the
// layout and the job that KQBatchExport runs.
struct KQBatchRequest
{
    // Picture files and folders of them, in order (KQBatchInput).
    QStringList inputs = {};
    KQBatchInput::Folders folders = KQBatchInput::Folders::TopLevelOnly;
    // In the order given: later ones are drawn over earlier ones.
    QList<KQBuiltWatermark> watermarks = {};
    // A profile package whose watermarks lie under those above; empty for none.
    QString profilePackage = {};
    // Where a profile's pictures and stickers are found.
    KQProfileLocations locations = {};
    QLocale locale = {}; // of the dates in names
    // Format, quality, size, sharpening, metadata, names, existing files
    // and tree; the answer to existing files is the caller's
    // (KQBatchQuestions), but for Skip, which the job itself carries out.
    KQExportSettings output = {};
    // Every page of a PDF is a photo; without it, the first page only.
    bool takesAllPages = false;
    QString folder = {}; // the output folder; the job holds it as an absolute path
    int jobs = 0; // worker threads; 0 = as many as the cores and the memory allow
    // Told of each photo as the inputs are read (a terminal shows them); none
    // when null.
    KQImportDelegate *importDelegate = nullptr;
    // Polled while the inputs are read: true stops the reading, and prepare
    // then gives a reason and no job. Never cancelled when empty.
    std::function<bool()> isCancelled = {};
    // Texts replaced in the literal text of every text watermark of the
    // profile (in groups too), in order: each old text must be in one of
    // them, or prepare gives a reason.
    QList<std::pair<QString, QString>> profileReplacements = {};

    // The share of the photos the run writes (KQBatchJob::shard).
    KQBatchShard shard = {};

    // Lists and imports the inputs, names the photos, builds the watermarks
    // for every photo's size (for a 4:3 photo when there are none), reads
    // the profile under them, and snapshots the job. Inputs that cannot be
    // read are left out and listed in problems; a watermark or profile that
    // cannot be read leaves a reason and nothing else.
    KQPreparedBatch prepare() const;
};

// What KQBatchRequest::prepare makes of a request.
struct KQPreparedBatch
{
    // The inputs left out, one line each, in the order they were met; the
    // run goes on without them.
    QStringList problems = {};
    // The inputs and files of problems that were left out, each with its
    // reason (not the inputs given twice, which are taken once).
    QList<KQImportProblem> leftOut = {};
    // Hidden pictures and folders in the input folders, passed by (KQBatchInput).
    qsizetype hiddenCount = 0;
    // Inputs taken with a remark, one line each: pictures drawn without
    // part of what they hold.
    QStringList notes = {};
    // Why there is no job (a watermark or the profile cannot be read); empty
    // when the batch is ready.
    QString reason = {};
    // The run for KQBatchExport, its photos in list order (none when no input
    // became a photo).
    KQBatchJob job = {};
    // The same layout as the profile it saves as, laid out on the first
    // photo; name left empty. Its watermarks are not the job's.
    KQProfileSaveRequest profile = {};

    bool isReady() const { return reason.isEmpty(); }
};

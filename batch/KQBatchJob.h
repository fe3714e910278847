#pragma once

#include "batch/KQBatchShard.h"
#include "batch/KQBatchSharpening.h"
#include "core/KQImageBrowserItem.h"
#include "core/KQLayout.h"
#include "core/KQPhoto.h"
#include "naming/KQExportSettings.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class KQDataManager;

// One photo of a batch run, copied out of the photo list.
struct KQBatchPhoto
{
    KQPhotoPtr photo = {}; // a record of its own, for the info stamp fields; index() is
                           // the photo's position in the list
    KQImageBrowserItemPtr entry = {}; // a copy of the photo's entry: where its picture comes from
    QString sourceFile = {}; // the file that must still exist: the entry's path, or the
                             // file holding a frame
    QString name = {}; // output file name without extension
    QString subfolder = {}; // the folder below the output folder it goes into
                            // ("a/b", names mended); empty for the output folder
    // The source's path below the folder it was found in ("cam1/IMG_0001.JPG"),
    // by which a re-run knows it (KQRunManifest); empty: its file name.
    QString foundAs = {};
};

// Everything a batch run reads, copied in before it starts, so that the run
// never looks at the editor's objects and the editor may go on changing them.
struct KQBatchJob
{
    QString folder; // the output folder
    QList<KQBatchPhoto> photos; // in photo-list order
    KQLayout layout; // watermarks of its own, with the editor's layout context
    KQResizeRule resizeRule;
    QString exportFormat; // "jpg", "png", "bmp", "tiff", "webp" or "avif"
    double quality = 0.85; // JPEG, WebP and AVIF, 0 … 1
    QColor background = Qt::white; // opaque; under transparent photos in JPEG and BMP (no alpha)
    int jobs = 0; // worker threads; 0 = as many as the cores and the memory allow
    KQOutputOptions outputOptions = {}; // metadata, TIFF compression, sample depth
    // A file that was there before the run at a photo's output path is left
    // alone and the photo skipped, unasked and undrawn (a re-run after more
    // photos were added).
    bool skipsExisting = false;
    // With skipsExisting: a photo whose source changed since its output was
    // written is drawn again in place of that output.
    bool redrawsModified = false;
    KQSharpening sharpening = {}; // given to photos made smaller
    // The photos this run writes; names are planned for all of them (KQBatchExport).
    KQBatchShard shard = {};

    // The current state of data (its photo entries and records, exportNames,
    // output settings) and a deep copy of overlays, laid out in the editor's
    // context of data. Photo sizes not measured yet are measured first. No
    // photos when exportNames is empty.
    static KQBatchJob snapshot(
        KQDataManager &data, const QList<KQOverlayPtr> &overlays, const QString &folder);
    // The photos of data (entries and records) named names, a deep copy of
    // layout, and settings, into folder: the same job whoever chose the
    // settings. Photo sizes not measured yet are measured first. No photos
    // when names is empty. Each photo's subfolder is left empty.
    static KQBatchJob of(KQDataManager &data, const KQLayout &layout, const QStringList &names,
        const KQExportSettings &settings, const QString &folder);
};

// Output pixel size of every photo of job under its resize rule, not rounded.
// A way the rule does not know keeps the size of the photo before ((500, 500)
// before the first).
QList<QSizeF> KQBatchOutputSizes(const KQBatchJob &job);

// Pixels above which an output image is oversized (strictly more).
inline constexpr double KQBatchBiggerPhotoPixels = 400000000.0;

// Whether some size has more than KQBatchBiggerPhotoPixels pixels.
bool KQBatchHasBiggerPhoto(const QList<QSizeF> &outputSizes);

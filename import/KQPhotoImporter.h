#pragma once

#include "core/KQImageBrowserItem.h"
#include "import/KQImportOptions.h"
#include "import/KQPhotoPreloader.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>

class KQDataManager;
class KQFileProbe;
class KQImportDelegate;
class KQOverlayManager;
class QThreadPool;

// Turns picture files into photos of the list, removes photos, and owns the
// preloader of canvas bitmaps around the selection.
//
// One file gives:
// - a TIFF or GIF: one bitmap entry per frame (at most maxFramesPerFile),
//   holding a thumbnail of at most 2000 px on its longest side (none without
//   keepsBitmaps), at the synthetic path "<file>/<name>" for a
//   single frame and "<file>/<name>_frameNN" (NN = frame number from 01) for
//   several, where <name> is the file name without its extension; frameCount
//   is the frame's index in the file. A frame that cannot be read is left out.
//   A TIFF's frames also get the file's image properties (EXIF). The file is
//   read once, frame after frame: each frame's full size is kept in
//   frameSize and its photo's size, so nothing reads the file again to
//   measure it.
// - an EPS, AI, PDF or SVG file: one bitmap entry (with takesAllPages, one per
//   page of a PDF of several, at "<file>/<name>_pageNN" with frameCount the
//   page's index), the picture fitted into
//   2000 × 2000 (scaled up or down) and rasterised (not without
//   keepsBitmaps); frameSize is that fitted
//   size. A file that yields no picture still becomes a photo, of zero size
//   and without a bitmap.
//   Either kind hands its bitmap to the photo list with a way to make it
//   again (remakeBitmap), so the list keeps a bounded number of them and
//   the entry only a strip preview (KQDataManager::cacheAtIndex).
// - any other picture (JPEG, PNG, BMP, HEIC, …): a path entry, decoded later;
//   a file of type code 3 (JPEG and every extension without a code of its own,
//   HEIC among them) also gets its image properties (EXIF) now.
// A file whose path is already some entry's resourePath is a duplicate: it is
// refused as a whole and its file name collected in repeatedFileNames. What is
// not a regular file (folders, pipes, devices) or not an importable picture
// (KQFileProbe::isImportable) is skipped. Each file is probed once, and the
// kind found decides which of the three ways it takes.
//
// For every new photo, each top-level watermark gets an entry in its per-photo
// lists, a copy of the entry of the photo being edited (KQPhotoManager
// selectedPhoto), or of its current values when there is none (no photos yet).
//
// Files are opened and rasterised on the run's thread; the lists themselves
// (entries, photo records, watermark entries) change only on the main thread,
// one photo at a time, so the editor never sees them out of step and the
// watermarks are never changed while the preview draws them. Delegate calls
// also go to the main thread. Asynchronous runs are queued and run one after
// the other; they need the main thread's event loop running.
//
// The collaborators must outlive the importer.
class KQPhotoImporter
{
public:
    // delegate may be null (no window: nothing is shown, every question is
    // answered yes).
    KQPhotoImporter(KQDataManager &data, KQOverlayManager &overlays, KQImportDelegate *delegate = nullptr);
    // Cancels the runs and waits for them to end (serving their calls to the
    // main thread meanwhile when destroyed on it).
    ~KQPhotoImporter();

    KQPhotoImporter(const KQPhotoImporter &) = delete;
    KQPhotoImporter &operator=(const KQPhotoImporter &) = delete;

    // --- import -------------------------------------------------------------
    // One import run on a background thread: the panel's files, files dropped
    // on the canvas (isInsert false) or into the strip at insertAtIndex
    // (isInsert true). URLs that are not local files are skipped. Returns at
    // once; the delegate hears importDidFinish at the end.
    void addItemsFromURLs(const QList<QUrl> &urls, bool isInsert, qint64 insertAtIndex = -1);
    // The same run on the calling thread, for callers without a window
    // (ovelin-batch). Returns what it did; never fails as a whole.
    KQImportResult importFiles(const QStringList &paths, const KQImportOptions &options = {});

    // The cancel button of the processing view: the running import stops
    // before its next file; the photos added so far stay. Any thread.
    void cancel() { m_processCanceled = true; }
    bool isRunning() const { return m_runningCount.load() > 0; }
    // Blocks until every queued run has ended, serving the runs' calls to the
    // main thread when called on it.
    void waitForDone();

    // Picture file extensions the open panel offers (lower-cased): what the
    // decoders read plus "svg", "svgz", "ai", "pdf" and "eps".
    static QStringList allowedFileSuffixes();

    // --- removal (main thread; the delegate is called directly) -----------------
    // Removes photo selectedIndex (the strip's selection) with its watermark
    // entries, after asking confirmRemovingAllPhotos when it is the only one
    // left; when no photo remains, the watermarks keep only their shared
    // layout (KQOverlay::keepOnlyBaseLayout). False when the
    // user cancelled, a removal is already under way, or there is nothing at
    // selectedIndex.
    bool removePhotoAction(qint64 selectedIndex);
    // Removes every photo after asking confirmRemovingAllPhotos; the
    // watermarks stay as above. False when the user cancelled.
    bool removeAllPhotosAction();

    // Keeps the photos around the selection decoded (the strip schedules it).
    KQPhotoPreloader &preloader() { return m_preloader; }

private:
    struct Run;

    void addItemsWithURLs(const QStringList &paths, Run &run);
    bool isAddItem(const QString &path, Run &run);
    void addFrames(const KQFileProbe &probe, const QVariantMap &attributes, Run &run);
    void addVectorFile(const KQFileProbe &probe, const QVariantMap &attributes, Run &run);
    void addVectorPage(const KQFileProbe &probe, const QVariantMap &attributes, Run &run, int page,
        const QString &entryPath);
    void addPlainFile(const KQFileProbe &probe, const QVariantMap &attributes, Run &run);
    void performAddItem(const KQImageBrowserItemPtr &item, Run &run);
    void addItem(const KQImageBrowserItemPtr &item);
    void insertItem(const KQImageBrowserItemPtr &item, Run &run);
    KQImportResult runImport(const QStringList &paths, const KQImportOptions &options);
    bool isCanceled() const { return m_processCanceled || m_isShuttingDown; }
    // The run's own cancel (KQImportOptions::isCancelled) or an interrupt of the process.
    bool isStopped(const Run &run) const;
    // cancel(), or isStopped.
    bool isCanceled(const Run &run) const;

    KQDataManager &m_data;
    KQOverlayManager &m_overlays;
    KQImportDelegate *m_delegate;
    KQPhotoPreloader m_preloader;
    std::unique_ptr<QThreadPool> m_pool;
    std::atomic<bool> m_processCanceled {false};
    std::atomic<bool> m_isShuttingDown {false};
    std::atomic<int> m_runningCount {0};
    bool m_isLock = false;
};

#include "import/KQPhotoImporter.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "core/KQPhotoManager.h"
#include "core/Utility/KQFileUtility.h"
#include "import/KQImportBitmap.h"
#include "import/KQImportDelegate.h"
#include "pictures/KQVectorPicture.h"
#include "platform/KQFileProbe.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageSource.h"
#include "platform/KQInterruptWatcher.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/KQVectorRasterizer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <limits>

namespace {

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Runs work on the main thread and waits for it to finish; at once when
// already there, or when there is no application object to hop to.
void onMainThread(const std::function<void()> &work)
{
    if (isMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::BlockingQueuedConnection);
}

// A new entry of kind for frame frameCount of the file at resourePath.
KQImageBrowserItemPtr makeItem(KQRepresentationType kind, const QString &path, const QString &resourePath,
    qint64 frameCount, const QVariantMap &attributes)
{
    auto item = std::make_shared<KQImageBrowserItem>();
    item->repType = kind;
    item->path = path;
    item->resourePath = resourePath;
    item->frameCount = frameCount;
    item->fileAttributesDic = attributes;
    return item;
}

KQPhotoPtr makePhoto(const KQImageBrowserItem &item)
{
    auto photo = std::make_shared<KQPhoto>();
    photo->path = item.path;
    photo->resourcePath = item.path;
    photo->propertiesDic = item.propertiesDic;
    photo->fileAttributesDic = item.fileAttributesDic;
    // A frame's size is known while its file is open; measured again later it
    // would read a GIF from its first frame once per frame.
    if (item.repType == KQRepresentationType::Bitmap
        && (!KQIsVectorFileType(KQFileProbe::typeOfName(item.resourePath)) || item.isFrame())
        && !item.frameSize.isEmpty())
        photo->setPhotoSize(item.frameSize);
    return photo;
}

int maxFramesPerFile(const KQImportOptions &options)
{
    if (options.maxFramesPerFile > 0)
        return options.maxFramesPerFile;
    const qint64 stored = KQSettings::shared().contains(KQSettingKeys::MaxFramesPerFile.key)
        ? KQSettings::shared().intValue(KQSettingKeys::MaxFramesPerFile)
        : 0;
    const qint64 cap = stored > 0 ? stored : KQSettingKeys::MaxFramesPerFile.startValue.toLongLong();
    return int(std::min<qint64>(cap, std::numeric_limits<int>::max()));
}

} // namespace

struct KQPhotoImporter::Run
{
    // Insert at insertAtIndex rather than append.
    bool isInsert = false;
    qint64 insertAtIndex = -1;
    // The strip needs reloading at the end.
    bool isHasAddItem = false;
    KQImportOptions options;
    KQImportResult result;
};

KQPhotoImporter::KQPhotoImporter(KQDataManager &data, KQOverlayManager &overlays, KQImportDelegate *delegate)
    : m_data(data)
    , m_overlays(overlays)
    , m_delegate(delegate)
    , m_preloader(data)
    , m_pool(std::make_unique<QThreadPool>())
{
    // Runs one after the other, so two drops never interleave their photos.
    m_pool->setMaxThreadCount(1);
}

KQPhotoImporter::~KQPhotoImporter()
{
    m_isShuttingDown = true;
    waitForDone();
}

void KQPhotoImporter::waitForDone()
{
    if (!isMainThread()) {
        m_pool->waitForDone();
        return;
    }
    // The runs hop to this thread and wait for it: serve them while waiting.
    while (!m_pool->waitForDone(5))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

QStringList KQPhotoImporter::allowedFileSuffixes()
{
    QStringList suffixes = KQImageSource::readableSuffixes();
    suffixes << "svg"
             << "svgz"
             << "ai"
             << "pdf"
             << "eps";
    suffixes.removeDuplicates();
    return suffixes;
}

void KQPhotoImporter::addItemsFromURLs(const QList<QUrl> &urls, bool isInsert, qint64 insertAtIndex)
{
    QStringList paths;
    for (const QUrl &url : urls)
        paths << (url.isLocalFile() ? url.toLocalFile() : QString());
    KQImportOptions options;
    if (isInsert)
        options.insertAtIndex = insertAtIndex;
    ++m_runningCount;
    m_pool->start([this, paths, options] {
        runImport(paths, options);
        --m_runningCount;
    });
}

KQImportResult KQPhotoImporter::importFiles(const QStringList &paths, const KQImportOptions &options)
{
    ++m_runningCount;
    KQImportResult result = runImport(paths, options);
    --m_runningCount;
    return result;
}

KQImportResult KQPhotoImporter::runImport(const QStringList &paths, const KQImportOptions &options)
{
    if (m_isShuttingDown)
        return {};
    Run run;
    run.isInsert = options.insertAtIndex.has_value() && *options.insertAtIndex >= 0;
    run.insertAtIndex = options.insertAtIndex.value_or(-1);
    run.options = options;

    onMainThread([&] {
        if (m_delegate)
            m_delegate->showProcessingView();
    });
    m_processCanceled = false;
    addItemsWithURLs(paths, run);
    onMainThread([&] {
        if (m_delegate)
            m_delegate->hideProcessingView();
    });

    m_data.setRemoveAllPhotos(false);
    m_data.setSelectedPhotoChanged(true);
    m_preloader.cancelPendingCacheImages();

    if (run.isHasAddItem) {
        onMainThread([&] {
            const qint64 count = m_data.photoCount();
            if (count > 0 && m_delegate) {
                const qint64 last = run.isInsert ? run.insertAtIndex - 1 : count - 1;
                m_delegate->reloadStrip(std::clamp<qint64>(last, 0, count - 1));
                m_delegate->refreshStartView();
            }
        });
    }
    onMainThread([&] {
        if (!m_delegate)
            return;
        if (!run.result.repeatedFileNames.isEmpty())
            m_delegate->showDuplicateAlert(run.result.repeatedFileNames);
        m_delegate->importDidFinish(run.result);
    });
    return run.result;
}

void KQPhotoImporter::addItemsWithURLs(const QStringList &paths, Run &run)
{
    for (const QString &path : paths) {
        if (isCanceled(run)) {
            run.result.isCanceled = true;
            return;
        }
        // One look at the file decides where it goes; the readers below take
        // the probe instead of asking the file system again. Only regular
        // files pass: reading a pipe or a device named like a picture would
        // block the run or never end.
        const KQFileProbe probe = KQFileProbe::probe(path);
        if (!probe.isImportable()) {
            run.isHasAddItem = true;
            run.result.skippedFiles.append({path, probe.reason()});
            continue;
        }
        if (!isAddItem(path, run))
            continue;

        const QVariantMap attributes = KQFileSystem::attributes(path);
        if (probe.isMultiFrame())
            addFrames(probe, attributes, run);
        else if (probe.isVector())
            addVectorFile(probe, attributes, run);
        else
            addPlainFile(probe, attributes, run);
        run.isHasAddItem = true;
    }
}

bool KQPhotoImporter::isAddItem(const QString &path, Run &run)
{
    if (!m_data.isHasItem(path))
        return true;
    QString &names = run.result.repeatedFileNames;
    const QString name = QFileInfo(path).fileName();
    names = names.isEmpty() ? name : QStringLiteral("%1,%2").arg(names, name);
    return false;
}

void KQPhotoImporter::addFrames(const KQFileProbe &probe, const QVariantMap &attributes, Run &run)
{
    const QString &path = probe.path();
    QString reason;
    const std::unique_ptr<KQImageSource> source = KQImageSource::open(probe, &reason);
    if (!source) {
        run.result.skippedFiles.append({path, reason});
        return;
    }
    const int frames = source->imageCount();
    if (frames < 1) {
        run.result.skippedFiles.append({path, QStringLiteral("“%1” holds no frames").arg(path)});
        return;
    }
    const int cap = maxFramesPerFile(run.options);
    if (source->hasUncountedImages()) {
        // Counted up to the cap and no further.
        run.result.skippedFiles.append({path,
            QStringLiteral("the file has more than %1 pages; the first %2 are taken")
                .arg(frames)
                .arg(std::min(frames, cap))});
    } else if (frames > cap) {
        run.result.skippedFiles.append(
            {path, QStringLiteral("only the first %1 of its %2 frames are taken").arg(cap).arg(frames)});
    }
    const QString name = QFileInfo(path).completeBaseName();
    // The frames of one file together hold at most what one picture may
    // (KQImageSource::pixelLimit()): each is drawn and written at its full
    // size, so fifty frames of a huge GIF screen cost fifty huge photos. A
    // 300 dpi scan of a hundred A4 pages holds 870 million pixels.
    const qint64 pixelBudget = KQImageSource::pixelLimit();
    qint64 pixelsTaken = 0;
    for (int i = 0; i < std::min(frames, cap) && !m_isShuttingDown; ++i) {
        // Cancel stops the file in progress too: a TIFF of a thousand pages
        // would otherwise come in whole after it.
        if (isCanceled(run)) {
            run.result.isCanceled = true;
            return;
        }
        const QString framePath = frames == 1
            ? QStringLiteral("%1/%2").arg(path, name)
            : QStringLiteral("%1/%2_frame%3").arg(path, name).arg(i + 1, 2, 10, QLatin1Char('0'));
        // Size and properties first: a GIF reader moves on past the frame it decodes.
        const QSize size = source->imageSize(i);
        if (size.isValid()) {
            pixelsTaken += source->decodedPixels(i);
            if (i > 0 && pixelsTaken > pixelBudget) {
                run.result.skippedFiles.append({path,
                    QStringLiteral("its frames hold more than %1 pixels together; the first %2 are taken")
                        .arg(pixelBudget)
                        .arg(i)});
                break;
            }
        }
        // Each frame's own properties: TIFF pages carry EXIF, and any frame
        // may carry the colour profile its outputs keep.
        const QVariantMap properties = source->properties(i);
        // A frame that cannot be read would be a photo that can be neither
        // shown nor exported: leave it out and keep the others. Without a
        // bitmap, its size stands for it: the run decodes it when it draws it.
        QImage thumbnail;
        if (run.options.keepsBitmaps)
            thumbnail = KQImportBitmap::ofFrame(*source, i);
        if (run.options.keepsBitmaps ? thumbnail.isNull() : !size.isValid()) {
            run.result.skippedFiles.append({framePath, source->errorString()});
            continue;
        }
        const KQImageBrowserItemPtr item
            = makeItem(KQRepresentationType::Bitmap, framePath, path, i, attributes);
        if (run.options.keepsBitmaps)
            item->remakeBitmap = KQImportBitmap::remakerOfFrame(path, i);
        item->cgimage = std::move(thumbnail);
        if (size.isValid())
            item->frameSize = QSizeF(size);
        item->propertiesDic = properties;
        performAddItem(item, run);
    }
}

void KQPhotoImporter::addVectorFile(const KQFileProbe &probe, const QVariantMap &attributes, Run &run)
{
    const int count = run.options.takesAllPages && probe.type() == KQFileTypePDF
        ? KQVectorRasterizer::pageCount(probe)
        : 1;
    const int cap = maxFramesPerFile(run.options);
    if (count > cap) {
        run.result.skippedFiles.append({probe.path(),
            QStringLiteral("only the first %1 of its %2 pages are taken").arg(cap).arg(count)});
    }
    const int pages = std::min(count, cap);
    if (pages <= 1) {
        addVectorPage(probe, attributes, run, 0, probe.path());
        return;
    }
    // Pages are named as frames are: "<file>/<name>_pageNN".
    const QString name = QFileInfo(probe.path()).completeBaseName();
    for (int page = 0; page < pages; ++page) {
        if (isCanceled(run)) {
            run.result.isCanceled = true;
            return;
        }
        addVectorPage(probe, attributes, run, page,
            QStringLiteral("%1/%2_page%3").arg(probe.path(), name).arg(page + 1, 2, 10, QLatin1Char('0')));
    }
}

void KQPhotoImporter::addVectorPage(
    const KQFileProbe &probe, const QVariantMap &attributes, Run &run, int page, const QString &entryPath)
{
    const QString &path = entryPath;
    QString reason;
    const KQVectorPicture picture = KQVectorPicture::open(probe, &reason, page);
    const QSizeF size = picture.importSize();
    QImage bitmap;
    if (!picture.isEmpty() && run.options.keepsBitmaps)
        bitmap = picture.rasterise(size, &reason);
    // Without a bitmap the picture is drawn from its vectors when the run
    // draws the photo, at the output size.
    const bool isDrawable
        = run.options.keepsBitmaps ? !bitmap.isNull() : !picture.isEmpty() && !size.isEmpty();

    const KQImageBrowserItemPtr item
        = makeItem(KQRepresentationType::Bitmap, path, probe.path(), page, attributes);
    item->cgimage = bitmap;
    if (!bitmap.isNull())
        item->remakeBitmap = KQImportBitmap::remakerOfVectorPicture(picture, size);
    // A picture that could not be drawn counts as none: an empty photo, not
    // one that claims a size and shows nothing.
    item->frameSize = isDrawable ? size : QSizeF(0, 0);
    if (!isDrawable) {
        item->failureReason = reason;
        run.result.emptyPhotos.append({path, reason});
    } else if (const QString note = picture.note(); !note.isEmpty()) {
        run.result.partlyDrawnPictures.append({path, note});
    }
    performAddItem(item, run);
}

void KQPhotoImporter::addPlainFile(const KQFileProbe &probe, const QVariantMap &attributes, Run &run)
{
    const QString &path = probe.path();
    // The header must read and give a frame size, or the file is no picture
    // (an empty file, another kind of file under a picture's name, a header
    // cut short): it is left out and named with the decoder's reason.
    QString reason;
    const std::unique_ptr<KQImageSource> source = KQImageSource::open(probe, &reason);
    const bool checks = run.options.leavesOutFilesWithoutPicture;
    if (!source && checks) {
        run.result.skippedFiles.append({path, reason});
        return;
    }
    if (source && checks && (source->imageCount() < 1 || source->imageSize(0).isEmpty())) {
        const QString why = source->errorString();
        run.result.skippedFiles.append(
            {path, why.isEmpty() ? QStringLiteral("the picture in the file has no size") : why});
        return;
    }
    const KQImageBrowserItemPtr item = makeItem(KQRepresentationType::Path, path, path, 0, attributes);
    // Every type: the colour profile of a PNG or TIFF goes into the outputs too.
    if (source)
        item->propertiesDic = source->properties(0);
    performAddItem(item, run);
}

void KQPhotoImporter::performAddItem(const KQImageBrowserItemPtr &item, Run &run)
{
    onMainThread([&] {
        if (m_delegate)
            m_delegate->willAddPhoto(item->path);
        if (run.isInsert)
            insertItem(item, run);
        else
            addItem(item);
    });
    ++run.result.addedPhotos;
}

void KQPhotoImporter::addItem(const KQImageBrowserItemPtr &item)
{
    QMutexLocker itemsLock(&m_data.itemsLock());
    KQPhotoManager &photos = m_data.photoManager();
    const qint64 index = m_data.photoCount();
    m_data.addItem(item);
    // A new photo starts with the shared layout, never with one photo's own adjustment.
    for (const KQOverlayPtr &overlay : m_overlays.overlays())
        overlay->insertPhotoEntry(index, -1);
    const KQPhotoPtr photo = makePhoto(*item);
    photo->setIndex(index);
    photos.addPhoto(photo);
}

void KQPhotoImporter::insertItem(const KQImageBrowserItemPtr &item, Run &run)
{
    QMutexLocker itemsLock(&m_data.itemsLock());
    KQPhotoManager &photos = m_data.photoManager();
    const qint64 count = m_data.photoCount();
    const qint64 index = std::clamp<qint64>(run.insertAtIndex, 0, count);
    m_data.insertItem(item, index);
    for (const KQOverlayPtr &overlay : m_overlays.overlays())
        overlay->insertPhotoEntry(index, -1);
    const KQPhotoPtr photo = makePhoto(*item);
    photo->setIndex(count);
    photos.insertDraggingPhoto(photo, index);
    run.insertAtIndex = index + 1;
}

bool KQPhotoImporter::removePhotoAction(qint64 selectedIndex)
{
    if (m_data.photoCount() == 1 && m_delegate && !m_delegate->confirmRemovingAllPhotos())
        return false;
    if (m_isLock)
        return false;
    m_isLock = true;

    bool removed = false;
    KQPhotoManager &photos = m_data.photoManager();
    {
        QMutexLocker itemsLock(&m_data.itemsLock());
        const qint64 count = m_data.photoCount();
        if (selectedIndex >= 0 && selectedIndex < count) {
            m_data.removePhotoAtIndex(selectedIndex);
            for (const KQOverlayPtr &overlay : m_overlays.overlays())
                overlay->removePhotoEntry(selectedIndex);
            removed = true;
        }
    }
    const qint64 remaining = m_data.photoCount();
    if (removed && remaining > 0) {
        const qint64 next = std::min(selectedIndex, remaining - 1);
        photos.setSelectedPhoto(next);
        if (m_delegate)
            m_delegate->reloadStrip(next);
    }
    if (remaining == 0) {
        photos.setSelectedPhoto(-1);
        // The watermarks stay for the next photos, as every photo shares them.
        for (const KQOverlayPtr &overlay : m_overlays.overlays())
            overlay->keepOnlyBaseLayout();
        if (m_delegate) {
            m_delegate->photoListDidBecomeEmpty();
            m_delegate->reloadStrip(-1);
        }
    }

    m_data.setSelectedPhotoChanged(true);
    m_preloader.cancelPendingCacheImages();
    KQOverlaysChange::everything().post();
    if (m_delegate) {
        m_delegate->refreshStartView();
        m_delegate->reselectWatermarks();
    }
    m_isLock = false;
    return removed;
}

bool KQPhotoImporter::removeAllPhotosAction()
{
    if (m_delegate && !m_delegate->confirmRemovingAllPhotos())
        return false;
    m_data.removeAllPhotos();
    m_data.setRemoveAllPhotos(true);
    m_data.setSelectedPhotoChanged(true);
    m_preloader.cancelPendingCacheImages();
    m_data.photoManager().setSelectedPhoto(-1);
    for (const KQOverlayPtr &overlay : m_overlays.overlays())
        overlay->keepOnlyBaseLayout();
    if (m_delegate) {
        m_delegate->photoListDidBecomeEmpty();
        m_delegate->reloadStrip(-1);
    }
    KQOverlaysChange::everything().post();
    if (m_delegate)
        m_delegate->refreshStartView();
    return true;
}

bool KQPhotoImporter::isStopped(const Run &run) const
{
    return KQInterruptWatcher::isInterrupted() || (run.options.isCancelled && run.options.isCancelled());
}

bool KQPhotoImporter::isCanceled(const Run &run) const
{
    return isCanceled() || isStopped(run);
}

/*
 * Keeps the photo entries, their canvas bitmaps and the photo records of a KQPhotoManager in step:
 * the entry at index i belongs to the photo at index i, and bitmaps are found by the entry's
 * imageKey. Entries come in through addItem and insertItem, and cacheAtIndex fills in a missing
 * bitmap, decoding with its own locks released and then checking the lists again. Bitmaps that can
 * be remade are also counted in bytes, and trimRemadeBitmaps lets some go when the count passes
 * the budget. Methods call each other with locks held, which works because both locks are
 * recursive. The plain settings at the end have a mutex of their own.
 */
#include "core/KQDataManager.h"

#include "core/KQPhotoManager.h"
#include "core/KQScreenImage.h"
#include "core/Utility/KQFileUtility.h"
#include "platform/KQColorManagement.h"
#include "platform/KQFileProbe.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <limits>

namespace {

constexpr int canvasBitmapMaxSide = 2000;

// Upright pixel size of image frame of the probed file; invalid when unreadable.
QSize uprightSize(const KQFileProbe &probe, int frame)
{
    const std::unique_ptr<KQImageSource> source = KQImageSource::open(probe);
    return source ? source->imageSize(frame) : QSize();
}

} // namespace

KQDataManager &KQDataManager::dataManager()
{
    static KQDataManager instance;
    return instance;
}

KQPhotoManager &KQDataManager::photoManager() const
{
    // The manager set here is not owned, so it must outlive its use by this object.
    return m_photoManager ? *m_photoManager : KQPhotoManager::photoManager();
}

void KQDataManager::addItem(const KQImageBrowserItemPtr &entry)
{
    QMutexLocker itemsLock(&m_itemsLock);
    // The entry joins the list before its bitmap is kept, because trimRemadeBitmaps drops a key
    // that has no entry ahead of the others.
    m_items.append(entry);
    if (entry->repType == KQRepresentationType::Bitmap && !entry->cgimage.isNull()) {
        QMutexLocker cacheLock(&m_cacheLock);
        if (entry->remakeBitmap)
            handOverBitmap(entry);
        else
            keepBitmap(entry, entry->cgimage);
    }
    entry->title = QFileInfo(entry->path).fileName();
}

bool KQDataManager::isLargerThanPreview(const QImage &image)
{
    return image.width() > previewMaxSide || image.height() > previewMaxSide;
}

void KQDataManager::handOverBitmap(const KQImageBrowserItemPtr &entry)
{
    QMutexLocker cacheLock(&m_cacheLock);
    // The full bitmap must be cached before cgimage is shrunk, or the cache would get the preview.
    keepBitmap(entry, entry->cgimage);
    // With another photo selected, the bitmap just kept may itself be the farthest and be let go
    // at once; cacheAtIndex then remakes it.
    trimRemadeBitmaps(entry->imageKey());
    if (isLargerThanPreview(entry->cgimage))
        entry->cgimage
            = KQDownscaleArea(entry->cgimage, KQThumbnailSize(entry->cgimage.size(), previewMaxSide));
}

void KQDataManager::keepBitmap(const KQImageBrowserItemPtr &entry, const QImage &bitmap)
{
    const QString key = entry->imageKey();
    // Replacing goes through dropBitmap so that the old bytes leave m_remadeTotal first. Going
    // from 16000000 to 4000000 bytes must lower the total by 12000000, not raise it by 4000000.
    dropBitmap(key);
    m_cache.insert(key, bitmap);
    if (entry->remakeBitmap) {
        // The size is stored with the key so that dropBitmap later subtracts exactly what was
        // added here.
        m_remadeBytes.insert(key, bitmap.sizeInBytes());
        m_remadeTotal += bitmap.sizeInBytes();
    }
}

void KQDataManager::dropBitmap(const QString &key)
{
    m_cache.remove(key);
    // Bitmaps that cannot be remade have no entry in m_remadeBytes, and dropping them leaves the
    // total alone.
    if (const auto it = m_remadeBytes.constFind(key); it != m_remadeBytes.constEnd()) {
        m_remadeTotal -= it.value();
        m_remadeBytes.erase(it);
    }
}

void KQDataManager::trimRemadeBitmaps(const QString &keep)
{
    // Read once, so that a budget changed meanwhile by another thread does not shift the goal
    // during the loop.
    const qint64 budget = m_remadeBitmapBudget.load();
    if (m_remadeTotal <= budget)
        return;
    QHash<QString, qint64> indexOf;
    for (qint64 i = 0; i < m_items.size(); ++i)
        indexOf.insert(m_items.at(i)->imageKey(), i);
    // Around the selection, or around the one just kept while there is none;
    // the one at the centre stays even when it alone is over the budget.
    const qint64 selected = photoManager().selectedPhoto();
    // The selection may be unset or lie beyond the list, so it counts only when it names an entry.
    const bool isSelected = selected >= 0 && selected < m_items.size();
    const qint64 centre = isSelected ? selected : indexOf.value(keep, 0);
    const QString centreKey = isSelected ? m_items.at(selected)->imageKey() : keep;
    // Each pass scans for one key and drops it, then starts over, since erasing ends the
    // iteration. With the centre at 5 and bitmaps at 0, 4 and 12, the distances are 5, 1 and 7: 12
    // goes first, then 0, then 4, stopping as soon as the total fits.
    while (m_remadeTotal > budget) {
        QString farthest;
        qint64 farthestDistance = -1;
        for (auto it = m_remadeBytes.constBegin(); it != m_remadeBytes.constEnd(); ++it) {
            if (it.key() == centreKey)
                continue;
            // A key no entry has any more (a photo taken out) goes first.
            const auto at = indexOf.constFind(it.key());
            const qint64 distance = at == indexOf.constEnd() ? std::numeric_limits<qint64>::max()
                                                             : std::abs(at.value() - centre);
            if (distance > farthestDistance) {
                farthest = it.key();
                farthestDistance = distance;
            }
        }
        // Nothing but the centre's bitmap is left to drop, so the total may stay above the budget.
        if (farthestDistance < 0)
            return;
        // farthest is a copy of the key, so it stays valid while dropBitmap erases the hash entry
        // it came from.
        dropBitmap(farthest);
    }
}

qint64 KQDataManager::remadeBitmapBytes() const
{
    QMutexLocker cacheLock(&m_cacheLock);
    return m_remadeTotal;
}

void KQDataManager::insertItem(const KQImageBrowserItemPtr &entry, qint64 index)
{
    QMutexLocker itemsLock(&m_itemsLock);
    // An index out of range is moved to the nearer end: −1 inserts at the front, one past the size
    // appends.
    m_items.insert(std::clamp<qint64>(index, 0, m_items.size()), entry);
    // An entry put back holds its preview already.
    if (entry->repType == KQRepresentationType::Bitmap && entry->remakeBitmap
        && isLargerThanPreview(entry->cgimage))
        handOverBitmap(entry);
}

// Leaves the entry's bitmap in m_cache, so that an entry taken out and put back by insertItem
// still has it. The callers that delete a photo for good call dropCacheOf first.
void KQDataManager::removeItem(const KQImageBrowserItemPtr &entry)
{
    QMutexLocker itemsLock(&m_itemsLock);
    const qint64 i = m_items.indexOf(entry);
    if (i < 0)
        return;
    m_items.removeAt(i);
    KQPhotoManager &photos = photoManager();
    QMutexLocker photosLock(&photos.lock());
    // The record still sits at i, since only the entry has been taken out so far; the items lock
    // keeps other changes to the entries away until both are gone.
    if (const KQPhotoPtr photo = photos.photoAtIndex(i)) {
        {
            // m_valueMutex is not recursive, so it is held for this one change and released before
            // the photo manager is called.
            std::lock_guard lock(m_valueMutex);
            m_cachedPhotos.removeAll(photo);
        }
        photos.removePhoto(photo);
    }
    photos.renumber();
}

void KQDataManager::dropCacheOf(const KQImageBrowserItemPtr &entry)
{
    QMutexLocker cacheLock(&m_cacheLock);
    // Asked before dropBitmap, after which the answer would be false every time. An entry whose
    // bitmap was not cached keeps its cgimage.
    const bool wasCached = m_cache.contains(entry->imageKey());
    dropBitmap(entry->imageKey());
    // An entry that remakes its bitmap keeps just its preview, so that an
    // undone removal shows it in the strip again.
    if (wasCached && !entry->remakeBitmap)
        entry->cgimage = QImage();
}

void KQDataManager::removePhotoAtIndex(qint64 index)
{
    QMutexLocker itemsLock(&m_itemsLock);
    if (index < 0 || index >= m_items.size())
        return;
    // A copy, not a reference, because removeItem takes the element out of the list while entry is
    // still in use.
    const KQImageBrowserItemPtr entry = m_items.at(index);
    dropCacheOf(entry);
    removeItem(entry);
}

void KQDataManager::removePhotosWithIndexSet(const std::set<qint64> &indexes)
{
    QMutexLocker itemsLock(&m_itemsLock);
    // From the highest index down, so that a removal does not shift those still to come. For {1,
    // 3}, removing 1 first would move the photo at 3 to 2, and the wrong one would go next.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        removePhotoAtIndex(*it);
}

void KQDataManager::removeAllPhotos()
{
    QMutexLocker itemsLock(&m_itemsLock);
    // Going from the end keeps i valid as the list shrinks, and the items lock held throughout
    // keeps others from adding entries in between.
    for (qint64 i = m_items.size() - 1; i >= 0; --i) {
        const KQImageBrowserItemPtr entry = m_items.at(i);
        dropCacheOf(entry);
        removeItem(entry);
    }
}

void KQDataManager::removePhotoCacheAtIndexOnly(qint64 index)
{
    QMutexLocker itemsLock(&m_itemsLock);
    if (index < 0 || index >= m_items.size())
        return;
    QMutexLocker cacheLock(&m_cacheLock);
    dropBitmap(m_items.at(index)->imageKey());
}

qint64 KQDataManager::photoCount() const
{
    QMutexLocker itemsLock(&m_itemsLock);
    return m_items.size();
}

KQImageBrowserItemPtr KQDataManager::itemAtIndex(qint64 index) const
{
    QMutexLocker itemsLock(&m_itemsLock);
    if (index < 0 || index >= m_items.size())
        return {};
    return m_items.at(index);
}

QList<KQImageBrowserItemPtr> KQDataManager::items() const
{
    QMutexLocker itemsLock(&m_itemsLock);
    // The list is a copy, but its elements are pointers to the same entries, which the lock no
    // longer guards once this returns.
    return m_items;
}

bool KQDataManager::isHasItem(const QString &path) const
{
    QMutexLocker itemsLock(&m_itemsLock);
    // Compares resourePath, not path, which for a frame of a multi-frame file has one component
    // more than the file.
    return std::any_of(m_items.begin(), m_items.end(),
        [&](const KQImageBrowserItemPtr &entry) { return entry->resourePath == path; });
}

// Works in three steps: look up the entry and any kept bitmap under the locks, decode or remake
// without them, then lock again to store the result. Two threads may therefore decode the same
// photo at once; the second to finish returns the bitmap the first one stored.
QImage KQDataManager::cacheAtIndex(qint64 index)
{
    // Declared outside the locked block so that the entry can still be used during the decode,
    // even if it leaves the list meanwhile.
    KQImageBrowserItemPtr entry;
    {
        QMutexLocker itemsLock(&m_itemsLock);
        if (index < 0 || index >= m_items.size())
            return {};
        entry = m_items.at(index);
        QMutexLocker cacheLock(&m_cacheLock);
        if (const auto it = m_cache.constFind(entry->imageKey()); it != m_cache.constEnd())
            return it.value();
        const bool isRemade = entry->repType == KQRepresentationType::Bitmap && entry->remakeBitmap;
        // A bitmap entry that cannot be remade still holds its full picture in cgimage, so that is
        // cached as it is, with nothing to decode.
        if (entry->repType != KQRepresentationType::Path && !isRemade) {
            const QImage bitmap = entry->repType == KQRepresentationType::Bitmap ? entry->cgimage : QImage();
            if (!bitmap.isNull())
                keepBitmap(entry, bitmap);
            return bitmap;
        }
    }

    // A large photo takes a while to decode: without the locks, so that the
    // main thread adding or drawing photos never waits for the preloader.
    QString failure;
    // What is left is either a path entry or one with remakeBitmap set, so the call needs no
    // further check.
    const QImage bitmap = entry->repType != KQRepresentationType::Path
        ? entry->remakeBitmap()
        : KQScreenImageOfFile(
            entry->path, entry->propertiesDic, {.maxPixelSize = canvasBitmapMaxSide}, &failure);
    // Only files have a reason recorded; a remake that gives nothing falls through and returns a
    // null image.
    if (bitmap.isNull() && entry->repType == KQRepresentationType::Path) {
        if (failure.isEmpty())
            failure = QStringLiteral("the file gives no picture");
        bool isNew = false;
        {
            QMutexLocker cacheLock(&m_cacheLock);
            // The same reason as last time is not announced again, however often the photo is
            // asked for; a different reason is.
            isNew = m_decodeFailures.value(entry->imageKey()) != failure;
            m_decodeFailures.insert(entry->imageKey(), failure);
        }
        // Posted after the cache lock is released, so that an observer taking the items lock does
        // not reverse the lock order.
        if (isNew)
            KQNotificationCenter::defaultCenter().post(
                QString::fromLatin1(KQNotification::PhotoDecodeFailed), entry->imageKey());
        return {};
    }
    QMutexLocker itemsLock(&m_itemsLock);
    QMutexLocker cacheLock(&m_cacheLock);
    if (const auto it = m_cache.constFind(entry->imageKey()); it != m_cache.constEnd())
        return it.value(); // decoded by another thread meanwhile
    // A photo removed meanwhile is not cached again.
    if (!bitmap.isNull() && m_items.contains(entry)) {
        keepBitmap(entry, bitmap);
        // Plain files are not counted in the budget, so adding one does not raise the total
        // checked here.
        trimRemadeBitmaps(entry->imageKey());
    }
    // The caller gets its picture even when the entry was removed or the trim has just let the
    // bitmap go.
    return bitmap;
}

QString KQDataManager::decodeFailureAtIndex(qint64 index) const
{
    QMutexLocker itemsLock(&m_itemsLock);
    if (index < 0 || index >= m_items.size())
        return {};
    const KQImageBrowserItemPtr &entry = m_items.at(index);
    if (!entry->failureReason.isEmpty())
        return entry->failureReason; // a vector file that yielded no picture
    QMutexLocker cacheLock(&m_cacheLock);
    return m_decodeFailures.value(entry->imageKey());
}

bool KQDataManager::hasCacheAtIndex(qint64 index) const
{
    QMutexLocker itemsLock(&m_itemsLock);
    if (index < 0 || index >= m_items.size())
        return false;
    QMutexLocker cacheLock(&m_cacheLock);
    return m_cache.contains(m_items.at(index)->imageKey());
}

QImage KQDataManager::keptCacheAtIndex(qint64 index) const
{
    QMutexLocker itemsLock(&m_itemsLock);
    if (index < 0 || index >= m_items.size())
        return {};
    QMutexLocker cacheLock(&m_cacheLock);
    return m_cache.value(m_items.at(index)->imageKey());
}

void KQDataManager::GetPhotoSize(qint64 index)
{
    const KQPhotoPtr photo = photoManager().photoAtIndex(index);
    // itemAtIndex holds the items lock for the lookup alone, so the slow reading of the file below
    // does not hold up other users of the list.
    const KQImageBrowserItemPtr entry = itemAtIndex(index);
    if (!photo || !entry || isRemoveAllPhotos())
        return;
    // A width of 0 marks a size not measured yet; a known size is never measured again.
    if (photo->photoSize().width() != 0)
        return;

    if (entry->repType == KQRepresentationType::Path) {
        const QSize size = uprightSize(KQFileProbe::probe(photo->path), 0);
        // The flag is checked again because a removal of all photos may have begun while the file
        // was being read.
        if (size.isValid() && !isRemoveAllPhotos())
            photo->setPhotoSize(size);
        return;
    }
    if (entry->repType != KQRepresentationType::Bitmap)
        return;
    // A vector file's size comes from the entry's frameSize, without opening the file.
    if (KQIsVectorFileType(KQFileTypeCode(entry->path))) {
        photo->setPhotoSize(entry->frameSize);
        return;
    }
    // A frame of a multi-frame file: the file is the entry's path without its last component.
    const KQFileProbe file = KQFileProbe::probe(QFileInfo(entry->path).path());
    // For an entry path such as /a/clip.gif/3, the file probed is /a/clip.gif.
    if (!file.isImportable())
        return;
    // frameCount serves as the index of this entry's frame, in the place where a path entry passes
    // 0.
    const QSize size = uprightSize(file, int(entry->frameCount));
    if (size.isValid())
        photo->setPhotoSize(size);
}

// Defines a getter that returns a copy made under m_valueMutex and a setter that assigns under it.
// Each call locks on its own, so reading a value and then setting it, or reading two values, is
// not one step to other threads.
#define KQ_ACCESSORS(Type, ParameterType, getter, setter, member)                                            \
    Type KQDataManager::getter() const                                                                       \
    {                                                                                                        \
        std::lock_guard lock(m_valueMutex);                                                                  \
        return member;                                                                                       \
    }                                                                                                        \
    void KQDataManager::setter(ParameterType value)                                                          \
    {                                                                                                        \
        std::lock_guard lock(m_valueMutex);                                                                  \
        member = value;                                                                                      \
    }
// Small values are passed by value, the class types below by const reference; the getter returns a
// copy in both cases.
#define KQ_SCALAR_ACCESSORS(Type, getter, setter, member) KQ_ACCESSORS(Type, Type, getter, setter, member)
#define KQ_VALUE_ACCESSORS(Type, getter, setter, member)                                                     \
    KQ_ACCESSORS(Type, const Type &, getter, setter, member)

// A new setting needs its member and both declarations in the header, and a line here to define
// them.
KQ_SCALAR_ACCESSORS(unsigned, sizeMode, setSizeMode, m_sizeMode)
KQ_SCALAR_ACCESSORS(double, percentage, setPercentage, m_percentage)
KQ_SCALAR_ACCESSORS(double, outputWidth, setOutputWidth, m_outputWidth)
KQ_SCALAR_ACCESSORS(double, outputHeight, setOutputHeight, m_outputHeight)
KQ_SCALAR_ACCESSORS(unsigned, resizeWay, setResizeWay, m_resizeWay)
KQ_SCALAR_ACCESSORS(double, photoRatioOfSize, setPhotoRatioOfSize, m_photoRatioOfSize)
KQ_VALUE_ACCESSORS(QStringList, exportNames, setExportNames, m_exportNames)
KQ_SCALAR_ACCESSORS(unsigned, type, setType, m_type)
KQ_SCALAR_ACCESSORS(double, quality, setQuality, m_quality)
KQ_VALUE_ACCESSORS(QString, exportFormat, setExportFormat, m_exportFormat)
KQ_VALUE_ACCESSORS(QColor, backgroundColor, setBackgroundColor, m_backgroundColor)
KQ_SCALAR_ACCESSORS(KQAlignment, watermarkAlignmenWay, setWatermarkAlignmenWay, m_watermarkAlignmenWay)
KQ_SCALAR_ACCESSORS(KQAlignment, unionFrameAlignment, setUnionFrameAlignment, m_unionFrameAlignment)
KQ_SCALAR_ACCESSORS(KQAlignment, offsetAlignment, setOffsetAlignment, m_offsetAlignment)
KQ_SCALAR_ACCESSORS(KQAlignment, oldAlignment, setOldAlignment, m_oldAlignment)
KQ_SCALAR_ACCESSORS(KQPositionUnit, pUnit, setPUnit, m_pUnit)
KQ_VALUE_ACCESSORS(QList<KQPhotoPtr>, cachedPhotos, setCachedPhotos, m_cachedPhotos)
KQ_VALUE_ACCESSORS(QList<QAction *>, menuItems, setMenuItems, m_menuItems)
KQ_VALUE_ACCESSORS(QRectF, canvasFrame, setCanvasFrame, m_canvasFrame)
KQ_VALUE_ACCESSORS(QRectF, previewFrame, setPreviewFrame, m_previewFrame)

#undef KQ_VALUE_ACCESSORS
#undef KQ_SCALAR_ACCESSORS
#undef KQ_ACCESSORS

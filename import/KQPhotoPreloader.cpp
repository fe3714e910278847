#include "import/KQPhotoPreloader.h"

#include "core/KQDataManager.h"
#include "core/KQPhotoManager.h"

#include <QMutexLocker>
#include <QSizeF>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Photos further than this from the selection are evicted; the loading
// reaches one less.
constexpr qint64 preloadReach = 100;
// The canvas bitmaps are at most this long on their longest side.
constexpr double canvasBitmapMaxSide = 2000;

} // namespace

KQPhotoPreloader::KQPhotoPreloader(KQDataManager &data)
    : m_data(data)
    , m_pool(std::make_unique<QThreadPool>())
    , m_timer(std::make_unique<QTimer>())
{
    // One loading at a time: a newer one waits until the stale one has noticed.
    m_pool->setMaxThreadCount(1);
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        if (m_scheduledGeneration == m_generation.load())
            cacheImages(m_scheduledIndex);
    });
}

KQPhotoPreloader::~KQPhotoPreloader()
{
    ++m_generation;
    m_pool->waitForDone();
}

bool KQPhotoPreloader::isStale(quint64 generation) const
{
    return m_data.isSelectedPhotoChanged() || m_generation.load() != generation;
}

qint64 KQPhotoPreloader::bitmapBytes(qint64 index, bool isCached) const
{
    if (isCached)
        return m_data.cacheAtIndex(index).sizeInBytes();
    const KQPhotoPtr photo = m_data.photoManager().photoAtIndex(index);
    if (!photo)
        return 0;
    // Decoded bitmaps are fitted into canvasBitmapMaxSide, four bytes a pixel.
    const QSizeF size = photo->photoSize();
    const double scale = std::min(1.0, canvasBitmapMaxSide / std::max({size.width(), size.height(), 1.0}));
    return qint64(std::ceil(size.width() * scale)) * qint64(std::ceil(size.height() * scale)) * 4;
}

void KQPhotoPreloader::cacheImages(qint64 selectedIndex)
{
    const quint64 generation = ++m_generation;
    const qint64 count = m_data.photoCount();
    if (count == 0)
        return;
    const qint64 s = selectedIndex;
    const qint64 low = std::max<qint64>(s - preloadReach, 0);
    const qint64 high = s + preloadReach < count ? s + preloadReach : count - 1;
    m_data.setSelectedPhotoChanged(false);

    auto evict = [this](qint64 index) { evictBitmap(index); };
    for (qint64 i = 0; i < low; ++i) {
        if (isStale(generation))
            return;
        evict(i);
    }
    if (high < count - 1) {
        for (qint64 i = high; i < count; ++i) {
            if (isStale(generation))
                return;
            evict(i);
        }
    }
    // Nearest first, the bitmaps that fit the budget stay.
    Budget budget;
    budget.limit = m_memoryBudget.load();
    // The selected photo's bitmap counts too, decoded or not yet (the canvas
    // may be decoding it right now); its share is added once it is measured.
    budget.used = m_data.hasCacheAtIndex(s) ? bitmapBytes(s, true) : 0;
    budget.isSelectedCounted = m_data.hasCacheAtIndex(s);
    for (qint64 d = 1; d < preloadReach; ++d) {
        for (const qint64 index : {s - d, s + d}) {
            if (index < low || index > high || !m_data.hasCacheAtIndex(index))
                continue;
            if (isStale(generation))
                return;
            const qint64 bytes = bitmapBytes(index, true);
            if (budget.used + bytes > budget.limit) {
                evict(index);
                continue;
            }
            budget.used += bytes;
            if (isEvictable(index))
                budget.kept.push_back({index, bytes});
        }
    }
    if (isStale(generation))
        return;
    m_pool->start([this, s, low, high, count, budget, generation]() mutable {
        load(s, low, high, count, budget, generation);
    });
}

bool KQPhotoPreloader::isEvictable(qint64 index) const
{
    // An entry's own bitmap that cannot be made again (a picture handed in
    // whole) is the photo itself: dropping it from the cache frees nothing.
    const KQImageBrowserItemPtr entry = m_data.itemAtIndex(index);
    return entry && (entry->repType == KQRepresentationType::Path || entry->remakeBitmap);
}

void KQPhotoPreloader::evictBitmap(qint64 index)
{
    // The items lock keeps a removal from slipping between reading and
    // writing cachedPhotos.
    QMutexLocker itemsLock(&m_data.itemsLock());
    if (!isEvictable(index) || !m_data.hasCacheAtIndex(index))
        return;
    m_data.removePhotoCacheAtIndexOnly(index);
    const KQPhotoPtr photo = m_data.photoManager().photoAtIndex(index);
    QList<KQPhotoPtr> cached = m_data.cachedPhotos();
    if (photo && cached.removeAll(photo) > 0)
        m_data.setCachedPhotos(cached);
}

void KQPhotoPreloader::load(
    qint64 selected, qint64 low, qint64 high, qint64 count, Budget budget, quint64 generation)
{
    const KQPhotoManager &photos = m_data.photoManager();
    auto stop = [&] { return isStale(generation) || m_data.photoCount() != count; };
    // kept is nearest first: the farthest bitmap is the one to give up.
    auto distance = [selected](qint64 index) { return std::abs(index - selected); };
    if (!budget.isSelectedCounted) {
        m_data.GetPhotoSize(selected);
        budget.used += bitmapBytes(selected, false);
    }
    for (qint64 d = 1; d < preloadReach; ++d) {
        for (const qint64 index : {selected - d, selected + d}) {
            if (stop())
                return;
            if (index < low || index > high)
                continue;
            const KQPhotoPtr photo = photos.photoAtIndex(index);
            if (!photo || !m_data.itemAtIndex(index) || m_data.cachedPhotos().contains(photo)
                || m_data.hasCacheAtIndex(index))
                continue;
            // Measured first (a header read), so a photo that would not fit
            // is never decoded.
            if (m_data.photoCount() > 0)
                m_data.GetPhotoSize(index);
            const qint64 expected = bitmapBytes(index, false);
            while (budget.used + expected > budget.limit && !budget.kept.empty()
                && distance(budget.kept.back().index) > d) {
                evictBitmap(budget.kept.back().index);
                budget.used -= budget.kept.back().bytes;
                budget.kept.pop_back();
            }
            if (budget.used + expected > budget.limit)
                return;
            if (stop())
                return;
            const qint64 bytes = m_data.cacheAtIndex(index).sizeInBytes();
            // The photo list's own bound on remade bitmaps let go of it
            // at once: the ones further out would fare no better.
            if (bytes > 0 && !m_data.hasCacheAtIndex(index))
                return;
            budget.used += bytes;
            // Keeps kept ordered by distance for the evictions above.
            const auto at = std::find_if(
                budget.kept.begin(), budget.kept.end(), [&](const Kept &k) { return distance(k.index) > d; });
            budget.kept.insert(at, {index, bytes});
            if (stop())
                return;
            {
                QMutexLocker itemsLock(&m_data.itemsLock());
                // Only while the photo is still at index in the list: a
                // removal in between must not be undone here.
                QList<KQPhotoPtr> cached = m_data.cachedPhotos();
                if (photos.photoAtIndex(index) == photo && !cached.contains(photo)) {
                    cached.append(photo);
                    m_data.setCachedPhotos(cached);
                }
            }
            if (stop())
                return;
        }
    }
}

void KQPhotoPreloader::scheduleCacheImages(qint64 selectedIndex, std::chrono::milliseconds delay)
{
    m_scheduledIndex = selectedIndex;
    m_scheduledGeneration = m_generation.load();
    m_timer->start(delay);
}

void KQPhotoPreloader::cancelPendingCacheImages()
{
    // A request scheduled before finds the generation changed when its timer
    // fires and does nothing; the timer itself belongs to another thread.
    ++m_generation;
}

void KQPhotoPreloader::waitForDone()
{
    m_pool->waitForDone();
}

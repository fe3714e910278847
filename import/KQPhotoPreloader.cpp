#include "import/KQPhotoPreloader.h"

#include "core/KQDataManager.h"
#include "core/KQPhotoManager.h"

#include <QMutexLocker>
#include <QThreadPool>
#include <QTimer>

namespace {

// Photos further than this from the selection are evicted; the loading
// reaches one less.
constexpr qint64 preloadReach = 100;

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

    const KQPhotoManager &photos = m_data.photoManager();
    auto evict = [&](qint64 index) {
        // The items lock keeps a removal from slipping between reading and
        // writing cachedPhotos.
        QMutexLocker itemsLock(&m_data.itemsLock());
        const KQPhotoPtr photo = photos.photoAtIndex(index);
        QList<KQPhotoPtr> cached = m_data.cachedPhotos();
        if (!photo || !cached.contains(photo))
            return;
        m_data.removePhotoCacheAtIndexOnly(index);
        cached.removeAll(photo);
        m_data.setCachedPhotos(cached);
    };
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
    if (isStale(generation))
        return;
    m_pool->start([this, s, low, high, count, generation] { load(s, low, high, count, generation); });
}

void KQPhotoPreloader::load(qint64 selected, qint64 low, qint64 high, qint64 count, quint64 generation)
{
    const KQPhotoManager &photos = m_data.photoManager();
    auto stop = [&] { return isStale(generation) || m_data.photoCount() != count; };
    for (qint64 d = 1; d < preloadReach; ++d) {
        for (const qint64 index : {selected - d, selected + d}) {
            if (stop())
                return;
            if (index < low || index > high)
                continue;
            const KQPhotoPtr photo = photos.photoAtIndex(index);
            if (!photo || !m_data.itemAtIndex(index) || m_data.cachedPhotos().contains(photo))
                continue;
            m_data.cacheAtIndex(index);
            if (stop())
                return;
            if (m_data.photoCount() > 0)
                m_data.GetPhotoSize(index);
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

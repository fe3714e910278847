#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

class KQDataManager;
class QThreadPool;
class QTimer;

// Keeps the canvas bitmaps of the photos around the selection decoded, so
// that stepping through the strip shows them at once, and lets go of the
// ones far from it.
//
// With s the selected index and c the photo count, the window is
// max(s − 100, 0) … min(s + 100, c − 1). The canvas bitmaps kept within it
// never take more than memoryBudget bytes together, the selected photo's
// included: a window of 24-megapixel photos holds a few dozen of them, one of
// small pictures all of them.
//
// cacheImages evicts, on the calling thread, the decoded bitmaps of photos
// that lie below the window or at or past s + 100, and those that, counted
// nearest first, no longer fit the budget (a bitmap an entry holds itself
// and cannot remake stays with its entry); then a
// background thread decodes, nearest first (s − 1, s + 1, s − 2, s + 2, … up
// to a distance of 99), the photos of the window not cached yet, measures
// their size and adds them to cachedPhotos, until the next one would not fit
// the budget, or until the photo list's own bound on remade bitmaps
// (KQDataManager::cacheAtIndex) lets go of one it just loaded. The selected
// photo itself is left to the canvas.
//
// Both phases stop at once when the data manager's isSelectedPhotoChanged is
// set, when a newer cacheImages or cancelPendingCacheImages comes, and (the
// background phase) when the photo count changes.
class KQPhotoPreloader
{
public:
    explicit KQPhotoPreloader(KQDataManager &data);
    // Stops the loading and waits for its thread to end.
    ~KQPhotoPreloader();

    KQPhotoPreloader(const KQPhotoPreloader &) = delete;
    KQPhotoPreloader &operator=(const KQPhotoPreloader &) = delete;

    // Clears isSelectedPhotoChanged, evicts, and starts loading around
    // selectedIndex. Nothing when the list is empty.
    void cacheImages(qint64 selectedIndex);
    // cacheImages(selectedIndex) after delay, replacing any earlier request
    // that has not run yet. Call on the thread that made the preloader (the
    // strip does, after each selection change); it needs that thread's event loop.
    void scheduleCacheImages(
        qint64 selectedIndex, std::chrono::milliseconds delay = std::chrono::milliseconds(1000));
    // Drops a scheduled request and stops a loading under way. Any thread.
    void cancelPendingCacheImages();

    // Blocks until the background loading has ended.
    void waitForDone();

    // Bytes of canvas bitmaps the window keeps at most; 300 MB unless set.
    void setMemoryBudget(qint64 bytes) { m_memoryBudget = bytes; }
    qint64 memoryBudget() const { return m_memoryBudget; }

private:
    struct Kept
    {
        qint64 index;
        qint64 bytes;
    };
    // The bytes in use and the evictable bitmaps in the window, nearest first.
    struct Budget
    {
        qint64 limit = 0;
        qint64 used = 0;
        bool isSelectedCounted = false;
        std::vector<Kept> kept;
    };

    void load(qint64 selected, qint64 low, qint64 high, qint64 count, Budget budget, quint64 generation);
    bool isEvictable(qint64 index) const;
    void evictBitmap(qint64 index);
    // The bytes photo index's canvas bitmap takes, or is expected to take
    // once decoded (from its measured size; 0 while that is unknown).
    qint64 bitmapBytes(qint64 index, bool isCached) const;
    bool isStale(quint64 generation) const;

    KQDataManager &m_data;
    std::atomic<quint64> m_generation {0};
    std::unique_ptr<QThreadPool> m_pool;
    std::unique_ptr<QTimer> m_timer;
    qint64 m_scheduledIndex = -1;
    quint64 m_scheduledGeneration = 0;
    std::atomic<qint64> m_memoryBudget {qint64(300) * 1024 * 1024};
};

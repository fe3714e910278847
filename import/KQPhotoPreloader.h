#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <memory>

class KQDataManager;
class QThreadPool;
class QTimer;

// Keeps the canvas bitmaps of the photos around the selection decoded, so
// that stepping through the strip shows them at once, and lets go of the
// ones far from it.
//
// With s the selected index and c the photo count, the window is
// max(s − 100, 0) … min(s + 100, c − 1). cacheImages evicts, on the calling
// thread, the photos in the data manager's cachedPhotos that lie below the
// window or at or past s + 100; then a background thread decodes, nearest
// first (s − 1, s + 1, s − 2, s + 2, … up to a distance of 99), every photo of
// the window not cached yet, measures its size and adds it to cachedPhotos.
// The selected photo itself is left to the canvas.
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
    void scheduleCacheImages(qint64 selectedIndex, std::chrono::milliseconds delay = std::chrono::milliseconds(1000));
    // Drops a scheduled request and stops a loading under way. Any thread.
    void cancelPendingCacheImages();

    // Blocks until the background loading has ended.
    void waitForDone();

private:
    void load(qint64 selected, qint64 low, qint64 high, qint64 count, quint64 generation);
    bool isStale(quint64 generation) const;

    KQDataManager &m_data;
    std::atomic<quint64> m_generation{0};
    std::unique_ptr<QThreadPool> m_pool;
    std::unique_ptr<QTimer> m_timer;
    qint64 m_scheduledIndex = -1;
    quint64 m_scheduledGeneration = 0;
};

/*
 * Serves decoded pictures from two places under m_mutex: a QCache bounded by bytes, and one slot
 * for a picture that exceeds that bound. A miss in imageWithPath is decoded under m_decodeMutex,
 * with m_mutex taken inside it just for the lookup and the insertion, so the locks must keep that
 * order.
 */
#include "core/KQCacheManager.h"

#include "core/Utility/KQFileUtility.h"

KQCacheManager &KQCacheManager::cacheManager()
{
    static KQCacheManager instance;
    return instance;
}

KQCacheManager::KQCacheManager(qint64 maxBytes)
    : m_imageCache(maxBytes)
{ }

QImage KQCacheManager::imageWithPath(const QString &path)
{
    if (const QImage cached = cachedImage(path); !cached.isNull())
        return cached;
    // Decode outside the cache's lock: other threads keep reading cached
    // images meanwhile; one decode at a time, so that the workers of a run
    // asking for one picture decode it once.
    QMutexLocker decoding(&m_decodeMutex);
    // A thread that waited for m_decodeMutex may find its picture cached by the one before it.
    if (const QImage cached = cachedImage(path); !cached.isNull())
        return cached;
    const QImage image = KQCreateImageFromFile(path);
    if (!image.isNull())
        insertImage(path, image);
    return image;
}

QImage KQCacheManager::cachedImage(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (key == m_largePath)
        return m_largeImage;
    const QImage *cached = m_imageCache.object(key);
    return cached ? *cached : QImage();
}

void KQCacheManager::insertImage(const QString &path, const QImage &image)
{
    if (image.isNull()) {
        removeCacheWithPath(path);
        return;
    }
    QMutexLocker lock(&m_mutex);
    const qint64 cost = std::max<qint64>(1, image.sizeInBytes());
    // QCache deletes an object costlier than its limit instead of keeping it. With the default
    // 536870912 bytes, a 12000 × 12000 picture at 4 bytes a pixel (576000000) goes to the slot.
    if (cost > m_imageCache.maxCost()) {
        m_imageCache.remove(path);
        m_largePath = path;
        m_largeImage = image;
        return;
    }
    // cachedImage looks at the slot first, so an old large picture left there would hide the new
    // one.
    if (path == m_largePath) {
        m_largePath.clear();
        m_largeImage = QImage();
    }
    m_imageCache.insert(path, new QImage(image), cost);
}

void KQCacheManager::removeCacheWithPath(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_imageCache.remove(path);
    if (path == m_largePath) {
        m_largePath.clear();
        m_largeImage = QImage();
    }
}

void KQCacheManager::clearCache()
{
    QMutexLocker lock(&m_mutex);
    m_imageCache.clear();
    m_largePath.clear();
    m_largeImage = QImage();
}

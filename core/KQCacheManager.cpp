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
    // Decode outside the lock: other threads keep reading cached images meanwhile.
    const QImage image = KQCreateImageFromFile(path);
    if (!image.isNull())
        insertImage(path, image);
    return image;
}

QImage KQCacheManager::cachedImage(const QString &key)
{
    QMutexLocker lock(&m_mutex);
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
    m_imageCache.insert(path, new QImage(image), std::max<qint64>(1, image.sizeInBytes()));
}

void KQCacheManager::removeCacheWithPath(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_imageCache.remove(path);
}

void KQCacheManager::clearCache()
{
    QMutexLocker lock(&m_mutex);
    m_imageCache.clear();
}

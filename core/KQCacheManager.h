#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

// Decoded images of picture-watermark files, by path. Entries may be dropped
// at any time to bound memory; a dropped image is decoded again on next use.
// Safe for concurrent use: threads asking for one path at once wait for one
// decode. A picture larger than the whole cache is kept apart, the last one
// only, so that the workers of a run share it instead of each decoding it
// for every photo.
class KQCacheManager
{
public:
    static KQCacheManager &cacheManager();

    // The image of the file at path, from the cache or decoded and cached; a
    // null image (nothing cached) when the file cannot be read.
    QImage imageWithPath(const QString &path);
    // The image kept under key, without decoding anything; null when none is.
    QImage cachedImage(const QString &key);
    // Keeps image as the picture of path (a picture decoded elsewhere); a null
    // image removes the entry.
    void insertImage(const QString &path, const QImage &image);
    void removeCacheWithPath(const QString &path);
    void clearCache();

    explicit KQCacheManager(qint64 maxBytes = 512LL * 1024 * 1024);

private:
    QMutex m_mutex;
    QCache<QString, QImage> m_imageCache; // cost in bytes
    QString m_largePath;
    QImage m_largeImage;
    QMutex m_decodeMutex; // held while a file is decoded
};

/*
 * Keeps the ordered photo list and the selected index, with each access to the list under one
 * recursive lock. Insertion runs through insertPhoto into renumber, and a dragged insert then
 * reads the renewed indices to carry the selection along. These nested calls take the lock again
 * on the same thread, where a plain mutex would deadlock.
 */
#include "core/KQPhotoManager.h"

#include <QMutexLocker>

KQPhotoManager &KQPhotoManager::photoManager()
{
    static KQPhotoManager instance;
    return instance;
}

qint64 KQPhotoManager::photoCount() const
{
    QMutexLocker lock(&m_lock);
    return m_photos.size();
}

KQPhotoPtr KQPhotoManager::photoAtIndex(qint64 i) const
{
    QMutexLocker lock(&m_lock);
    if (i < 0 || i >= m_photos.size())
        return {};
    // The match is on the photo's own index field, not on its place in the list.
    for (const KQPhotoPtr &photo : m_photos)
        if (photo->index() == i)
            return photo;
    return {};
}

void KQPhotoManager::addPhoto(const KQPhotoPtr &photo)
{
    QMutexLocker lock(&m_lock);
    m_photos.append(photo);
}

void KQPhotoManager::removePhoto(const KQPhotoPtr &photo)
{
    QMutexLocker lock(&m_lock);
    m_photos.removeOne(photo);
}

void KQPhotoManager::insertPhoto(const KQPhotoPtr &photo, qint64 index)
{
    QMutexLocker lock(&m_lock);
    m_photos.insert(std::clamp<qint64>(index, 0, m_photos.size()), photo);
    renumber();
}

void KQPhotoManager::insertDraggingPhoto(const KQPhotoPtr &photo, qint64 index)
{
    QMutexLocker lock(&m_lock);
    const qint64 selected = m_selectedPhoto.load();
    const KQPhotoPtr selectedBefore
        = selected >= 0 && selected < m_photos.size() ? m_photos.at(selected) : nullptr;
    // insertPhoto renumbers, so the index read below is the new place: with 2 selected, an insert
    // at 1 moves the selection to 3, while an insert at 5 leaves it at 2.
    insertPhoto(photo, index);
    if (selectedBefore)
        m_selectedPhoto.store(selectedBefore->index());
}

void KQPhotoManager::renumber()
{
    QMutexLocker lock(&m_lock);
    for (qint64 i = 0; i < m_photos.size(); ++i)
        m_photos[i]->setIndex(i);
}

QList<KQPhotoPtr> KQPhotoManager::photos() const
{
    QMutexLocker lock(&m_lock);
    return m_photos;
}

void KQPhotoManager::setPhotos(const QList<KQPhotoPtr> &photos)
{
    QMutexLocker lock(&m_lock);
    m_photos = photos;
}

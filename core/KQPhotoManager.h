#pragma once

#include "core/KQPhoto.h"

#include <QList>
#include <QRecursiveMutex>

#include <atomic>

// The ordered list of photo records, guarded by one recursive lock. Every
// photo's index equals its position after each change.
class KQPhotoManager
{
public:
    static KQPhotoManager &photoManager();

    qint64 photoCount() const;
    // The photo whose index is i; null when i is out of range.
    KQPhotoPtr photoAtIndex(qint64 i) const;

    void addPhoto(const KQPhotoPtr &photo);
    void removePhoto(const KQPhotoPtr &photo);
    // Inserts at index (clamped to the list) and renumbers.
    void insertPhoto(const KQPhotoPtr &photo, qint64 index);
    // As insertPhoto, and selectedPhoto keeps following the photo that was selected.
    void insertDraggingPhoto(const KQPhotoPtr &photo, qint64 index);
    // Every photo's index := its position.
    void renumber();

    QList<KQPhotoPtr> photos() const;
    void setPhotos(const QList<KQPhotoPtr> &photos);

    qint64 selectedPhoto() const { return m_selectedPhoto.load(); }
    void setSelectedPhoto(qint64 index) { m_selectedPhoto.store(index); }

    // The lock of the list, for callers that must keep several steps together
    // (the items lock of KQDataManager is always taken before this one).
    QRecursiveMutex &lock() const { return m_lock; }

    KQPhotoManager() = default; // tests make their own; the program uses photoManager()

private:
    mutable QRecursiveMutex m_lock;
    QList<KQPhotoPtr> m_photos;
    std::atomic<qint64> m_selectedPhoto {-1};
};

/*
 * Removes photos together with their watermark entries and puts them back. What is about to go is
 * recorded while the indexes still fit the list; redo then deletes from the highest index down,
 * and undo inserts from the lowest up before it restores the watermarks.
 */
#include "editor/operations/KQRemovePhotos.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "platform/KQLocalized.h"

#include <QMutexLocker>

#include <utility>

KQRemovePhotos::KQRemovePhotos(
    const KQEditedLayout &layout, const std::set<qint64> &indexes, bool removedByCaller)
    : KQOperation(layout, KQLocalized::text(indexes.size() == 1 ? "Remove Photo" : "Remove Photos"))
    , m_indexes(indexes)
    , m_isRemovedByCaller(removedByCaller)
{
    if (m_isRemovedByCaller)
        record();
}

void KQRemovePhotos::record()
{
    KQDataManager &data = *m_layout.data;
    KQPhotoManager &photos = data.photoManager();
    QMutexLocker itemsLock(&data.itemsLock());
    m_before = KQListSnapshot::capture(*m_layout.overlays, photos.photos());
    m_selectedBefore = photos.selectedPhoto();
    m_removed.clear();
    // The set iterates in ascending order without duplicates, which gives m_removed the order that
    // redo and undo rely on.
    for (const qint64 index : m_indexes) {
        if (index >= 0 && index < data.photoCount())
            m_removed.append({index, data.itemAtIndex(index), photos.photoAtIndex(index)});
    }
}

void KQRemovePhotos::redo()
{
    // The exchange clears the flag, so only the first redo is skipped; after an undo, redo removes
    // the photos itself.
    if (std::exchange(m_isRemovedByCaller, false)) {
        setObsolete(m_removed.isEmpty());
        return;
    }
    record();
    if (m_removed.isEmpty()) {
        setObsolete(true);
        return;
    }
    KQDataManager &data = *m_layout.data;
    QMutexLocker itemsLock(&data.itemsLock());
    // To remove 1 and 3, 3 goes first; taking 1 first would shift that photo to index 2, and index
    // 3 would hit its neighbour.
    for (auto removed = m_removed.crbegin(); removed != m_removed.crend(); ++removed) {
        data.removePhotoAtIndex(removed->index);
        for (const KQOverlayPtr &overlay : m_layout.overlays->overlays())
            overlay->removePhotoEntry(removed->index);
    }
    // An emptied batch keeps its watermarks as every photo shares them, as
    // when the importer empties it.
    if (data.photoCount() == 0) {
        data.setRemoveAllPhotos(true);
        data.photoManager().setSelectedPhoto(-1);
        for (const KQOverlayPtr &overlay : m_layout.overlays->overlays())
            overlay->keepOnlyBaseLayout();
    }
}

void KQRemovePhotos::undo()
{
    KQDataManager &data = *m_layout.data;
    KQPhotoManager &photos = data.photoManager();
    QMutexLocker itemsLock(&data.itemsLock());
    data.setRemoveAllPhotos(false); // the photos' sizes may be read again
    for (const Removed &removed : std::as_const(m_removed)) {
        data.insertItem(removed.item, removed.index);
        photos.insertPhoto(removed.photo, removed.index);
    }
    // The photos must be back first, so that the entries are laid out for the full list.
    m_before.restore(*m_layout.overlays, photos.photos());
    photos.setSelectedPhoto(m_selectedBefore);
}

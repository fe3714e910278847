/*
 * Takes the item out of the lists and puts it back at its new place, moves the overlays' entries
 * to match, then works out the selected index anew from the old positions.
 */
#include "core/KQMovePhoto.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"

#include <QMutexLocker>

qint64 KQMovePhoto(KQDataManager &data, KQOverlayManager &overlays, qint64 from, qint64 dropIndex)
{
    QMutexLocker itemsLock(&data.itemsLock());
    KQPhotoManager &photos = data.photoManager();
    QMutexLocker photosLock(&photos.lock());

    const qint64 count = data.photoCount();
    if (from < 0 || from >= count || dropIndex < 0 || dropIndex > count)
        return -1;
    // Removing the photo first shifts every gap after it one to the left.
    const qint64 to = from < dropIndex ? dropIndex - 1 : dropIndex;
    // Example: from 1 with dropIndex 3 gives 2; dropIndex 1 or 2 gives 1, which is no move.
    if (to == from)
        return -1;

    const KQImageBrowserItemPtr item = data.itemAtIndex(from);
    const KQPhotoPtr photo = photos.photoAtIndex(from);
    // Read before the lists change, as the rules below compare old positions.
    const qint64 selected = photos.selectedPhoto();
    data.removeItem(item); // takes the record out too
    data.insertItem(item, to);
    photos.insertPhoto(photo, to);
    for (const KQOverlayPtr &overlay : overlays.overlays())
        overlay->movePhotoEntry(from, to);

    // With 2 selected, a move 0 → 3 makes it 1 and a move 4 → 1 makes it 3.
    if (selected == from)
        photos.setSelectedPhoto(to);
    else if (from < selected && selected <= to)
        photos.setSelectedPhoto(selected - 1);
    else if (to <= selected && selected < from)
        photos.setSelectedPhoto(selected + 1);
    return to;
}

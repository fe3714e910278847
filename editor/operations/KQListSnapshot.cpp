/*
 * Records the list's order together with each watermark's state, and rebuilds the list from that
 * record.
 */
#include "editor/operations/KQListSnapshot.h"

#include "core/KQOverlayManager.h"

KQListSnapshot KQListSnapshot::capture(const KQOverlayManager &list, const QList<KQPhotoPtr> &photos)
{
    KQListSnapshot snapshot;
    snapshot.m_overlays = list.overlays();
    snapshot.m_states = KQOverlayState::capture(snapshot.m_overlays, photos);
    return snapshot;
}

void KQListSnapshot::restore(KQOverlayManager &list, const QList<KQPhotoPtr> &photos) const
{
    // Starting from an empty list, inserting at i gives the captured order, and watermarks added
    // since are dropped.
    list.removeAllOverlay();
    for (qsizetype i = 0; i < m_overlays.size(); ++i) {
        m_states.at(i).restore(*m_overlays.at(i), photos);
        list.insertOverlay(m_overlays.at(i), i);
    }
}

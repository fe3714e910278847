#pragma once

#include "core/KQOverlay.h"
#include "core/KQPhoto.h"
#include "editor/operations/KQOverlayState.h"

#include <QList>

class KQOverlayManager;

// The whole watermark list as it is: its order and every watermark's state
// (members of groups included). Operations that rebuild the list (group,
// ungroup, reorder, a profile applied, photos removed) take one before and
// one after and put either back.
class KQListSnapshot
{
public:
    static KQListSnapshot capture(const KQOverlayManager &list, const QList<KQPhotoPtr> &photos);

    // Makes list hold exactly the snapshot's watermarks in its order, each in
    // its state, the entries laid out for photos.
    void restore(KQOverlayManager &list, const QList<KQPhotoPtr> &photos) const;

    const QList<KQOverlayPtr> &overlays() const { return m_overlays; }
    bool hasSameOrder(const KQListSnapshot &other) const { return m_overlays == other.m_overlays; }

private:
    QList<KQOverlayPtr> m_overlays;
    QList<KQOverlayState> m_states;
};

#include "editor/operations/KQDeleteOverlays.h"

#include "core/KQOverlayManager.h"

#include <algorithm>

KQDeleteOverlays::KQDeleteOverlays(
    const KQEditedLayout &layout, const QList<KQOverlayPtr> &overlays, const QString &text)
    : KQOperation(layout, text.isEmpty() ? textFor("Delete %1", overlays) : text)
    , m_overlays(overlays)
{ }

void KQDeleteOverlays::redo()
{
    KQOverlayManager &list = *m_layout.overlays;
    const QList<KQPhotoPtr> photos = m_layout.photos();
    m_removed.clear();
    for (const KQOverlayPtr &overlay : std::as_const(m_overlays)) {
        const qsizetype index = list.indexOfOverlay(overlay.get());
        if (index >= 0 && std::none_of(m_removed.cbegin(), m_removed.cend(), [&](const Removed &r) {
                return r.overlay == overlay;
            }))
            m_removed.append({overlay, index, KQOverlayState::capture(*overlay, photos)});
    }
    std::sort(m_removed.begin(), m_removed.end(),
        [](const Removed &a, const Removed &b) { return a.index < b.index; });
    for (const Removed &removed : std::as_const(m_removed))
        list.removeOverlay(removed.overlay.get());
}

void KQDeleteOverlays::undo()
{
    const QList<KQPhotoPtr> photos = m_layout.photos();
    for (const Removed &removed : std::as_const(m_removed)) {
        removed.state.restore(*removed.overlay, photos);
        m_layout.overlays->insertOverlay(removed.overlay, removed.index);
    }
}

QList<KQOverlayPtr> KQDeleteOverlays::selectionAfter(bool undone) const
{
    QList<KQOverlayPtr> selection;
    if (undone) {
        for (const Removed &removed : m_removed)
            selection.append(removed.overlay);
    }
    return selection;
}

#include "editor/operations/KQAddOverlays.h"

#include "core/KQOverlayManager.h"

KQAddOverlays::KQAddOverlays(
    const KQEditedLayout &layout, const QList<KQOverlayPtr> &overlays, const QString &text)
    : KQOperation(layout, text.isEmpty() ? textFor("Add %1", overlays) : text)
    , m_overlays(overlays)
{
    setTouched(overlays);
}

void KQAddOverlays::undo()
{
    m_states = KQOverlayState::capture(m_overlays, m_layout.photos());
    for (const KQOverlayPtr &overlay : std::as_const(m_overlays))
        m_layout.overlays->removeOverlay(overlay.get());
}

void KQAddOverlays::redo()
{
    // Photos may have come or gone since the undo: each keeps its own entry.
    if (!m_states.isEmpty())
        KQOverlayState::restore(m_overlays, m_states, m_layout.photos());
    KQOverlayManager &list = *m_layout.overlays;
    qsizetype front = 0;
    for (const KQOverlayPtr &overlay : std::as_const(m_overlays)) {
        if (overlay->isRepeatedPatternText())
            list.insertOverlay(overlay, list.overlayCount());
        else
            list.insertOverlay(overlay, front++);
    }
}

QList<KQOverlayPtr> KQAddOverlays::selectionAfter(bool undone) const
{
    return undone ? QList<KQOverlayPtr> {} : m_overlays;
}

#include "editor/operations/KQPlaceOverlays.h"

#include "platform/ui/KQLocalized.h"

KQPlaceOverlays::KQPlaceOverlays(const KQEditedLayout &layout, Verb verb, const QList<KQOverlayPtr> &overlays,
    const QList<KQOverlayState> &before, const QList<KQOverlayState> &after, int gestureId)
    : KQOperation(layout, displayText(verb))
    , m_verb(verb)
    , m_overlays(overlays)
    , m_before(before)
    , m_after(after)
    , m_gestureId(gestureId)
{
    setTouched(overlays);
}

QString KQPlaceOverlays::displayText(Verb verb)
{
    switch (verb) {
    case Move:
        return KQLocalized::text("Move");
    case Resize:
        return KQLocalized::text("Resize");
    case Rotate:
        return KQLocalized::text("Rotate");
    }
    return {};
}

void KQPlaceOverlays::undo()
{
    KQOverlayState::restore(m_overlays, m_before, m_layout.photos());
    m_isDone = false;
    postChanged();
}

void KQPlaceOverlays::redo()
{
    if (m_isDone)
        return; // pushed by the gesture that did it
    KQOverlayState::restore(m_overlays, m_after, m_layout.photos());
    m_isDone = true;
    postChanged();
}

bool KQPlaceOverlays::mergeWith(const QUndoCommand *other)
{
    const auto *step = dynamic_cast<const KQPlaceOverlays *>(other);
    if (!step || m_gestureId == 0 || step->m_gestureId != m_gestureId || step->m_verb != m_verb
        || step->m_overlays != m_overlays)
        return false;
    m_after = step->m_after;
    return true;
}

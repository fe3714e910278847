/*
 * Keeps a placement edit as the states before and after it, and puts either back on undo or redo.
 * The edit is done before the operation is pushed: record runs it between two captures, turn goes
 * through record, and other callers pass in states they took themselves.
 */
#include "editor/operations/KQPlaceOverlays.h"

#include "platform/KQLocalized.h"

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
    case Offset:
        return KQLocalized::text("Offset");
    case Align:
        return KQLocalized::text("Align");
    }
    return {};
}

KQPlaceOverlays *KQPlaceOverlays::record(const KQEditedLayout &layout, Verb verb,
    const QList<KQOverlayPtr> &overlays, const std::function<void()> &change, int gestureId)
{
    const QList<KQPhotoPtr> photos = layout.photos();
    const QList<KQOverlayState> before = KQOverlayState::capture(overlays, photos);
    // The before states must be taken ahead of this call and the after states once it returns;
    // both use the photo list read above.
    change();
    return new KQPlaceOverlays(
        layout, verb, overlays, before, KQOverlayState::capture(overlays, photos), gestureId);
}

KQPlaceOverlays *KQPlaceOverlays::turn(
    const KQEditedLayout &layout, const QList<KQOverlayPtr> &overlays, double radians, int gestureId)
{
    // The lambda may refer to locals because record runs it before returning and does not keep it.
    return record(
        layout, Rotate, overlays,
        [&] {
            KQLayoutContext context = layout.context();
            for (const KQOverlayPtr &overlay : overlays) {
                // The angle is absolute: watermarks at 0.2 and 0.5 turned to 1 both end at 1.
                overlay->setAngle(radians);
                // Recording the ratio writes the angle entries too; the anchor
                // held meanwhile keeps it from moving to the nearest one.
                context.oldAlignment = overlay->wmAlignment();
                overlay->updateAlignmentAndRatio(context);
                overlay->updateOffsetPixel(context);
            }
        },
        gestureId);
}

void KQPlaceOverlays::undo()
{
    KQOverlayState::restore(m_overlays, m_before, m_layout.photos());
    // The flag starts true because the edit is already done; clearing it here lets the next redo
    // restore the after states.
    m_isDone = false;
}

void KQPlaceOverlays::redo()
{
    if (m_isDone)
        return; // pushed by the gesture that did it
    KQOverlayState::restore(m_overlays, m_after, m_layout.photos());
    m_isDone = true;
}

KQOverlaysChange::Kinds KQPlaceOverlays::kinds() const
{
    return m_verb == Resize ? KQOverlaysChange::Placement | KQOverlaysChange::Look
                            : KQOverlaysChange::Placement;
}

bool KQPlaceOverlays::mergeWith(const QUndoCommand *other)
{
    const auto *step = dynamic_cast<const KQPlaceOverlays *>(other);
    if (!step || m_gestureId == 0 || step->m_gestureId != m_gestureId || step->m_verb != m_verb
        || step->m_overlays != m_overlays)
        return false;
    // If x was 0 before the gesture, steps to 5 and then 9 merge into one from 0 to 9, so a single
    // undo returns to 0.
    m_after = step->m_after;
    return true;
}

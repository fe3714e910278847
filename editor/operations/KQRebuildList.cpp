/*
 * Runs a rule on the watermark list once, and from then on switches between snapshots of the whole
 * list. The factories supply the rules; a rule edits the list and may also rewrite the selection
 * handed to it, which becomes the one selected after the step.
 */
#include "editor/operations/KQRebuildList.h"

#include "core/KQOverlayManager.h"
#include "pictures/KQGroup.h"
#include "platform/KQLocalized.h"

#include <utility>

// setTouched is not called, so touched() stays empty, which stands for the whole list.
KQRebuildList::KQRebuildList(const KQEditedLayout &layout, const QString &text, Rule rule,
    const QList<KQOverlayPtr> &selection, KQOverlaysChange::Kinds kinds)
    : KQOperation(layout, text)
    , m_rule(std::move(rule))
    , m_kinds(kinds)
    , m_selectionBefore(selection)
{ }

KQRebuildList *KQRebuildList::reorder(
    const KQEditedLayout &layout, int delta, const QList<KQOverlayPtr> &selection)
{
    KQOverlayManager *list = layout.overlays;
    return new KQRebuildList(
        layout, KQLocalized::text(delta < 0 ? "Bring Forward" : "Send Backward"),
        [list, delta](QList<KQOverlayPtr> &after) { return list->ChangeHierarchy(delta, after); },
        // The states put back are laid out again for the photo shown.
        selection, KQOverlaysChange::Order | KQOverlaysChange::Placement);
}

KQRebuildList *KQRebuildList::group(const KQEditedLayout &layout, const QList<KQOverlayPtr> &selection)
{
    return new KQRebuildList(
        layout, KQLocalized::text("Group"),
        [layout](QList<KQOverlayPtr> &after) {
            const KQGroupPtr group = KQGroup::groupOverlays(after, *layout.overlays, layout.context());
            // Null means no group was made; returning false makes redo mark the operation
            // obsolete.
            if (!group)
                return false;
            after = {group};
            return true;
        },
        selection);
}

KQRebuildList *KQRebuildList::ungroup(const KQEditedLayout &layout, const QList<KQOverlayPtr> &selection)
{
    return new KQRebuildList(
        layout, KQLocalized::text("Ungroup"),
        [layout](QList<KQOverlayPtr> &after) {
            const KQLayoutContext context = layout.context();
            bool changed = false;
            // Loops over a copy, since the body removes the group from after and passes after on
            // to ungroupOverlays. A selected watermark that is not a group stays in after.
            for (const KQOverlayPtr &overlay : QList<KQOverlayPtr>(after)) {
                if (const auto group = std::dynamic_pointer_cast<KQGroup>(overlay)) {
                    after.removeAll(overlay);
                    // The |= makes the call for every group; a short-circuiting || with changed
                    // first would stop ungrouping after the first success.
                    changed |= KQGroup::ungroupOverlays(group, *layout.overlays, after, context);
                }
            }
            return changed;
        },
        selection);
}

void KQRebuildList::redo()
{
    const QList<KQPhotoPtr> photos = m_layout.photos();
    if (m_hasRun) {
        m_after.restore(*m_layout.overlays, photos);
    } else {
        m_hasRun = true;
        m_before = KQListSnapshot::capture(*m_layout.overlays, photos);
        // The rule edits this copy, which leaves m_selectionBefore intact for undo.
        m_selectionAfter = m_selectionBefore;
        // The rule runs once: what it captured is let go of straight after.
        const Rule rule = std::exchange(m_rule, {});
        if (!rule(m_selectionAfter)) {
            // m_after is not captured in this case; the stack deletes an obsolete command on push,
            // so no undo or later redo needs it.
            setObsolete(true);
            return;
        }
        m_after = KQListSnapshot::capture(*m_layout.overlays, photos);
    }
}

void KQRebuildList::undo()
{
    m_before.restore(*m_layout.overlays, m_layout.photos());
}

QList<KQOverlayPtr> KQRebuildList::selectionAfter(bool undone) const
{
    return undone ? m_selectionBefore : m_selectionAfter;
}

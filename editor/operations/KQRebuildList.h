#pragma once

#include "editor/operations/KQListSnapshot.h"
#include "editor/operations/KQOperation.h"

#include <functional>

// An edit that rebuilds the watermark list by a rule of the core: Bring
// Forward and Send Backward, Group, Ungroup, a profile applied. The first
// redo runs the rule between two snapshots of the list; undo and any later
// redo put the snapshots back, so both give exactly the list the rule left.
// A rule that changes nothing (returns false) leaves the operation obsolete,
// and the stack drops it.
class KQRebuildList : public KQOperation
{
public:
    // rule changes *layout.overlays; selection receives what to select after it.
    using Rule = std::function<bool(QList<KQOverlayPtr> &selection)>;

    // kinds: what rule changes besides the order.
    KQRebuildList(const KQEditedLayout &layout, const QString &text, Rule rule,
        const QList<KQOverlayPtr> &selection = {},
        KQOverlaysChange::Kinds kinds = KQOverlaysChange::everyKind());

    // "Bring Forward" (delta −1) or "Send Backward" (+1) of selection, by
    // KQOverlayManager::ChangeHierarchy.
    static KQRebuildList *reorder(
        const KQEditedLayout &layout, int delta, const QList<KQOverlayPtr> &selection);
    // "Group" of selection (two or more) by KQGroup::groupOverlays.
    static KQRebuildList *group(const KQEditedLayout &layout, const QList<KQOverlayPtr> &selection);
    // "Ungroup" of every group in selection by KQGroup::ungroupOverlays.
    static KQRebuildList *ungroup(const KQEditedLayout &layout, const QList<KQOverlayPtr> &selection);

    void undo() override;
    void redo() override;
    QList<KQOverlayPtr> selectionAfter(bool undone) const override;
    KQOverlaysChange::Kinds kinds() const override { return m_kinds; }

private:
    Rule m_rule;
    KQOverlaysChange::Kinds m_kinds;
    QList<KQOverlayPtr> m_selectionBefore;
    QList<KQOverlayPtr> m_selectionAfter;
    KQListSnapshot m_before;
    KQListSnapshot m_after;
    bool m_hasRun = false;
};

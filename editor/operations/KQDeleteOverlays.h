#pragma once

#include "editor/operations/KQOperation.h"
#include "editor/operations/KQOverlayState.h"

#include <QList>

// Takes watermarks out of the list (Delete, Backspace, Cut, the layer list's
// Delete). Undo puts each back at the place it had, with the per-photo
// entries it had for every photo still in the list.
class KQDeleteOverlays : public KQOperation
{
public:
    // overlays not in the list are ignored. text empty: "Delete …".
    KQDeleteOverlays(
        const KQEditedLayout &layout, const QList<KQOverlayPtr> &overlays, const QString &text = {});

    void undo() override;
    void redo() override;
    // Undone: the watermarks put back; done: nothing.
    QList<KQOverlayPtr> selectionAfter(bool undone) const override;
    // Watermarks come and go: the list, and what is drawn, anew.
    KQOverlaysChange::Kinds kinds() const override
    {
        return KQOverlaysChange::Order | KQOverlaysChange::Content;
    }

private:
    struct Removed
    {
        KQOverlayPtr overlay;
        qsizetype index;
        KQOverlayState state;
    };

    QList<KQOverlayPtr> m_overlays;
    // In ascending index order, so reinserting them in order restores each place.
    QList<Removed> m_removed;
};

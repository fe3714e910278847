#pragma once

#include "editor/operations/KQOperation.h"
#include "editor/operations/KQOverlayState.h"

// Puts new watermarks into the list: a new text, a sticker, a paste, a
// duplicate. They go in front in their given order (the first on top); a
// pattern text goes to the back, where patterns are kept. Each must already
// hold one per-photo entry per photo of the list. Undo takes them out again.
class KQAddOverlays : public KQOperation
{
public:
    // text: the display text ("Add Text", "Paste Watermarks"); empty gives
    // "Add …" named after the watermarks.
    KQAddOverlays(
        const KQEditedLayout &layout, const QList<KQOverlayPtr> &overlays, const QString &text = {});

    void undo() override;
    void redo() override;
    // Done: the new watermarks; undone: nothing.
    QList<KQOverlayPtr> selectionAfter(bool undone) const override;
    // Watermarks come and go: the list, and what is drawn, anew.
    KQOverlaysChange::Kinds kinds() const override
    {
        return KQOverlaysChange::Order | KQOverlaysChange::Content;
    }

private:
    QList<KQOverlayPtr> m_overlays;
    QList<KQOverlayState> m_states;
};

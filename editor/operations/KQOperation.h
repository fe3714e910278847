#pragma once

#include "core/KQOverlay.h"
#include "core/KQOverlaysChange.h"
#include "editor/operations/KQEditedLayout.h"

#include <QList>
#include <QUndoCommand>

// One named, undoable edit of the layout. Its display text is the verb and
// what it acts on ("Move", "Delete Text"); the Edit menu shows it after
// "Undo" and "Redo". It posts nothing itself: after undo() or redo() the
// history tells the editor what kinds() changed on which touched()
// watermarks, and the editor refreshes that much and selects selectionAfter().
class KQOperation : public QUndoCommand
{
public:
    // The ids of the operations whose steps merge (QUndoCommand::id): each
    // kind its own, so that steps of different kinds never merge; -1, Qt's
    // "never merges", is every other operation's.
    enum MergeId {
        PlaceMergeId = 1, // KQPlaceOverlays
        ChangeValueMergeId = 2, // KQChangeValue
    };

    explicit KQOperation(const KQEditedLayout &layout, const QString &text = {});

    // What the canvas selects once this operation was undone (undone true)
    // or done: by default the watermarks it touched that are in the list then.
    virtual QList<KQOverlayPtr> selectionAfter(bool undone) const;
    // What the operation changes, done or undone; by default anything.
    virtual KQOverlaysChange::Kinds kinds() const { return KQOverlaysChange::everyKind(); }
    // The watermarks it changes; empty when it does not say (the whole list).
    const QList<KQOverlayPtr> &touched() const { return m_touched; }

    // What a verb acting on overlays names them: "Text", "Picture", "Group"
    // for one watermark, "Watermarks" for several.
    static QString nameOf(const QList<KQOverlayPtr> &overlays);
    // key's text (with %1) filled with nameOf(overlays): "Delete Text".
    static QString textFor(const char *key, const QList<KQOverlayPtr> &overlays);

protected:
    // The watermarks selectionAfter starts from.
    void setTouched(const QList<KQOverlayPtr> &overlays) { m_touched = overlays; }

    KQEditedLayout m_layout;

private:
    QList<KQOverlayPtr> m_touched;
};

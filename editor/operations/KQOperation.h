#pragma once

#include "core/KQOverlay.h"
#include "editor/operations/KQEditedLayout.h"

#include <QList>
#include <QUndoCommand>

// One named, undoable edit of the layout. Its display text is the verb and
// what it acts on ("Move", "Delete Text"); the Edit menu shows it after
// "Undo" and "Redo". After undo() or redo() the caller lays the watermarks
// out again for the photo shown and selects selectionAfter().
class KQOperation : public QUndoCommand
{
public:
    explicit KQOperation(const KQEditedLayout &layout, const QString &text = {});

    // What the canvas selects once this operation was undone (undone true)
    // or done: by default the watermarks it touched that are in the list then.
    virtual QList<KQOverlayPtr> selectionAfter(bool undone) const;

    // What a verb acting on overlays names them: "Text", "Picture", "Group"
    // for one watermark, "Watermarks" for several.
    static QString nameOf(const QList<KQOverlayPtr> &overlays);
    // key's text (with %1) filled with nameOf(overlays): "Delete Text".
    static QString textFor(const char *key, const QList<KQOverlayPtr> &overlays);

protected:
    // The watermarks selectionAfter starts from.
    void setTouched(const QList<KQOverlayPtr> &overlays) { m_touched = overlays; }
    // The watermarks changed: the canvas and the layer list show them anew.
    static void postChanged();

    KQEditedLayout m_layout;

private:
    QList<KQOverlayPtr> m_touched;
};

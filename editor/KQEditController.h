#pragma once

#include "core/KQOverlay.h"
#include "editor/KQCascade.h"
#include "editor/operations/KQEditedLayout.h"
#include "profiles/KQProfilePackage.h"

#include <QList>
#include <QObject>

class KQEditHistory;
class KQOperation;
struct KQEdit;
class KQPreview;

// The window's edit commands on the preview's watermarks: Undo and Redo,
// Cut, Copy, Paste, Duplicate, Select All, Delete, Bring Forward, Send
// Backward, Group, Ungroup, and new stickers. Each edit is an operation
// pushed onto the history. After each edit, undo and redo the preview
// refreshes what the operation says it changed (re-places, lays out or only
// repaints), the selection becomes what the operation names, and one
// "overlaysChanged" tells the panels what changed. The menus and the layer
// list call it; it enables nothing itself.
class KQEditController : public QObject
{
    Q_OBJECT

public:
    // locations: where pasted pictures are looked for.
    KQEditController(KQPreview *preview, KQEditHistory &history, const KQProfileLocations &locations,
        QObject *parent = nullptr);

    KQEditHistory &history() const { return m_history; }
    // The process-wide layout edited in the preview's current context, with
    // the all-photos / this-photo switch as it is now.
    KQEditedLayout layout() const;
    QList<KQOverlayPtr> selection() const;
    // Replaces the preview's selection and tells the canvas and the layer
    // list; "overlaysChanged" carries sender, so that whoever made the change
    // can tell its own notification.
    void select(const QList<KQOverlayPtr> &selection, QObject *sender = nullptr);

    void undo();
    void redo();
    void copy();
    void cut();
    // Pastes the clipboard's watermarks onto the photo shown, each paste
    // cascaded a little further; nothing without a photo shown.
    void paste();
    void duplicate();
    void selectAll();
    void deleteSelection();
    void bringForward();
    void sendBackward();
    void group();
    void ungroup();
    // Adds the picture at path, fitted into 0.3 of the canvas, centred and
    // cascaded, on top; isFromFinder for a user's own file.
    void addSticker(const QString &path, bool isFromFinder);

    // Pushes operation and selects what it names (the stack owns it). An
    // operation pushed onto the history by anyone else keeps the selection.
    void perform(KQOperation *operation);

    bool hasPhoto() const;
    bool canPaste() const;

signals:
    // The selection, the list or the history changed: menus re-validate.
    void stateChanged();

private:
    void refresh(const KQEdit &edit);
    // Adds overlays with one entry per photo, cascaded, as one operation
    // named text. Copies (copySteps > 0) land copySteps × copyOffset screen
    // pixels right of and below their originals instead (left of and above
    // when that would push one out of the photo).
    void addCascaded(const QList<KQOverlayPtr> &overlays, const QString &text, int copySteps = 0);
    // A copy's distance from its original on each axis, in screen pixels:
    // far enough to be seen as a copy at any zoom.
    static constexpr double copyOffset = 10;
    KQProfileDecodingContext decodingContext() const;

    KQPreview *m_preview;
    KQEditHistory &m_history;
    KQProfileLocations m_locations;
    // Where the next pasted, duplicated or sticker block lands from where it
    // was made; starts over when the last watermark is deleted.
    // Pastes since the last copy: each lands one step further from the original.
    int m_pasteSteps = 0;
    bool m_isPerforming = false;
};

#pragma once

#include "core/KQOverlay.h"
#include "core/KQOverlaysChange.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

#include <optional>

class KQOperation;

// One operation done, undone or redone: what it changed on which watermarks
// (none named: the whole list), and what to select after it.
struct KQEdit
{
    KQOverlaysChange::Kinds kinds;
    QList<KQOverlayPtr> touched;
    // Unset for a step pushed that merged into the one before or changed
    // nothing: the selection stays.
    std::optional<QList<KQOverlayPtr>> selectionAfter;
    bool isUndoOrRedo = false;
};

// The undo history of the window's layout: the one QUndoStack the canvas,
// the layer list and the inspector push their operations onto. Undo and redo
// go through it, so that whoever shows the watermarks hears of them: each
// push, undo and redo is one edited().
class KQEditHistory : public QObject
{
    Q_OBJECT

public:
    // The program's history; tests make their own.
    static KQEditHistory &editHistory();
    explicit KQEditHistory(QObject *parent = nullptr);

    QUndoStack &undoStack() { return m_stack; }

    // Does operation (the stack owns it). A gesture pushes one per step with
    // one gesture id; the steps merge into one undo step.
    void push(KQOperation *operation);
    // A fresh id for one drag, one burst of key presses or one slider drag.
    int newGestureId() { return ++m_lastGestureId; }

    void undo();
    void redo();
    // Forgets everything (a new batch: the old watermarks are gone).
    void clear() { m_stack.clear(); }

signals:
    // An operation was done, undone or redone: refresh what edit names.
    void edited(const KQEdit &edit);
    // After edited(), for an undo or redo: selection is what to select.
    void restored(const QList<KQOverlayPtr> &selection);

private:
    void finish(const KQOperation *operation, bool undone);

    QUndoStack m_stack;
    int m_lastGestureId = 0;
};

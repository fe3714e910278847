#pragma once

#include "core/KQOverlay.h"

#include <QList>
#include <QObject>
#include <QUndoStack>

class KQOperation;

// The undo history of the window's layout: the one QUndoStack the canvas,
// the layer list and the inspector push their operations onto. Undo and redo
// go through it, so that whoever shows the watermarks hears of them.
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
    // An operation was undone or redone: lay the watermarks out again for the
    // photo shown and select selection.
    void restored(const QList<KQOverlayPtr> &selection);

private:
    QUndoStack m_stack;
    int m_lastGestureId = 0;
};

/*
 * Drives the undo stack and, after each undo or redo, emits the selection the operation asks for.
 */
#include "editor/operations/KQEditHistory.h"

#include "editor/operations/KQOperation.h"

KQEditHistory &KQEditHistory::editHistory()
{
    static KQEditHistory history;
    return history;
}

KQEditHistory::KQEditHistory(QObject *parent)
    : QObject(parent)
{ }

void KQEditHistory::push(KQOperation *operation)
{
    // The stack runs redo at once and may merge and delete operation, so the pointer must not be
    // used afterwards.
    m_stack.push(operation);
}

void KQEditHistory::undo()
{
    if (!m_stack.canUndo())
        return;
    // Fetched before the step because undo moves the index; selectionAfter is asked afterwards,
    // when the list has its new content.
    const auto *operation = dynamic_cast<const KQOperation *>(m_stack.command(m_stack.index() - 1));
    m_stack.undo();
    emit restored(operation ? operation->selectionAfter(true) : QList<KQOverlayPtr> {});
}

void KQEditHistory::redo()
{
    if (!m_stack.canRedo())
        return;
    const auto *operation = dynamic_cast<const KQOperation *>(m_stack.command(m_stack.index()));
    m_stack.redo();
    emit restored(operation ? operation->selectionAfter(false) : QList<KQOverlayPtr> {});
}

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
    // A step that merges into the one before is gone after the push.
    KQEdit edit {.kinds = operation->kinds(), .touched = operation->touched()};
    m_stack.push(operation);
    if (m_stack.index() > 0 && m_stack.command(m_stack.index() - 1) == operation)
        edit.selectionAfter = operation->selectionAfter(false);
    emit edited(edit);
}

void KQEditHistory::undo()
{
    if (!m_stack.canUndo())
        return;
    const auto *operation = dynamic_cast<const KQOperation *>(m_stack.command(m_stack.index() - 1));
    m_stack.undo();
    finish(operation, true);
}

void KQEditHistory::redo()
{
    if (!m_stack.canRedo())
        return;
    const auto *operation = dynamic_cast<const KQOperation *>(m_stack.command(m_stack.index()));
    m_stack.redo();
    finish(operation, false);
}

void KQEditHistory::finish(const KQOperation *operation, bool undone)
{
    const QList<KQOverlayPtr> selection
        = operation ? operation->selectionAfter(undone) : QList<KQOverlayPtr> {};
    emit edited({.kinds = operation ? operation->kinds() : KQOverlaysChange::everyKind(),
        .touched = operation ? operation->touched() : QList<KQOverlayPtr> {},
        .selectionAfter = selection,
        .isUndoOrRedo = true});
    emit restored(selection);
}

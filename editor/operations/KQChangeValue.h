#pragma once

#include "editor/operations/KQOperation.h"

#include <functional>
#include <utility>

// The shape of every single-value edit (an inspector field, a slider): the
// value before and after, and how to put one in place. Steps with the same
// non-zero gesture id merge, so one slider drag is one undo step. The first
// redo (from push) applies the value again, which a field that already shows
// it does not notice. kinds: what putting a value in place changes.
template<typename T> class KQChangeValue : public KQOperation
{
public:
    using Apply = std::function<void(const T &)>;

    KQChangeValue(const KQEditedLayout &layout, const QString &text, const QList<KQOverlayPtr> &overlays,
        T before, T after, Apply apply, int gestureId = 0,
        KQOverlaysChange::Kinds kinds = KQOverlaysChange::everyKind())
        : KQOperation(layout, text)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_apply(std::move(apply))
        , m_gestureId(gestureId)
        , m_kinds(kinds)
    {
        setTouched(overlays);
    }

    void undo() override { m_apply(m_before); }
    void redo() override { m_apply(m_after); }
    KQOverlaysChange::Kinds kinds() const override { return m_kinds; }
    int id() const override { return ChangeValueMergeId; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *step = dynamic_cast<const KQChangeValue *>(other);
        if (!step || m_gestureId == 0 || step->m_gestureId != m_gestureId || step->text() != text())
            return false;
        m_after = step->m_after;
        return true;
    }

private:
    T m_before;
    T m_after;
    Apply m_apply;
    int m_gestureId;
    KQOverlaysChange::Kinds m_kinds;
};

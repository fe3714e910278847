#pragma once

#include "editor/operations/KQOperation.h"

#include <functional>
#include <utility>

// The shape of every single-value edit (an inspector field, a slider): the
// value before and after, and how to put one in place. Steps with the same
// non-zero gesture id merge, so one slider drag is one undo step. The first
// redo (from push) applies the value again, which a field that already shows
// it does not notice.
template<typename T> class KQChangeValue : public KQOperation
{
public:
    using Apply = std::function<void(const T &)>;

    KQChangeValue(const KQEditedLayout &layout, const QString &text, const QList<KQOverlayPtr> &overlays,
        T before, T after, Apply apply, int gestureId = 0)
        : KQOperation(layout, text)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_apply(std::move(apply))
        , m_gestureId(gestureId)
    {
        setTouched(overlays);
    }

    void undo() override
    {
        m_apply(m_before);
        postChanged();
    }
    void redo() override
    {
        m_apply(m_after);
        postChanged();
    }
    int id() const override { return 2; }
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
};

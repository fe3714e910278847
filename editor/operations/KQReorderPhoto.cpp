#include "editor/operations/KQReorderPhoto.h"

#include "core/KQMovePhoto.h"
#include "platform/KQLocalized.h"

KQReorderPhoto::KQReorderPhoto(const KQEditedLayout &layout, qint64 from, qint64 dropIndex)
    : KQOperation(layout, KQLocalized::text("Move Photo"))
    , m_from(from)
    , m_dropIndex(dropIndex)
{ }

void KQReorderPhoto::redo()
{
    m_to = KQMovePhoto(*m_layout.data, *m_layout.overlays, m_from, m_dropIndex);
    if (m_to < 0)
        setObsolete(true);
}

void KQReorderPhoto::undo()
{
    // The gap that puts the photo back at m_from from where it is now.
    KQMovePhoto(*m_layout.data, *m_layout.overlays, m_to, m_to < m_from ? m_from + 1 : m_from);
}

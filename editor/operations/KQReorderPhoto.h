#pragma once

#include "editor/operations/KQOperation.h"

// Moves one photo of the batch into the gap before dropIndex, with its
// entry, record and every watermark's per-photo entry (KQMovePhoto). Undo
// moves it back. A drop that changes nothing leaves it obsolete.
class KQReorderPhoto : public KQOperation
{
public:
    KQReorderPhoto(const KQEditedLayout &layout, qint64 from, qint64 dropIndex);

    // The photo's index after redo; −1 before it or when nothing moved.
    qint64 movedTo() const { return m_to; }

    void undo() override;
    void redo() override;

private:
    qint64 m_from;
    qint64 m_dropIndex;
    qint64 m_to = -1;
};

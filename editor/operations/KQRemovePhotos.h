#pragma once

#include "core/KQImageBrowserItem.h"
#include "editor/operations/KQListSnapshot.h"
#include "editor/operations/KQOperation.h"

#include <set>

// Takes photos out of the batch: each photo's entry and record, and every
// watermark's per-photo entry for it. Undo puts the photos back at their
// places and gives every watermark exactly the entries it had for them. The
// photo selected before is selected again on undo; the caller picks the
// photo shown after the removal. Removing the last photos takes every
// watermark away too (none is selected then); undo puts the whole list back.
class KQRemovePhotos : public KQOperation
{
public:
    // Indexes outside the list are ignored; none inside leaves it obsolete.
    // removedByCaller: the caller removes the photos its own way right after
    // constructing this (which records them first), so the first redo does nothing.
    KQRemovePhotos(
        const KQEditedLayout &layout, const std::set<qint64> &indexes, bool removedByCaller = false);

    void undo() override;
    void redo() override;

private:
    // Records the photos about to go and the watermarks as they are.
    void record();

    struct Removed
    {
        qint64 index;
        KQImageBrowserItemPtr item;
        KQPhotoPtr photo;
    };

    std::set<qint64> m_indexes;
    QList<Removed> m_removed; // ascending index
    KQListSnapshot m_before;
    qint64 m_selectedBefore = -1;
    bool m_isRemovedByCaller;
};

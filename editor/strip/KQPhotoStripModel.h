#pragma once

#include "core/KQImageBrowserItem.h"
#include "platform/ui/KQThumbnailModel.h"

// The photo strip's cells: one per photo entry, in batch order. Its drags
// carry the photos' files and the mark of a drag from the strip.
class KQPhotoStripModel : public KQThumbnailModel
{
    Q_OBJECT

public:
    using KQThumbnailModel::KQThumbnailModel;

    // One cell per entry: the title and tool tip the entry supplies, its file,
    // its thumbnail from its bitmap or, for a path entry, from the file.
    void setPhotos(const QList<KQImageBrowserItemPtr> &entries);

    QMimeData *mimeData(const QModelIndexList &indexes) const override;
};

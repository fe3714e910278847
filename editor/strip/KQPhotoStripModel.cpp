#include "editor/strip/KQPhotoStripModel.h"

#include "import/KQPhotoDrop.h"
#include "platform/KQImageSource.h"

#include <QMimeData>

namespace {

KQThumbnailItem cellOf(const KQImageBrowserItem &entry)
{
    KQThumbnailItem cell;
    // The same file may come back after a removal: the key carries the
    // bitmap's identity, as imageUID does.
    cell.key = entry.imageUID();
    cell.title = entry.imageTitle();
    cell.toolTip = entry.imageTitle();
    cell.filePath = entry.resourePath;
    if (entry.repType == KQRepresentationType::Path) {
        cell.loadThumbnail = [path = entry.path](int maxSide) {
            const std::unique_ptr<KQImageSource> source = KQImageSource::open(path);
            return source ? source->thumbnail(0, {.maxPixelSize = maxSide}) : QImage();
        };
    } else {
        // The entry's bitmap is captured here, on the main thread: the entry
        // itself may let go of it while the worker runs.
        const QImage bitmap = entry.repType == KQRepresentationType::Bitmap ? entry.cgimage : entry.image;
        cell.loadThumbnail = [bitmap](int maxSide) {
            if (bitmap.isNull())
                return QImage();
            if (bitmap.width() <= maxSide && bitmap.height() <= maxSide)
                return bitmap;
            return bitmap.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        };
    }
    return cell;
}

} // namespace

void KQPhotoStripModel::setPhotos(const QList<KQImageBrowserItemPtr> &entries)
{
    QList<KQThumbnailItem> cells;
    cells.reserve(entries.size());
    for (const KQImageBrowserItemPtr &entry : entries)
        cells << cellOf(*entry);
    setItems(cells);
}

QMimeData *KQPhotoStripModel::mimeData(const QModelIndexList &indexes) const
{
    QMimeData *mime = KQThumbnailModel::mimeData(indexes);
    KQPhotoDrop::markAsFromPhotoStrip(mime);
    return mime;
}

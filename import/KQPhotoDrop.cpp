/*
 * Extracts local paths from a drag and recognises the strip's own drags by a process id stored in
 * the MIME data. Hovering and dropping both rest on importablePaths, so they accept by the same
 * test.
 */
#include "import/KQPhotoDrop.h"

#include "core/Utility/KQFileUtility.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace KQPhotoDrop {

namespace {

// Holds the id of the process whose strip started the drag: a drag from
// another Ovelin window is a file drop like any other.
const QString stripMark = QStringLiteral("application/x-ovelin-photo-strip");

} // namespace

QStringList importablePaths(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || isFromPhotoStrip(mime))
        return {};
    QStringList paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // One picture lets the whole list through: a.png with b.txt returns both, b.txt alone returns
    // nothing.
    return KQContainsImportablePicture(paths) ? paths : QStringList();
}

bool canImport(const QMimeData *mime)
{
    return !importablePaths(mime).isEmpty();
}

bool isFromPhotoStrip(const QMimeData *mime)
{
    // Another process's mark holds a different id, and data that is no number reads as 0, so
    // neither counts as ours.
    return mime && mime->hasFormat(stripMark)
        && mime->data(stripMark).toLongLong() == QCoreApplication::applicationPid();
}

void markAsFromPhotoStrip(QMimeData *mime)
{
    if (mime)
        mime->setData(stripMark, QByteArray::number(QCoreApplication::applicationPid()));
}

void acceptIfImportable(QDragMoveEvent *event)
{
    if (canImport(event->mimeData()))
        event->acceptProposedAction();
}

QStringList takeDrop(QDropEvent *event)
{
    const QStringList paths = importablePaths(event->mimeData());
    if (!paths.isEmpty())
        event->acceptProposedAction();
    return paths;
}

} // namespace KQPhotoDrop

#pragma once

#include <QStringList>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// What a drag onto the window carries for photo import: the start view, the
// canvas and the photo strip accept the same drags.
//
// A drag is importable when it carries local files (text/uri-list) of which
// at least one is an importable picture, and it does not come from our own
// photo strip (whose drags are marked). The import itself skips the others.
namespace KQPhotoDrop {

// The local file paths of an importable drag, in drag order (pictures and
// others alike); empty when the drag is not importable.
QStringList importablePaths(const QMimeData *mime);
// importablePaths is not empty.
bool canImport(const QMimeData *mime);
// For a view's drag enter and move events: accepts the proposed action of
// an importable drag, refuses any other.
void acceptIfImportable(QDragMoveEvent *event);
// For a view's drop event: the drop's importable paths, the drop accepted
// when there are any.
QStringList takeDrop(QDropEvent *event);
// Whether the drag started in the photo strip.
bool isFromPhotoStrip(const QMimeData *mime);
// Marks mime as a drag that started in the photo strip.
void markAsFromPhotoStrip(QMimeData *mime);

} // namespace KQPhotoDrop

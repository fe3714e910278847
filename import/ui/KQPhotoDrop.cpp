/*
 * Answers questions about a drag's data, with canImport taking its verdict from whether
 * importablePaths returns an empty list.
 */
#include "import/ui/KQPhotoDrop.h"

#include <QMimeData>

namespace KQPhotoDrop {

QStringList importablePaths(const QMimeData *mime) { return {}; }
bool canImport(const QMimeData *mime) { return !importablePaths(mime).isEmpty(); }
bool isFromPhotoStrip(const QMimeData *mime) { return false; }
void markAsFromPhotoStrip(QMimeData *mime) {}

} // namespace KQPhotoDrop

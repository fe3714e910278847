#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace KQPopupPlacement {

// Where a pop-up of size goes beside anchor, in global coordinates: to its
// right, top edges level, or to its left when the screen has no room on the
// right; moved up to stay on the screen.
QPoint besideAnchor(const QWidget *anchor, const QSize &size);

} // namespace KQPopupPlacement

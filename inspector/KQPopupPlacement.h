#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace KQPopupPlacement {

// Where a pop-up of size goes beside anchor, in global coordinates: to its
// left, top edges level (over the canvas, for a button of the panel on the
// window's right), or to its right when the screen has no room on the left;
// moved up to stay on the screen.
QPoint besideAnchor(const QWidget *anchor, const QSize &size);

} // namespace KQPopupPlacement

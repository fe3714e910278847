#include "inspector/KQPopupPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace KQPopupPlacement {

QPoint besideAnchor(const QWidget *anchor, const QSize &size)
{
    const QPoint topLeft = anchor->mapToGlobal(QPoint(0, 0));
    const QScreen *screen = anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(topLeft, size);
    // The panel is on the right of the window: the pop-up opens over the canvas.
    QPoint place(topLeft.x() - size.width() - 4, topLeft.y());
    if (place.x() < available.left())
        place.setX(std::min(topLeft.x() + anchor->width() + 4, available.right() - size.width()));
    place.setY(std::clamp(
        place.y(), available.top(), std::max(available.top(), available.bottom() - size.height())));
    return place;
}

} // namespace KQPopupPlacement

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
    QPoint place(topLeft.x() + anchor->width() + 4, topLeft.y());
    if (place.x() + size.width() > available.right())
        place.setX(topLeft.x() - size.width() - 4);
    place.setX(std::max(place.x(), available.left()));
    place.setY(std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() - size.height())));
    return place;
}

} // namespace KQPopupPlacement

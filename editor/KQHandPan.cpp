/*
 * Computes scroll positions that keep a photo point under the pointer, during a hand drag and
 * across a zoom.
 */
#include "editor/KQHandPan.h"

#include <cmath>

void KQHandPan::begin(QPointF pointer, QPoint scrollPosition)
{
    m_isActive = true;
    m_start = pointer;
    m_startScroll = scrollPosition;
}

QPoint KQHandPan::scrollPositionAt(QPointF pointer) const
{
    // Measured from the start of the drag, so rounding never adds up. From scroll 40, a pull 30 to
    // the right gives 10.
    const QPointF moved = pointer - m_start;
    return m_startScroll - QPoint(int(std::lround(moved.x())), int(std::lround(moved.y())));
}

QPoint KQScrollPositionKeeping(
    QPointF pointer, QPoint oldScroll, const QRectF &oldCanvas, const QRectF &newCanvas)
{
    if (oldCanvas.width() <= 0 || oldCanvas.height() <= 0)
        return oldScroll;
    // Where the pointer is on the photo, as fractions of the canvas.
    const QPointF inDocument = pointer + QPointF(oldScroll);
    // Pointer 100 at scroll 200 on a canvas 1000 wide from 0 is u = 0.3; at width 2000 that point
    // is at 600, so the scroll becomes 500.
    const double u = (inDocument.x() - oldCanvas.x()) / oldCanvas.width();
    const double v = (inDocument.y() - oldCanvas.y()) / oldCanvas.height();
    const QPointF after(newCanvas.x() + u * newCanvas.width(), newCanvas.y() + v * newCanvas.height());
    const QPointF scroll = after - pointer;
    return QPoint(int(std::lround(scroll.x())), int(std::lround(scroll.y())));
}

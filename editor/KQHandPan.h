#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>

// The hand tool of the canvas: with Space held and the left button, or with
// the middle button, a drag moves the view as if the photo were pulled by
// hand. Widget-free: the preview feeds it pointer positions in the
// viewport's coordinates (which stay put while the document scrolls under
// them) and sets the scroll bars to what it answers.
class KQHandPan
{
public:
    bool isActive() const { return m_isActive; }

    void begin(QPointF pointer, QPoint scrollPosition);
    // The scroll position that keeps the photo point grabbed under the pointer.
    QPoint scrollPositionAt(QPointF pointer) const;
    void end() { m_isActive = false; }

private:
    bool m_isActive = false;
    QPointF m_start;
    QPoint m_startScroll;
};

// The zoom about a point: the scroll position at which the document point
// that was under pointer (viewport coordinates) before the canvas changed
// from oldCanvas to newCanvas (document rectangles) is under it again.
QPoint KQScrollPositionKeeping(
    QPointF pointer, QPoint oldScroll, const QRectF &oldCanvas, const QRectF &newCanvas);

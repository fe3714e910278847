#pragma once

#include "inspector/KQCircle.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The rule of the position pad, without its widget: a circle in a pad of
// some size whose place stands for a position ratio (0 … 1 each way, y
// downwards) of the selection inside the photo. The widget feeds it pointer
// positions in its own coordinates; a step that moves the circle returns
// the ratio to announce.
class KQPositionPad
{
public:
    // A pad of size with the circle in its middle.
    explicit KQPositionPad(const QSizeF &size = {});

    const KQCircle &circle() const { return m_circle; }
    QSizeF size() const { return m_size; }
    // The pad resized: the circle goes back to the ratio it was last given
    // or moved to, even from a pad too small to show it.
    void setSize(const QSizeF &size);

    // A press outside the circle puts its centre under the pointer, not held
    // inside the pad (so the ratio may lie a little outside 0 … 1 until the
    // first drag step), and returns the ratio; a press on the circle only
    // picks it up. Either way the circle is held until release().
    std::optional<QSizeF> press(const QPointF &point);
    // While held: the centre follows the pointer, kept inside the pad.
    std::optional<QSizeF> drag(const QPointF &point);
    void release();
    // Puts the circle where ratio says, inside the pad; announces nothing.
    void follow(const QSizeF &ratio);

    // The ratio of the circle's place: 0 at the left (top) edge, 1 at the
    // right (bottom); 0 on an axis where the pad has no room to move it.
    QSizeF ratio() const;

    // The ratio of frame's place inside canvas, as the pad shows it; ½ on an
    // axis where the frame fills the canvas exactly.
    static QSizeF ratioOf(const QRectF &frame, const QRectF &canvas);
    // The top left that puts a frame of size at ratio inside canvas: the
    // inverse of ratioOf.
    static QPointF originFor(const QSizeF &ratio, const QSizeF &size, const QRectF &canvas);

private:
    QPointF clamped(const QPointF &point) const;

    QSizeF m_size;
    KQCircle m_circle;
    QSizeF m_ratio {0.5, 0.5};
};

#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// Where each new watermark lands: 2 units further right and down than the
// one before, until that would push it past the photo's right or bottom
// edge; then it lands where it was made and the cascade starts over.
class KQCascade
{
public:
    // frame moved by the current offset (or left alone when that leaves
    // canvasFrame); the offset then grows by 2 on both axes.
    QRectF place(const QRectF &frame, const QRectF &canvasFrame);
    // The same for a block that moves as one: the offset for all of frames,
    // none when it would push any of them out of canvasFrame.
    QPointF placeBlock(const QList<QRectF> &frames, const QRectF &canvasFrame);
    // A copy never lands exactly on its original: with no offset yet, the
    // cascade starts one step away.
    void stepAwayFromOrigin();
    // Back to no offset (the last watermark was deleted).
    void reset();

    double xOffset() const { return m_xOffset; }
    double yOffset() const { return m_yOffset; }

private:
    double m_xOffset = 0;
    double m_yOffset = 0;
};

/*
 * Keeps one running offset that each placement uses and then advances.
 */
#include "editor/KQCascade.h"

namespace {

// The grain of the cascade on both axes.
constexpr double Step = 2.0;

} // namespace

QRectF KQCascade::place(const QRectF &frame, const QRectF &canvasFrame)
{
    return frame.translated(placeBlock({frame}, canvasFrame));
}

QPointF KQCascade::placeBlock(const QList<QRectF> &frames, const QRectF &canvasFrame)
{
    // One overflowing frame resets the offset for the whole block. With the canvas ending at 100,
    // a right edge of 99 and offset 2 reach 101, so the block stays put and the next offset is 2.
    for (const QRectF &frame : frames) {
        const QRectF placed = frame.translated(m_xOffset, m_yOffset);
        if (placed.right() > canvasFrame.right() || placed.bottom() > canvasFrame.bottom()) {
            reset();
            break;
        }
    }
    const QPointF offset(m_xOffset, m_yOffset);
    m_xOffset += Step;
    m_yOffset += Step;
    return offset;
}

void KQCascade::stepAwayFromOrigin()
{
    if (m_xOffset == 0 && m_yOffset == 0) {
        m_xOffset = Step;
        m_yOffset = Step;
    }
}

void KQCascade::reset()
{
    m_xOffset = 0;
    m_yOffset = 0;
}

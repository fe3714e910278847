#include "editor/KQCascade.h"

QRectF KQCascade::place(const QRectF &frame, const QRectF &canvasFrame)
{
    QRectF placed = frame.translated(m_xOffset, m_yOffset);
    if (placed.right() > canvasFrame.right() || placed.bottom() > canvasFrame.bottom()) {
        placed = frame;
        reset();
    }
    m_xOffset += 2.0;
    m_yOffset += 2.0;
    return placed;
}

void KQCascade::reset()
{
    m_xOffset = 0;
    m_yOffset = 0;
}

/*
 * Draws a checkable button with a small mark placed by its alignment. The paint code works inwards
 * from the widget's rectangle: outline, inner area, then the mark anchored in that area.
 */
#include "inspector/KQWaterMarkPositionButton.h"

#include <QPainter>

KQWaterMarkPositionButton::KQWaterMarkPositionButton(KQAlignment alignment, QWidget *parent)
    : QAbstractButton(parent)
    , m_alignment(alignment)
{
    setCheckable(true);
    // Tab reaches the button, but a click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
}

QSize KQWaterMarkPositionButton::sizeHint() const
{
    return {24, 24};
}

void KQWaterMarkPositionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the hinted 24 by 24, the box runs from 1.5 to 22.5 and the inner area from 6.5 to 17.5,
    // which leaves 11 units for a mark of 5.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QPalette &colours = palette();
    const bool isChosen = isChecked() || isDown();
    painter.setPen(QPen(colours.color(hasFocus() ? QPalette::Highlight : QPalette::Mid), 1));
    painter.setBrush(isChosen ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base));
    painter.drawRoundedRect(box, 3, 3);
    // The mark sits where a watermark of this anchor sits on the photo.
    const QRectF inner = box.adjusted(5, 5, -5, -5);
    const double side = 5;
    const QRectF mark = KQRectWithAnchor(KQAnchorPoint(inner, m_alignment), m_alignment, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChosen ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Dark));
    if (m_alignment == KQAlignmentCenter)
        painter.drawEllipse(mark);
    else
        painter.drawRect(mark);
}

/*
 * Paints the position pad's backdrop from the widget's current size, keeping no state.
 */
#include "inspector/KQControlPositionBackgroundView.h"

#include <QPaintEvent>
#include <QPainter>

KQControlPositionBackgroundView::KQControlPositionBackgroundView(QWidget *parent)
    : QWidget(parent)
{ }

void KQControlPositionBackgroundView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(248, 248, 248));
    painter.setPen(QPen(QColor(188, 188, 188), 4.0));
    // The pen is centred on the edge, so about half of its 4 pixels falls inside the widget.
    painter.drawRect(QRectF(rect()));
    QPen dashed(QColor(188, 188, 188), 1.0);
    // Dashes count in pen widths: 2 pixels drawn, 3 left out.
    dashed.setDashPattern({2, 3});
    painter.setPen(dashed);
    const double midX = width() / 2.0, midY = height() / 2.0;
    painter.drawLine(QPointF(0, midY), QPointF(width(), midY));
    painter.drawLine(QPointF(midX, 0), QPointF(midX, height()));
}

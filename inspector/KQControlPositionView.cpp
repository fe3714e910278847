/*
 * Passes mouse presses, drags and releases to the pad, repaints the circle and announces the ratio
 * a step returns. Positions from outside come in through overlayPositionChanged and are not
 * announced, which keeps the two directions from feeding each other.
 */
#include "inspector/KQControlPositionView.h"

#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QMouseEvent>
#include <QPainter>

KQControlPositionView::KQControlPositionView(QWidget *parent)
    : QWidget(parent)
    , m_pad(QSizeF(size()))
{ }

void KQControlPositionView::overlayPositionChanged(const QSizeF &ratio)
{
    // While the circle is held the mouse alone places it, so an outside position cannot pull it
    // away mid-drag.
    if (m_pad.circle().isSelected())
        return;
    m_pad.follow(ratio);
    update();
}

void KQControlPositionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = m_pad.circle().getFrame();
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(m_pad.circle().isSelected() ? QPalette::Highlight : QPalette::Mid));
    painter.drawEllipse(frame.adjusted(1, 1, -1, -1));
}

void KQControlPositionView::resizeEvent(QResizeEvent *)
{
    m_pad.setSize(QSizeF(size()));
}

void KQControlPositionView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Emitted before the pad takes the press, so listeners hear it ahead of any circleMoved from
    // the same press.
    emit circlePressed();
    announce(m_pad.press(event->position()));
    update();
}

void KQControlPositionView::mouseMoveEvent(QMouseEvent *event)
{
    // A move event's button() is always NoButton; the held buttons are in buttons().
    if (event->buttons() & Qt::LeftButton)
        announce(m_pad.drag(event->position()));
}

void KQControlPositionView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pad.release();
    update();
}

void KQControlPositionView::announce(const std::optional<QSizeF> &ratio)
{
    // No ratio means there is nothing to announce.
    if (!ratio)
        return;
    update();
    KQNotificationCenter::defaultCenter().post(
        KQNotification::CirclePositionChanged, QVariant::fromValue(*ratio));
    emit circleMoved(*ratio);
}

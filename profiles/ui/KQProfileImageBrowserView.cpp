/*
 * Paints the delete badges over the thumbnail grid and turns mouse events into the signals of the
 * class. Hit-testing and painting both go through isCustomRow and badgeRect, so a badge reacts
 * exactly where it is placed. m_pressedBadge carries a press over to its release, and paintEvent
 * reads it to pick the pressed colour. The base class handles presses, releases, double clicks and
 * painting before the code here does; the context menu does not reach it.
 */
#include "profiles/ui/KQProfileImageBrowserView.h"

#include "platform/ui/KQThumbnailModel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

KQProfileImageBrowserView::KQProfileImageBrowserView(QWidget *parent)
    : KQThumbnailGrid(parent, Direction::Downwards)
{
    // Profiles are chosen, not dragged anywhere.
    setDragEnabled(false);
    setReorderable(false);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // No bars of its own: KQProfileWindowController::layOutSections gives the grid the height of
    // all its rows, and the scroll area around it does the scrolling.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void KQProfileImageBrowserView::setCustomRows(const QList<bool> &isCustom)
{
    m_isCustom = isCustom;
    // The pressed row counted in the old list, so a release still to come must not delete by it.
    m_pressedBadge = -1;
    viewport()->update();
}

QRect KQProfileImageBrowserView::badgeRect(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return {};
    const QRect cell = visualRect(model()->index(row, 0));
    // QRect::right() is left + width − 1. A cell from x 0, 100 wide, has right() 99, so its badge
    // covers x 80 to 99.
    return QRect(cell.right() + 1 - badgeSide, cell.top(), badgeSide, badgeSide);
}

int KQProfileImageBrowserView::badgeAt(const QPoint &pos) const
{
    const int count = model() ? model()->rowCount() : 0;
    for (int row = 0; row < count; ++row) {
        if (isCustomRow(row) && badgeRect(row).contains(pos))
            return row;
    }
    return -1;
}

void KQProfileImageBrowserView::mousePressEvent(QMouseEvent *event)
{
    KQThumbnailGrid::mousePressEvent(event);
    // A press of another button also drops a badge press still pending.
    m_pressedBadge = event->button() == Qt::LeftButton ? badgeAt(event->position().toPoint()) : -1;
    if (m_pressedBadge >= 0)
        viewport()->update(badgeRect(m_pressedBadge));
}

void KQProfileImageBrowserView::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the signal goes out, since its receiver may open an alert or replace this
    // grid.
    const int pressed = std::exchange(m_pressedBadge, -1);
    KQThumbnailGrid::mouseReleaseEvent(event);
    if (pressed < 0)
        return;
    viewport()->update(badgeRect(pressed));
    // Released elsewhere: the press is taken back.
    if (badgeAt(event->position().toPoint()) == pressed)
        emit deleteBadgeReleased(pressed);
}

void KQProfileImageBrowserView::mouseDoubleClickEvent(QMouseEvent *event)
{
    KQThumbnailGrid::mouseDoubleClickEvent(event);
    const QModelIndex cell = indexAt(event->position().toPoint());
    // Double-clicking a badge must not choose the profile it would delete.
    if (event->button() == Qt::LeftButton && cell.isValid() && badgeAt(event->position().toPoint()) < 0)
        emit chosen(cell.row());
}

void KQProfileImageBrowserView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex cell = indexAt(event->pos());
    if (!cell.isValid() || !isCustomRow(cell.row()))
        return;
    selectRow(cell.row());
    emit menuRequested(cell.row(), event->globalPos());
}

void KQProfileImageBrowserView::paintEvent(QPaintEvent *event)
{
    KQThumbnailGrid::paintEvent(event);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = model() ? model()->rowCount() : 0;
    for (int row = 0; row < count; ++row) {
        if (!isCustomRow(row))
            continue;
        // The 20-pixel badge shrinks to a 16-pixel disc, which leaves room for the outline; the
        // cross fills a 6-pixel square in it.
        const QRectF badge = QRectF(badgeRect(row)).adjusted(2, 2, -2, -2);
        const bool isDown = row == m_pressedBadge;
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(isDown ? QColor(140, 20, 20) : QColor(60, 60, 60, 220));
        painter.drawEllipse(badge);
        const QRectF cross = badge.adjusted(5, 5, -5, -5);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
    }
}

#include "editor/layers/KQLayerToggles.h"

#include "platform/KQLocalized.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr int ToggleSide = 20;
constexpr int ToggleGap = 4;

void drawEye(QPainter &painter, const QRectF &box, bool hidden)
{
    const QRectF eye = box.adjusted(1, box.height() / 4, -1, -box.height() / 4);
    QPainterPath lids;
    lids.moveTo(eye.left(), eye.center().y());
    lids.quadTo(eye.center().x(), eye.top() - eye.height() / 2, eye.right(), eye.center().y());
    lids.quadTo(eye.center().x(), eye.bottom() + eye.height() / 2, eye.left(), eye.center().y());
    painter.drawPath(lids);
    painter.save();
    painter.setBrush(painter.pen().color());
    painter.drawEllipse(eye.center(), eye.height() / 3, eye.height() / 3);
    painter.restore();
    if (hidden)
        painter.drawLine(box.bottomLeft() + QPointF(2, -2), box.topRight() + QPointF(-2, 2));
}

void drawPadlock(QPainter &painter, const QRectF &box, bool locked)
{
    const QRectF body(
        box.left() + box.width() / 5, box.center().y(), box.width() * 3 / 5, box.height() * 2 / 5);
    const double shackleWidth = body.width() * 0.6;
    QRectF shackle(body.center().x() - shackleWidth / 2, box.top() + 2, shackleWidth, body.height() * 1.6);
    if (!locked)
        shackle.translate(shackleWidth * 0.6, -1);
    painter.drawArc(shackle, 0, 180 * 16);
    painter.drawLine(QPointF(shackle.left(), shackle.center().y()),
        QPointF(shackle.left(), locked ? body.top() : shackle.center().y() + 1));
    painter.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
    painter.save();
    painter.setBrush(painter.pen().color());
    painter.drawRoundedRect(body, 1.5, 1.5);
    painter.restore();
}

} // namespace

QRect KQLayerToggles::toggleRect(const QRect &rowRect, Toggle toggle)
{
    const int right = rowRect.right() - ToggleGap - (toggle == Visibility ? ToggleSide + ToggleGap : 0);
    return QRect(right - ToggleSide + 1, rowRect.center().y() - ToggleSide / 2, ToggleSide, ToggleSide);
}

void KQLayerToggles::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The row's background spans the toggles; the title gives way to them.
    QStyleOptionViewItem whole = option;
    initStyleOption(&whole, index);
    const QStyle *style = whole.widget ? whole.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &whole, painter, whole.widget);
    QStyleOptionViewItem rest = option;
    rest.rect.setRight(toggleRect(option.rect, Visibility).left() - ToggleGap);
    QStyledItemDelegate::paint(painter, rest, index);

    const bool hidden = index.data(HiddenRole).toBool();
    const bool locked = index.data(LockedRole).toBool();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const auto pen = [&](bool on) {
        QColor colour = ink;
        if (!on)
            colour.setAlphaF(0.35);
        return QPen(colour, 1.5);
    };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(pen(!hidden));
    drawEye(*painter, toggleRect(option.rect, Visibility), hidden);
    painter->setPen(pen(locked));
    painter->setBrush(Qt::NoBrush);
    drawPadlock(*painter, toggleRect(option.rect, Lock), locked);
    painter->restore();
}

std::optional<KQLayerToggles::Toggle> KQLayerToggles::toggleAt(const QRect &rowRect, const QPoint &point)
{
    for (const auto toggle : {Visibility, Lock}) {
        if (toggleRect(rowRect, toggle).contains(point))
            return toggle;
    }
    return std::nullopt;
}

bool KQLayerToggles::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip) {
        if (const auto toggle = toggleAt(option.rect, event->pos())) {
            const char *key = nullptr;
            if (*toggle == Visibility)
                key = index.data(HiddenRole).toBool() ? "ShowLayerTip" : "HideLayerTip";
            else
                key = index.data(LockedRole).toBool() ? "UnlockLayerTip" : "LockLayerTip";
            QToolTip::showText(event->globalPos(), KQLocalized::text(key), view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

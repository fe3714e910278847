/*
 * Paints one thumbnail cell in layers, from the picture or its placeholder up through the
 * selection tint and the badges to the title. The geometry functions place the parts, the model's
 * roles supply the image and badges, and the style supplies sizes and colours. The rectangle
 * chosen for the picture or placeholder also carries the selection and the badges.
 */
#include "platform/ui/KQThumbnailDelegate.h"

#include "platform/ui/KQThumbnailCellGeometry.h"
#include "platform/ui/KQThumbnailModel.h"

#include <QPainter>
#include <QPainterPath>

using namespace KQThumbnailCellGeometry;

KQThumbnailDelegate::KQThumbnailDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

// The same size for every index, which fits the uniform item sizes the grid asks for.
QSize KQThumbnailDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_style.cellSize;
}

namespace {

// Round marks along the top edge of picture, from its right corner leftwards.
void drawBadges(QPainter *painter, const QRectF &picture, const QList<KQThumbnailBadge> &badges)
{
    constexpr double diameter = 16;
    // With a picture ending at x = 122, the first disc spans 103 to 119 and the second 84 to 100,
    // so the first badge in the list is the rightmost.
    double right = picture.right() - 3;
    QFont font = painter->font();
    font.setPixelSize(11);
    font.setBold(true);
    for (const KQThumbnailBadge &badge : badges) {
        const QRectF disc(right - diameter, picture.top() + 3, diameter, diameter);
        painter->setPen(QPen(QColor(255, 255, 255, 230), 1.5));
        painter->setBrush(badge.fill);
        painter->drawEllipse(disc);
        painter->setFont(font);
        painter->setPen(Qt::white);
        painter->drawText(disc, Qt::AlignCenter, badge.symbol);
        right -= diameter + 3;
    }
}

} // namespace

void KQThumbnailDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRectF cell = option.rect;
    const QImage thumbnail = index.data(KQThumbnailModel::ThumbnailRole).value<QImage>();
    const bool isSelected = option.state & QStyle::State_Selected;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    QRectF highlight;
    if (thumbnail.isNull()) {
        const QRectF placeholder = imageContainerFrame(cell).adjusted(8, 8, -8, -8);
        painter->setPen(QPen(QColor(255, 255, 255, 230), 2));
        painter->setBrush(QColor(255, 255, 255, 77));
        painter->drawRoundedRect(placeholder, 10, 10);
        highlight = selectionFrame(cell);
    } else {
        // The image counts device pixels while the cell is laid out in logical ones: 228 pixels at
        // a ratio of 2 are 114 here.
        const QRectF frame = imageFrame(cell, QSizeF(thumbnail.size()) / thumbnail.devicePixelRatio());
        // A shadow of half opacity, spread a little below the picture.
        for (int spread = 3; spread >= 1; --spread) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0, 0, 0, 40));
            // For spread 3 the rectangle grows by 2 at the sides, 1 above and 3 below; for spread
            // 1 it only moves down by 1. The overlap makes the shadow fade outwards.
            painter->drawRoundedRect(frame.adjusted(-spread + 1, -spread + 2, spread - 1, spread), 3, 3);
        }
        QPainterPath rounded;
        rounded.addRoundedRect(frame, 3, 3);
        painter->setClipPath(rounded);
        painter->drawImage(frame, thumbnail);
        // Left on, the clip would cut away the title, which lies below the picture.
        painter->setClipping(false);
        highlight = frame;
    }
    if (isSelected) {
        painter->setPen(QPen(m_style.selectionStroke, 2));
        painter->setBrush(m_style.selectionFill);
        // The pen is 2 wide and centred on the outline, so moving in by 1 keeps the stroke within
        // the highlight.
        painter->drawRoundedRect(highlight.adjusted(1, 1, -1, -1), 5, 5);
    }

    // Over the selection's tint, so that a chosen photo's badges read as clearly.
    drawBadges(painter, highlight, index.data(KQThumbnailModel::BadgesRole).value<QList<KQThumbnailBadge>>());

    QFont font = option.font;
    font.setPixelSize(m_style.titlePixelSize);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    const QString title = index.data(Qt::DisplayRole).toString();
    // Asking for a title as wide as the cell gives the widest frame allowed, which is the limit
    // for eliding. The second call then centres the text that is really shown.
    const QRectF room = titleFrame(cell, cell.width(), metrics.height());
    const QString shown = metrics.elidedText(title, Qt::ElideMiddle, room.width());
    const QRectF frame = titleFrame(cell, metrics.horizontalAdvance(shown), metrics.height());
    painter->setPen(m_style.titleColor);
    painter->drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter->restore();
}

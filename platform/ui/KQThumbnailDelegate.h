#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QStyledItemDelegate>

// Draws the cells of a thumbnail grid (KQThumbnailCellGeometry): a rounded
// placeholder while the picture loads, then the picture with a soft shadow,
// the selection tint over it, the title underneath.
class KQThumbnailDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Style
    {
        QSize cellSize {130, 118};
        QColor selectionFill {12, 119, 211, 128};
        QColor selectionStroke {12, 119, 211};
        QColor titleColor {Qt::white};
        int titlePixelSize = 11;
    };

    explicit KQThumbnailDelegate(QObject *parent = nullptr);

    void setStyle(const Style &style) { m_style = style; }
    const Style &style() const { return m_style; }

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Style m_style;
};

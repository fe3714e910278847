#pragma once

#include <QStyledItemDelegate>

#include <optional>

// The layer list's rows with two toggles at their right end: show/hide
// (an eye) and lock (a padlock), drawn from the row's item data, with their
// tooltips. The list itself takes the clicks on them (toggleAt).
class KQLayerToggles : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Toggle { Visibility, Lock };
    // Item data roles: whether the row's watermark is hidden, locked.
    static constexpr int HiddenRole = Qt::UserRole + 10;
    static constexpr int LockedRole = Qt::UserRole + 11;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Where toggle sits in a row drawn in rowRect.
    static QRect toggleRect(const QRect &rowRect, Toggle toggle);
    // The toggle under point in a row drawn in rowRect, if any.
    static std::optional<Toggle> toggleAt(const QRect &rowRect, const QPoint &point);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
};

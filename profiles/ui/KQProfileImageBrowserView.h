#pragma once

#include "platform/ui/KQThumbnailGrid.h"

#include <QList>

// One run of profile previews in the library: a thumbnail grid whose user
// profiles carry a delete badge at their cell's top-right corner. Pressing
// and releasing the badge asks for the profile's removal once; a right
// click on a user profile asks for its menu. Built-in profiles have neither.
class KQProfileImageBrowserView : public KQThumbnailGrid
{
    Q_OBJECT

public:
    static constexpr int badgeSide = 20;

    explicit KQProfileImageBrowserView(QWidget *parent = nullptr);

    // Which rows are user profiles (isCustom), in row order.
    void setCustomRows(const QList<bool> &isCustom);
    bool isCustomRow(int row) const { return m_isCustom.value(row, false); }
    // The badge of row's cell, in viewport coordinates.
    QRect badgeRect(int row) const;
    // The row whose badge is pressed, −1 when none.
    int pressedBadge() const { return m_pressedBadge; }

signals:
    // A user profile's badge was released over it.
    void deleteBadgeReleased(int row);
    // A right click on a user profile, at globalPos.
    void menuRequested(int row, const QPoint &globalPos);
    // A double click on a cell.
    void chosen(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int badgeAt(const QPoint &pos) const;

    QList<bool> m_isCustom;
    int m_pressedBadge = -1;
};

#pragma once

#include "platform/ui/KQThumbnailDelegate.h"

#include <QListView>
#include <QMimeData>

#include <functional>

class KQThumbnailModel;
class QMimeData;

// A scrolling grid of titled thumbnails on QListView in icon mode: the photo
// strip (one row, scrolling sideways), the profile grid and the sticker
// popover. Single selection; the cells keep the delegate's size.
//
// Drags: a cell dragged out carries its file (text/uri-list, copy only);
// dropped back onto the same grid it becomes moveRequested. Drags from
// elsewhere are offered to the external-drop filter and, when it accepts,
// become externalDropRequested. Both come with the gap the drop points at
// (0 … rowCount). The Delete and Backspace keys become deleteRequested; a
// vertical wheel over a sideways grid scrolls it by one cell per step.
class KQThumbnailGrid : public QListView
{
    Q_OBJECT

public:
    enum class Direction { Sideways, Downwards };

    explicit KQThumbnailGrid(QWidget *parent = nullptr, Direction direction = Direction::Downwards);

    // The grid's model; the grid does not own it. Also sets the thumbnails'
    // size from the cell size and the screen's pixel ratio.
    void setThumbnailModel(KQThumbnailModel *model);
    KQThumbnailModel *thumbnailModel() const { return m_model; }
    void setCellStyle(const KQThumbnailDelegate::Style &style);
    KQThumbnailDelegate *thumbnailDelegate() const { return m_delegate; }

    // Which foreign drags the grid takes; none without a filter.
    void setExternalDropFilter(std::function<bool(const QMimeData *)> accepts);
    // Whether cells can be dragged to another place of the grid (false: only out).
    void setReorderable(bool on) { m_isReorderable = on; }

    // The gap a drop at pos (viewport coordinates) points at.
    int dropGapAt(const QPoint &pos) const;
    // The selected row, −1 when none.
    int selectedRow() const;
    void selectRow(int row);

signals:
    void moveRequested(int row, int gap);
    void externalDropRequested(const QMimeData *mime, int gap);
    void deleteRequested(int row);
    // The selected row changed (−1: none).
    void selectedRowChanged(int row);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool acceptsDrag(const QMimeData *mime) const;
    void updateThumbnailSide();

    Direction m_direction;
    KQThumbnailModel *m_model = nullptr;
    KQThumbnailDelegate *m_delegate;
    std::function<bool(const QMimeData *)> m_acceptsExternal;
    bool m_isReorderable = true;
    int m_dropGap = -1; // shown while a drag hovers
    int m_wheelRemainder = 0;
};

/*
 * A list view that shows thumbnails in one sideways row or in wrapping rows and turns drags, drops
 * and the delete keys into signals. It moves, inserts and removes no rows itself; whoever receives
 * the signals does that. During a drag, the position is turned into a gap between cells, kept in
 * m_dropGap and painted as a bar, with -1 meaning no bar. The delegate's cell size drives the
 * grid, the gap arithmetic and the resolution asked of the model, so these have to change
 * together.
 */
#include "platform/ui/KQThumbnailGrid.h"

#include "platform/ui/KQThumbnailModel.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

KQThumbnailGrid::KQThumbnailGrid(QWidget *parent, Direction direction)
    : QListView(parent)
    , m_direction(direction)
    , m_delegate(new KQThumbnailDelegate(this))
{
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(m_delegate);
    setGridSize(m_delegate->style().cellSize);
    // Has to follow setMovement(), as Static movement switches dragging off in QListView.
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true); // drags over the cells arrive at the viewport
    setDropIndicatorShown(false); // drawn here, as a bar in the gap
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    if (direction == Direction::Sideways) {
        setFlow(QListView::LeftToRight);
        setWrapping(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    } else {
        setFlow(QListView::LeftToRight);
        setWrapping(true);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    }
}

void KQThumbnailGrid::setThumbnailModel(KQThumbnailModel *model)
{
    m_model = model;
    setModel(model);
    updateThumbnailSide();
    // Connected after setModel(), because that call gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { emit selectedRowChanged(selectedRow()); });
}

void KQThumbnailGrid::setCellStyle(const KQThumbnailDelegate::Style &style)
{
    // The grid size and the thumbnail side both derive from the cell size, so a new style has to
    // update them as well.
    m_delegate->setStyle(style);
    setGridSize(style.cellSize);
    updateThumbnailSide();
}

void KQThumbnailGrid::updateThumbnailSide()
{
    if (!m_model)
        return;
    const QSize cell = m_delegate->style().cellSize;
    // The picture's room inside the cell (the container less its 8-pixel inset).
    const int side = std::max(cell.width() - 16, cell.height() - 15 - 16);
    m_model->setThumbnailSide(int(std::ceil(side * devicePixelRatioF())));
}

void KQThumbnailGrid::setExternalDropFilter(std::function<bool(const QMimeData *)> accepts)
{
    m_acceptsExternal = std::move(accepts);
}

int KQThumbnailGrid::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void KQThumbnailGrid::selectRow(int row)
{
    if (!m_model || !selectionModel())
        return;
    // A row out of range, such as -1, clears the selection instead of being ignored.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex cell = m_model->index(row);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    scrollTo(cell);
}

// Returns a gap from 0, before the first cell, to count, after the last. The first cell's visual
// rectangle moves with scrolling, so the result holds for a scrolled view too.
int KQThumbnailGrid::dropGapAt(const QPoint &pos) const
{
    const int count = m_model ? m_model->rowCount() : 0;
    if (count == 0)
        return 0;
    // The cells sit on a fixed grid, so the gap follows from the position alone.
    const QRect first = visualRect(m_model->index(0));
    const QSize cell = gridSize();
    if (m_direction == Direction::Sideways || !isWrapping()) {
        // Rounding picks the nearer cell edge: 200 pixels into cells 130 wide is 1.54, so the gap
        // is 2, between the second and third cell.
        const double column = double(pos.x() - first.left()) / cell.width();
        return std::clamp(int(std::lround(column)), 0, count);
    }
    // A viewport 540 wide holds 4 columns of 130. A point 200 across and 130 down, with cells 118
    // high, is in row 1 at column edge 2, which makes gap 6.
    const int columns = std::max(1, viewport()->width() / cell.width());
    const int row = std::max(0, (pos.y() - first.top()) / cell.height());
    const int column
        = std::clamp(int(std::lround(double(pos.x() - first.left()) / cell.width())), 0, columns);
    return std::clamp(row * columns + column, 0, count);
}

// A drag of the grid's own items depends on m_isReorderable alone and never reaches the external
// filter. Other drags are refused as long as no filter is set.
bool KQThumbnailGrid::acceptsDrag(const QMimeData *mime) const
{
    if (!mime)
        return false;
    if (m_model && m_model->rowOfOwnDrag(mime) >= 0)
        return m_isReorderable;
    return m_acceptsExternal && m_acceptsExternal(mime);
}

void KQThumbnailGrid::startDrag(Qt::DropActions)
{
    const QModelIndexList indexes = selectedIndexes();
    if (indexes.isEmpty() || !m_model)
        return;
    QMimeData *mime = m_model->mimeData(indexes);
    if (!mime)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    const QImage thumbnail = indexes.first().data(KQThumbnailModel::ThumbnailRole).value<QImage>();
    if (!thumbnail.isNull()) {
        // Shown at four fifths of the logical size: 228 pixels at a ratio of 2 become 91.
        QPixmap image
            = QPixmap::fromImage(thumbnail.scaled(thumbnail.size() * 0.8 / thumbnail.devicePixelRatio(),
                Qt::KeepAspectRatio, Qt::SmoothTransformation));
        drag->setPixmap(image);
        drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    }
    // Blocks until the drag ends, wherever that is, so the bar is cleared afterwards. Qt disposes
    // of the drag object and its data.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    m_dropGap = -1;
    viewport()->update();
}

void KQThumbnailGrid::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_dropGap = dropGapAt(event->position().toPoint());
    viewport()->update();
}

void KQThumbnailGrid::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const int gap = dropGapAt(event->position().toPoint());
    // Move events come in quick succession, so the viewport is repainted only when the gap has
    // changed.
    if (gap != m_dropGap) {
        m_dropGap = gap;
        viewport()->update();
    }
}

void KQThumbnailGrid::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_dropGap = -1;
    viewport()->update();
    event->accept();
}

void KQThumbnailGrid::dropEvent(QDropEvent *event)
{
    // Cleared before the data is looked at, so the bar goes even when the drop is refused. The
    // base class isn't called, which keeps Qt from dropping the data into the model by itself.
    m_dropGap = -1;
    viewport()->update();
    const QMimeData *mime = event->mimeData();
    if (!acceptsDrag(mime)) {
        event->ignore();
        return;
    }
    const int gap = dropGapAt(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const int row = m_model ? m_model->rowOfOwnDrag(mime) : -1;
    // The gap is counted with the dragged row still in its place, so the receiver has to allow for
    // that row when it moves it to a later position.
    if (row >= 0)
        emit moveRequested(row, gap);
    else
        emit externalDropRequested(mime, gap);
}

bool KQThumbnailGrid::event(QEvent *event)
{
    // Delete removes the chosen item here, not what a window's Delete command would.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Accepting the override makes Qt deliver the key as a plain press, which then reaches
        // keyPressEvent(). It is also how KQFocusedEditing::takes() learns that the grid wants the
        // key. Without a selection the key is left to the window.
        if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && selectedRow() >= 0) {
            event->accept();
            return true;
        }
    }
    return QListView::event(event);
}

void KQThumbnailGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && selectedRow() >= 0) {
        emit deleteRequested(selectedRow());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void KQThumbnailGrid::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (m_direction == Direction::Sideways && delta.x() == 0 && delta.y() != 0) {
        // One cell per wheel notch (120 eighths of a degree): away from the
        // user scrolls right. A touchpad's small steps add up to notches.
        m_wheelRemainder += delta.y();
        // Steps of 50 add up to 150 at the third event, which scrolls one cell and leaves 30. The
        // division truncates towards zero, so the other direction works alike.
        const int notches = m_wheelRemainder / QWheelEvent::DefaultDeltasPerStep;
        m_wheelRemainder -= notches * QWheelEvent::DefaultDeltasPerStep;
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() + notches * gridSize().width());
        event->accept();
        return;
    }
    QListView::wheelEvent(event);
}

void KQThumbnailGrid::paintEvent(QPaintEvent *event)
{
    // The cells are painted first so that the bar lies over them.
    QListView::paintEvent(event);
    if (m_dropGap < 0 || !m_model)
        return;
    const int count = m_model->rowCount();
    // An empty grid has no cell to measure, so one grid cell at the origin stands in. The gap
    // after the last cell uses that cell's right edge, the others the left edge of the cell that
    // follows.
    QRect cell = count == 0 ? QRect(QPoint(0, 0), gridSize())
                            : visualRect(m_model->index(std::min(m_dropGap, count - 1)));
    // Kept inside the viewport, so the bar before the first cell shows whole.
    const int x = std::clamp(
        m_dropGap < count || count == 0 ? cell.left() : cell.right() + 1, 2, viewport()->width() - 2);
    QPainter painter(viewport());
    painter.fillRect(
        QRect(x - 2, cell.top() + 6, 4, cell.height() - 12), m_delegate->style().selectionStroke);
}

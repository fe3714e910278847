/*
 * Shows sticker thumbnails in a popup and reports the chosen one after the popup has closed. Rows
 * of the grid follow the order of m_stickers, so the row number alone leads from a thumbnail to
 * its picture. A selection just starts a timer that closes the popup; hideEvent then reads the
 * row, clears it and emits the signal.
 */
#include "editor/stickers/KQStickerPopover.h"

#include "platform/KQLocalized.h"
#include "platform/ui/KQThumbnailGrid.h"
#include "platform/ui/KQThumbnailModel.h"

#include <QCursor>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int CellSide = 100;
constexpr int CloseDelayMilliseconds = 100;
constexpr int Columns = 4;
constexpr int VisibleRows = 3;

} // namespace

KQStickerPopover::KQStickerPopover(const KQStickerLibrary &library, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_stickers(library.stickers())
    , m_model(new KQThumbnailModel(this))
    , m_grid(new KQThumbnailGrid(this))
    , m_fromFile(new QPushButton(KQLocalized::text("FromFile"), this))
{
    setObjectName(QStringLiteral("stickerPopover"));
    setFrameShape(QFrame::StyledPanel);
    m_grid->setCellStyle({.cellSize = {CellSide, CellSide},
        .selectionFill = {12, 119, 211, 128},
        .selectionStroke = {12, 119, 211},
        .titleColor = Qt::transparent,
        .titlePixelSize = 1});
    m_grid->setReorderable(false);
    m_grid->setDragEnabled(false);
    m_grid->setSpacing(0);
    m_grid->setStyleSheet(QStringLiteral("QListView { background: rgb(241, 241, 241); }"));
    QList<KQThumbnailItem> items;
    for (const KQStickerLibrary::Sticker &sticker : std::as_const(m_stickers)) {
        const QString thumbnail = sticker.thumbnailPath;
        items << KQThumbnailItem {.key = thumbnail,
            .title = {},
            .toolTip = QFileInfo(sticker.picturePath).completeBaseName(),
            .filePath = {},
            .loadThumbnail = [thumbnail](int maxSide) {
                // The path is captured by value, so the loader needs neither the sticker nor the
                // popover. A picture of 400 × 200 with maxSide 100 becomes 100 × 50, and a smaller
                // one is enlarged; an unreadable one is returned as a null image without scaling.
                QImageReader reader(thumbnail);
                reader.setAutoTransform(true);
                const QImage image = reader.read();
                return image.isNull()
                    ? image
                    : image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }};
    }
    m_grid->setThumbnailModel(m_model);
    m_model->setItems(items);
    // Four columns of 100 plus 24 make 424, three rows of 100 plus 4 make 304.
    m_grid->setFixedSize(Columns * CellSide + 24, VisibleRows * CellSide + 4);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(m_grid);
    column->addWidget(m_fromFile, 0, Qt::AlignRight);

    // The choice is announced once the popover has closed (hideEvent).
    connect(m_grid, &KQThumbnailGrid::selectedRowChanged, this, [this](int row) {
        // Clearing the selection reports −1, which must not start a close. The row is not handed
        // on: if it changes during the delay, hideEvent takes the later one.
        if (row >= 0)
            QTimer::singleShot(CloseDelayMilliseconds, this, &QWidget::close);
    });
    connect(m_fromFile, &QPushButton::clicked, this, [this] {
        // Cleared before close(), because closing runs hideEvent, which would otherwise announce a
        // sticker as well.
        m_grid->selectRow(-1);
        close();
        emit fromFileRequested();
    });
}

void KQStickerPopover::showBelow(QWidget *anchor)
{
    // A popup is a window of its own, so its place is given in screen coordinates.
    const QPoint place = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    move(place);
    show();
    m_grid->setFocus();
}

void KQStickerPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    // Read before it is cleared, and cleared before the signal, so a slot that opens the popover
    // again finds no old selection.
    const int row = m_grid->selectedRow();
    m_grid->selectRow(-1);
    if (row >= 0 && row < m_stickers.size())
        emit stickerChosen(m_stickers.at(row).picturePath);
}

/*
 * Keeps the row of thumbnails in step with the photo batch and with the watermarks' per-photo
 * entries. A change of selection goes through selectionDidChange, which checks that the files
 * still exist and then announces the photo if it is not the one last announced. Removals and moves
 * made here change the batch first and then call reload, which reads it again and selects a row.
 * Two flags silence selectionDidChange while the model is refilled or missing photos are taken
 * out.
 */
#include "editor/strip/KQPhotoStrip.h"

#include "core/KQDataManager.h"
#include "core/KQMovePhoto.h"
#include "core/KQOverlayManager.h"
#include "core/Utility/KQFileUtility.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQReorderPhoto.h"
#include "editor/strip/KQPhotoStripModel.h"
#include "import/KQImportTexts.h"
#include "import/KQPhotoDrop.h"
#include "import/KQPhotoPreloader.h"
#include "platform/KQLocalized.h"
#include "platform/ui/KQAlert.h"
#include "platform/ui/KQThumbnailGrid.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QMutexLocker>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// The strip's look: yellow selection, white titles on dark grey.
KQThumbnailDelegate::Style stripStyle()
{
    return {.cellSize = QSize(130, 118),
        .selectionFill = QColor(255, 204, 0, 51),
        .selectionStroke = QColor(255, 204, 0),
        .titleColor = Qt::white,
        .titlePixelSize = 11};
}

} // namespace

KQPhotoStrip::KQPhotoStrip(KQDataManager &data, KQOverlayManager &overlays, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_overlays(overlays)
    , m_grid(new KQThumbnailGrid(this, KQThumbnailGrid::Direction::Sideways))
    , m_model(new KQPhotoStripModel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    m_grid->setCellStyle(stripStyle());
    m_grid->setThumbnailModel(m_model);
    m_grid->setExternalDropFilter(&KQPhotoDrop::canImport);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, QColor(96, 96, 96));
    m_grid->setPalette(palette);
    m_grid->setAutoFillBackground(true);
    // The scroll bar's height is added to the cell's 118, so that the bar does not take room from
    // the thumbnails.
    setFixedHeight(stripStyle().cellSize.height() + m_grid->horizontalScrollBar()->sizeHint().height());

    connect(m_grid, &KQThumbnailGrid::selectedRowChanged, this, &KQPhotoStrip::selectionDidChange);
    connect(m_grid, &KQThumbnailGrid::moveRequested, this, &KQPhotoStrip::movePhoto);
    connect(m_grid, &KQThumbnailGrid::externalDropRequested, this, &KQPhotoStrip::dropFiles);
    connect(m_grid, &KQThumbnailGrid::deleteRequested, this, &KQPhotoStrip::removeRequested);
}

KQPhotoStrip::~KQPhotoStrip() = default;

KQThumbnailGrid *KQPhotoStrip::grid() const
{
    return m_grid;
}

int KQPhotoStrip::selectedIndex() const
{
    return m_grid->selectedRow();
}

void KQPhotoStrip::reload(int selectIndex)
{
    {
        // Refilling the model can disturb the selection; the blocker and the flag keep that from
        // being announced. Both end before the selection below, which has to be announced.
        const QSignalBlocker quiet(m_grid->selectionModel());
        m_isReloading = true;
        m_model->setPhotos(m_data.items());
        m_isReloading = false;
    }
    updateBadges();
    const int count = m_model->rowCount();
    // selectionDidChange is called directly because clearing an already empty selection may give
    // no signal. While photos exist it answers −1 by selecting the last announced row again, so
    // the strip stays without a choice only when it is empty.
    if (selectIndex < 0 || count == 0) {
        m_grid->selectRow(-1);
        selectionDidChange(-1);
        return;
    }
    selectPhoto(std::min(selectIndex, count - 1));
}

void KQPhotoStrip::refresh()
{
    // Read before the model is refilled, as a reset loses it. Unlike in reload, the blocker lasts
    // to the end, so putting the row back stays quiet too.
    const int before = selectedIndex();
    const QSignalBlocker quiet(m_grid->selectionModel());
    m_isReloading = true;
    m_model->setPhotos(m_data.items());
    m_isReloading = false;
    updateBadges();
    // The model kept the selection when it only inserted rows; a reset did not.
    if (selectedIndex() < 0 && before >= 0)
        m_grid->selectRow(std::min(before, m_model->rowCount() - 1));
}

void KQPhotoStrip::updateBadges()
{
    const QList<KQOverlayPtr> overlays = m_overlays.overlays();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QList<KQThumbnailBadge> badges;
        // The row serves as photo index for the watermarks and for the decode failures, so the
        // model must match the batch when this runs.
        const bool isAdjusted = std::any_of(overlays.cbegin(), overlays.cend(),
            [row](const KQOverlayPtr &overlay) { return overlay->isAdjustedOnPhoto(row); });
        if (const QString broken = m_data.decodeFailureAtIndex(row); !broken.isEmpty())
            badges << KQThumbnailBadge {
                .symbol = QStringLiteral("!"), .fill = QColor(200, 40, 40), .toolTip = broken};
        if (isAdjusted)
            badges << KQThumbnailBadge {.symbol = QStringLiteral("✎"),
                .fill = QColor(12, 119, 211),
                .toolTip = KQLocalized::text("Adjusted Photo")};
        // Set even when the list is empty, which takes away badges that no longer apply. A photo
        // can have both, the failure first.
        m_model->setBadges(row, badges);
    }
}

void KQPhotoStrip::selectPhoto(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    // Selecting the row that is already selected would change nothing in the grid, so scrolling
    // and the check are done by hand.
    if (index == m_grid->selectedRow()) {
        m_grid->scrollTo(m_model->index(index));
        selectionDidChange(index); // the row may hold another photo now
        return;
    }
    m_grid->selectRow(index);
}

void KQPhotoStrip::selectionDidChange(int row)
{
    if (m_isReloading || m_isCheckingFiles)
        return;
    const int count = m_model->rowCount();
    // An empty choice is not allowed while photos exist (a click between cells).
    if (row < 0 && count > 0) {
        // With 4 announced and three photos left this gives 2; with −1 announced it gives 0. The
        // new selection comes back here as a valid row.
        const int keep = std::clamp(m_announcedIndex, 0, count - 1);
        m_grid->selectRow(keep);
        return;
    }

    m_data.setSelectedPhotoChanged(true);
    // Work waiting for the previous choice is cancelled first, so stepping quickly through the
    // photos does not pile up decoding; the second starts anew with each choice.
    if (m_preloader) {
        m_preloader->cancelPendingCacheImages();
        if (row >= 0)
            m_preloader->scheduleCacheImages(row, std::chrono::milliseconds(1000));
    }

    if (row >= 0 && dropMissingPhotos())
        return; // announced by the reload after the alert

    // Index and entry are both compared. After a removal the same row can hold another photo, and
    // after a move the same photo can have another row; either is announced.
    const KQImageBrowserItemPtr entry = row >= 0 ? m_data.itemAtIndex(row) : nullptr;
    if (row == m_announcedIndex && entry == m_announcedEntry.lock())
        return;
    // Stored before the signal, so a slot that leads back here with the same photo does not
    // announce it twice.
    m_announcedIndex = row;
    m_announcedEntry = entry;
    emit selectedPhotoChanged(row);
}

bool KQPhotoStrip::dropMissingPhotos()
{
    QList<qint64> missing;
    const QList<KQImageBrowserItemPtr> entries = m_data.items();
    for (qint64 i = 0; i < entries.size(); ++i) {
        // resourePath is the file itself, also for a frame or a rasterised
        // vector file; looked at by its own bytes (QFileInfo misses a name
        // that is not UTF-8).
        if (!KQFileExists(entries[i]->resourePath))
            missing << i;
    }
    if (missing.isEmpty())
        return false;

    // Removing photos must not start another check through a change of selection.
    m_isCheckingFiles = true;
    {
        // Held over photos and watermark entries together, so a thread that takes the same lock
        // does not see one removed without the other.
        QMutexLocker itemsLock(&m_data.itemsLock());
        // From the back, so the indexes still to come stay right: with 1 and 3 missing, removing 1
        // first would turn 3 into 2.
        for (auto i = missing.crbegin(); i != missing.crend(); ++i) {
            m_data.removePhotoAtIndex(*i);
            // The watermarks' entries go with the photo, or every later
            // photo would take its neighbour's layout.
            for (const KQOverlayPtr &overlay : m_overlays.overlays())
                overlay->removePhotoEntry(*i);
        }
    }
    m_isCheckingFiles = false;

    const qint64 left = m_data.photoCount();
    // Forgetting the last announced photo makes the reload below announce the remaining photo it
    // selects, even if that one was announced before.
    m_announcedIndex = -1;
    m_announcedEntry.reset();
    emit missingPhotosRemoved(int(left));
    if (left == 0) {
        reload(-1);
        emit allPhotosMissing();
    }
    KQAlert::run(window(),
        {.message = KQImportText("Source don't exist"),
            .informativeText = KQImportText("delete no source file image"),
            .buttons = {KQImportText("OK")}});
    // Selects the last photo left: of five photos with two missing, three remain and row 2 is
    // chosen.
    if (left > 0)
        reload(int(left - 1));
    return true;
}

void KQPhotoStrip::movePhoto(int row, int gap)
{
    qint64 to = -1;
    if (m_history) {
        auto *operation = new KQReorderPhoto({.data = &m_data, .overlays = &m_overlays}, row, gap);
        // Pushing runs the operation, and the undo stack deletes one that turned obsolete. The
        // pointer is therefore only compared with the top of the stack, and used once it is found
        // there.
        m_history->push(operation);
        // A drop that moved nothing left no operation behind.
        if (m_history->undoStack().command(m_history->undoStack().index() - 1) == operation)
            to = operation->movedTo();
    } else {
        to = KQMovePhoto(m_data, m_overlays, row, gap);
    }
    if (to < 0)
        return;
    // Comes before photoMoved, so its slots find the strip in the new order with the moved photo
    // selected.
    reload(int(to));
    emit photoMoved(row, int(to));
    // The end-to-end test drags a thumbnail with a real pointer and reads the
    // order here, since a screenshot cannot tell equal thumbnails apart.
    if (qEnvironmentVariableIsSet("OVELIN_REPORT_STRIP_ORDER")) {
        QStringList titles;
        for (const KQImageBrowserItemPtr &entry : m_data.items())
            titles << entry->imageTitle();
        std::fprintf(stderr, "photo-strip-order: %s\n", qPrintable(titles.join(',')));
        std::fflush(stderr);
    }
}

void KQPhotoStrip::dropFiles(const QMimeData *mime, int gap)
{
    // The strip imports nothing itself: it passes on the paths that can be imported with the
    // unchanged position, and a drop without such paths gives no signal.
    const QStringList paths = KQPhotoDrop::importablePaths(mime);
    if (!paths.isEmpty())
        emit filesDropped(paths, gap);
}

/*
 * Runs the profile library sheet: a group list on the left, one thumbnail grid per section on the
 * right, and zoom, Cancel and Choose below. Picking a group or receiving the update notification
 * rebuilds all grids from the model. The grids act as one list: a single index, m_selected, counts
 * across all sections, and indexOf() and selectProfile() convert between it and a grid's own row.
 * This works only while m_grids and the model's sections match one to one, so the two are renewed
 * together in rebuild(). Choosing closes the sheet and then posts the apply notification.
 */
#include "profiles/ui/KQProfileWindowController.h"

#include "platform/KQImageSource.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQThumbnailModel.h"
#include "profiles/KQUserProfiles.h"
#include "profiles/ui/KQProfileImageBrowserView.h"
#include "profiles/ui/KQRenameProfileWindowController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int SliderSteps = 100;
const QColor GridBackground(96, 96, 96);
const QColor SelectionColor(255, 0, 128);

// A preview's cell at zoom (0 … 1): 4:3 pictures 80 to 300 pixels wide,
// with the title band under them.
QSize cellSizeAt(double zoom)
{
    // Zoom 0.5 gives a picture width of 190; the cell is then 206 wide and 142 + 16 + 15 = 173
    // high, the division dropping the half pixel.
    const int width = int(std::lround(80 + 220 * std::clamp(zoom, 0.0, 1.0)));
    return {width + 16, width * 3 / 4 + 16 + 15};
}

KQThumbnailItem cellOf(const KQProfileEntry &entry, unsigned version)
{
    KQThumbnailItem cell;
    // The version makes a rebuilt grid take its pictures anew.
    cell.key = QStringLiteral("%1#%2").arg(entry.previewPath).arg(version);
    cell.title = entry.name;
    cell.toolTip = entry.group + QStringLiteral(" ▸ ") + entry.name;
    // The path is captured by value, so the loader does not depend on entry still existing when it
    // is called. A file that cannot be opened yields a null image.
    cell.loadThumbnail = [path = entry.previewPath](int maxSide) {
        const std::unique_ptr<KQImageSource> source = KQImageSource::open(path);
        return source ? source->thumbnail(0, {.maxPixelSize = maxSide}) : QImage();
    };
    return cell;
}

} // namespace

KQProfileWindowController::KQProfileWindowController(KQProfileLocations locations, QWidget *parent)
    : QDialog(parent)
    , m_model(std::move(locations))
{
    setWindowTitle(KQLocalized::text("ProfileLibraryTitle"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(720, 480);

    m_groupList = new QListWidget(this);
    const QStringList rows = KQProfileLibraryModel::profileList();
    for (int row = 0; row < rows.size(); ++row) {
        auto *item = new QListWidgetItem(rows[row], m_groupList);
        QFont font = item->font();
        font.setPointSize(13);
        font.setBold(KQProfileLibraryModel::isBoldRow(row));
        item->setFont(font);
    }
    m_groupList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_groupList->setFixedWidth(170);
    connect(m_groupList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row −1 means that the list has no current row, which is no reason to rebuild.
        if (row >= 0)
            rebuild();
    });

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_sectionsPage = new QWidget;
    m_sectionsPage->setAutoFillBackground(true);
    QPalette palette = m_sectionsPage->palette();
    palette.setColor(QPalette::Window, GridBackground);
    palette.setColor(QPalette::Base, GridBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    m_sectionsPage->setPalette(palette);
    m_sectionsLayout = new QVBoxLayout(m_sectionsPage);
    m_sectionsLayout->setContentsMargins(8, 4, 8, 8);
    m_sectionsLayout->setSpacing(0);
    m_scroll->setWidget(m_sectionsPage);
    // The number of columns depends on the viewport's width, so its resizes have to be seen here;
    // see eventFilter().
    m_scroll->viewport()->installEventFilter(this);

    m_zoomSlider = new QSlider(Qt::Horizontal, this);
    m_zoomSlider->setRange(0, SliderSteps);
    m_zoomSlider->setFixedWidth(160);
    // Moving the slider zooms this sheet only; "TemplateZoom" stays as it is.
    connect(m_zoomSlider, &QSlider::valueChanged, this,
        [this](int value) { setZoom(double(value) / SliderSteps); });
    // The ends of the slider: the smallest and the largest previews at once.
    const auto zoomEnd = [this](const QString &title, int value) {
        auto *button = new QToolButton(this);
        button->setText(title);
        button->setAutoRaise(true);
        // Moves the slider instead of calling setZoom(), so that the slider's position and the
        // zoom stay in step.
        connect(
            button, &QToolButton::clicked, m_zoomSlider, [this, value] { m_zoomSlider->setValue(value); });
        return button;
    };
    QToolButton *smaller = zoomEnd(QStringLiteral("−"), 0);
    QToolButton *larger = zoomEnd(QStringLiteral("+"), SliderSteps);
    auto *cancelButton = new QPushButton(KQLocalized::text("Cancel"), this);
    auto *chooseButton = new QPushButton(KQLocalized::text("Choose"), this);
    chooseButton->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, &KQProfileWindowController::cancel);
    connect(chooseButton, &QPushButton::clicked, this, &KQProfileWindowController::choose);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(smaller);
    bottom->addWidget(m_zoomSlider);
    bottom->addWidget(larger);
    bottom->addStretch();
    bottom->addWidget(cancelButton);
    bottom->addWidget(chooseButton);
    auto *top = new QHBoxLayout;
    top->addWidget(m_groupList);
    top->addWidget(m_scroll, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // Escape closes the sheet as Cancel does.
    connect(this, &QDialog::rejected, this, [this] { m_isSelectedProfile = false; });
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    // A rename posts this notification, which is how the new name reaches the grids.
    center.addObserver(KQNotification::UpdateProfile, this, [this](const QVariant &) { rebuild(); });
}

KQProfileWindowController::~KQProfileWindowController()
{
    // The observer's closure holds this, so it must not outlive the sheet.
    KQNotificationCenter::defaultCenter().removeObservers(this);
}

void KQProfileWindowController::openSheet()
{
    // The stored zoom is taken before any grid is built, since rebuild() sizes the cells from
    // m_zoom.
    m_zoom = KQSettings::shared().doubleValue(KQSettingKeys::TemplateZoom);
    {
        // Without the blocker the slider would call setZoom() and replace the stored zoom with its
        // own rounded step: 0.456 would become 0.46.
        const QSignalBlocker quiet(m_zoomSlider);
        m_zoomSlider->setValue(int(std::lround(m_zoom * SliderSteps)));
    }
    // A sheet: most of the window it covers.
    if (const QWidget *window = parentWidget())
        resize(minimumSize().expandedTo(window->size() * 0.85));
    // setCurrentRow(0) emits nothing when row 0 is already current, so that case rebuilds
    // directly; otherwise the row change does it. Either way the sheet opens on "All" with the
    // disk freshly read.
    if (m_groupList->currentRow() == 0)
        rebuild();
    else
        m_groupList->setCurrentRow(0);
    open();
}

void KQProfileWindowController::rebuild()
{
    // With no current row the list reports −1, which is shown as "All".
    m_model.rebuild(std::max(0, m_groupList->currentRow()));
    // A grid may be the one whose click led here: it goes once its event is over.
    for (QWidget *old : std::as_const(m_grids)) {
        old->hide();
        old->deleteLater();
    }
    for (QWidget *old : std::as_const(m_headers)) {
        // Sections without a header have a null entry here, which keeps m_headers in step with
        // m_grids.
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    m_grids.clear();
    m_headers.clear();
    // The old index means nothing in the new sections; selectProfile(0) at the end sets a new one.
    m_selected = -1;
    while (QLayoutItem *rest = m_sectionsLayout->takeAt(0))
        delete rest; // the layout item only, not its widget

    for (const KQProfileLibraryModel::Section &section : m_model.sections()) {
        QLabel *header = nullptr;
        if (!section.header.isEmpty()) {
            header = new QLabel(QStringLiteral("▾ ") + section.header, m_sectionsPage);
            header->setFixedHeight(30);
            QFont font = header->font();
            font.setBold(true);
            header->setFont(font);
            m_sectionsLayout->addWidget(header);
        }
        auto *grid = new KQProfileImageBrowserView(m_sectionsPage);
        // The grid is the parent, so the cells are deleted along with it.
        auto *cells = new KQThumbnailModel(grid);
        KQThumbnailDelegate::Style style = grid->thumbnailDelegate()->style();
        style.cellSize = cellSizeAt(m_zoom);
        style.selectionFill = QColor(SelectionColor.red(), SelectionColor.green(), SelectionColor.blue(), 40);
        style.selectionStroke = SelectionColor;
        grid->setCellStyle(style);
        grid->setThumbnailModel(cells);
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Base, GridBackground);
        grid->setPalette(palette);
        QList<KQThumbnailItem> items;
        QList<bool> isCustom;
        for (const KQProfileEntry &entry : section.entries) {
            items << cellOf(entry, m_model.version());
            // Added in the same order as the cells, because the grid looks up its badges by row.
            isCustom << KQUserProfiles::isUserProfilePreview(entry.previewPath);
        }
        // Filled before the connections below are made: the grid is not in m_grids yet, so
        // indexOf() would return −1 for any selection change it reported.
        cells->setItems(items);
        grid->setCustomRows(isCustom);
        connect(grid, &KQThumbnailGrid::selectedRowChanged, this,
            [this, grid](int row) { gridSelectionChanged(grid, row); });
        // Selecting comes first here and in the handlers below, because choose(), deleteSelected()
        // and showMenu() take no row and work on m_selected.
        connect(grid, &KQProfileImageBrowserView::chosen, this, [this, grid](int row) {
            selectProfile(indexOf(grid, row));
            choose();
        });
        connect(grid, &KQProfileImageBrowserView::deleteBadgeReleased, this, [this, grid](int row) {
            selectProfile(indexOf(grid, row));
            deleteSelected();
        });
        connect(grid, &KQThumbnailGrid::deleteRequested, this, [this, grid](int row) {
            // This request comes from the general thumbnail grid, so the row may be a built-in
            // profile and is checked before the selection moves.
            if (grid->isCustomRow(row)) {
                selectProfile(indexOf(grid, row));
                deleteSelected();
            }
        });
        connect(
            grid, &KQProfileImageBrowserView::menuRequested, this, [this, grid](int row, const QPoint &at) {
                selectProfile(indexOf(grid, row));
                showMenu(at);
            });
        m_sectionsLayout->addWidget(grid);
        m_grids << grid;
        m_headers << header;
    }
    m_sectionsLayout->addStretch(1);
    // Heights are set before the selection below scrolls its grid into view.
    layOutSections();
    selectProfile(0);
}

// Gives each grid the full height of its rows, so that the page scrolls as a whole. With a width
// of 640 and grid cells of 206 by 173 there are 3 columns; 7 profiles need (7 + 2) / 3 = 3 rows,
// so the height is 3 × 173 + 2 = 521. The lower limits of 1 prevent a division by zero and leave
// an empty section one row high.
void KQProfileWindowController::layOutSections()
{
    const QMargins margins = m_sectionsLayout->contentsMargins();
    const int width = std::max(1, m_scroll->viewport()->width() - margins.left() - margins.right());
    for (KQProfileImageBrowserView *grid : std::as_const(m_grids)) {
        const QSize cell = grid->gridSize();
        const int columns = std::max(1, width / std::max(1, cell.width()));
        const int count = grid->model() ? grid->model()->rowCount() : 0;
        const int rows = std::max(1, (count + columns - 1) / columns);
        grid->setFixedHeight(rows * cell.height() + 2);
    }
}

bool KQProfileWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layOutSections();
    // The resize is only observed; it still goes on to the viewport.
    return QDialog::eventFilter(watched, event);
}

// Restyles the existing grids in place, so unlike a rebuild it keeps the selection. The heights
// have to follow, since a new cell size changes both columns and rows.
void KQProfileWindowController::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.0, 1.0);
    for (KQProfileImageBrowserView *grid : std::as_const(m_grids)) {
        KQThumbnailDelegate::Style style = grid->thumbnailDelegate()->style();
        style.cellSize = cellSizeAt(m_zoom);
        grid->setCellStyle(style);
    }
    layOutSections();
}

// Adds the sizes of the sections before the grid to row: with sections of 4, 3 and 5 profiles, row
// 2 of the third grid is 4 + 3 + 2 = 9. A grid that is no longer shown gives −1, which
// selectProfile() ignores.
int KQProfileWindowController::indexOf(const KQProfileImageBrowserView *grid, int row) const
{
    int index = 0;
    for (qsizetype s = 0; s < m_grids.size(); ++s) {
        if (m_grids[s] == grid)
            return index + row;
        index += int(m_model.sections()[s].entries.size());
    }
    return -1;
}

// Keeps one selection across separate grids. A grid that lost its selection gets it back only if
// m_selected lies in its own range: with sections of 4 and 3, the second grid answers for 4 to 6.
// A newly selected row becomes m_selected, and the other grids are cleared.
void KQProfileWindowController::gridSelectionChanged(KQProfileImageBrowserView *grid, int row)
{
    if (row < 0) {
        // Never nothing selected: a click beside the cells keeps the choice.
        if (m_selected >= 0 && indexOf(grid, 0) <= m_selected
            && m_selected < indexOf(grid, 0) + grid->model()->rowCount())
            selectProfile(m_selected);
        return;
    }
    m_selected = indexOf(grid, row);
    for (KQProfileImageBrowserView *other : std::as_const(m_grids)) {
        if (other != grid && other->selectedRow() >= 0) {
            // Keeps the clearing from being reported as another selection change. The view does
            // not hear of it either, hence the explicit update of its viewport.
            const QSignalBlocker quiet(other->selectionModel());
            other->selectionModel()->clearSelection();
            other->viewport()->update();
        }
    }
}

// The reverse of indexOf(): with sections of 4 and 3 profiles, index 5 is row 1 of the second
// grid. An index out of range changes nothing, so an empty library leaves m_selected at −1.
void KQProfileWindowController::selectProfile(int index)
{
    if (index < 0 || index >= m_model.entries().size())
        return;
    int first = 0;
    for (qsizetype s = 0; s < m_grids.size(); ++s) {
        const int count = int(m_model.sections()[s].entries.size());
        if (index < first + count) {
            // Set directly, so that the index is right even if selectRow() finds the row already
            // selected and reports no change.
            m_selected = index;
            m_grids[s]->selectRow(index - first);
            m_scroll->ensureWidgetVisible(m_grids[s], 0, 0);
            return;
        }
        first += count;
    }
}

std::optional<KQProfileEntry> KQProfileWindowController::selectedProfile() const
{
    const QList<KQProfileEntry> entries = m_model.entries();
    if (m_selected < 0 || m_selected >= entries.size())
        return std::nullopt;
    // Returned as a copy, which stays valid when a rebuild replaces the model's sections.
    return entries[m_selected];
}

QString KQProfileWindowController::profilePath() const
{
    const std::optional<KQProfileEntry> entry = selectedProfile();
    return entry ? entry->previewPath : QString();
}

void KQProfileWindowController::choose()
{
    // The path is empty when nothing is selected; the sheet then stays open.
    if (profilePath().isEmpty())
        return;
    // Set before accept(), so that code reacting to the closing already sees the choice.
    m_isSelectedProfile = true;
    accept();
    // The notification carries no path. Closing does not clear m_selected, so profilePath() still
    // gives the chosen profile.
    KQNotificationCenter::defaultCenter().post(QString::fromLatin1(KQNotification::ApplyProfile));
}

void KQProfileWindowController::cancel()
{
    m_isSelectedProfile = false;
    reject();
}

void KQProfileWindowController::deleteSelected()
{
    const std::optional<KQProfileEntry> entry = selectedProfile();
    if (!entry || !KQUserProfiles::isUserProfilePreview(entry->previewPath))
        return;
    // Remembered because rebuild() moves the selection to the first profile.
    const int index = m_selected;
    m_model.deleteProfile(this, *entry);
    rebuild();
    // Selects whatever now stands at the same place: after index 6 of 7 profiles is deleted,
    // min(6, 5) selects the new last one. After a cancelled question the same index is selected
    // again, and an empty list gives −1, which is ignored.
    selectProfile(std::min(index, int(m_model.entries().size()) - 1));
}

void KQProfileWindowController::renameSelected()
{
    const std::optional<KQProfileEntry> entry = selectedProfile();
    if (!entry || !KQUserProfiles::isUserProfilePreview(entry->previewPath))
        return;
    auto *sheet = new KQRenameProfileWindowController(*entry, m_model.locations(), this);
    // open() returns at once, so the sheet has to delete itself on closing. Until then it remains
    // a child of this dialog, and showMenu() finds it and shows no menu.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void KQProfileWindowController::showMenu(const QPoint &globalPos)
{
    // No second rename while one is open.
    if (findChild<KQRenameProfileWindowController *>())
        return;
    QMenu menu(this);
    connect(menu.addAction(KQLocalized::text("Rename")), &QAction::triggered, this,
        &KQProfileWindowController::renameSelected);
    connect(menu.addAction(KQLocalized::text("Delete")), &QAction::triggered, this,
        &KQProfileWindowController::deleteSelected);
    // Blocks until the menu closes. A chosen Delete can rebuild the grids while the handler of the
    // grid that asked for the menu is still running, so rebuild() must not delete them at once.
    menu.exec(globalPos);
}

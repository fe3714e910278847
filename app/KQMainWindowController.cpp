/*
 * Assembles the editor's main window and keeps its menus, toolbar, preview, photo strip and labels
 * in step. The constructor runs the set-up helpers in a fixed order, because later ones use
 * widgets made by earlier ones. Photos come in through the importer, whose signals switch between
 * the start view and the editor page and put a photo on the canvas. Zoom commands go to the
 * preview, which reports back so that the pop-up and the View menu show the same value. Other
 * parts are reached through the notification center. An event filter on the application handles
 * Quit from sheets and holds back input to the window during a batch run.
 */
#include "app/KQMainWindowController.h"

#include "app/KQStartView.h"
#include "app/KQToolbarIcons.h"
#include "app/KQZoomPopup.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "core/KQPhotoManager.h"
#include "editor/KQEditController.h"
#include "editor/KQOverlaysView.h"
#include "editor/KQPreview.h"
#include "editor/KQPreviewGeometry.h"
#include "editor/KQScrollView.h"
#include "editor/KQTrackerView.h"
#include "editor/strip/KQPhotoStrip.h"
#include "import/KQPhotoDrop.h"
#include "import/ui/KQImportController.h"
#include "naming/KQResizeRule.h"
#include "naming/ui/KQFormatWindowController.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQRecentFiles.h"
#include "platform/KQSettingKeys.h"
#include "platform/ui/KQAlert.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The order of the helpers matters. setUpPreview makes the editor page that the labels and the
// strip are added to, setUpImport hands the strip to the importer, and setUpStartView connects to
// the importer. setUpExport fills the labels at its end, so they and the preview must exist by
// then. updateStartView comes after the helpers, since it enables or disables what they built.
KQMainWindowController::KQMainWindowController(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Ovelin"));
    setMinimumSize(1024, 700);
    setUpMenus();
    setUpToolbar();
    setUpPreview();
    setUpLabels();
    setUpStrip();
    setUpImport();
    setUpStartView();
    setUpObservers();
    setUpExport();
    setUpEditing();
    setUpLayerList();
    setUpInspector();
    setUpStickers();
    setUpProfiles();
    updateStartView();
    // Installed on the application rather than on this window, so that key presses in sheets and
    // alerts pass through eventFilter too.
    qApp->installEventFilter(this);
}

KQMainWindowController::~KQMainWindowController()
{
    // The importer serves its runs' calls while it ends: the widgets must still be whole.
    delete m_import;
    // Takes back the list given in setUpMenus, so that the data manager is not left with pointers
    // to the actions of a window that is going.
    KQDataManager::dataManager().setMenuItems({});
    // The focus moves while the children go: the menus are no longer ours to update.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void KQMainWindowController::setUpMenus()
{
    m_menus = KQMainMenus::build(this);
    KQDataManager::dataManager().setMenuItems(m_menus.zoomMenuItems());
    // Quit goes through close(), so closeEvent gets to ask its question during a batch run.
    connect(m_menus.quit, &QAction::triggered, this, &QWidget::close);
    connect(m_menus.fit, &QAction::triggered, this, &KQMainWindowController::zoomToFit);
    for (QAction *item : std::as_const(m_menus.zoomItems)) {
        connect(item, &QAction::triggered, this, [this, item] {
            // The zoom is read from the item's own title; an item whose title gives no zoom does
            // nothing.
            if (const std::optional<double> zoom = KQPreviewGeometry::zoomOfTitle(item->text()))
                zoomTo(*zoom);
        });
    }
    connect(m_menus.actualSize, &QAction::triggered, this, [this] { zoomTo(1.0); });
    connect(m_menus.zoomIn, &QAction::triggered, this, &KQMainWindowController::zoomIn);
    connect(m_menus.zoomOut, &QAction::triggered, this, &KQMainWindowController::zoomOut);
}

void KQMainWindowController::setUpToolbar()
{
    m_toolbar = addToolBar(tr("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("mainToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Built disabled; the features that own them enable them when connected.
    for (const auto &[title, icon] : {std::pair {tr("Save Profile"), "document-save"},
             {tr("Sticker"), "insert-image"}, {tr("Manage Watermarks"), "document-properties"}})
        m_toolbar->addAction(KQToolbarIcon(QLatin1String(icon)), title)->setEnabled(false);
    m_toolbar->addSeparator();
    // An action group is exclusive by default, so checking one of the two segments unchecks the
    // other.
    m_editScope = new QActionGroup(this);
    QAction *allPhotos
        = m_toolbar->addAction(KQToolbarIcon(QStringLiteral("edit-select-all")), tr("All Photos"));
    QAction *thisPhoto
        = m_toolbar->addAction(KQToolbarIcon(QStringLiteral("image-x-generic")), tr("This Photo"));
    for (QAction *segment : {allPhotos, thisPhoto}) {
        segment->setCheckable(true);
        m_editScope->addAction(segment);
        // Actions in this list are enabled and disabled together by updateToolbar, as photos come
        // and go.
        m_photoActions << segment;
    }
    allPhotos->setToolTip(tr("Edits go to every photo"));
    thisPhoto->setToolTip(tr("Edits go to the photo shown only"));
    (KQSettings::shared().boolValue(KQSettingKeys::BatchControlOverlay) ? allPhotos : thisPhoto)
        ->setChecked(true);
    // Connected after the first setChecked, so restoring the setting does not write it back. One
    // connection is enough: choosing This Photo makes the group uncheck All Photos, whose
    // toggled(false) stores false.
    connect(allPhotos, &QAction::toggled, this,
        [](bool on) { KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, on); });
    // Export, the command the program is for, at the end (File ▸ Export… itself).
    m_toolbar->addSeparator();
    m_menus.exportPhotos->setIcon(KQToolbarIcon(QStringLiteral("document-export")));
    // The toolbar shows the menu's own action, so the one setEnabled in updateStartView serves
    // both places.
    m_toolbar->addAction(m_menus.exportPhotos);
}

void KQMainWindowController::setUpPreview()
{
    m_pages = new QStackedWidget(this);
    setCentralWidget(m_pages);
    m_editorPage = new QWidget(m_pages);
    m_scrollView = new KQScrollView(m_editorPage);
    m_preview = new KQPreview(m_scrollView);
    auto *layout = new QVBoxLayout(m_editorPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives the scroll view the spare height. The label bar and the strip are
    // appended below it later, in the order their helpers run.
    layout->addWidget(m_scrollView, 1);
    m_pages->addWidget(m_editorPage);
    connect(m_preview, &KQPreview::zoomChanged, this, &KQMainWindowController::showZoom);
    connect(m_menus.newText, &QAction::triggered, m_preview, &KQPreview::createNewText);
    m_photoActions << m_menus.newText;
}

void KQMainWindowController::setUpLabels()
{
    auto *bar = new QWidget(m_editorPage);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    m_zoomPopup = new KQZoomPopup(bar);
    m_nameLabel = new QLabel(bar);
    m_sizeLabel = new QLabel(bar);
    row->addWidget(m_zoomPopup);
    row->addSpacing(12);
    row->addWidget(m_nameLabel);
    row->addWidget(m_sizeLabel);
    row->addStretch();
    // The cast relies on setUpPreview having given the editor page a QVBoxLayout; another kind of
    // layout there would break this line and the one in setUpStrip.
    static_cast<QVBoxLayout *>(m_editorPage->layout())->addWidget(bar);
    connect(m_zoomPopup, &KQZoomPopup::fitChosen, this, &KQMainWindowController::zoomToFit);
    connect(m_zoomPopup, &KQZoomPopup::zoomChosen, this, &KQMainWindowController::zoomTo);
}

void KQMainWindowController::setUpStrip()
{
    m_strip
        = new KQPhotoStrip(KQDataManager::dataManager(), KQOverlayManager::overlayManager(), m_editorPage);
    // The strip keeps the height it asks for; the preview takes the rest.
    m_strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    static_cast<QVBoxLayout *>(m_editorPage->layout())->addWidget(m_strip);
    connect(m_strip, &KQPhotoStrip::selectedPhotoChanged, this, &KQMainWindowController::showPhoto);
}

// The photos and folders this editor opened, as the desktop's list of
// recent files keeps them (it also holds what the file chooser remembers).
void KQMainWindowController::fillOpenRecent()
{
    QMenu *menu = m_menus.openRecent;
    // The menu is refilled each time it is about to open. clear() also deletes the actions the
    // menu owns, and their connections go with them.
    menu->clear();
    const QList<KQRecentFiles::Entry> entries
        = KQRecentFiles().entriesOf(KQImportController::recentFilesApplication, maxRecentItems);
    for (const KQRecentFiles::Entry &entry : entries) {
        const QFileInfo file(entry.path);
        QAction *action = menu->addAction(file.fileName());
        action->setToolTip(QDir::toNativeSeparators(entry.path));
        action->setStatusTip(action->toolTip());
        // The path is captured by value, because the list of entries is gone by the time the
        // action is chosen.
        connect(action, &QAction::triggered, m_import,
            [this, path = entry.path] { m_import->importPaths({path}); });
    }
    if (entries.isEmpty())
        menu->addAction(tr("No Recent Photos"))->setEnabled(false);
    // Menus do not show tool tips by default; without this the full path behind a bare file name
    // would stay hidden.
    menu->setToolTipsVisible(true);
}

void KQMainWindowController::setUpImport()
{
    m_import = new KQImportController(this);
    // As a child the importer would be deleted with the other children, after the destructor's
    // body. The destructor deletes it earlier, which also takes it off the list of children, so it
    // is not deleted twice.
    m_import->setParent(this);
    m_import->setPhotoStrip(m_strip);
    connect(m_menus.openPhotos, &QAction::triggered, m_import, &KQImportController::openPhotos);
    connect(m_menus.addFolder, &QAction::triggered, m_import, &KQImportController::addFolder);
    connect(m_menus.remove, &QAction::triggered, m_import, &KQImportController::removeSelected);
    connect(m_menus.removeAll, &QAction::triggered, m_import, &KQImportController::removeAll);
    // Opening needs no photos, so these two are enabled once here and updateStartView leaves them
    // alone.
    m_menus.openPhotos->setEnabled(true);
    m_menus.addFolder->setEnabled(true);
    connect(m_menus.openRecent, &QMenu::aboutToShow, this, &KQMainWindowController::fillOpenRecent);
    // During an import the first photo is shown as soon as it is in.
    connect(m_import, &KQImportController::firstPhotoAdded, this, [this](int index) {
        // The editor page is brought to the front before the photo is shown on it.
        updateStartView();
        showPhoto(index);
    });
    connect(m_import, &KQImportController::photoCountChanged, this, &KQMainWindowController::updateStartView);
    connect(m_import, &KQImportController::photoListBecameEmpty, this, [this] {
        // The overlays being edited are dropped first, then the canvas is moved to -1, an index no
        // photo has, and only then is the page switched.
        m_preview->setEditingOverlays({});
        m_preview->showFrameAtIndex(-1);
        updateStartView();
    });
}

void KQMainWindowController::setUpStartView()
{
    m_startView = new KQStartView(m_pages);
    m_pages->addWidget(m_startView);
    connect(m_startView, &KQStartView::filesDropped, m_import, &KQImportController::importPaths);
}

void KQMainWindowController::showPhoto(qint64 index)
{
    // The index alone does not tell whether the photo is the same. With A, B, C and B shown at 1,
    // removing B puts C at 1: the index matches but the pointers differ, so the canvas is redrawn.
    // The null test keeps two missing photos from counting as a match.
    if (index == m_preview->shownIndex() && m_preview->photo()
        && m_preview->photo() == KQPhotoManager::photoManager().photoAtIndex(index))
        return;
    m_preview->showFrameAtIndex(index);
}

void KQMainWindowController::setUpObservers()
{
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.addObserver(KQNotification::OutputSizeOrNameChanged, this,
        [this](const QVariant &) { outputSizeOrNameChanged(); });
    // A watermark changed anywhere: the canvas draws it anew. A drag step,
    // and an edit the edit controller refreshed the canvas for, repaint only
    // what they changed themselves.
    center.addObserver(KQNotification::OverlaysChanged, this, [this](const QVariant &object) {
        const KQOverlaysChange change = KQOverlaysChange::of(object);
        // m_edit is still null when this observer is added and is read anew at each notification.
        // Testing change.sender first keeps a change without a sender from matching a null m_edit,
        // which would skip the repaint.
        if (change.isDragStep || (change.sender && change.sender == m_edit))
            return;
        m_preview->overlayView()->update();
        m_preview->trackerView()->update();
    });
    // Pictures dropped on the canvas.
    center.addObserver(KQNotification::DraggingPhotosEnd, this,
        [this](const QVariant &paths) { m_import->importPaths(paths.toStringList()); });
    center.addObserver(KQNotification::ResizingPhotoView, this, [this](const QVariant &) {
        m_preview->redrawAfterWindowChangeOrZooming();
        outputSizeOrNameChanged();
    });
}

bool KQMainWindowController::isShowingStartView() const
{
    return m_pages->currentWidget() == m_startView;
}

void KQMainWindowController::updateStartView()
{
    // The count comes from the data manager, not the preview, so it holds even before the preview
    // has been given a photo.
    const bool hasPhotos = KQDataManager::dataManager().photoCount() > 0;
    m_pages->setCurrentWidget(hasPhotos ? m_editorPage : m_startView);
    m_scrollView->setShowsScrollBars(hasPhotos);
    // Must come before the call of showZoom below, which checks no menu item while the pop-up is
    // disabled.
    m_zoomPopup->setEnabled(hasPhotos);
    for (QAction *item : m_menus.zoomMenuItems())
        item->setEnabled(hasPhotos);
    m_menus.zoomIn->setEnabled(hasPhotos);
    m_menus.actualSize->setEnabled(hasPhotos);
    m_menus.zoomOut->setEnabled(hasPhotos);
    m_menus.remove->setEnabled(hasPhotos);
    m_menus.removeAll->setEnabled(hasPhotos);
    m_menus.exportPhotos->setEnabled(hasPhotos);
    m_strip->setVisible(hasPhotos);
    updateToolbar(hasPhotos);
    if (hasPhotos)
        showZoom();
    else
        m_menus.checkZoomItem({});
}

void KQMainWindowController::updateToolbar(bool hasPhotos)
{
    for (QAction *action : std::as_const(m_photoActions))
        action->setEnabled(hasPhotos);
}

// Compares the text exactly, so callers must pass the translated title that setUpToolbar used.
// Where two items share a title, the first is returned.
QAction *KQMainWindowController::toolbarItem(const QString &title) const
{
    const QList<QAction *> items = m_toolbar->actions();
    const auto it
        = std::find_if(items.begin(), items.end(), [&](QAction *item) { return item->text() == title; });
    return it == items.end() ? nullptr : *it;
}

void KQMainWindowController::showZoom()
{
    const bool hasPhoto = m_preview->photo() != nullptr;
    const bool isFit = m_preview->isFit();
    const double zoom = m_preview->effectiveZoom();
    // Without a photo the pop-up is given 0 in place of the preview's zoom.
    m_zoomPopup->showZoom(isFit, m_preview->isPinched(), hasPhoto ? zoom : 0);
    // A pinched zoom checks no item in the menu, even if it happens to equal a listed one.
    if (!hasPhoto || !m_zoomPopup->isEnabled() || m_preview->isPinched())
        m_menus.checkZoomItem({});
    else if (isFit)
        m_menus.checkZoomItem(m_menus.fit->text());
    else
        m_menus.checkZoomItem(KQPreviewGeometry::titleOfZoom(zoom));
}

void KQMainWindowController::zoomToFit()
{
    m_preview->zoomToFit();
    // Posted after the preview has been told to zoom, so observers run after that call.
    // resizeEvent posts the same notification.
    KQNotificationCenter::defaultCenter().post(KQNotification::WindowWillResizeOrZooming);
}

void KQMainWindowController::zoomTo(double zoom)
{
    m_preview->zoomTo(zoom);
    KQNotificationCenter::defaultCenter().post(KQNotification::WindowWillResizeOrZooming);
}

// Takes the first listed step above the current zoom, which relies on the list being in ascending
// order. With steps 50, 75 and 100 and a zoom of 0.6, 0.5 is passed over and 0.75 chosen. Above
// the last step nothing happens.
void KQMainWindowController::zoomIn()
{
    const double current = m_preview->effectiveZoom();
    for (int percent : KQPreviewGeometry::zoomPercentages()) {
        // The margin keeps rounding from choosing the current step again: at 0.7499999 the limit
        // is 0.7500009, so 75 percent is passed over and the next step is taken.
        if (percent / 100.0 > current + 1e-6) {
            zoomTo(percent / 100.0);
            return;
        }
    }
}

void KQMainWindowController::zoomOut()
{
    const double current = m_preview->effectiveZoom();
    const QList<int> &percentages = KQPreviewGeometry::zoomPercentages();
    // Walks the same list backwards, so the first step below the current zoom is the nearest one:
    // from 0.6 with steps 50, 75 and 100, that is 0.5.
    for (auto it = percentages.crbegin(); it != percentages.crend(); ++it) {
        if (*it / 100.0 < current - 1e-6) {
            zoomTo(*it / 100.0);
            return;
        }
    }
}

void KQMainWindowController::outputSizeOrNameChanged()
{
    // Posted before the names are read below: the output sheet answers it by computing them, and
    // the labels would otherwise show the earlier ones.
    KQNotificationCenter::defaultCenter().post(KQNotification::ExportImageNames);
    KQDataManager &data = KQDataManager::dataManager();
    const qint64 shown = m_preview->shownIndex();
    const KQPhotoPtr photo = m_preview->photo();
    if (!photo) {
        m_nameLabel->clear();
        m_sizeLabel->clear();
        return;
    }
    const QStringList names = data.exportNames();
    QString name;
    // The list of names may be shorter than the list of photos; the name then stays empty. With
    // the format "jpg", "beach" becomes "beach.jpg"; with no format the name is shown as it is.
    if (shown >= 0 && shown < names.size())
        name = data.exportFormat().isEmpty() ? names[shown] : names[shown] + '.' + data.exportFormat();
    m_nameLabel->setText(KQLocalized::text("OutputName").arg(name));
    // The size the batch run will write, which the canvas does not rest on.
    // The sheet's rule, which knows the edge ways and never enlarge.
    const KQResizeRule rule = m_formatSheet ? m_formatSheet->outputSettings().exportSettings().resizeRule
                                            : KQResizeRule::of(data);
    // When the rule yields no size, the photo's own size is shown. The label rounds to whole
    // pixels, so a height of 1066.67 reads 1067.
    const QSizeF output = KQOutputSize(rule, photo->photoSize()).value_or(photo->photoSize());
    QString size
        = KQLocalized::text("OutputSize").arg(std::lround(output.width())).arg(std::lround(output.height()));
    // The full-width bar leads the text where the font has it.
    if (!m_sizeLabel->fontMetrics().inFontUcs4(0xFF5C))
        size.replace(QChar(0xFF5C), QLatin1Char('|'));
    m_sizeLabel->setText(size);
}

namespace {

// Close, paint, timer and other events not listed here pass the filter untouched, which is why the
// window's close button still works during a run.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Whether window is owner itself or a window over it (a sheet, an alert, a
// sheet's own alert).
bool belongsTo(const QWidget *window, const QWidget *owner)
{
    // parentWidget() leads from a dialog to the window it was opened over. For an alert over a
    // sheet of the main window the walk goes alert, sheet, main window, and matches at the third
    // step. A null window gives false.
    for (const QWidget *w = window; w; w = w->parentWidget()) {
        if (w == owner)
            return true;
    }
    return false;
}

} // namespace

// Returning true swallows the event and false lets it go on to its widget. Events for windows that
// do not belong to this one are let through.
bool KQMainWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() || !isUserInput(event->type()))
        return false;
    const QWidget *window = static_cast<QWidget *>(watched)->window();
    if (!belongsTo(window, this))
        return false;
    // Ctrl+Q whatever the platform theme binds Quit to (the offscreen one binds nothing).
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // The cast is valid for key events only, so other input gets an empty sequence and isKey
    // guards the comparison below.
    const QKeySequence pressed
        = isKey ? QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination()) : QKeySequence();
    const bool isQuit = isKey
        && (pressed == QKeySequence(Qt::CTRL | Qt::Key_Q) || m_menus.quit->shortcuts().contains(pressed));
    const bool isOwn = window == this;
    // In the window itself, with no run going, the key is left to the Quit action's own shortcut.
    // It is handled here for sheets, and during a run, when the last line would swallow it.
    if (isQuit && (!isOwn || m_isBatchRunning)) {
        // One stroke can arrive as ShortcutOverride and then as KeyPress; both are accepted but
        // only the second closes, so the question comes once. The close is queued because
        // closeEvent may open an alert, which should not run inside the filter. While that alert
        // is open, further strokes are ignored.
        if (event->type() == QEvent::KeyPress && !m_isAskingToQuit)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        event->accept();
        return true;
    }
    // The run's progress sheet and its questions stay usable; the window does not.
    return m_isBatchRunning && isOwn;
}

void KQMainWindowController::closeEvent(QCloseEvent *event)
{
    if (m_isBatchRunning) {
        // Cancel first: the default keeps the run going.
        m_isAskingToQuit = true;
        const int answer = KQAlert::run(this,
            {.message = KQLocalized::text("RunningExportQuitTitle"),
                .informativeText = KQLocalized::text("RunningExportQuit"),
                .buttons = {KQLocalized::text("Cancel"), KQLocalized::text("Quit")}});
        m_isAskingToQuit = false;
        // The answer is the button's place in the list, counted from 0: Cancel is 0 and Quit is 1.
        // Any other result than 1 keeps the window open and the run going.
        if (answer != 1) {
            event->ignore();
            return;
        }
        // Set before the close is accepted, so the data manager already holds the flag when the
        // window goes.
        KQDataManager::dataManager().setExitExport(true);
    }
    event->accept();
}

void KQMainWindowController::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    KQNotificationCenter::defaultCenter().post(KQNotification::WindowWillResizeOrZooming);
}

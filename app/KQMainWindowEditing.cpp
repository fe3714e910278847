// The window's edit commands: undo, the clipboard and the watermark menu.
#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "core/KQPhotoManager.h"
#include "editor/KQEditController.h"
#include "editor/KQPreview.h"
#include "editor/layers/KQLayerOrder.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/strip/KQPhotoStrip.h"
#include "import/ui/KQImportController.h"
#include "pictures/KQGroup.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/ui/KQFocusedEditing.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>

#include <algorithm>

void KQMainWindowController::setUpEditing()
{
    m_edit = new KQEditController(
        m_preview, KQEditHistory::editHistory(), KQAppDelegate::profileLocations(), this);
    m_preview->setEditController(m_edit);
    const std::pair<QAction *, void (KQEditController::*)()> commands[] = {
        {m_menus.undo, &KQEditController::undo},
        {m_menus.redo, &KQEditController::redo},
        {m_menus.duplicate, &KQEditController::duplicate},
        {m_menus.bringForward, &KQEditController::bringForward},
        {m_menus.sendBackward, &KQEditController::sendBackward},
        {m_menus.group, &KQEditController::group},
        {m_menus.ungroup, &KQEditController::ungroup},
    };
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, m_edit, command);
    // These act on the focused control when it edits with their keys (a text
    // field, the strip), else on the canvas's watermarks.
    const std::pair<QAction *, void (KQEditController::*)()> focusedCommands[] = {
        {m_menus.cut, &KQEditController::cut},
        {m_menus.copy, &KQEditController::copy},
        {m_menus.paste, &KQEditController::paste},
        {m_menus.selectAll, &KQEditController::selectAll},
        {m_menus.deleteWatermarks, &KQEditController::deleteSelection},
    };
    for (const auto &[action, command] : focusedCommands)
        connect(action, &QAction::triggered, m_edit, [this, action, command] {
            if (!KQFocusedEditing::send(QApplication::focusWidget(), action->shortcut()))
                (m_edit->*command)();
        });
    connect(qApp, &QApplication::focusChanged, this, &KQMainWindowController::updateEditMenu);
    // Ctrl+Shift+Z redoes whatever the platform's own binding for Redo is.
    QList<QKeySequence> redoKeys = m_menus.redo->shortcuts();
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)))
        m_menus.redo->setShortcuts(redoKeys << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    connect(m_edit, &KQEditController::stateChanged, this, &KQMainWindowController::updateEditMenu);
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    // The layer list's Delete key ("KQHoverTableViewDeleteKeyDown") is the
    // canvas's to handle: it deletes through m_edit as its own keys do.
    // A drag step changes nothing the menus show; its end does.
    center.addObserver(KQNotification::OverlaysChanged, this, [this](const QVariant &object) {
        if (!KQOverlaysChange::of(object).isDragStep)
            updateEditMenu();
    });
    center.addObserver(
        KQNotification::UpdateOverlayListViewUI, this, [this](const QVariant &) { updateEditMenu(); });
    // A photo moved back or forth: the strip and the canvas follow the selected photo.
    m_strip->setEditHistory(&KQEditHistory::editHistory());
    m_import->setEditHistory(&KQEditHistory::editHistory());
    connect(&KQEditHistory::editHistory(), &KQEditHistory::restored, this, [this] {
        // The strip keeps the selection within the list: a redone removal
        // of the last place selects the photo before it, and that is shown.
        m_strip->reload(int(KQPhotoManager::photoManager().selectedPhoto()));
        updateStartView();
        showPhoto(m_strip->selectedIndex());
    });
    // Every edit, undo and redo may adjust a photo on its own or bring it back in line.
    connect(&m_edit->history().undoStack(), &QUndoStack::indexChanged, m_strip, &KQPhotoStrip::updateBadges);
    // The canvas or the preloader found a photo whose file is cut further on than its header.
    center.addObserver(
        KQNotification::PhotoDecodeFailed, m_strip, [this](const QVariant &) { m_strip->updateBadges(); });
    connect(this, &QObject::destroyed, &KQEditHistory::editHistory(),
        [] { KQEditHistory::editHistory().clear(); });
    updateEditMenu();
}

void KQMainWindowController::updateEditMenu()
{
    QUndoStack &stack = m_edit->history().undoStack();
    const auto named = [](const char *key, const QString &what) {
        return what.isEmpty() ? KQLocalized::text(key).arg(QString()).trimmed()
                              : KQLocalized::text(key).arg(what);
    };
    m_menus.undo->setEnabled(stack.canUndo());
    m_menus.undo->setText(named("Undo %1", stack.undoText()));
    m_menus.redo->setEnabled(stack.canRedo());
    m_menus.redo->setText(named("Redo %1", stack.redoText()));

    const QList<KQOverlayPtr> selection = m_edit->selection();
    const QList<KQOverlayPtr> list = KQOverlayManager::overlayManager().overlays();
    const bool hasSelection = !selection.isEmpty();
    const bool hasPhoto = m_edit->hasPhoto();
    QWidget *focus = QApplication::focusWidget();
    const auto focusTakes
        = [focus](const QAction *action) { return KQFocusedEditing::takes(focus, action->shortcut()); };
    m_menus.cut->setEnabled(hasSelection || focusTakes(m_menus.cut));
    m_menus.copy->setEnabled(hasSelection || focusTakes(m_menus.copy));
    m_menus.deleteWatermarks->setEnabled(hasSelection || focusTakes(m_menus.deleteWatermarks));
    m_menus.duplicate->setEnabled(hasSelection && hasPhoto);
    m_menus.paste->setEnabled(m_edit->canPaste() || focusTakes(m_menus.paste));
    m_menus.selectAll->setEnabled(!list.isEmpty() || focusTakes(m_menus.selectAll));
    m_menus.bringForward->setEnabled(KQLayerOrder::canMoveUp(list, selection));
    m_menus.sendBackward->setEnabled(KQLayerOrder::canMoveDown(list, selection));
    m_menus.group->setEnabled(selection.size() >= 2);
    m_menus.ungroup->setEnabled(std::any_of(selection.cbegin(), selection.cend(),
        [](const KQOverlayPtr &overlay) { return std::dynamic_pointer_cast<KQGroup>(overlay) != nullptr; }));
}

/*
 * Builds the window's menu bar and returns pointers to its items, through which other code
 * connects, enables and checks them. The two helpers set the starting state: item() leaves an
 * action disabled unless told otherwise, while toggle() makes a checkable one that is enabled. The
 * actions belong to the menus and the bar, so the pointers are good only as long as the window's
 * menu bar exists. No handlers are connected here.
 */
#include "app/KQMainMenus.h"

#include "editor/KQPreviewGeometry.h"
#include "platform/KQLocalized.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

// A disabled action ignores its shortcut too, so Ctrl+E does nothing until someone enables the
// export item.
QAction *item(QMenu *menu, const QString &title, const QKeySequence &shortcut = {}, bool isConnected = false)
{
    QAction *action = menu->addAction(title);
    action->setShortcut(shortcut);
    action->setEnabled(isConnected);
    return action;
}

// The result is enabled; callers that need it grey at first, such as the zoom items, disable it
// afterwards.
QAction *toggle(QMenu *menu, const QString &title)
{
    QAction *action = item(menu, title, {}, true);
    action->setCheckable(true);
    return action;
}

} // namespace

KQMainMenus KQMainMenus::build(QMainWindow *window)
{
    KQMainMenus m;
    // menuBar() creates the bar on first use. Building twice on one window would add a second set
    // of menus to the same bar.
    QMenuBar *bar = window->menuBar();

    QMenu *file = bar->addMenu(QObject::tr("&File"));
    m.openPhotos = item(file, QObject::tr("Open Photos…"), QKeySequence::Open);
    m.openRecent = file->addMenu(QObject::tr("Open Recent"));
    m.addFolder = item(file, QObject::tr("Add Folder…"));
    file->addSeparator();
    m.remove = item(file, QObject::tr("Remove"));
    m.removeAll = item(file, QObject::tr("Remove All"));
    file->addSeparator();
    m.exportPhotos = item(file, QObject::tr("Export…"), QKeySequence(Qt::CTRL | Qt::Key_E));
    m.openProfile
        = item(file, KQLocalized::text("Profiles..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    m.saveProfile = item(file, QObject::tr("Save Profile…"), QKeySequence::Save);
    file->addSeparator();
    m.quit = item(file, QObject::tr("Quit"), QKeySequence::Quit, true);
    // On macOS the role moves the item to the application menu; on other platforms it stays under
    // File.
    m.quit->setMenuRole(QAction::QuitRole);

    QMenu *edit = bar->addMenu(QObject::tr("&Edit"));
    m.undo = item(edit, QObject::tr("Undo"), QKeySequence::Undo);
    m.redo = item(edit, QObject::tr("Redo"), QKeySequence::Redo);
    edit->addSeparator();
    m.cut = item(edit, QObject::tr("Cut"), QKeySequence::Cut);
    m.copy = item(edit, QObject::tr("Copy"), QKeySequence::Copy);
    m.paste = item(edit, QObject::tr("Paste"), QKeySequence::Paste);
    m.duplicate = item(edit, QObject::tr("Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D));
    m.selectAll = item(edit, QObject::tr("Select All"), QKeySequence::SelectAll);
    m.deleteWatermarks = item(edit, QObject::tr("Delete"), QKeySequence::Delete);
    edit->addSeparator();
    m.preferences = item(edit, QObject::tr("Preferences…"), QKeySequence::Preferences);

    QMenu *view = bar->addMenu(QObject::tr("&View"));
    for (int percent : KQPreviewGeometry::zoomPercentages()) {
        // The title doubles as the item's identity: checkZoomItem compares it with the text it is
        // given, so 50 has to read "50%" in both places.
        QAction *zoom = toggle(view, QStringLiteral("%1%").arg(percent));
        zoom->setEnabled(false);
        m.zoomItems << zoom;
    }
    m.zoomSeparator = view->addSeparator();
    m.fit = toggle(view, KQLocalized::text("Fit"));
    m.fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    m.fit->setEnabled(false);
    m.actualSize = item(view, QObject::tr("Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_1));
    m.zoomIn = item(view, QObject::tr("Zoom In"), QKeySequence(Qt::CTRL | Qt::Key_Equal));
    // Replaces the single shortcut set by item(). On many keyboards plus is Shift and "=", so
    // taking both lets Ctrl and that key zoom in without Shift.
    m.zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    m.zoomOut = item(view, QObject::tr("Zoom Out"), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    view->addSeparator();
    m.showLayer = item(view, KQLocalized::text("Show Layer"));
    // A plain item, as its title tells the state. KQAppDelegate compares the title with the same
    // localized text, so a changed key here has to change there too.
    m.auxiliaryLine = item(view, KQLocalized::text("Show Auxiliary Line"), {}, true);
    // The check marks of the three snapping toggles are set later, by KQAppDelegate from the
    // settings.
    m.autoSnap = toggle(view, QObject::tr("Auto Snap"));
    m.autoSnapToPhoto = toggle(view, QObject::tr("Snap to Photo"));
    m.autoSnapToObjects = toggle(view, QObject::tr("Snap to Watermarks"));

    QMenu *watermark = bar->addMenu(QObject::tr("&Watermark"));
    m.newText = item(watermark, QObject::tr("New Text"), QKeySequence(Qt::CTRL | Qt::Key_T));
    m.sticker = item(watermark, QObject::tr("Sticker…"));
    watermark->addSeparator();
    m.bringForward
        = item(watermark, QObject::tr("Bring Forward"), QKeySequence(Qt::CTRL | Qt::Key_BracketRight));
    m.sendBackward
        = item(watermark, QObject::tr("Send Backward"), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    watermark->addSeparator();
    m.group = item(watermark, QObject::tr("Group"), QKeySequence(Qt::CTRL | Qt::Key_G));
    m.ungroup = item(watermark, QObject::tr("Ungroup"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));

    QMenu *help = bar->addMenu(QObject::tr("&Help"));
    // The Help items are built enabled because KQAppDelegate connects them without enabling them.
    m.help = item(help, QObject::tr("Ovelin Help"), QKeySequence::HelpContents, true);
    help->addSeparator();
    m.homePage = item(help, QObject::tr("Home Page"), {}, true);
    m.support = item(help, QObject::tr("Support"), {}, true);
    m.feedback = item(help, QObject::tr("Send Feedback"), {}, true);
    m.rate = item(help, QObject::tr("Rate Ovelin"), {}, true);
    help->addSeparator();
    m.about = item(help, QObject::tr("About Ovelin"), {}, true);
    m.about->setMenuRole(QAction::AboutRole);
    return m;
}

QList<QAction *> KQMainMenus::zoomMenuItems() const
{
    // Works on a copy, so adding the separator and Fit leaves zoomItems with the percentages
    // alone, as checkZoomItem expects.
    QList<QAction *> items = zoomItems;
    items << zoomSeparator << fit;
    return items;
}

void KQMainMenus::checkZoomItem(const QString &title) const
{
    // Setting every item also clears the mark of the previous zoom; a title that matches none
    // leaves all of them unchecked. setChecked does not emit triggered, so handlers connected to
    // that signal do not run.
    for (QAction *zoom : zoomItems)
        zoom->setChecked(zoom->text() == title);
    fit->setChecked(fit->text() == title);
}

#pragma once

#include <QList>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

// The window's menus and their items. Items whose feature is not connected
// yet are built disabled; whoever connects one enables it.
struct KQMainMenus
{
    // File
    QAction *openPhotos = nullptr;
    QMenu *openRecent = nullptr; // filled from the desktop's recent files when shown
    QAction *addFolder = nullptr;
    QAction *remove = nullptr;
    QAction *removeAll = nullptr;
    QAction *exportPhotos = nullptr;
    QAction *openProfile = nullptr;
    QAction *saveProfile = nullptr;
    QAction *quit = nullptr;
    // Edit
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    QAction *cut = nullptr;
    QAction *copy = nullptr;
    QAction *paste = nullptr;
    QAction *duplicate = nullptr;
    QAction *selectAll = nullptr;
    QAction *deleteWatermarks = nullptr;
    QAction *preferences = nullptr;
    // View: the nine fixed zooms, then Fit (the order of KQDataManager menuItems)
    QList<QAction *> zoomItems;
    QAction *zoomSeparator = nullptr;
    QAction *fit = nullptr;
    QAction *actualSize = nullptr; // 100 %: one photo pixel per logical pixel
    QAction *zoomIn = nullptr;
    QAction *zoomOut = nullptr;
    QAction *showLayer = nullptr;
    QAction *auxiliaryLine = nullptr;
    QAction *autoSnap = nullptr;
    QAction *autoSnapToPhoto = nullptr;
    QAction *autoSnapToObjects = nullptr;
    // Watermark
    QAction *newText = nullptr;
    QAction *sticker = nullptr;
    QAction *bringForward = nullptr;
    QAction *sendBackward = nullptr;
    QAction *group = nullptr;
    QAction *ungroup = nullptr;
    // Help
    QAction *help = nullptr;
    QAction *homePage = nullptr;
    QAction *support = nullptr;
    QAction *feedback = nullptr;
    QAction *rate = nullptr;
    QAction *about = nullptr;

    // Builds every menu into window's menu bar.
    static KQMainMenus build(QMainWindow *window);

    // The zoom items as KQDataManager menuItems keeps them: the nine
    // percentages, a separator, Fit.
    QList<QAction *> zoomMenuItems() const;
    // Clears every zoom item's check mark, then checks the one titled title.
    void checkZoomItem(const QString &title) const;
};

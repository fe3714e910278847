#pragma once

#include "app/KQMainMenus.h"

#include <QMainWindow>

class KQBatchRunController;
class KQEditController;
class KQFormatWindowController;
class KQImportController;
class KQLayerList;
class KQOverlaysViewController;
class KQPreferencesWindowController;
class KQStickerPopover;
class KQProfileWindowController;
struct KQProfileEntry;
class KQPhotoStrip;
class KQPreview;
class KQScrollView;
class KQStartView;
class KQZoomPopup;
class QActionGroup;
class QLabel;
class QStackedWidget;
class QToolBar;

// The one window of the editor: menus, toolbar, the start view or the
// preview with its zoom pop-up and output labels. Built by small set-up
// helpers; closing it quits the program (asking first during a batch run).
class KQMainWindowController : public QMainWindow
{
    Q_OBJECT

public:
    explicit KQMainWindowController(QWidget *parent = nullptr);
    ~KQMainWindowController() override;

    KQPreview *preview() const { return m_preview; }
    KQPhotoStrip *photoStrip() const { return m_strip; }
    KQImportController *importController() const { return m_import; }
    KQZoomPopup *zoomPopup() const { return m_zoomPopup; }
    KQEditController *editController() const { return m_edit; }
    KQLayerList *layerList() const { return m_layerList; }
    KQOverlaysViewController *inspector() const { return m_inspector; }
    KQStickerPopover *stickerPopover() const { return m_stickers; }
    const KQMainMenus &menus() const { return m_menus; }
    QLabel *outputNameLabel() const { return m_nameLabel; }
    QLabel *outputSizeLabel() const { return m_sizeLabel; }
    KQFormatWindowController *formatSheet() const { return m_formatSheet; }
    KQBatchRunController *batchRun() const { return m_batchRun; }
    KQPreferencesWindowController *preferences() const { return m_preferences; }
    bool isShowingStartView() const;

    // After every import and removal: the start view while the list is
    // empty, else the preview; zoom controls and toolbar follow.
    void updateStartView();

    // The batch run sets this while it runs, so that closing asks first.
    // While a run goes on the window takes no input but its close button and
    // Quit (the progress sheet over it is not modal).
    void setBatchRunning(bool running) { m_isBatchRunning = running; }

    // The zoom chosen in the pop-up or the View menu.
    void zoomToFit();
    void zoomTo(double zoom);
    // The next larger or smaller zoom of the list.
    void zoomIn();
    void zoomOut();

    // Refreshes the two labels under the preview ("KQOutputSizeOrNameChanged").
    void outputSizeOrNameChanged();

    // Profiles (KQMainWindowProfiles.cpp). The library as a sheet, created on first use.
    void openProfileAction();
    KQProfileWindowController *profileLibrary() const { return m_profileLibrary; }
    // The save sheet; saves the layout when it is confirmed.
    void openSaveProfile();
    // "KQApplyProfile": applies the profile chosen in the library, asking
    // first when the layout has watermarks.
    void applyProfile();
    // Replaces the layout by the profile's watermarks, laid out for the
    // photo shown; an unreadable profile is told in an alert. The library
    // and `ovelin --profile` both apply through here.
    void applyProfileEntry(const KQProfileEntry &entry);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Quit (Ctrl+Q) from any sheet of the window closes it, as from the
    // window; during a batch run the window's own widgets take no input.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Posts "KQWindowWillResizeOrZooming" (the preview follows its scroll area itself).
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpMenus();
    void setUpToolbar();
    void setUpPreview();
    void setUpLabels();
    void setUpStrip();
    void setUpImport();
    void fillOpenRecent();
    static constexpr int maxRecentItems = 10;
    void setUpStartView();
    void setUpObservers();
    void setUpExport();
    // Undo, the clipboard and the watermark commands (KQMainWindowEditing.cpp).
    void setUpEditing();
    void updateEditMenu();
    // The layer list beside the canvas (KQMainWindowLayers.cpp).
    void setUpLayerList();
    // The properties panel on the right of the canvas (KQMainWindowInspector.cpp).
    void setUpInspector();
    // The sticker popover (KQMainWindowStickers.cpp).
    void setUpStickers();
    void setUpProfiles();

    // Shows photo index unless the preview shows it already.
    void showPhoto(qint64 index);
    // The pop-up and the View menu show the preview's zoom.
    void showZoom();
    void updateToolbar(bool hasPhotos);
    // The toolbar's item of that title (as setUpToolbar made it); null when there is none.
    QAction *toolbarItem(const QString &title) const;

    KQMainMenus m_menus;
    QToolBar *m_toolbar = nullptr;
    QList<QAction *> m_photoActions;
    QActionGroup *m_editScope = nullptr;
    QStackedWidget *m_pages = nullptr;
    KQStartView *m_startView = nullptr;
    QWidget *m_editorPage = nullptr;
    KQScrollView *m_scrollView = nullptr;
    KQPreview *m_preview = nullptr;
    KQPhotoStrip *m_strip = nullptr;
    KQImportController *m_import = nullptr;
    KQZoomPopup *m_zoomPopup = nullptr;
    KQEditController *m_edit = nullptr;
    KQLayerList *m_layerList = nullptr;
    KQOverlaysViewController *m_inspector = nullptr;
    KQStickerPopover *m_stickers = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_sizeLabel = nullptr;
    KQProfileWindowController *m_profileLibrary = nullptr;
    bool m_isBatchRunning = false;
    bool m_isAskingToQuit = false;
    KQFormatWindowController *m_formatSheet = nullptr;
    KQBatchRunController *m_batchRun = nullptr;
    KQPreferencesWindowController *m_preferences = nullptr;
};

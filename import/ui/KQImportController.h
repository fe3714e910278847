#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class KQDataManager;
class KQOverlayManager;
class KQPhotoImporter;
class KQPhotoStrip;
class QWidget;

// Import and removal of photos in the window: the open dialog, Add Folder,
// drops, the processing sheet with progress and Cancel, the duplicate alert,
// Remove and Remove All. It drives KQPhotoImporter as its delegate.
//
// During an import the first photo added is announced at once
// (firstPhotoAdded), so the window can show it while the rest load; at the
// end the strip chooses the last photo added.
//
// The window, the strip and the lists must outlive the controller.
class KQImportController : public QObject
{
    Q_OBJECT

public:
    // window parents the dialogs and the processing sheet. The lists are the
    // process-wide ones unless given.
    explicit KQImportController(QWidget *window);
    KQImportController(QWidget *window, KQDataManager &data, KQOverlayManager &overlays);
    ~KQImportController() override;

    // The strip to reload and choose photos in; its drops and Delete key are
    // connected here. May be null (no strip: only signals).
    void setPhotoStrip(KQPhotoStrip *strip);

    KQPhotoImporter &importer();
    bool isImporting() const;

public slots:
    // The open dialog: the importable types, several files at once.
    void openPhotos();
    // A folder chooser; the folder's picture files (and those of its
    // subfolders), in name order, are imported.
    void addFolder();
    // Imports files (and folders' pictures), appended to the list. Returns at
    // once; importFinished follows.
    void importPaths(const QStringList &paths);
    // The same, inserted at position index of the strip (a drop).
    void insertPaths(const QStringList &paths, int index);
    // Removes the chosen photo of the strip (asks when it is the last).
    void removeSelected();
    // Removes every photo and watermark after asking.
    void removeAll();
    // The Cancel button of the processing sheet.
    void cancelImport();

signals:
    // The first photo of an import run joined the list at index (shown at once).
    void firstPhotoAdded(int index);
    // Any photo of an import run joined the list at index.
    void photoAdded(int index);
    // An import run ended, alerts included.
    void importFinished();
    // Photos were added or removed: the start view or the canvas, whichever
    // the count calls for; Remove and Remove All enabled when count > 0.
    void photoCountChanged(int count);
    // The last photo went and every watermark with it.
    void photoListBecameEmpty();

private:
    class Delegate;
    QWidget *m_window;
    KQDataManager &m_data;
    KQOverlayManager &m_overlays;
    KQPhotoStrip *m_strip = nullptr;
    std::unique_ptr<Delegate> m_delegate;
    std::unique_ptr<KQPhotoImporter> m_importer;
};

#pragma once

#include "editor/strip/KQPhotoStrip.h"
#include "import/ui/KQProcessingSheet.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>

class KQDataManager;
class KQEditHistory;
class KQOverlayManager;
class KQPhotoImporter;
class QTimer;
class QWidget;

// Import and removal of photos in the window: the open dialog, Add Folder,
// drops, the processing sheet with progress and Cancel, the duplicate alert,
// Remove and Remove All. It drives KQPhotoImporter as its delegate.
//
// During an import the first photo added is announced at once
// (firstPhotoAdded) and, when the strip had no photo chosen, chosen in it, so
// the window shows it while the rest load; the strip grows as photos come,
// and at the end it chooses the last photo added.
//
// The window and the lists must outlive the controller.
class KQImportController : public QObject
{
    Q_OBJECT

public:
    // The name under which imports are kept in the desktop's recent files.
    static constexpr const char *recentFilesApplication = "Ovelin";

    // window parents the dialogs and the processing sheet, and the controller
    // itself (it goes with the window, or before it). The lists are the
    // process-wide ones unless given.
    explicit KQImportController(QWidget *window);
    KQImportController(QWidget *window, KQDataManager &data, KQOverlayManager &overlays);
    ~KQImportController() override;

    // The strip to reload and choose photos in; its drops and Delete key are
    // connected here. May be null (no strip: only signals).
    void setPhotoStrip(KQPhotoStrip *strip);
    // Where Remove and Remove All are recorded as undoable operations (the
    // last photo included; the watermarks stay); none: removals
    // cannot be undone.
    void setEditHistory(KQEditHistory *history) { m_history = history; }

    KQPhotoImporter &importer();
    bool isImporting() const;
    // The processing sheet, for tests.
    KQProcessingSheet *processingSheet() const;
    // The files of paths to import, folders replaced by their pictures (at
    // any depth, in name order); the rest as they are, the import filters them.
    // Where a picture was found, as ovelin-batch's inputs tell it
    // (KQBatchInput): the folder it lies in below the folder chosen, as a
    // run that keeps the tree writes it ("" at the top), and its path below
    // that folder.
    struct FoundIn
    {
        QString subfolder;
        QString foundAs;
    };
    // foundIn, when given, takes where each picture found in a folder was.
    static QStringList filesToImport(const QStringList &paths, QHash<QString, FoundIn> *foundIn = nullptr);
    // Where file was found when it was imported from a folder; for a file
    // imported by itself, no subfolder and its file name.
    bool isFromFolder(const QString &file) const { return m_foundIn.contains(file); }
    FoundIn foundIn(const QString &file) const
    {
        return m_foundIn.value(file, {QString(), file.section(u'/', -1)});
    }

public slots:
    // The open dialog: the importable types, several files at once.
    void openPhotos();
    // A folder chooser; the folder's picture files (and those of its
    // subfolders), in name order, are imported.
    void addFolder();
    // Imports files (and folders' pictures), appended to the list. Returns at
    // once; importFinished follows, also when there was nothing to import.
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
    // The last photo went; the watermarks stay, without per-photo entries.
    void photoListBecameEmpty();

private:
    class Delegate;
    friend class Delegate;
    // The importer's calls, on the main thread.
    void runDidStart();
    void willAddPhoto(const QString &path);
    void photoDidJoin(const QString &path);
    void runDidEnd();
    void startRun(const QStringList &paths, int insertIndex);
    // Runs remove (the importer's action, false when it did nothing) and
    // records it in the history as the removal of the photos at indexes.
    void removeRecorded(const std::set<qint64> &indexes, const std::function<bool()> &remove);

    QWidget *m_window;
    KQDataManager &m_data;
    KQOverlayManager &m_overlays;
    KQEditHistory *m_history = nullptr;
    // Guarded: the window may take the strip down before the controller.
    QPointer<KQPhotoStrip> m_strip;
    std::unique_ptr<Delegate> m_delegate;
    std::unique_ptr<KQPhotoImporter> m_importer;
    QPointer<KQProcessingSheet> m_sheet;
    QTimer *m_stripRefresh;
    // Runs queued in the importer, each with its files' positions (for the
    // progress bar); the front one is running.
    struct RunFiles
    {
        QHash<QString, int> positionOfFile;
        int fileCount = 0;
    };
    QList<RunFiles> m_runs;
    bool m_isFirstOfRun = true;
    // Remove All without asking: the files are gone already.
    bool m_isConfirmed = false;
    QHash<QString, FoundIn> m_foundIn;
};

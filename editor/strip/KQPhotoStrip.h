#pragma once

#include <QWidget>

#include <memory>

class KQDataManager;
class KQEditHistory;
class KQImageBrowserItem;
class KQOverlayManager;
class KQPhotoPreloader;
class KQPhotoStripModel;
class KQThumbnailGrid;
class QMimeData;

// The single row of photo thumbnails under the preview, in batch order.
//
// One photo is chosen at a time (never none while photos exist). Dragging a
// thumbnail reorders the batch, every watermark's per-photo entries with it;
// dragging it out of the window gives its file as text/uri-list; files
// dropped on the strip are handed on with the drop position (filesDropped);
// the Delete key asks for the chosen photo's removal (removeRequested). Each
// time the choice changes the strip drops the photos whose files vanished
// (with their watermark entries) and says so in an alert.
//
// The collaborators must outlive the strip.
class KQPhotoStrip : public QWidget
{
    Q_OBJECT

public:
    KQPhotoStrip(KQDataManager &data, KQOverlayManager &overlays, QWidget *parent = nullptr);
    ~KQPhotoStrip() override;

    // Re-reads the photo list, then scrolls to and chooses photo selectIndex
    // (clamped to the list; −1 chooses nothing, as after the last photo went).
    void reload(int selectIndex = -1);
    // Re-reads the photo list and keeps the chosen photo chosen (an import
    // adding photos while it runs).
    void refresh();
    // Marks with a badge the photos whose file gave no picture when decoded
    // (the reason as its tool tip) and those on which a watermark sits
    // elsewhere than the shared layout says ("This Photo" edits).
    void updateBadges();
    // Scrolls to and chooses photo index; nothing when it lies outside the list.
    void selectPhoto(int index);
    // The chosen photo, −1 when none.
    int selectedIndex() const;
    // The grid inside, for tests and for the window's focus handling.
    KQThumbnailGrid *grid() const;
    // Asked to keep the neighbours of the chosen photo decoded, 1 s after
    // each change of choice. May be null.
    void setPreloader(KQPhotoPreloader *preloader) { m_preloader = preloader; }
    // Where a reorder by drag is recorded as an undoable operation; none:
    // the photo is moved without one.
    void setEditHistory(KQEditHistory *history) { m_history = history; }

signals:
    // The chosen photo changed to index (−1: none). Emitted after the
    // missing-file check, so index always names a photo that exists.
    void selectedPhotoChanged(int index);
    // Picture files were dropped at position insertIndex of the strip.
    void filesDropped(const QStringList &paths, int insertIndex);
    // The Delete key was pressed over the strip with photo index chosen.
    void removeRequested(int index);
    // Photos whose files vanished were taken out of the batch; count remain.
    void missingPhotosRemoved(int count);
    // Every photo's file vanished: the list was emptied of them; the window
    // clears the watermarks (the alert has been shown).
    void allPhotosMissing();
    // A thumbnail was dragged from one place to another (the batch is already reordered).
    void photoMoved(int from, int to);

private:
    void selectionDidChange(int row);
    // Removes the photos whose files are gone; true when there were any.
    bool dropMissingPhotos();
    void movePhoto(int row, int gap);
    void dropFiles(const QMimeData *mime, int gap);

    KQDataManager &m_data;
    KQOverlayManager &m_overlays;
    KQEditHistory *m_history = nullptr;
    KQThumbnailGrid *m_grid;
    KQPhotoStripModel *m_model;
    KQPhotoPreloader *m_preloader = nullptr;
    // The photo last announced, so a reload that keeps it announces nothing.
    int m_announcedIndex = -1;
    std::weak_ptr<KQImageBrowserItem> m_announcedEntry; // weak: a new entry may take a freed one's address
    bool m_isReloading = false;
    bool m_isCheckingFiles = false;
};

#pragma once

#include "core/KQAlignment.h"
#include "core/KQImageBrowserItem.h"
#include "core/KQPhoto.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QRecursiveMutex>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

class QAction;
class KQPhotoManager;

// The photo entries, the canvas bitmaps, the output settings and the shared
// editing state. The entries are guarded by two recursive locks, always taken
// in the order items, then cache. Value fields are read and written whole.
class KQDataManager
{
public:
    static KQDataManager &dataManager();
    KQDataManager() = default; // tests make their own; the program uses dataManager()

    // --- photo entries ---------------------------------------------------
    // Appends entry (and its photo is the caller's to add). A bitmap entry's
    // picture goes into the canvas cache; the title becomes the file name.
    // An entry that can remake its bitmap (remakeBitmap) hands it over and
    // keeps a preview of at most previewMaxSide in cgimage.
    void addItem(const KQImageBrowserItemPtr &entry);
    // Inserts entry at index: a new one (a drop into the strip), handing
    // over a bitmap that can be remade as addItem does, or one put back (a
    // move, an undone removal), whose cached bitmap stays as it was.
    void insertItem(const KQImageBrowserItemPtr &entry, qint64 index);
    // Removes entry and its photo record, renumbering the photos.
    void removeItem(const KQImageBrowserItemPtr &entry);
    void removePhotoAtIndex(qint64 index);
    void removePhotosWithIndexSet(const std::set<qint64> &indexes);
    void removeAllPhotos();
    // Drops the canvas bitmap only; a bitmap entry keeps its own picture.
    void removePhotoCacheAtIndexOnly(qint64 index);

    qint64 photoCount() const;
    KQImageBrowserItemPtr itemAtIndex(qint64 index) const;
    QList<KQImageBrowserItemPtr> items() const;
    bool isHasItem(const QString &path) const;

    // The photo's canvas bitmap (at most 2000 px on its longest side), decoded
    // (or remade) on first use and kept; null when there is none.
    //
    // The canvas bitmaps of frames and vector files that can be remade take
    // at most remadeBitmapBudget() bytes together, so that a file of
    // hundreds of frames does not hold a 2000-px bitmap for each: past it,
    // those farthest from the selected photo are let go, to be remade when
    // next asked for. Plain files' bitmaps are the preloader's to bound.
    // A photo file that gives no bitmap (cut further on than its header)
    // has its reason recorded, and "KQPhotoDecodeFailed" is posted once.
    QImage cacheAtIndex(qint64 index);
    bool hasCacheAtIndex(qint64 index) const;
    // Why photo index gave no canvas bitmap when it was decoded; empty when
    // it gave one or was not decoded yet.
    QString decodeFailureAtIndex(qint64 index) const;
    // The canvas bitmap kept now, null when there is none: nothing is decoded
    // or remade for it.
    QImage keptCacheAtIndex(qint64 index) const;
    // 256 MiB: sixteen 2000 × 2000 bitmaps, or a few hundred frames of a
    // small animation.
    static constexpr qint64 defaultRemadeBitmapBudget = qint64(256) * 1024 * 1024;
    // The side of the preview a Bitmap entry keeps for the strip.
    static constexpr int previewMaxSide = 256;
    qint64 remadeBitmapBudget() const { return m_remadeBitmapBudget.load(); }
    void setRemadeBitmapBudget(qint64 bytes) { m_remadeBitmapBudget = std::max<qint64>(bytes, 0); }
    // Bytes of the remade kind kept now.
    qint64 remadeBitmapBytes() const;
    // Measures photo index's upright pixel size when it is not known yet.
    void GetPhotoSize(qint64 index);

    // The photo records these entries go with (the process-wide list by default).
    KQPhotoManager &photoManager() const;
    void setPhotoManager(KQPhotoManager *manager) { m_photoManager = manager; }

    QRecursiveMutex &itemsLock() const { return m_itemsLock; }

    // --- flags polled across threads --------------------------------------
    bool isRemoveAllPhotos() const { return m_isRemoveAllPhotos; }
    void setRemoveAllPhotos(bool on) { m_isRemoveAllPhotos = on; }
    bool isSelectedPhotoChanged() const { return m_isSelectedPhotoChanged; }
    void setSelectedPhotoChanged(bool on) { m_isSelectedPhotoChanged = on; }
    bool isExitExport() const { return m_isExitExport; }
    void setExitExport(bool on) { m_isExitExport = on; }
    bool isDragging() const { return m_isDragging; }
    void setDragging(bool on) { m_isDragging = on; }
    bool isUpdate() const { return m_isUpdate; }
    void setUpdate(bool on) { m_isUpdate = on; }

    // --- values -----------------------------------------------------------
    unsigned sizeMode() const;
    void setSizeMode(unsigned mode);
    double percentage() const;
    void setPercentage(double percentage);
    double outputWidth() const;
    void setOutputWidth(double width);
    double outputHeight() const;
    void setOutputHeight(double height);
    unsigned resizeWay() const;
    void setResizeWay(unsigned way);
    double photoRatioOfSize() const;
    void setPhotoRatioOfSize(double ratio);
    QStringList exportNames() const;
    void setExportNames(const QStringList &names);
    unsigned type() const;
    void setType(unsigned type);
    double quality() const;
    void setQuality(double quality);
    QString exportFormat() const;
    void setExportFormat(const QString &format);
    // The opaque colour transparent photos are laid on in a format without
    // transparency (JPEG, BMP).
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &colour);
    KQAlignment watermarkAlignmenWay() const;
    void setWatermarkAlignmenWay(KQAlignment alignment);
    KQAlignment unionFrameAlignment() const;
    void setUnionFrameAlignment(KQAlignment alignment);
    KQAlignment offsetAlignment() const;
    void setOffsetAlignment(KQAlignment alignment);
    KQAlignment oldAlignment() const;
    void setOldAlignment(KQAlignment alignment);
    KQPositionUnit pUnit() const;
    void setPUnit(KQPositionUnit unit);
    QList<KQPhotoPtr> cachedPhotos() const;
    void setCachedPhotos(const QList<KQPhotoPtr> &photos);
    QList<QAction *> menuItems() const;
    void setMenuItems(const QList<QAction *> &items);
    QRectF canvasFrame() const;
    void setCanvasFrame(const QRectF &frame);
    QRectF previewFrame() const;
    void setPreviewFrame(const QRectF &frame);

private:
    void dropCacheOf(const KQImageBrowserItemPtr &entry);
    // Moves a bitmap that can be remade from the entry into the cache,
    // leaving a preview.
    void handOverBitmap(const KQImageBrowserItemPtr &entry);
    static bool isLargerThanPreview(const QImage &image);
    // The cache's entries; both under the cache lock.
    void keepBitmap(const KQImageBrowserItemPtr &entry, const QImage &bitmap);
    void dropBitmap(const QString &key);
    // Lets go of remade bitmaps, farthest from the selection (or, with none,
    // from keep) first, until they fit the budget; never of the one there.
    // Under both locks.
    void trimRemadeBitmaps(const QString &keep);

    mutable QRecursiveMutex m_itemsLock;
    mutable QRecursiveMutex m_cacheLock;
    QHash<QString, QImage> m_cache;
    QHash<QString, QString> m_decodeFailures; // by imageKey, under m_cacheLock
    QHash<QString, qint64> m_remadeBytes; // the keys of m_cache that can be remade, with their bytes
    qint64 m_remadeTotal = 0;
    std::atomic<qint64> m_remadeBitmapBudget {defaultRemadeBitmapBudget};
    QList<KQImageBrowserItemPtr> m_items;
    KQPhotoManager *m_photoManager = nullptr;

    std::atomic<bool> m_isRemoveAllPhotos {false};
    std::atomic<bool> m_isSelectedPhotoChanged {false};
    std::atomic<bool> m_isExitExport {false};
    std::atomic<bool> m_isDragging {false};
    std::atomic<bool> m_isUpdate {false};

    mutable std::mutex m_valueMutex;
    unsigned m_sizeMode = 2;
    double m_percentage = 0;
    double m_outputWidth = 0;
    double m_outputHeight = 0;
    unsigned m_resizeWay = 0;
    double m_photoRatioOfSize = 0;
    QStringList m_exportNames;
    unsigned m_type = 0;
    double m_quality = 0;
    QString m_exportFormat;
    QColor m_backgroundColor = Qt::white;
    KQAlignment m_watermarkAlignmenWay = 9;
    KQAlignment m_unionFrameAlignment = 0;
    KQAlignment m_offsetAlignment = 9;
    KQAlignment m_oldAlignment = 9;
    KQPositionUnit m_pUnit = 0;
    QList<KQPhotoPtr> m_cachedPhotos;
    QList<QAction *> m_menuItems;
    QRectF m_canvasFrame;
    QRectF m_previewFrame;
};

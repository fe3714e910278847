#pragma once

#include "platform/ui/KQThumbnailItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QList>

class KQThumbnailLoader;

// The items of a thumbnail grid and their thumbnails, made on first display
// on worker threads and kept (small: one cell's worth of pixels each).
class KQThumbnailModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // QImage: the thumbnail, null while it is being made or when there is none.
        ThumbnailRole = Qt::UserRole + 1,
        // bool: the thumbnail is still being made.
        IsLoadingRole,
        FilePathRole,
        // QList<KQThumbnailBadge>: the cell's badges.
        BadgesRole,
    };
    // The format of a grid's own drags: "<process id> <model address> <row>".
    static QString rowsMimeType();

    explicit KQThumbnailModel(QObject *parent = nullptr);
    ~KQThumbnailModel() override;

    // Replaces the items. When the new list only adds or only removes items
    // in one run (an import, a removal), just those rows change, so the view
    // keeps its selection and scroll position; otherwise the model resets.
    // Thumbnails of keys still present are kept.
    void setItems(const QList<KQThumbnailItem> &items);
    const QList<KQThumbnailItem> &items() const { return m_items; }
    // Replaces the badges of the cell at row; nothing when row lies outside.
    void setBadges(int row, const QList<KQThumbnailBadge> &badges);
    // Longest side of the thumbnails in device pixels; a change drops them all.
    void setThumbnailSide(int pixels);
    int thumbnailSide() const { return m_thumbnailSide; }
    KQThumbnailLoader &loader() const { return *m_loader; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // The items' files as text/uri-list, in row order, and the rows in rowsMimeType.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    // Copy only: a file manager must never move a source file away.
    Qt::DropActions supportedDragActions() const override;

    // The row a rowsMimeType payload names when this model made it; −1 otherwise.
    int rowOfOwnDrag(const QMimeData *mime) const;

private:
    void thumbnailLoaded(const QString &key, const QImage &thumbnail);

    QList<KQThumbnailItem> m_items;
    QHash<QString, int> m_rowOfKey;
    mutable QHash<QString, QImage> m_thumbnails;
    int m_thumbnailSide = 114;
    KQThumbnailLoader *m_loader;
};

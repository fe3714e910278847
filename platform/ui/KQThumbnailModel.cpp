/*
 * Feeds a list view with cells and fetches their thumbnails only when the view asks for them. A
 * query for the thumbnail or its loading state that finds nothing cached queues a job at the
 * loader; the finished image comes back through thumbnailLoaded, is cached, and a change signal
 * makes the view ask again. The cache and the key-to-row map both hang on the item keys, so
 * setItems brings them in step with each new list. For drags, mimeData writes a payload naming
 * process, model and row, which rowOfOwnDrag checks and reads back.
 */
#include "platform/ui/KQThumbnailModel.h"

#include "platform/ui/KQThumbnailLoader.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

QString KQThumbnailModel::rowsMimeType()
{
    return QStringLiteral("application/x-ovelin-thumbnail-rows");
}

KQThumbnailModel::KQThumbnailModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_loader(new KQThumbnailLoader(this))
{
    // The loader emits from a worker thread, so Qt queues this call into the model's own thread.
    // That is why the cache and the row map need no lock.
    connect(m_loader, &KQThumbnailLoader::loaded, this, &KQThumbnailModel::thumbnailLoaded);
}

KQThumbnailModel::~KQThumbnailModel() = default;

// Compares keys from both ends to find one changed run. Old A B C and new A X B C give prefix 1
// and suffix 2; their sum is the old count, so only row 1 (4 − 2 − 1) is inserted. Swapping A B to
// B A matches neither end and resets the model.
void KQThumbnailModel::setItems(const QList<KQThumbnailItem> &items)
{
    const qsizetype oldCount = m_items.size();
    const qsizetype newCount = items.size();
    const qsizetype shorter = std::min(oldCount, newCount);
    qsizetype prefix = 0;
    while (prefix < shorter && m_items[prefix].key == items[prefix].key)
        ++prefix;
    qsizetype suffix = 0;
    // Stopping at shorter − prefix keeps an item from being counted at both ends. With A A
    // becoming A A A, the prefix takes 2, the suffix stays 0 and row 2 is inserted.
    while (
        suffix < shorter - prefix && m_items[oldCount - 1 - suffix].key == items[newCount - 1 - suffix].key)
        ++suffix;

    auto reindex = [&] {
        m_rowOfKey.clear();
        for (int row = 0; row < m_items.size(); ++row)
            m_rowOfKey.insert(m_items[row].key, row);
    };
    // Equal keys in equal order leave the row map valid, so it is not rebuilt here.
    if (prefix == oldCount && oldCount == newCount) {
        m_items = items; // the same cells: titles and loaders may be new
    } else if (prefix + suffix == oldCount && newCount > oldCount) {
        beginInsertRows({}, int(prefix), int(newCount - suffix - 1));
        m_items = items;
        reindex();
        endInsertRows();
    } else if (prefix + suffix == newCount && oldCount > newCount) {
        beginRemoveRows({}, int(prefix), int(oldCount - suffix - 1));
        m_items = items;
        reindex();
        endRemoveRows();
    } else {
        beginResetModel();
        m_items = items;
        reindex();
        endResetModel();
    }
    // Titles and tool tips may have changed in place.
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {Qt::DisplayRole, Qt::ToolTipRole});

    // Needs the map already rebuilt: a thumbnail whose key has no row any more is freed.
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
        if (m_rowOfKey.contains(it.key()))
            ++it;
        else
            it = m_thumbnails.erase(it);
    }
}

void KQThumbnailModel::setBadges(int row, const QList<KQThumbnailBadge> &badges)
{
    if (row < 0 || row >= m_items.size() || m_items[row].badges == badges)
        return;
    m_items[row].badges = badges;
    // The tool tip is announced too because data() appends the badges' tips to it.
    emit dataChanged(index(row), index(row), {BadgesRole, Qt::ToolTipRole});
}

void KQThumbnailModel::setThumbnailSide(int pixels)
{
    if (pixels == m_thumbnailSide || pixels <= 0)
        return;
    m_thumbnailSide = pixels;
    // Waiting jobs have captured the old size, and the loader ignores a request for a key still
    // pending, so they must go before the cells ask again.
    m_loader->cancelWaiting();
    m_thumbnails.clear();
    if (!m_items.isEmpty())
        emit dataChanged(index(0), index(int(m_items.size()) - 1), {ThumbnailRole, IsLoadingRole});
}

int KQThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant KQThumbnailModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const KQThumbnailItem &item = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return item.title;
    case Qt::ToolTipRole: {
        QStringList lines {item.toolTip};
        for (const KQThumbnailBadge &badge : item.badges)
            lines << badge.toolTip;
        // Empty tips are taken out so that they leave no blank lines in the joined text.
        lines.removeAll(QString());
        return lines.join(QLatin1Char('\n'));
    }
    case BadgesRole:
        return QVariant::fromValue(item.badges);
    case FilePathRole:
        return item.filePath;
    case ThumbnailRole:
    case IsLoadingRole: {
        const auto found = m_thumbnails.constFind(item.key);
        // A cached null image counts as found: the cell then reports no picture and no loading,
        // and nothing is queued.
        if (found != m_thumbnails.constEnd())
            return role == ThumbnailRole ? QVariant(*found) : QVariant(false);
        // Asked for when the cell is drawn: only visible cells load.
        if (item.loadThumbnail) {
            const int side = m_thumbnailSide;
            // The lambda holds copies of the load function and the size, since it runs on a worker
            // thread where the model must not be touched.
            m_loader->request(item.key, [load = item.loadThumbnail, side] { return load(side); });
            return role == ThumbnailRole ? QVariant(QImage()) : QVariant(true);
        }
        return role == ThumbnailRole ? QVariant(QImage()) : QVariant(false);
    }
    default:
        return {};
    }
}

Qt::ItemFlags KQThumbnailModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the cells. Only it takes drops, so a cell is
    // never a drop target itself.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList KQThumbnailModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), rowsMimeType()};
}

QMimeData *KQThumbnailModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes) {
        if (index.isValid() && index.row() < m_items.size())
            rows << index.row();
    }
    // Sorting puts the files in row order whatever the order of selection, and makes duplicates
    // adjacent for unique().
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return nullptr;

    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const int row : rows) {
        if (!m_items[row].filePath.isEmpty())
            urls << QUrl::fromLocalFile(m_items[row].filePath);
    }
    if (!urls.isEmpty())
        mime->setUrls(urls);
    // Only the lowest row travels: a drag of rows 5 and 2 ends in "2". It is written even when no
    // cell has a file, so the drag can still be recognised by this grid.
    const QString own = QStringLiteral("%1 %2 %3")
                            .arg(QCoreApplication::applicationPid())
                            .arg(quintptr(this))
                            .arg(rows.first());
    mime->setData(rowsMimeType(), own.toLatin1());
    return mime;
}

Qt::DropActions KQThumbnailModel::supportedDragActions() const
{
    return Qt::CopyAction;
}

int KQThumbnailModel::rowOfOwnDrag(const QMimeData *mime) const
{
    if (!mime || !mime->hasFormat(rowsMimeType()))
        return -1;
    const QList<QByteArray> parts = mime->data(rowsMimeType()).split(' ');
    // An address is unique only within one process, hence the process id beside it.
    if (parts.size() != 3 || parts[0].toLongLong() != QCoreApplication::applicationPid()
        || parts[1].toULongLong() != quintptr(this))
        return -1;
    bool ok = false;
    const int row = parts[2].toInt(&ok);
    // The row is checked against the current items, which may have become fewer since the drag
    // began.
    return ok && row >= 0 && row < m_items.size() ? row : -1;
}

void KQThumbnailModel::thumbnailLoaded(const QString &key, const QImage &thumbnail)
{
    const auto row = m_rowOfKey.constFind(key);
    // The item may have been removed while its thumbnail was being made; the late result is
    // dropped.
    if (row == m_rowOfKey.constEnd())
        return;
    // Kept even when null, so a file without a picture is not read over and over.
    m_thumbnails.insert(key, thumbnail);
    const QModelIndex cell = index(*row);
    emit dataChanged(cell, cell, {ThumbnailRole, IsLoadingRole});
}

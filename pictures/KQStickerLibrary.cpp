/*
 * Pairs thumbnail files with the sticker pictures they stand for, and builds the path of a single
 * sticker. The constructor lists both folders into maps keyed by relative path and keeps the
 * thumbnails whose key is also in the picture map, so the sorted key order becomes the sticker
 * order. The path function is independent of that list and only joins strings.
 */
#include "pictures/KQStickerLibrary.h"

#include "core/Utility/KQFileUtility.h"

#include <QDir>
#include <QMap>

namespace {

// The importable pictures below folder keyed by their relative paths, so that
// iterating the map gives the listing order of both folders.
QMap<QString, QString> picturesByRelativePath(const QString &folder)
{
    const QDir root(folder);
    QMap<QString, QString> pictures;
    for (const QString &path : KQPicturesInFolder(folder))
        pictures.insert(root.relativeFilePath(path), path);
    return pictures;
}

} // namespace

KQStickerLibrary::KQStickerLibrary(const QString &resourceFolder)
{
    if (resourceFolder.isEmpty())
        return;
    const QMap<QString, QString> pictures
        = picturesByRelativePath(resourceFolder + QLatin1Char('/') + StickersFolder);
    const QMap<QString, QString> thumbnails
        = picturesByRelativePath(resourceFolder + QLatin1Char('/') + ThumbnailsFolder);
    for (auto thumbnail = thumbnails.cbegin(); thumbnail != thumbnails.cend(); ++thumbnail) {
        // The key includes the extension, so "a/b.png" does not pair with "a/b.jpg".
        const auto picture = pictures.constFind(thumbnail.key());
        if (picture != pictures.cend())
            m_stickers.append({.thumbnailPath = thumbnail.value(), .picturePath = picture.value()});
    }
}

QString KQStickerLibrary::builtInStickerPath(const QString &resourceFolder, const QString &fileName)
{
    if (resourceFolder.isEmpty() || fileName.isEmpty() || fileName == QLatin1String(".")
        || fileName == QLatin1String("..") || fileName.contains(QLatin1Char('/')))
        return {};
    return resourceFolder + QLatin1Char('/') + StickersFolder + QLatin1Char('/') + fileName;
}

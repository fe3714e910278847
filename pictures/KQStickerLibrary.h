#pragma once

#include <QList>
#include <QString>

// The built-in stickers the application ships in its resources: the pictures
// that are drawn in "Stickers" and their thumbnails in "StickerList". The
// sticker popover lists them; profiles find a built-in sticker again by its
// file name alone. Widget-free; reads the folders once, on construction.
class KQStickerLibrary
{
public:
    struct Sticker
    {
        QString thumbnailPath; // the file in "StickerList" the grid shows
        QString picturePath; // the file in "Stickers" a chosen sticker draws
    };

    static inline const QString StickersFolder = QStringLiteral("Stickers");
    static inline const QString ThumbnailsFolder = QStringLiteral("StickerList");

    // Lists the importable pictures of both folders below resourceFolder, at
    // any depth, in the order of their paths relative to the folder. A
    // thumbnail is paired with the picture at the same relative path, so one
    // missing file drops one sticker instead of shifting every pairing after
    // it; a thumbnail without its picture, or a picture without its
    // thumbnail, is left out. A missing or empty folder gives no stickers.
    explicit KQStickerLibrary(const QString &resourceFolder);

    // A copy (implicitly shared), so that iterating a temporary library is safe.
    QList<Sticker> stickers() const { return m_stickers; }
    bool isEmpty() const { return m_stickers.isEmpty(); }

    // Where the built-in sticker named fileName lies: resourceFolder/
    // "Stickers"/fileName. Empty when resourceFolder is empty or fileName is
    // not a single usable path component (empty, ".", "..", or with a "/").
    // Does not look at the disk.
    static QString builtInStickerPath(const QString &resourceFolder, const QString &fileName);

private:
    QList<Sticker> m_stickers;
};

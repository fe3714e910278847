/*
 * Builds an entry's names: its title, and a UID that changes with the held picture because the
 * QImage's cacheKey is part of it.
 */
#include "core/KQImageBrowserItem.h"

#include <QFileInfo>

QString KQImageBrowserItem::imageUID() const
{
    switch (repType) {
    case KQRepresentationType::PlatformImage:
        return QStringLiteral("%1_%2").arg(image.cacheKey()).arg(path);
    case KQRepresentationType::Bitmap:
        return QStringLiteral("%1_%2").arg(cgimage.cacheKey()).arg(path);
    case KQRepresentationType::Path:
        break;
    }
    return path;
}

QString KQImageBrowserItem::imageTitle() const
{
    if (!title.isEmpty())
        return title;
    // Only the last suffix goes: "a.b.jpg" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

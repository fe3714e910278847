/*
 * Looks for an icon in the desktop's theme first and otherwise renders the built-in SVG at several
 * sizes; a missing, unreadable or empty picture gives a null icon.
 */
#include "app/KQToolbarIcons.h"

#include "svg/KQSVGImage.h"

#include <QFile>
#include <QPixmap>

QIcon KQToolbarIcon(const QString &name)
{
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QFile file(QStringLiteral(":/icons/toolbar/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<KQSVGImage> picture = KQSVGImage::imageWithData(file.readAll());
    if (!picture || picture->isEmpty())
        return {};
    QIcon icon;
    // The sizes toolbars and menus ask for, on screens of ratio 1 and 2.
    for (int side : {16, 22, 24, 32, 44, 48, 64}) {
        // A size that fails to draw is skipped, and the others still serve.
        const QImage drawn = picture->rasterise(QSizeF(side, side));
        if (!drawn.isNull())
            icon.addPixmap(QPixmap::fromImage(drawn));
    }
    return icon;
}

#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

// A small mark drawn over a thumbnail's top right corner; its tool tip is
// added to the cell's.
struct KQThumbnailBadge
{
    // One or two characters drawn in the badge.
    QString symbol;
    QColor fill;
    QString toolTip;

    bool operator==(const KQThumbnailBadge &other) const = default;
};

// One cell of a thumbnail grid, as its model holds it.
struct KQThumbnailItem
{
    // Identity of the picture: thumbnails are cached under it.
    QString key;
    QString title;
    QString toolTip;
    // The file a drag out of the grid hands over; empty: the cell hands none.
    QString filePath;
    // Makes the thumbnail, at most maxSide pixels on its longest side. Runs on
    // a worker thread: it may only read what it captured. A null image means
    // there is no picture (the cell keeps its placeholder).
    std::function<QImage(int maxSide)> loadThumbnail;
    // Drawn from the right edge leftwards.
    QList<KQThumbnailBadge> badges;
};

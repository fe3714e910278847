#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// How an entry holds its picture.
enum class KQRepresentationType {
    Path, // decoded from the file at path
    Bitmap, // cgimage: a frame of a multi-frame file or a rasterised vector file
    PlatformImage, // image
};

// One photo entry of the photo list, as the photo strip shows it.
class KQImageBrowserItem
{
public:
    QImage image;
    // A Bitmap entry's picture. Import hands in the canvas bitmap here; once
    // the photo list has taken it (KQDataManager::addItem), an entry that can
    // remake it keeps only a small preview for the strip.
    QImage cgimage;
    QString title;
    QString path; // identity: key of the canvas cache and of the strip
    KQRepresentationType repType = KQRepresentationType::PlatformImage;
    qint64 frameCount = 0; // index of the frame within its file
    QString resourePath; // the photo's file itself
    QSizeF frameSize; // natural size of a rasterised vector file; full size of a frame
    QVariantMap propertiesDic;
    QVariantMap fileAttributesDic;
    QString failureReason; // why a vector file yielded no picture; empty otherwise
    // Makes a Bitmap entry's canvas bitmap again, pixel for pixel as import
    // made it, after the photo list let go of it; null when it cannot (the
    // entry then keeps its whole bitmap in cgimage). Safe on any thread.
    std::function<QImage()> remakeBitmap;

    KQRepresentationType imageRepresentationType() const { return repType; }
    // A frame of a multi-frame file: its path names the frame below the file's path.
    bool isFrame() const { return repType == KQRepresentationType::Bitmap && path != resourePath; }
    QString imageUID() const;
    QString imageTitle() const;
    QString imageKey() const { return path; }
};

using KQImageBrowserItemPtr = std::shared_ptr<KQImageBrowserItem>;

#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

class KQImageSource;
class KQVectorPicture;

// The canvas bitmaps import makes for the frames of multi-frame files and for
// vector files, and the way to make each again, pixel for pixel, once the
// photo list has let go of it (KQImageBrowserItem::remakeBitmap).
namespace KQImportBitmap {

// Frames are kept as bitmaps of at most this side.
constexpr int frameMaxSide = 2000;

// Frame frame of source as its canvas bitmap; null on failure (the source's errorString).
QImage ofFrame(KQImageSource &source, int frame);

// Makes ofFrame of the file at path again; null when the file can no longer
// be read. Safe on any thread.
std::function<QImage()> remakerOfFrame(const QString &path, int frame);

// Makes picture.rasterise(size) again. Safe on any thread.
std::function<QImage()> remakerOfVectorPicture(const KQVectorPicture &picture, QSizeF size);

// The GIF at path opened: the one this thread opened last while the file is
// unchanged, so that reading its frames in turn reads the file once (a GIF is
// read from its first frame on). Null, with a reason in *error, when it
// cannot be opened. Valid until this thread opens another.
KQImageSource *openedGif(const QString &path, QString *error);

} // namespace KQImportBitmap

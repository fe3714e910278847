/*
 * Decodes frames into bounded bitmaps and hands out closures that repeat the decoding or
 * rasterising later. GIF remakers share a per-thread, one-file cache, so frames remade in turn on
 * one thread reuse the open source; other types are opened anew on each call.
 */
#include "import/KQImportBitmap.h"

#include "core/Utility/KQFileUtility.h"
#include "pictures/KQVectorPicture.h"
#include "platform/KQImageSource.h"

#include <QDateTime>
#include <QFileInfo>

#include <memory>

namespace {

// The GIF a thread read a frame from last, kept open.
struct OpenGif
{
    QString path;
    QDateTime modified;
    qint64 size = -1;
    std::unique_ptr<KQImageSource> source;
};
thread_local OpenGif t_openGif;

} // namespace

namespace KQImportBitmap {

QImage ofFrame(KQImageSource &source, int frame)
{
    return source.thumbnail(frame, {.maxPixelSize = frameMaxSide});
}

std::function<QImage()> remakerOfFrame(const QString &path, int frame)
{
    return [path, frame] {
        // Owns a source opened for this call until its frame is decoded; a GIF's stays with the
        // thread's cache.
        std::unique_ptr<KQImageSource> opened;
        KQImageSource *source = KQFileTypeCode(path) == KQFileTypeGIF
            ? openedGif(path, nullptr)
            : (opened = KQImageSource::open(path)).get();
        // A file now holding 3 frames gives a null image for frame 5.
        return source && frame < source->imageCount() ? ofFrame(*source, frame) : QImage();
    };
}

std::function<QImage()> remakerOfVectorPicture(const KQVectorPicture &picture, QSizeF size)
{
    return [picture, size] { return picture.rasterise(size); };
}

KQImageSource *openedGif(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (t_openGif.source && t_openGif.path == path && t_openGif.modified == info.lastModified()
        && t_openGif.size == info.size())
        return t_openGif.source.get();
    t_openGif = {}; // the earlier file goes before the next is read
    std::unique_ptr<KQImageSource> source = KQImageSource::open(path, error);
    // The cache stays empty, so the next call tries again.
    if (!source)
        return nullptr;
    t_openGif = {path, info.lastModified(), info.size(), std::move(source)};
    return t_openGif.source.get();
}

} // namespace KQImportBitmap

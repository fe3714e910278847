/*
 * Picks the pixels for one output image by the entry's repType and file type: a file decoded
 * whole, one frame of a multi-frame file, a vector drawing, or an image already held. For GIF
 * frames and vector files the entry's own bitmap is tried first, and the file is opened only when
 * that does not suffice.
 */
#include "import/KQPhotoSourceImage.h"

#include "core/KQImageBrowserItem.h"
#include "core/Utility/KQFileUtility.h"
#include "import/KQImportBitmap.h"
#include "pictures/KQVectorPicture.h"
#include "platform/KQFailure.h"
#include "platform/KQImageSource.h"

#include <memory>

namespace {

QImage frameOfFile(const KQImageBrowserItem &entry, QString *error)
{
    const bool isGif = KQFileTypeCode(entry.resourePath) == KQFileTypeGIF;
    // The import read the frames in one pass and kept each one whole when it
    // fits the bitmap limit: that bitmap is the frame itself.
    if (isGif && !entry.cgimage.isNull() && QSizeF(entry.cgimage.size()) == entry.frameSize)
        return entry.cgimage;
    // Owns the source of any file but a GIF until its frame is decoded. For a GIF it stays null,
    // as openedGif only lends its pointer.
    std::unique_ptr<KQImageSource> opened;
    KQImageSource *source = isGif ? KQImportBitmap::openedGif(entry.resourePath, error)
                                  : (opened = KQImageSource::open(entry.resourePath, error)).get();
    if (!source)
        return {};
    // frameCount counts from 0 and the file may have changed since import: index 2 in a file of 2
    // frames is reported as frame 3.
    if (entry.frameCount < 0 || entry.frameCount >= source->imageCount())
        return KQFail(error,
            QStringLiteral("“%1” has no frame %2 any more").arg(entry.resourePath).arg(entry.frameCount + 1),
            QImage());
    QImage frame = source->decodeImage(int(entry.frameCount));
    if (frame.isNull())
        return KQFail(error, source->errorString(), QImage());
    return frame;
}

QImage vectorPicture(const KQImageBrowserItem &entry, QSize outputSize, QString *error)
{
    // An entry imported without a bitmap (a batch run) has only its size.
    if (entry.cgimage.isNull() && entry.frameSize.isEmpty())
        return KQFail(error,
            entry.failureReason.isEmpty() ? QStringLiteral("“%1” yields no picture").arg(entry.resourePath)
                                          : entry.failureReason,
            QImage());
    // Both sides must fit: a 2000 × 1500 bitmap serves an output of 1600 × 1200, but 1600 × 1600
    // is drawn anew.
    if (!entry.cgimage.isNull() && outputSize.width() <= entry.cgimage.width()
        && outputSize.height() <= entry.cgimage.height())
        return entry.cgimage;
    // A page of a PDF keeps its page in frameCount.
    return KQVectorPicture::open(entry.resourePath, error, int(entry.frameCount))
        .rasterise(QSizeF(outputSize), error);
}

} // namespace

QImage KQCreatePhotoSourceImage(const KQImageBrowserItem &entry, QSize outputSize, QString *error)
{
    switch (entry.repType) {
    case KQRepresentationType::Path:
        return KQCreateImageFromFile(entry.path, error);
    case KQRepresentationType::Bitmap:
        // The type is read from resourePath, the real file; path may be a synthetic one without an
        // extension.
        if (KQIsVectorFileType(KQFileTypeCode(entry.resourePath)))
            return vectorPicture(entry, outputSize, error);
        return frameOfFile(entry, error);
    case KQRepresentationType::PlatformImage:
        if (entry.image.isNull())
            return KQFail(error, QStringLiteral("“%1” holds no picture").arg(entry.path), QImage());
        return entry.image;
    }
    return {};
}

#include "import/KQPhotoSourceImage.h"

#include "core/KQImageBrowserItem.h"
#include "core/Utility/KQFileUtility.h"
#include "import/KQVectorPicture.h"
#include "platform/KQImageSource.h"

namespace {

QImage fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return {};
}

QImage frameOfFile(const KQImageBrowserItem &entry, QString *error)
{
    // A GIF is read from its first frame on, so decoding frame i alone reads
    // i + 1 frames and a batch of all frames reads n² / 2. The import read
    // them in one pass and kept each one whole when it fits the bitmap limit:
    // that bitmap is the frame itself.
    // FIXME: frames larger than the limit are still read from the start.
    if (KQFileTypeCode(entry.resourePath) == KQFileTypeGIF && !entry.cgimage.isNull()
        && QSizeF(entry.cgimage.size()) == entry.frameSize)
        return entry.cgimage;
    const std::unique_ptr<KQImageSource> source = KQImageSource::open(entry.resourePath, error);
    if (!source)
        return {};
    if (entry.frameCount < 0 || entry.frameCount >= source->imageCount())
        return fail(error, QStringLiteral("“%1” has no frame %2 any more").arg(entry.resourePath).arg(entry.frameCount + 1));
    QImage frame = source->decodeImage(int(entry.frameCount));
    if (frame.isNull())
        return fail(error, source->errorString());
    return frame;
}

QImage vectorPicture(const KQImageBrowserItem &entry, QSize outputSize, QString *error)
{
    if (entry.cgimage.isNull())
        return fail(error, entry.failureReason.isEmpty()
                               ? QStringLiteral("“%1” yields no picture").arg(entry.resourePath)
                               : entry.failureReason);
    if (outputSize.width() <= entry.cgimage.width() && outputSize.height() <= entry.cgimage.height())
        return entry.cgimage;
    return KQVectorPicture::open(entry.resourePath, error).rasterise(QSizeF(outputSize), error);
}

} // namespace

QImage KQCreatePhotoSourceImage(const KQImageBrowserItem &entry, QSize outputSize, QString *error)
{
    switch (entry.repType) {
    case KQRepresentationType::Path:
        return KQCreateImageFromFile(entry.path, error);
    case KQRepresentationType::Bitmap:
        if (KQIsVectorFileType(KQFileTypeCode(entry.resourePath)))
            return vectorPicture(entry, outputSize, error);
        return frameOfFile(entry, error);
    case KQRepresentationType::PlatformImage:
        if (entry.image.isNull())
            return fail(error, QStringLiteral("“%1” holds no picture").arg(entry.path));
        return entry.image;
    }
    return {};
}

#include "batch/KQBatchJob.h"

#include "core/KQDataManager.h"
#include "core/KQPhotoManager.h"
#include "core/Utility/KQFileUtility.h"

#include <QFileInfo>

namespace {

KQPhotoPtr copyOfPhoto(const KQPhoto &photo, qint64 index)
{
    auto copy = std::make_shared<KQPhoto>();
    copy->path = photo.path;
    copy->resourcePath = photo.resourcePath;
    copy->propertiesDic = photo.propertiesDic;
    copy->fileAttributesDic = photo.fileAttributesDic;
    copy->setIndex(index);
    copy->setPhotoRatioOfSize(photo.photoRatioOfSize());
    copy->setPhotoSize(photo.photoSize());
    copy->setPhotoOutputSize(photo.photoOutputSize());
    copy->setSizeMode(photo.sizeMode());
    return copy;
}

// The file a photo comes from: a frame of a multi-frame file lives below the
// file's own path.
QString sourceFileOf(const KQImageBrowserItem &entry)
{
    if (entry.repType == KQRepresentationType::Bitmap && !KQIsVectorFileType(KQFileTypeCode(entry.path)))
        return QFileInfo(entry.path).path();
    return entry.path;
}

// Each photo of data with its name; none without names (an empty rename
// pattern gives the run nothing to write).
QList<KQBatchPhoto> copiesOfPhotos(KQDataManager &data, const QStringList &names)
{
    QList<KQBatchPhoto> photos;
    const KQPhotoManager &records = data.photoManager();
    const qint64 count = names.isEmpty() ? 0 : data.photoCount();
    for (qint64 i = 0; i < count; ++i) {
        data.GetPhotoSize(i);
        const KQImageBrowserItemPtr entry = data.itemAtIndex(i);
        const KQPhotoPtr photo = records.photoAtIndex(i);
        if (!entry || !photo)
            continue;
        auto copy = std::make_shared<KQImageBrowserItem>(*entry);
        // A frame's entry keeps only a preview, its bitmap living in the
        // list's bounded cache: a frame kept there whole is the frame itself,
        // and the run need not read the file again for it. (A vector file is
        // drawn afresh at its output size.)
        if (entry->repType == KQRepresentationType::Bitmap
            && !KQIsVectorFileType(KQFileTypeCode(entry->resourePath))) {
            if (const QImage kept = data.keptCacheAtIndex(i);
                !kept.isNull() && QSizeF(kept.size()) == entry->frameSize)
                copy->cgimage = kept;
        }
        photos << KQBatchPhoto {
            .photo = copyOfPhoto(*photo, i),
            .entry = std::move(copy),
            .sourceFile = sourceFileOf(*entry),
            .name = names.value(i),
        };
    }
    return photos;
}

} // namespace

KQBatchJob KQBatchJob::snapshot(
    KQDataManager &data, const QList<KQOverlayPtr> &overlays, const QString &folder)
{
    KQBatchJob job;
    job.folder = folder;
    job.layout = KQLayout(overlays, KQLayoutContext::editorContext(data)).copy();
    job.resizeRule = KQResizeRule::of(data);
    job.exportFormat = data.exportFormat();
    job.quality = data.quality();
    job.background = data.backgroundColor();
    job.photos = copiesOfPhotos(data, data.exportNames());
    return job;
}

KQBatchJob KQBatchJob::of(KQDataManager &data, const KQLayout &layout, const QStringList &names,
    const KQExportSettings &settings, const QString &folder)
{
    KQBatchJob job;
    job.folder = folder;
    job.layout = layout.copy();
    job.resizeRule = settings.resizeRule;
    job.exportFormat = settings.exportFormat;
    job.quality = settings.quality / 100.0;
    job.background = settings.background;
    job.outputOptions = settings.outputOptions;
    job.skipsExisting = settings.skipsExisting();
    job.redrawsModified = settings.onExists == KQOnExists::Update;
    job.sharpening = settings.sharpening;
    job.photos = copiesOfPhotos(data, names);
    return job;
}

QList<QSizeF> KQBatchOutputSizes(const KQBatchJob &job)
{
    QList<QSizeF> sizes;
    sizes.reserve(job.photos.size());
    QSizeF previous(500, 500);
    for (const KQBatchPhoto &photo : job.photos) {
        if (const std::optional<QSizeF> size = KQOutputSize(job.resizeRule, photo.photo->photoSize()))
            previous = *size;
        sizes << previous;
    }
    return sizes;
}

bool KQBatchHasBiggerPhoto(const QList<QSizeF> &outputSizes)
{
    for (const QSizeF &size : outputSizes) {
        if (size.width() * size.height() > KQBatchBiggerPhotoPixels)
            return true;
    }
    return false;
}

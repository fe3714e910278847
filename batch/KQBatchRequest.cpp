#include "batch/KQBatchRequest.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "import/KQPhotoImporter.h"
#include "naming/KQExportNames.h"
#include "naming/KQRenamePatternText.h"
#include "pictures/KQGroup.h"
#include "platform/KQFileSystem.h"
#include "profiles/KQProfileLibrary.h"
#include "text/KQInfoStamp.h"
#include "text/KQText.h"

#include <QHash>

namespace {

// The photo a layout is built for when there is none (a profile saved and
// nothing run).
const QSizeF PhotoSizeWithoutPhotos(KQOutputDefaults::photoSizeWithoutPhotos);

// The context the layout of a run is made in: no canvas of its own (each
// output image gets one), the photos of records, edits written to the photo
// drawn only, and no stored setting read.
KQLayoutContext batchContext(const KQPhotoManager &records, KQPositionUnit unit)
{
    return {.pUnit = unit,
        .photoCount = records.photoCount(),
        .selectedPhoto = records.selectedPhoto(),
        .batchControlOverlay = false};
}

// The context a profile is saved in: the first photo shown at one canvas unit
// per pixel.
KQLayoutContext profileContext(KQLayoutContext context, const QList<QSizeF> &layoutSizes)
{
    context.canvasFrame = QRectF(QPointF(0, 0), layoutSizes.first());
    context.photoRatioOfSize = KQLayoutBuilder::canvasUnitsPerPixel;
    context.photoCount = layoutSizes.size();
    context.selectedPhoto = 0;
    return context;
}

// A profile is read placed by ratio, its pixel offsets those of the photo it
// was saved on. In a layout placed by pixel offsets its watermarks keep their
// place when, for every photo, the pixel offsets say what the ratios say.
void placeByPixelsAsByRatio(const QList<KQOverlayPtr> &overlays, const QList<QSizeF> &photoSizes)
{
    for (const KQOverlayPtr &overlay : overlays) {
        const QList<QRectF> &ratios = overlay->ratioOfFrameByAlignmentArray();
        if (ratios.size() != photoSizes.size())
            continue;
        QList<float> xPixels, yPixels;
        for (qsizetype i = 0; i < ratios.size(); ++i) {
            const QSizeF &size = photoSizes[i];
            const QSizeF canvas(size.width() > 0 ? size.width() : 1, size.height() > 0 ? size.height() : 1);
            const QPointF pixels
                = KQPixelsOfOffset(KQOffsetOfRatio(ratios[i], canvas), KQLayoutBuilder::canvasUnitsPerPixel);
            xPixels << float(pixels.x());
            yPixels << float(pixels.y());
        }
        overlay->setXPixelArray(xPixels);
        overlay->setYPixelArray(yPixels);
        if (!xPixels.isEmpty()) {
            overlay->setXPixel(xPixels.first());
            overlay->setYPixel(yPixels.first());
        }
    }
}

// Replaces old with new in the literal pieces of every text of overlays (in
// groups too). Whether any held old.
bool replaceInTexts(const QList<KQOverlayPtr> &overlays, const QString &old, const QString &replacement)
{
    bool isFound = false;
    for (const KQOverlayPtr &overlay : overlays) {
        if (auto *group = dynamic_cast<KQGroup *>(overlay.get()))
            isFound = replaceInTexts(group->overlaysOfGroup(), old, replacement) || isFound;
        auto *text = dynamic_cast<KQText *>(overlay.get());
        if (!text)
            continue;
        KQTokenPieces pieces = text->textArray();
        bool isChanged = false;
        for (KQTokenPiece &piece : pieces) {
            if (auto *literal = std::get_if<QString>(&piece); literal && literal->contains(old)) {
                literal->replace(old, replacement);
                isChanged = true;
            }
        }
        if (!isChanged)
            continue;
        // The stored text too, as a saved profile keeps it; fields by their names.
        text->setTextArray(pieces);
        text->updateText(KQInfoStampString(pieces, nullptr, true));
        isFound = true;
    }
    return isFound;
}

} // namespace

KQPreparedBatch KQBatchRequest::prepare() const
{
    KQPreparedBatch prepared;
    KQPhotoManager records;
    KQDataManager data;
    data.setPhotoManager(&records);
    KQOverlayManager noWatermarksYet;
    QStringList subfolders;
    QStringList foundAs;
    const QStringList files = KQBatchInput::picturePaths(
        inputs, folders, &prepared.leftOut, &subfolders, &foundAs, &prepared.hiddenCount);
    // The run decodes each photo when it draws it: no bitmaps are kept.
    const KQImportResult imported = KQPhotoImporter(data, noWatermarksYet, importDelegate)
                                        .importFiles(files,
                                            {.keepsBitmaps = false,
                                                .takesAllPages = takesAllPages,
                                                .leavesOutFilesWithoutPicture = false,
                                                .isCancelled = isCancelled});
    if (imported.isCanceled) {
        prepared.reason = QStringLiteral("cancelled while the photos were read");
        return prepared;
    }
    prepared.leftOut << imported.skippedFiles;
    for (const KQImportProblem &problem : std::as_const(prepared.leftOut))
        prepared.problems << QStringLiteral("%1: %2").arg(problem.path, problem.reason);
    for (const KQImportProblem &partly : imported.partlyDrawnPictures)
        prepared.notes << QStringLiteral("%1: %2").arg(partly.path, partly.reason);
    if (!imported.repeatedFileNames.isEmpty())
        prepared.problems
            << QStringLiteral("given more than once, taken once: %1").arg(imported.repeatedFileNames);
    for (qint64 i = 0; i < data.photoCount(); ++i)
        data.GetPhotoSize(i);

    QList<KQNamedPhoto> named;
    QList<QSizeF> photoSizes;
    for (const KQImageBrowserItemPtr &entry : data.items()) {
        const KQPhotoPtr record = records.photoAtIndex(named.size());
        named << KQNamedPhoto::of(*entry, record ? record->propertiesDic : QVariantMap());
    }
    for (const KQPhotoPtr &photo : records.photos())
        photoSizes << photo->photoSize();
    const QStringList names = KQExportImageNames(
        KQRenamePatternText::parse(output.namePattern, {.locale = locale}), named, locale);

    const QList<QSizeF> layoutSizes
        = photoSizes.isEmpty() ? QList<QSizeF> {PhotoSizeWithoutPhotos} : photoSizes;
    KQLayoutBuilder layout(layoutSizes);
    if (!photoSizes.isEmpty())
        layout.setPhotos(records.photos());
    for (const KQBuiltWatermark &watermark : watermarks) {
        const bool isAdded = std::holds_alternative<KQLayoutImage>(watermark)
            ? layout.addImage(std::get<KQLayoutImage>(watermark), &prepared.reason)
            : layout.addText(std::get<KQLayoutText>(watermark), &prepared.reason);
        if (!isAdded) {
            if (prepared.reason.isEmpty())
                prepared.reason = QStringLiteral("a watermark could not be made");
            return prepared;
        }
    }
    QList<KQOverlayPtr> overlays = layout.overlays();
    if (!profilePackage.isEmpty()) {
        const KQDecodedLayout read = KQProfileLibrary::readForBatch(profilePackage, layoutSizes, locations);
        if (!read.isReadable()) {
            prepared.reason
                = QStringLiteral("cannot read the profile %1: %2").arg(profilePackage, read.reason);
            return prepared;
        }
        if (layout.positionUnit() == KQPositionUnitPixel)
            placeByPixelsAsByRatio(read.overlays, layoutSizes);
        for (const auto &[old, replacement] : profileReplacements) {
            if (!replaceInTexts(read.overlays, old, replacement)) {
                prepared.reason = QStringLiteral("no text of the profile holds “%1”").arg(old);
                return prepared;
            }
        }
        overlays << read.overlays;
    }

    KQLayoutContext context = batchContext(records, layout.positionUnit());
    prepared.job = KQBatchJob::of(
        data, KQLayout(overlays, context), names, output, KQFileSystem::absolutePath(folder));
    prepared.job.jobs = jobs;
    QHash<QString, QString> foundAsOfFile;
    for (qsizetype i = 0; i < files.size() && i < foundAs.size(); ++i)
        foundAsOfFile.insert(files[i], foundAs[i]);
    for (KQBatchPhoto &photo : prepared.job.photos)
        photo.foundAs = foundAsOfFile.value(photo.sourceFile);
    if (output.keepsTree) {
        QHash<QString, QString> subfolderOfFile;
        for (qsizetype i = 0; i < files.size() && i < subfolders.size(); ++i)
            subfolderOfFile.insert(files[i], subfolders[i]);
        for (KQBatchPhoto &photo : prepared.job.photos)
            photo.subfolder = subfolderOfFile.value(photo.sourceFile);
    }
    prepared.job.shard = shard;
    prepared.profile = {.overlays = overlays,
        .context = profileContext(context, layoutSizes),
        .photoIndex = 0,
        .photo = records.photos().value(0)};
    return prepared;
}

/*
 * Supplies the picture that automatic text colours are measured on and detects whether a layout
 * holds such a text. The sample size comes from the photo's recorded size, so an empty size ends
 * the work before decoding. The decoder's error text is dropped: callers see only null.
 */
#include "batch/KQContrastSampling.h"

#include "batch/KQBatchJob.h"
#include "batch/KQBatchRenderer.h"
#include "core/KQPhoto.h"
#include "pictures/KQGroup.h"
#include "platform/KQColorManagement.h"
#include "platform/KQImageMetadata.h"
#include "text/KQAutoContrast.h"
#include "text/KQText.h"

std::shared_ptr<const QImage> KQContrastSampleOf(const KQBatchPhoto &photo)
{
    if (!photo.photo || !photo.entry)
        return nullptr;
    const QSize size = KQContrastSampleSize(photo.photo->photoSize());
    if (size.isEmpty())
        return nullptr;
    QString error;
    const QImage decoded = KQBatchRenderer::decodePhoto(photo, size, &error);
    if (decoded.isNull())
        return nullptr;
    const QByteArray icc = KQImageMetadata::iccProfileOf(photo.photo->propertiesDic);
    // The profile goes in with the pixels because the RGB32 conversion alone changes the layout,
    // not the colour space.
    return std::make_shared<const QImage>(KQImageInSRgb(decoded, icc).convertToFormat(QImage::Format_RGB32));
}

bool KQUsesAutoColor(const QList<KQOverlayPtr> &overlays)
{
    for (const KQOverlayPtr &overlay : overlays) {
        if (const auto *text = dynamic_cast<const KQText *>(overlay.get()); text && text->isAutoColor())
            return true;
        if (const auto *group = dynamic_cast<const KQGroup *>(overlay.get());
            group && KQUsesAutoColor(group->overlaysOfGroup()))
            return true;
    }
    return false;
}

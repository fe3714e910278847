/*
 * Gathers the editor's canvas, scale, unit and edit settings into one value, and derives from it
 * the context of a single output image. An output context starts as a copy of the editor's, so the
 * unit, the alignments and the write mode carry over while canvas, scale and selected photo are
 * replaced.
 */
#include "core/KQLayoutContext.h"

#include "core/KQDataManager.h"
#include "core/KQPhotoManager.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

#include <cmath>

namespace {

bool isPositive(double value)
{
    // NaN and infinity fail the first test; zero and negative values fail the second.
    return std::isfinite(value) && value > 0;
}

} // namespace

bool KQLayoutContext::hasUsableCanvas() const
{
    return isPositive(canvasFrame.width()) && isPositive(canvasFrame.height())
        && std::isfinite(canvasFrame.x()) && std::isfinite(canvasFrame.y());
}

bool KQLayoutContext::hasUsableScale() const
{
    return isPositive(photoRatioOfSize);
}

KQLayoutContext KQLayoutContext::editorContext(const KQDataManager &data)
{
    const KQPhotoManager &photos = data.photoManager();
    return {
        .canvasFrame = data.canvasFrame(),
        .photoRatioOfSize = data.photoRatioOfSize(),
        .pUnit = data.pUnit(),
        .photoCount = photos.photoCount(),
        .selectedPhoto = photos.selectedPhoto(),
        .batchControlOverlay = KQSettings::shared().boolValue(KQSettingKeys::BatchControlOverlay),
        .oldAlignment = data.oldAlignment(),
        .watermarkAlignmenWay = data.watermarkAlignmenWay(),
    };
}

KQLayoutContext KQLayoutContext::editorContext()
{
    return editorContext(KQDataManager::dataManager());
}

std::optional<KQLayoutContext> KQLayoutContext::forOutputImage(
    const KQLayoutContext &editor, qint64 photoIndex, const QSizeF &outputSize, double photoWidth)
{
    if (!isPositive(outputSize.width()) || !isPositive(outputSize.height()) || !isPositive(photoWidth))
        return std::nullopt;
    KQLayoutContext context = editor;
    context.canvasFrame = QRectF(QPointF(0, 0), outputSize);
    // The width alone sets the scale: an output 2000 wide from a photo 4000 wide gives 0.5, so 100
    // photo pixels span 50 canvas units.
    context.photoRatioOfSize = outputSize.width() / photoWidth;
    context.selectedPhoto = photoIndex;
    context.screenScaleFactor = 1;
    context.wholeTextImagePixels = 0;
    return context;
}

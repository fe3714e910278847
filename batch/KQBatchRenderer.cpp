#include "batch/KQBatchRenderer.h"

#include "batch/KQBatchJob.h"
#include "batch/KQContrastSampling.h"
#include "batch/KQWatermarkWarnings.h"
#include "core/Utility/KQFileUtility.h"
#include "import/KQPhotoSourceImage.h"
#include "platform/KQBitmapContext.h"
#include "platform/KQColorManagement.h"
#include "platform/KQFailure.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageProperties.h"
#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "platform/KQStageTimings.h"
#include "platform/KQTiffWriter.h"
#include "text/KQMetadataFields.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {

// The pixels the layout is drawn onto: opaque photos as packed 3-byte RGB
// (a 24-MP photo takes 72 MB rather than 96), photos with alpha as
// premultiplied ARGB (as if drawn onto a cleared transparent surface); grey
// ones become RGB too so that coloured watermarks keep their colour.
QImage drawingSurface(const QImage &photo)
{
    const KQStageTimer timer(KQStage::Draw);
    // A converted copy, never convertTo() in place: see KQResampleImage.
    if (photo.format() == QImage::Format_Grayscale16)
        return photo.convertToFormat(QImage::Format_RGBX64);
    return photo.format() == QImage::Format_Grayscale8 ? photo.convertToFormat(QImage::Format_RGB888) : photo;
}

// picture at size, 16 bits a sample when it has them and keepsDeep.
QImage resampled(const QImage &picture, QSize size, bool keepsDeep)
{
    const KQStageTimer timer(KQStage::Resample);
    return keepsDeep && KQTiffWriter::isDeep(picture) ? KQResampleDeepImage(picture, size)
                                                      : KQResampleImage(picture, size);
}

// image laid on background (made opaque), for a format without alpha, which
// would otherwise show the transparent parts as the black they store.
QImage flattened(const QImage &image, QColor background)
{
    const KQStageTimer timer(KQStage::Draw);
    background.setAlpha(255);
    QImage flat(image.size(), image.depth() > 32 ? QImage::Format_RGBX64 : QImage::Format_RGB32);
    if (flat.isNull())
        return flat;
    flat.setColorSpace(image.colorSpace());
    flat.fill(background);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

} // namespace

KQBatchRenderer::KQBatchRenderer(const KQBatchJob &job)
    : m_job(job)
{ }

QSize KQBatchRenderer::roundedSize(const QSizeF &outputSize)
{
    auto side = [](double value) {
        return std::isfinite(value) && std::fabs(value) < 1e9 ? int(std::lround(value)) : 0;
    };
    return {side(outputSize.width()), side(outputSize.height())};
}

QImage KQBatchRenderer::decodePhoto(const KQBatchPhoto &photo, QSize size, QString *error, bool keepsDeep)
{
    const KQImageBrowserItem &entry = *photo.entry;
    if (entry.repType != KQRepresentationType::Path) {
        // Frames and vector files: from their files at full size or rasterised
        // at the output size.
        QImage picture;
        {
            const KQStageTimer timer(KQStage::Decode);
            picture = KQCreatePhotoSourceImage(entry, size, error);
        }
        return picture.isNull() ? picture : resampled(picture, size, keepsDeep);
    }
    QString reason;
    std::optional<KQStageTimer> reading(KQStage::Read);
    std::unique_ptr<KQImageSource> source = KQImageSource::open(entry.path, &reason);
    reading.reset();
    if (!source) {
        KQFail(error, reason);
        return {};
    }
    const QSize stored = source->imageSize(0);
    // A JPEG is reduced in the DCT domain, then resampled from there. That
    // reduction keeps only the lower half of its band whole and dampens the
    // upper half, so it stops at twice the output's largest side at least:
    // the Lanczos step then reduces by two or more, and what the DCT step
    // dampened falls beyond the output's band. 0 decodes at full size.
    const bool isReduced = stored.isValid() && size != stored && size.width() <= stored.width()
        && size.height() <= stored.height();
    std::optional<KQStageTimer> decoding(KQStage::Decode);
    const QImage picture = source->thumbnail(0,
        {.maxPixelSize = isReduced ? 2 * std::max(size.width(), size.height()) : 0,
            .opaquePixels = KQOpaquePixels::RGB888,
            .reduction = KQReduction::CodecOnly});
    decoding.reset();
    if (picture.isNull()) {
        KQFail(error, source->errorString());
        return {};
    }
    // The source holds the whole file: let it go before the resampled copy is made.
    source.reset();
    return resampled(picture, size, keepsDeep);
}

QImage KQBatchRenderer::createOutputImage(
    qsizetype position, const QSizeF &outputSize, QString *error, QStringList *warnings) const
{
    const KQBatchPhoto &photo = m_job.photos.at(position);
    const QSize size = roundedSize(outputSize);
    if (size.width() < 1 || size.height() < 1) {
        // A photo of no size is one its decoder refused: its reason says more.
        // (One with a size, rounded to nothing, is not decoded for it.)
        if (photo.photo->photoSize().isEmpty()
            && KQCreatePhotoSourceImage(*photo.entry, QSize(1, 1), error).isNull() && !error->isEmpty())
            return {};
        KQFail(
            error, QStringLiteral("the output size %1 × %2 is empty").arg(size.width()).arg(size.height()));
        return {};
    }
    // An output its encoder cannot take is refused before the photo is decoded.
    if (const char *type = KQOutputTypeIdentifier(QStringLiteral("output.") + m_job.exportFormat.toLower());
        type && !KQIsWritableOutputSize(size, type, error))
        return {};
    const qint64 photoIndex = photo.photo->index();
    std::optional<KQLayoutContext> context = KQLayoutContext::forOutputImage(
        m_job.layout.context(), photoIndex, QSizeF(size), photo.photo->photoSize().width());
    if (!context) {
        KQFail(error, QStringLiteral("the size of the photo is not known"));
        return {};
    }
    if (KQUsesAutoColor(m_job.layout.overlays()))
        context->contrastSample = KQContrastSampleOf(photo);

    const bool keepsDeep = m_job.outputOptions.isDeep(m_job.exportFormat.toLower());
    QImage surface = drawingSurface(decodePhoto(photo, size, error, keepsDeep));
    const QSizeF photoSize = photo.photo->photoSize();
    const bool isShrunk = size.width() < photoSize.width() || size.height() < photoSize.height();
    if (!surface.isNull() && m_job.sharpening.isOn() && isShrunk) {
        const KQStageTimer timer(KQStage::Resample);
        if (!KQSharpenImage(surface, m_job.sharpening.amount, m_job.sharpening.radiusFor(size)))
            surface = QImage();
    }
    if (surface.isNull()) {
        if (error->isEmpty())
            KQFail(error,
                QStringLiteral("not enough memory for a picture of %1 × %2 pixels")
                    .arg(size.width())
                    .arg(size.height()));
        return {};
    }
    if (m_job.layout.overlays().isEmpty() || m_job.outputOptions.leavesMarksOff(size))
        return surface;

    const KQStageTimer drawing(KQStage::Draw);
    KQLayout layout = m_job.layout.copy();
    layout.setContext(*context);
    layout.layOutPhoto(photoIndex, KQPhotoForFields(photo.photo, m_job.outputOptions.strip), false);
    if (warnings)
        *warnings = KQWatermarkWarnings(layout);
    const QByteArray icc = KQImageMetadata::iccProfileOf(photo.photo->propertiesDic);
    KQBitmapContext canvas(std::move(surface));
    if (KQIsSRgbLike(icc)) {
        layout.drawOverlays(canvas.painter());
        return canvas.takeImage();
    }
    // Watermark colours are sRGB and the pixels keep the photo's profile:
    // the watermarks are drawn apart, converted into the photo's space, and
    // laid over it, so that a red logo stays the same red.
    QImage watermarks(size, QImage::Format_ARGB32_Premultiplied);
    if (watermarks.isNull())
        return KQFail(error,
            QStringLiteral("not enough memory for a picture of %1 × %2 pixels")
                .arg(size.width())
                .arg(size.height()),
            QImage());
    watermarks.fill(Qt::transparent);
    {
        KQBitmapContext layer(std::move(watermarks));
        layout.drawOverlays(layer.painter());
        watermarks = layer.takeImage();
    }
    QString reason;
    if (!KQConvertColors(watermarks, icc, KQColorDirection::FromSRgb, &reason))
        qWarning("ovelin: watermark colours left in sRGB: %s", qPrintable(reason));
    canvas.painter().drawImage(QPoint(0, 0), watermarks);
    return canvas.takeImage();
}

QStringList KQBatchRenderer::watermarkWarnings(qsizetype position, const QSizeF &outputSize) const
{
    const KQBatchPhoto &photo = m_job.photos.at(position);
    const qint64 photoIndex = photo.photo->index();
    const std::optional<KQLayoutContext> context = KQLayoutContext::forOutputImage(m_job.layout.context(),
        photoIndex, QSizeF(roundedSize(outputSize)), photo.photo->photoSize().width());
    if (!context || m_job.layout.overlays().isEmpty()
        || m_job.outputOptions.leavesMarksOff(roundedSize(outputSize)))
        return {};
    KQLayout layout = m_job.layout.copy();
    layout.setContext(*context);
    // The frames of layOutPhoto, without rendering the texts.
    layout.updateOverlaysRatioPixelAlignmentAfterPhotoChanged(photoIndex);
    layout.updateOverlaysFrameByUnit(false);
    layout.updateTextContentsAndImageFrameOfGroup(
        true, false, KQPhotoForFields(photo.photo, m_job.outputOptions.strip));
    layout.updateOverlaysFrameByUnit(false);
    return KQWatermarkWarnings(layout);
}

QStringList KQBatchRenderer::metadataWarnings(qsizetype position) const
{
    const QString extension = m_job.exportFormat.toLower();
    const bool carriesXmp = extension == u"jpg" || extension == u"tiff" || extension == u"webp"
        || extension == u"avif" || (extension == u"png" && m_job.outputOptions.keepsPngMetadata);
    if (!carriesXmp || m_job.outputOptions.strip == KQMetadataStrip::All)
        return {};
    const QByteArray packed = m_job.photos.at(position)
                                  .photo->propertiesDic.value(KQImageProperties::SourceMetadata)
                                  .toByteArray();
    if (packed.isEmpty())
        return {};
    const QString problem = KQImageMetadata::unpack(packed).xmpProblem();
    return problem.isEmpty() ? QStringList() : QStringList {problem};
}

QByteArray KQBatchRenderer::encodeOutputImage(QImage image, qsizetype position, QString *error) const
{
    const KQBatchPhoto &photo = m_job.photos.at(position);
    const QString extension = m_job.exportFormat.toLower();
    const char *type = KQOutputTypeIdentifier(QStringLiteral("output.") + extension);
    if (!type) {
        KQFail(error, QStringLiteral("“%1” is not a format that can be written").arg(m_job.exportFormat));
        return {};
    }
    if ((extension == QLatin1String("jpg") || extension == QLatin1String("bmp")) && image.hasAlphaChannel()) {
        image = flattened(image, m_job.background);
        if (image.isNull()) {
            *error = QStringLiteral("not enough memory to lay the photo on its background");
            return {};
        }
    }
    // JPEG and TIFF take the photo's metadata, PNG its colour profile only
    // (the writer decides); BMP holds no profile, so its pixels become sRGB.
    KQImageWriteOptions options = m_job.outputOptions.writeOptions(m_job.quality, {});
    if (extension == QLatin1String("bmp")) {
        if (!KQConvertColors(image, KQImageMetadata::iccProfileOf(photo.photo->propertiesDic),
                KQColorDirection::ToSRgb, error))
            return {};
    } else {
        options.properties = photo.photo->propertiesDic;
    }
    return KQEncodeImage(image, type, options, error);
}

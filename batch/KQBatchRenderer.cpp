#include "batch/KQBatchRenderer.h"

#include "batch/KQBatchJob.h"
#include "batch/KQWatermarkWarnings.h"
#include "core/Utility/KQFileUtility.h"
#include "import/KQPhotoSourceImage.h"
#include "platform/KQBitmapContext.h"
#include "platform/KQFailure.h"
#include "platform/KQImageMetadata.h"
#include "platform/KQImageProperties.h"
#include "platform/KQImageResampling.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"

#include <QColorSpace>
#include <QPainter>

#include <cmath>

namespace {

// image at exactly size: averaged when it shrinks both ways, interpolated otherwise.
QImage resampled(const QImage &image, QSize size)
{
    if (image.size() == size)
        return image;
    if (image.width() >= size.width() && image.height() >= size.height())
        return KQDownscaleArea(image, size);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The pixels the layout is drawn onto, in place where the format allows:
// opaque photos become packed 3-byte RGB (a 24-MP photo takes 72 MB rather
// than 96), photos with alpha premultiplied ARGB (as if drawn onto a cleared
// transparent surface); grey ones become RGB too so that coloured watermarks
// keep their colour.
QImage drawingSurface(QImage image)
{
    const QImage::Format format
        = image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB888;
    if (image.format() != format)
        image.convertTo(format);
    return image;
}

// image laid on background (made opaque), for a format without alpha, which
// would otherwise show the transparent parts as the black they store.
QImage flattened(const QImage &image, QColor background)
{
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

QByteArray iccProfileOf(const QVariantMap &properties)
{
    return KQImageMetadata::unpack(properties.value(KQImageProperties::SourceMetadata).toByteArray()).iccProfile();
}

} // namespace

KQBatchRenderer::KQBatchRenderer(const KQBatchJob &job)
    : m_job(job)
{
}

QSize KQBatchRenderer::roundedSize(const QSizeF &outputSize)
{
    auto side = [](double value) {
        return std::isfinite(value) && std::fabs(value) < 1e9 ? int(std::lround(value)) : 0;
    };
    return {side(outputSize.width()), side(outputSize.height())};
}

QImage KQBatchRenderer::decodePhoto(const KQBatchPhoto &photo, QSize size, QString *error)
{
    const KQImageBrowserItem &entry = *photo.entry;
    if (entry.repType != KQRepresentationType::Path) {
        // Frames and vector files: from their files at full size or rasterised
        // at the output size.
        const QImage picture = KQCreatePhotoSourceImage(entry, size, error);
        return picture.isNull() ? picture : resampled(picture, size);
    }
    QString reason;
    const std::unique_ptr<KQImageSource> source = KQImageSource::open(entry.path, &reason);
    if (!source) {
        KQFail(error, reason);
        return {};
    }
    const QSize stored = source->imageSize(0);
    // The codec reduces in the DCT domain to the smallest scale that still
    // covers the largest side and averages from there; 0 decodes at full size.
    const bool isReduced
        = stored.isValid() && size != stored && size.width() <= stored.width() && size.height() <= stored.height();
    const QImage picture = source->thumbnail(0,
        {.maxPixelSize = isReduced ? std::max(size.width(), size.height()) : 0,
         .opaquePixels = KQOpaquePixels::RGB888});
    if (picture.isNull()) {
        KQFail(error, source->errorString());
        return {};
    }
    return resampled(picture, size);
}

QImage KQBatchRenderer::createOutputImage(qsizetype position, const QSizeF &outputSize, QString *error,
                                          QStringList *warnings) const
{
    const KQBatchPhoto &photo = m_job.photos.at(position);
    const QSize size = roundedSize(outputSize);
    if (size.width() < 1 || size.height() < 1) {
        // A photo of no size is one its decoder refused: its reason says more.
        if (KQCreatePhotoSourceImage(*photo.entry, QSize(1, 1), error).isNull() && !error->isEmpty())
            return {};
        KQFail(
            error, QStringLiteral("the output size %1 × %2 is empty").arg(size.width()).arg(size.height()));
        return {};
    }
    const qint64 photoIndex = photo.photo->index();
    const std::optional<KQLayoutContext> context = KQLayoutContext::forOutputImage(
        m_job.layout.context(), photoIndex, QSizeF(size), photo.photo->photoSize().width());
    if (!context) {
        KQFail(error, QStringLiteral("the size of the photo is not known"));
        return {};
    }

    QImage surface = drawingSurface(decodePhoto(photo, size, error));
    if (surface.isNull()) {
        if (error->isEmpty())
            KQFail(error,
                QStringLiteral("not enough memory for a picture of %1 × %2 pixels")
                    .arg(size.width())
                    .arg(size.height()));
        return {};
    }
    if (m_job.layout.overlays().isEmpty())
        return surface;

    KQLayout layout = m_job.layout.copy();
    layout.setContext(*context);
    layout.layOutPhoto(photoIndex, photo.photo, false);
    if (warnings)
        *warnings = KQWatermarkWarnings(layout);
    KQBitmapContext canvas(std::move(surface));
    layout.drawOverlays(canvas.painter());
    return canvas.takeImage();
}

QStringList KQBatchRenderer::watermarkWarnings(qsizetype position, const QSizeF &outputSize) const
{
    const KQBatchPhoto &photo = m_job.photos.at(position);
    const qint64 photoIndex = photo.photo->index();
    const std::optional<KQLayoutContext> context = KQLayoutContext::forOutputImage(
        m_job.layout.context(), photoIndex, QSizeF(roundedSize(outputSize)), photo.photo->photoSize().width());
    if (!context || m_job.layout.overlays().isEmpty())
        return {};
    KQLayout layout = m_job.layout.copy();
    layout.setContext(*context);
    // The frames of layOutPhoto, without rendering the texts.
    layout.updateOverlaysRatioPixelAlignmentAfterPhotoChanged(photoIndex);
    layout.updateOverlaysFrameByUnit(false);
    layout.updateTextContentsAndImageFrameOfGroup(true, false, photo.photo);
    layout.updateOverlaysFrameByUnit(false);
    return KQWatermarkWarnings(layout);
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
    KQImageWriteOptions options{.quality = m_job.quality, .properties = {}};
    if (extension == QLatin1String("jpg") || extension == QLatin1String("tiff"))
        options.properties = photo.photo->propertiesDic;
    if (extension == QLatin1String("png")) {
        // The PNG encoder writes the colour space the picture is tagged with.
        const QByteArray icc = iccProfileOf(photo.photo->propertiesDic);
        if (!icc.isEmpty()) {
            const QColorSpace space = QColorSpace::fromIccProfile(icc);
            if (space.isValid())
                image.setColorSpace(space);
        }
    }
    return KQEncodeImage(image, type, options, error);
}

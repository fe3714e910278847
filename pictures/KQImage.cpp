#include "pictures/KQImage.h"

#include "core/KQCacheManager.h"
#include "core/Utility/KQQuartzUtility.h"
#include "pictures/KQStickerLibrary.h"
#include "platform/KQImageSource.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

bool isUsableComponent(const QString &component)
{
    return !component.isEmpty() && component != "." && component != "..";
}

QString lastComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    return slash < 0 ? trimmed : trimmed.mid(slash + 1);
}

QString withoutLastComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : trimmed.left(slash);
}

} // namespace

KQImage::KQImage(const QString &path)
    : m_imagePath(path)
{ }

KQOverlayPtr KQImage::clone() const
{
    return KQOverlayPtr(new KQImage(*this));
}

void KQImage::drawIncontext(QPainter &painter, const KQLayoutContext &)
{
    const QRectF target = frame();
    if (!(target.width() > 0) || !(target.height() > 0))
        return;
    const QImage picture = KQCacheManager::cacheManager().imageWithPath(m_imagePath);
    if (picture.isNull())
        return;

    // Smooth drawing interpolates between neighbouring pixels only, which
    // leaves a strongly reduced picture grainy; such a reduction is made once
    // with an area average (on premultiplied pixels, so transparent ones
    // lend no colour to the edges) and kept while the size holds.
    // The sizes are compared in doubles: a frame from a hostile profile may be
    // far larger than any int, and only a reduction (smaller than the
    // picture, so within the decoder's pixel limit) is ever made.
    const QTransform world = painter.worldTransform();
    const double surfacePerUnit = std::sqrt(std::fabs(world.determinant()));
    const double widthOnSurface = std::max(1.0, std::ceil(target.width() * surfacePerUnit));
    const double heightOnSurface = std::max(1.0, std::ceil(target.height() * surfacePerUnit));
    QImage source = picture;
    if (std::isfinite(widthOnSurface) && std::isfinite(heightOnSurface)
        && widthOnSurface * 2 < picture.width() && heightOnSurface * 2 < picture.height()
        && widthOnSurface * heightOnSurface <= double(KQImageSource::pixelLimit())) {
        const QSize onSurface {int(widthOnSurface), int(heightOnSurface)};
        if (m_reducedSourceKey != picture.cacheKey() || m_reduced.size() != onSurface) {
            const QImage premultiplied = picture.hasAlphaChannel()
                ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                : picture;
            m_reduced = premultiplied.scaled(onSurface, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_reducedSourceKey = picture.cacheKey();
        }
        source = m_reduced;
    }

    painter.save();
    const QPointF centre = target.center();
    painter.translate(centre);
    painter.rotate(angle() * 180.0 / std::numbers::pi);
    painter.translate(-centre);
    painter.setOpacity(painter.opacity() * opacity());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(target, source);
    painter.restore();
}

QString KQImage::displayName() const
{
    return QFileInfo(m_isFromFinder ? m_oldPath : m_imagePath).completeBaseName();
}

QSizeF KQImage::initialSizeOfPicture(const QSizeF &naturalSize, const QRectF &canvas)
{
    if (!(naturalSize.width() > 0) || !(naturalSize.height() > 0) || !(canvas.width() > 0)
        || !(canvas.height() > 0))
        return {0, 0};
    const QRectF box(0, 0, 0.3 * canvas.width(), 0.3 * canvas.height());
    return KQAspectFitRect(QRectF(QPointF(0, 0), naturalSize), box).size();
}

QString KQImage::resolvedImagePath(const QString &imagePath, const QString &imageName, bool isFromFinder,
    const QString &applicationSupportFolder, const QString &resourceFolder)
{
    if (isFromFinder) {
        const QString file = lastComponent(imageName);
        const QString package = lastComponent(withoutLastComponent(withoutLastComponent(imageName)));
        if (!isUsableComponent(file) || !isUsableComponent(package) || applicationSupportFolder.isEmpty())
            return {};
        return applicationSupportFolder + "/Ovelin/My Profiles/" + package + "/Stickers/" + file;
    }
    return KQStickerLibrary::builtInStickerPath(resourceFolder, lastComponent(imagePath));
}

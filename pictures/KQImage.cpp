#include "pictures/KQImage.h"

#include "core/KQCacheManager.h"
#include "core/Utility/KQQuartzUtility.h"
#include "pictures/KQStickerLibrary.h"
#include "pictures/KQVectorPicture.h"
#include "platform/KQFileProbe.h"
#include "platform/KQImageSource.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>

#include <cmath>
#include <mutex>
#include <numbers>

namespace {

bool isUsableComponent(const QString &component)
{
    return !component.isEmpty() && component != "." && component != "..";
}

QString lastComponent(const QString &path)
{
    QString trimmed = path;
    // Stopping at one character keeps "/" intact: "a/b//" gives "b", while "/" gives an empty
    // component.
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
    // "/a" has the root as its parent, which left(0) would turn into an empty string.
    return slash == 0 ? QStringLiteral("/") : trimmed.left(slash);
}

// The parsed vector pictures by path, so that every size drawn reads the
// file once. Safe on any thread.
KQVectorPicture vectorPictureAt(const QString &path)
{
    static QMutex mutex;
    static QHash<QString, KQVectorPicture> pictures;
    {
        QMutexLocker lock(&mutex);
        if (const auto found = pictures.constFind(path); found != pictures.constEnd())
            return *found;
    }
    const KQVectorPicture picture = KQVectorPicture::open(path);
    if (!picture.isEmpty()) {
        QMutexLocker lock(&mutex);
        pictures.insert(path, picture);
    }
    return picture;
}

// The cache key of a vector picture drawn at pixels: no path holds a NUL.
QString rasterKey(const QString &path, QSize pixels)
{
    return path + QChar(0) + QString::number(pixels.width()) + QLatin1Char('x')
        + QString::number(pixels.height());
}

// Pictures past this size are reduced once for all the copies of a layout
// (the workers of a run each hold one): the reduction converts the whole
// picture first, 1.4 GB for a 19000 × 19000 sticker. A photo-sized logo of
// 6000 × 4000 takes 96 MB.
constexpr qint64 sharedReductionBytes = 128LL * 1024 * 1024;

// The area-averaged reduction of picture (the file at path) to size, made
// once and kept in the cache under the path and size.
QImage sharedReduction(const QString &path, const QImage &picture, QSize size)
{
    static std::mutex reducing;
    KQCacheManager &cache = KQCacheManager::cacheManager();
    const QString key = rasterKey(path, size) + QStringLiteral(" reduced");
    const std::lock_guard lock(reducing);
    if (const QImage cached = cache.cachedImage(key); !cached.isNull() && cached.size() == size)
        return cached;
    const QImage premultiplied
        = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied) : picture;
    const QImage reduced = premultiplied.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    cache.insertImage(key, reduced);
    return reduced;
}

} // namespace

KQImage::KQImage(const QString &path)
    : m_imagePath(path)
{ }

KQOverlayPtr KQImage::clone() const
{
    // The copy constructor is protected, so std::make_shared could not call it.
    return KQOverlayPtr(new KQImage(*this));
}

void KQImage::drawIncontext(QPainter &painter, const KQLayoutContext &)
{
    const QRectF target = frame();
    if (!(target.width() > 0) || !(target.height() > 0))
        return;
    if (isVectorPath(m_imagePath)) {
        drawVector(painter, target);
        return;
    }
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
        if (picture.sizeInBytes() > sharedReductionBytes) {
            source = sharedReduction(m_imagePath, picture, onSurface);
        } else if (m_reducedSourceKey != picture.cacheKey() || m_reduced.size() != onSurface) {
            const QImage premultiplied = picture.hasAlphaChannel()
                ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                : picture;
            m_reduced = premultiplied.scaled(onSurface, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_reducedSourceKey = picture.cacheKey();
        }
        if (picture.sizeInBytes() <= sharedReductionBytes)
            source = m_reduced;
    }

    drawPicture(painter, target, source);
}

void KQImage::drawVector(QPainter &painter, const QRectF &target) const
{
    // Drawn at the pixels the frame covers on the surface, turned or not.
    const QTransform world = painter.worldTransform();
    const double surfacePerUnit = std::sqrt(std::fabs(world.determinant()));
    double width = std::ceil(target.width() * surfacePerUnit);
    double height = std::ceil(target.height() * surfacePerUnit);
    // PDF and PostScript pages are drawn by a library or a child process,
    // too slowly for every step of a resize: they are drawn at sizes a
    // quarter octave apart, the next one up, and reduced smoothly from there.
    if (KQFileProbe::typeOfName(m_imagePath) != KQFileTypeSVG && std::isfinite(width) && std::isfinite(height)
        && width >= 1 && height >= 1) {
        const double side = std::max(width, height);
        const double step = std::exp2(std::ceil(std::log2(side) * 4 - 1e-9) / 4) / side;
        width = std::ceil(width * step);
        height = std::ceil(height * step);
    }
    // A frame too large to draw at (a hostile profile's) gets the picture's bitmap stretched.
    const bool isDrawable = std::isfinite(width) && std::isfinite(height)
        && width * height <= double(KQImageSource::pixelLimit());
    const QImage picture = isDrawable
        ? vectorPictureWithPath(m_imagePath, QSize(std::max(1, int(width)), std::max(1, int(height))))
        : pictureWithPath(m_imagePath);
    if (!picture.isNull())
        drawPicture(painter, target, picture);
}

void KQImage::drawPicture(QPainter &painter, const QRectF &target, const QImage &picture) const
{
    painter.save();
    const QPointF centre = target.center();
    painter.translate(centre);
    painter.rotate(angle() * 180.0 / std::numbers::pi);
    painter.translate(-centre);
    painter.setOpacity(painter.opacity() * opacity());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(target, picture);
    painter.restore();
}

bool KQImage::isVectorPath(const QString &path)
{
    const KQFileType type = KQFileProbe::typeOfName(path);
    return type == KQFileTypeEPS || type == KQFileTypeAI || type == KQFileTypeSVG || type == KQFileTypePDF;
}

QImage KQImage::pictureWithPath(const QString &path)
{
    KQCacheManager &cache = KQCacheManager::cacheManager();
    if (!isVectorPath(path))
        return cache.imageWithPath(path);
    const QImage cached = cache.cachedImage(path);
    if (!cached.isNull())
        return cached;
    const KQVectorPicture picture = vectorPictureAt(path);
    const QImage image = picture.isEmpty() ? QImage() : picture.rasterise(picture.importSize());
    cache.insertImage(path, image);
    return image;
}

QImage KQImage::vectorPictureWithPath(const QString &path, QSize pixels)
{
    KQCacheManager &cache = KQCacheManager::cacheManager();
    const QString key = rasterKey(path, pixels);
    const QImage cached = cache.cachedImage(key);
    if (!cached.isNull())
        return cached;
    const KQVectorPicture picture = vectorPictureAt(path);
    const QImage image = picture.isEmpty() ? QImage() : picture.rasterise(QSizeF(pixels));
    cache.insertImage(key, image);
    return image;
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
    // On a 1000 × 500 canvas the box is 300 × 150, so a square picture starts at 150 × 150.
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

/*
 * Opens a vector file, learns its natural size and draws it at a requested size. An SVG is parsed
 * once in open and drawn from memory, while the other kinds keep only their path and are read
 * again by KQVectorRasterizer at each drawing. A failed open still returns a picture, one without
 * a natural size, and rasterise then refuses it by name.
 */
#include "import/KQVectorPicture.h"

#include "core/Utility/KQFileUtility.h"
#include "core/Utility/KQQuartzUtility.h"
#include "platform/KQImageSource.h"
#include "platform/KQVectorRasterizer.h"
#include "svg/KQSVGImage.h"

#include <cmath>

namespace {

bool setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

KQVectorPicture KQVectorPicture::open(const QString &path, QString *error)
{
    KQVectorPicture picture;
    picture.m_path = path;
    if (KQFileTypeCode(path) == KQFileTypeSVG) {
        QString refusal;
        std::optional<KQSVGImage> svg = KQSVGImage::imageWithContentsOfFile(path, KQSVGLimits(), &refusal);
        if (!svg) {
            setError(error, refusal.isEmpty() ? QStringLiteral("not an SVG document that can be read")
                                              : QStringLiteral("the SVG document is refused: %1").arg(refusal));
            return picture;
        }
        if (svg->isEmpty()) {
            setError(error, QStringLiteral("“%1” has no view box to size it by").arg(path));
            return picture;
        }
        // The size is taken before the next line moves the document away. Copies of the picture
        // then share that one constant document.
        picture.m_naturalSize = svg->size();
        picture.m_svg = std::make_shared<const KQSVGImage>(std::move(*svg));
        return picture;
    }
    if (!KQVectorRasterizer::canRasterize(path)) {
        setError(error, QStringLiteral("“%1” is not a vector picture file").arg(path));
        return picture;
    }
    const QSizeF size = KQVectorRasterizer::naturalSize(path, error);
    // A size with a zero, negative or NaN side is not stored; the reason, if any, is the one
    // naturalSize put in error.
    if (size.width() > 0 && size.height() > 0)
        picture.m_naturalSize = size;
    return picture;
}

QSizeF KQVectorPicture::importSize() const
{
    if (isEmpty())
        return {0, 0};
    return KQAspectFitSize(m_naturalSize, QSizeF(importSide, importSide));
}

QImage KQVectorPicture::rasterise(const QSizeF &size, QString *error) const
{
    if (isEmpty()) {
        setError(error, QStringLiteral("“%1” yields no picture").arg(m_path));
        return {};
    }
    // The negated comparisons also catch NaN, which fails every comparison. This has to come
    // before the casts to int below, which are undefined for such values.
    if (!(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width()) || !std::isfinite(size.height())) {
        setError(error, QStringLiteral("cannot draw a picture of %1 × %2 pixels").arg(size.width()).arg(size.height()));
        return {};
    }
    // Multiplied as doubles, since 50000 × 50000 would overflow an int. Part pixels count as whole
    // ones: 100.2 × 50 is 101 × 50 = 5050.
    if (std::ceil(size.width()) * std::ceil(size.height()) > double(KQImageSource::pixelLimit())) {
        setError(error, QStringLiteral("%1 × %2 pixels are more than the limit of %3 pixels")
                            .arg(size.width()).arg(size.height()).arg(KQImageSource::pixelLimit()));
        return {};
    }
    if (m_svg) {
        QImage image = m_svg->rasterise(size);
        // The SVG drawing reports no reason of its own, so one is made here.
        if (image.isNull())
            setError(error, QStringLiteral("“%1” cannot be drawn at %2 × %3 pixels")
                                .arg(m_path).arg(size.width()).arg(size.height()));
        return image;
    }
    // The same whole-pixel rounding as a bitmap context of that size; the
    // page then fills the bitmap rather than leaving a sliver at its edge.
    const QSize pixels(int(std::ceil(float(size.width()))), int(std::ceil(float(size.height()))));
    // Rounding through float drops tiny excesses: 1999.00001 becomes 1999 pixels, not 2000.
    return KQVectorRasterizer::rasterize(m_path, pixels, {}, error);
}

/*
 * Opens a vector picture file and draws it as a bitmap at a requested size. SVG documents are
 * parsed once on opening and drawn from the parsed form, while other vector formats only have the
 * size of one page measured then and go back to the rasterizer, with the kept probe and page, for
 * every drawing. Opening comes first, since drawing and sizing rely on the natural size or
 * document it stores. Failures leave a reason in the error string and give back a picture without
 * content or a null image.
 */
#include "pictures/KQVectorPicture.h"

#include "core/Utility/KQQuartzUtility.h"
#include "platform/KQFailure.h"
#include "platform/KQImageSource.h"
#include "platform/KQVectorRasterizer.h"
#include "svg/KQSVGImage.h"

#include <cmath>

namespace { } // namespace

KQVectorPicture KQVectorPicture::open(const QString &path, QString *error, int page)
{
    return open(KQFileProbe::probe(path), error, page);
}

KQVectorPicture KQVectorPicture::open(const KQFileProbe &probe, QString *error, int page)
{
    KQVectorPicture picture;
    // Stored before any check, so that even a picture that fails to open can name its path in the
    // error from rasterise.
    picture.m_probe = probe;
    picture.m_page = page;
    const QString &path = probe.path();
    if (!probe.isRegularFile()) {
        KQFail(error, probe.reason());
        return picture;
    }
    if (probe.type() == KQFileTypeSVG) {
        QString refusal;
        std::optional<KQSVGImage> svg = KQSVGImage::imageWithContentsOfFile(path, KQSVGLimits(), &refusal);
        if (!svg) {
            KQFail(error,
                refusal.isEmpty() ? QStringLiteral("not an SVG document that can be read")
                                  : QStringLiteral("the SVG document is refused: %1").arg(refusal));
            return picture;
        }
        if (svg->isEmpty()) {
            KQFail(error, QStringLiteral("“%1” has no svg element to size it by").arg(path));
            return picture;
        }
        // Nothing to draw would make a blank page; a damaged document says why.
        if (svg->styledPaths().isEmpty()) {
            // The reasons are tried in order: damage first, then what the parser skipped, and the
            // plain message when neither says anything.
            const QString skipped = svg->skipped().description();
            KQFail(error,
                !svg->damage().isEmpty()
                    ? QStringLiteral("the SVG document is damaged before anything is drawn (%1)")
                          .arg(svg->damage())
                    : skipped.isEmpty()
                    ? QStringLiteral("the SVG document draws nothing")
                    : QStringLiteral("the SVG document draws nothing (it is %1)").arg(skipped));
            return picture;
        }
        // The size has to be read before the next line moves the document out of svg. Copies of
        // the picture then share that one constant document instead of parsing it again.
        picture.m_naturalSize = svg->size();
        picture.m_svg = std::make_shared<const KQSVGImage>(std::move(*svg));
        return picture;
    }
    if (!probe.isVector()) {
        KQFail(error, QStringLiteral("“%1” is not a vector picture file").arg(path));
        return picture;
    }
    const QSizeF size = KQVectorRasterizer::naturalSize(probe, error, page);
    if (size.width() > 0 && size.height() > 0)
        picture.m_naturalSize = size;
    return picture;
}

QString KQVectorPicture::note() const
{
    return m_svg ? m_svg->skipped().description() : QString();
}

QSizeF KQVectorPicture::importSize() const
{
    if (isEmpty())
        return {0, 0};
    // With a side of 2000, a page of 8000 × 4000 becomes 2000 × 1000.
    return KQAspectFitSize(m_naturalSize, QSizeF(importSide, importSide));
}

QImage KQVectorPicture::rasterise(const QSizeF &size, QString *error) const
{
    if (isEmpty()) {
        KQFail(error, QStringLiteral("“%1” yields no picture").arg(m_probe.path()));
        return {};
    }
    // The negated comparisons also turn away NaN, which a plain test for <= 0 would let through.
    if (!(size.width() > 0) || !(size.height() > 0) || !std::isfinite(size.width())
        || !std::isfinite(size.height())) {
        KQFail(error,
            QStringLiteral("cannot draw a picture of %1 × %2 pixels").arg(size.width()).arg(size.height()));
        return {};
    }
    // Multiplied as doubles, so huge sides cannot overflow, and rounded up first because partly
    // covered pixels count whole: 1.2 × 1.2 takes 4 pixels.
    if (std::ceil(size.width()) * std::ceil(size.height()) > double(KQImageSource::pixelLimit())) {
        KQFail(error,
            QStringLiteral("%1 × %2 pixels are more than the limit of %3 pixels")
                .arg(size.width())
                .arg(size.height())
                .arg(KQImageSource::pixelLimit()));
        return {};
    }
    if (m_svg) {
        QString reason;
        QImage image = m_svg->rasterise(size, &reason);
        if (image.isNull())
            KQFail(error,
                QStringLiteral("“%1” cannot be drawn at %2 × %3 pixels: %4")
                    .arg(m_probe.path())
                    .arg(size.width())
                    .arg(size.height())
                    .arg(reason));
        return image;
    }
    // The same whole-pixel rounding as a bitmap context of that size; the
    // page then fills the bitmap rather than leaving a sliver at its edge.
    const QSize pixels(int(std::ceil(float(size.width()))), int(std::ceil(float(size.height()))));
    // Narrowing to float before rounding up absorbs tiny excesses: 100.000001 gives 100 pixels,
    // not 101.
    return KQVectorRasterizer::rasterize(m_probe, pixels, {.page = m_page}, error);
}

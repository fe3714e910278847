#include "svg/KQSVGImage.h"

#include "platform/KQBitmapContext.h"
#include "platform/KQImageSource.h"
#include "svg/KQSVGParser.h"

#include <QPainter>

#include <cmath>

std::optional<KQSVGImage> KQSVGImage::imageWithContentsOfFile(const QString &path, const KQSVGLimits &limits,
                                                               QString *error)
{
    return fromParser(*KQSVGParser::initWithSVGDocument(path, limits), error);
}

std::optional<KQSVGImage> KQSVGImage::imageWithData(const QByteArray &data, const KQSVGLimits &limits,
                                                    QString *error)
{
    return fromParser(*KQSVGParser::initWithSVGData(data, limits), error);
}

std::optional<KQSVGImage> KQSVGImage::fromParser(KQSVGParser &parser, QString *error)
{
    parser.parseSVGDocument(); // broken XML still leaves what was read before the error
    if (parser.isUnreadable()) {
        if (error)
            *error = parser.errorString();
        return std::nullopt;
    }
    KQSVGImage image;
    image.m_styledPaths = parser.paths();
    image.m_size = parser.viewBox().size();
    image.m_scale = 1.0;
    return image;
}

void KQSVGImage::drawInContext(QPainter *painter) const
{
    if (!painter || !painter->isActive())
        return;
    painter->save();
    painter->scale(m_scale, m_scale);
    for (const KQStyledBezierPath &path : m_styledPaths)
        path.drawStyledPath(painter);
    painter->restore();
}

void KQSVGImage::drawInRect(QPainter *painter, const QRectF &rect) const
{
    if (!painter || !painter->isActive() || isEmpty())
        return;
    painter->save();
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / m_size.width(), rect.height() / m_size.height());
    drawInContext(painter);
    painter->restore();
}

QImage KQSVGImage::rasterise(const QSizeF &size) const
{
    if (isEmpty() || !(size.width() > 0) || !(size.height() > 0))
        return {};
    // The pixel count is checked before the context is asked for, so that an
    // absurd size is refused rather than attempted.
    if (std::ceil(size.width()) * std::ceil(size.height()) > double(KQImageSource::pixelLimit()))
        return {};
    const std::unique_ptr<KQBitmapContext> context = KQCreateBitmapContext(size.width(), size.height());
    if (!context)
        return {};
    drawInRect(&context->painter(), QRectF(QPointF(0, 0), size));
    return context->takeImage();
}

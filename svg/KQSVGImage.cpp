#include "svg/KQSVGImage.h"

#include "svg/KQSVGParser.h"

#include <QPainter>

#include <cmath>

std::optional<KQSVGImage> KQSVGImage::imageWithContentsOfFile(const QString &path, const KQSVGLimits &limits)
{
    return fromParser(*KQSVGParser::initWithSVGDocument(path, limits));
}

std::optional<KQSVGImage> KQSVGImage::imageWithData(const QByteArray &data, const KQSVGLimits &limits)
{
    return fromParser(*KQSVGParser::initWithSVGData(data, limits));
}

std::optional<KQSVGImage> KQSVGImage::fromParser(KQSVGParser &parser)
{
    parser.parseSVGDocument(); // broken XML still leaves what was read before the error
    if (parser.isUnreadable())
        return std::nullopt;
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
    const double width = std::ceil(size.width());
    const double height = std::ceil(size.height());
    if (width > 65535 || height > 65535 || width * height > double(maximumRasterPixels))
        return {};

    // FIXME: the shared bitmap-context helper of core/Utility makes the same kind
    // of surface; use it here once it is in, so that every rasteriser agrees.
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawInRect(&painter, QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

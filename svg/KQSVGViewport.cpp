/*
 * Turns an element's size attributes and view box into a viewport size and a transform. ofElement
 * reads the attributes and hands them to of, which fills in missing sides and calls
 * viewTransformOf when there is a view box. Without one the transform stays the identity.
 */
#include "svg/KQSVGViewport.h"

#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGLength.h"
#include "svg/KQSVGScanner.h"

#include <algorithm>

namespace {

std::optional<double> absoluteLength(const QString &text)
{
    const std::optional<KQSVGLength> length = KQSVGLength::read(text);
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!length || length->isPercentage || !(length->value > 0))
        return std::nullopt;
    return length->value;
}

} // namespace

std::optional<QRectF> KQSVGViewport::viewBoxOf(const KQSVGAttributes &attributes)
{
    const QString text = attributes.value(QStringLiteral("viewBox"));
    if (text.isNull())
        return std::nullopt;
    KQSVGScanner scanner(text);
    double v[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            scanner.skipSeparator();
        if (!scanner.scanDouble(v[i]))
            return std::nullopt;
    }
    // Later code divides by both sides, so a zero, negative or NaN side must not get through.
    if (!(v[2] > 0) || !(v[3] > 0))
        return std::nullopt;
    return QRectF(v[0], v[1], v[2], v[3]);
}

KQSVGViewport KQSVGViewport::ofElement(const KQSVGAttributes &attributes)
{
    return of(absoluteLength(attributes.value(QStringLiteral("width"))),
        absoluteLength(attributes.value(QStringLiteral("height"))), viewBoxOf(attributes),
        attributes.value(QStringLiteral("preserveAspectRatio")));
}

KQSVGViewport KQSVGViewport::of(std::optional<double> width, std::optional<double> height,
    const std::optional<QRectF> &viewBox, QStringView preserveAspectRatio)
{
    KQSVGViewport viewport;
    if (viewBox) {
        // With a view box of 200 by 100 and only a height of 50, the width becomes 50 * 200 / 100
        // = 100. When both sides are missing, neither branch runs and the view box's own size is
        // used below.
        if (!width && height)
            width = *height * viewBox->width() / viewBox->height();
        else if (width && !height)
            height = *width * viewBox->height() / viewBox->width();
    }
    viewport.size = QSizeF(width.value_or(viewBox ? viewBox->width() : defaultSide),
        height.value_or(viewBox ? viewBox->height() : defaultSide));
    viewport.viewBox = viewBox.value_or(QRectF(QPointF(0, 0), viewport.size));
    if (viewBox)
        viewport.viewTransform = viewTransformOf(*viewBox, viewport.size, preserveAspectRatio);
    return viewport;
}

QTransform KQSVGViewport::viewTransformOf(
    const QRectF &viewBox, const QSizeF &size, QStringView preserveAspectRatio)
{
    const QStringView text = preserveAspectRatio.trimmed();
    // These four values stretch each axis on its own and move the view box's corner to the origin.
    // They stand as they are for "none"; otherwise they are replaced below.
    double sx = size.width() / viewBox.width();
    double sy = size.height() / viewBox.height();
    double tx = -viewBox.x() * sx;
    double ty = -viewBox.y() * sy;
    if (!text.startsWith(u"none")) {
        const QStringView align = text.isEmpty() ? QStringView(u"xMidYMid") : text;
        // The smaller scale fits the whole view box in, the larger covers the viewport. A 100 by
        // 50 box in 200 by 200 has scales 2 and 4: meeting takes 2 and leaves 100 free vertically,
        // slicing takes 4 and makes the horizontal free space -200.
        const double s = text.contains(u"slice") ? std::max(sx, sy) : std::min(sx, sy);
        const double freeX = size.width() - viewBox.width() * s;
        const double freeY = size.height() - viewBox.height() * s;
        // The share of the free space put before the content. Text naming neither Min nor Max for
        // an axis centres it, so the -200 above shifts the content by -100 and cuts both sides
        // equally.
        const double ax = align.contains(u"xMin") ? 0.0 : align.contains(u"xMax") ? 1.0 : 0.5;
        const double ay = align.contains(u"YMin") ? 0.0 : align.contains(u"YMax") ? 1.0 : 0.5;
        sx = sy = s;
        tx = -viewBox.x() * s + freeX * ax;
        ty = -viewBox.y() * s + freeY * ay;
    }
    return QTransform(sx, 0, 0, sy, tx, ty);
}

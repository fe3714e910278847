#pragma once

#include <QRectF>
#include <QSizeF>
#include <QStringView>
#include <QTransform>

#include <optional>

class KQSVGAttributes;

// The viewport an "svg" element (or a symbol drawn by "use") sets up: its
// size in user units of the parent and the transform from its view box into
// that size, as preserveAspectRatio asks.
struct KQSVGViewport
{
    // The size when width, height and view box all fail to give one.
    static constexpr double defaultSide = 100.0;

    QSizeF size;
    QTransform viewTransform;
    // The view box when there is a usable one, else the viewport itself.
    QRectF viewBox;

    // width and height as absolute lengths; a percentage, a missing or an
    // unreadable value (or one that is not positive) takes its size from the
    // view box, keeping the view box's aspect ratio when the other is given,
    // and then from defaultSide.
    static KQSVGViewport ofElement(const KQSVGAttributes &attributes);
    // As ofElement, with width and height given by the caller (a "use" of a symbol).
    static KQSVGViewport of(std::optional<double> width, std::optional<double> height,
        const std::optional<QRectF> &viewBox, QStringView preserveAspectRatio);

    // "viewBox" as x, y, width, height; none when absent, unreadable, or of a size not positive.
    static std::optional<QRectF> viewBoxOf(const KQSVGAttributes &attributes);
    // The mapping of viewBox into a viewport of size by preserveAspectRatio
    // ("none", "x{Min,Mid,Max}Y{Min,Mid,Max}", each with "meet" or "slice").
    static QTransform viewTransformOf(
        const QRectF &viewBox, const QSizeF &size, QStringView preserveAspectRatio);
};

#pragma once

#include "svg/KQStrokeStyle.h"

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>

class KQSVGGradient;
class QPainter;

// One drawable element of a vector picture: an outline with its stroke style,
// a plain fill, a stroke colour, a gradient fill, a transform and an opacity,
// each optional. Immutable once built; the gradient is shared with the factory
// that built it.
class KQStyledBezierPath
{
public:
    struct Style
    {
        std::optional<QColor> fillColor;
        std::optional<QColor> strokeColor;
        std::shared_ptr<const KQSVGGradient> gradient;
        std::optional<QTransform> transform;
        std::optional<double> opacity;
    };

    // path is filled with the non-zero winding rule whatever its own fill rule says.
    KQStyledBezierPath(QPainterPath path, KQStrokeStyle strokeStyle, Style style);

    const QPainterPath &path() const { return m_path; }
    const KQStrokeStyle &strokeStyle() const { return m_strokeStyle; }
    std::optional<QColor> fillColor() const { return m_style.fillColor; }
    std::optional<QColor> strokeColor() const { return m_style.strokeColor; }
    const std::shared_ptr<const KQSVGGradient> &gradient() const { return m_style.gradient; }
    std::optional<QTransform> transform() const { return m_style.transform; }
    std::optional<double> opacity() const { return m_style.opacity; }

    // Draws the element with painter in the painter's current coordinates: under
    // the transform and with the opacity as global alpha (each of fill, gradient
    // and stroke gets it on its own), the plain fill, then the gradient, then the
    // stroke when its width is above 0. Does nothing for a null or inactive
    // painter; leaves the painter's state as it found it. With bounds, the
    // fill and the stroke are weighed by KQFillCost on the painter's device:
    // past maximumAntialiasedRowWork one is filled without antialiasing, past
    // maximumCrossings it is not drawn, and nothing after it: false then.
    struct FillBounds
    {
        double maximumAntialiasedRowWork = 0;
        double maximumCrossings = 0;
    };
    bool drawStyledPath(QPainter *painter, const std::optional<FillBounds> &bounds = std::nullopt) const;
    // Fills the outline with the gradient (nothing when there is none or it has no usable stops).
    void fillWithGradient(QPainter *painter) const;

    // For diagnostics: the outline's bounds and element count, fill, stroke and gradient.
    QString description() const;

private:
    QPainterPath m_path;
    KQStrokeStyle m_strokeStyle;
    Style m_style;
};

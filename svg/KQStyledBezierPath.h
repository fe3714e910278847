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
// a plain fill or a gradient fill, a stroke colour or gradient, a transform,
// opacities and a clip, each optional. Immutable once built; gradients are
// shared with the document that defined them.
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
        // Each multiplies opacity for its own part.
        double fillOpacity = 1.0;
        double strokeOpacity = 1.0;
        std::shared_ptr<const KQSVGGradient> strokeGradient;
        Qt::FillRule fillRule = Qt::WindingFill;
        // Areas outside which nothing is drawn, in the coordinates the
        // painter has before transform applies.
        QList<QPainterPath> clips;
    };

    // path is filled with the style's fill rule whatever its own says.
    KQStyledBezierPath(QPainterPath path, KQStrokeStyle strokeStyle, Style style);

    const QPainterPath &path() const { return m_path; }
    const KQStrokeStyle &strokeStyle() const { return m_strokeStyle; }
    std::optional<QColor> fillColor() const { return m_style.fillColor; }
    std::optional<QColor> strokeColor() const { return m_style.strokeColor; }
    const std::shared_ptr<const KQSVGGradient> &gradient() const { return m_style.gradient; }
    const Style &style() const { return m_style; }
    std::optional<QTransform> transform() const { return m_style.transform; }
    std::optional<double> opacity() const { return m_style.opacity; }

    // Draws the element with painter in the painter's current coordinates:
    // inside the clip, under the transform and with the opacity as global alpha
    // (each of fill, gradient and stroke gets it on its own, times its own
    // opacity), the plain fill, then the gradient, then the stroke when its
    // width is above 0. Gradients in bounding-box units cover the outline's bounds. Does nothing for a null
    // or inactive painter; leaves the painter's state as it found it. With bounds, the fill and the stroke
    // are weighed by KQFillCost on the painter's device: past maximumAntialiasedRowWork one is filled without
    // antialiasing, past maximumCrossings it is not drawn, and nothing after it.
    // The clips are weighed the same way, all together: the painter
    // rasterises each one for every path drawn inside it.
    struct FillBounds
    {
        double maximumAntialiasedRowWork = 0;
        double maximumCrossings = 0;
    };
    enum class Outcome {
        Drawn,
        // The fill or the stroke passes maximumCrossings.
        TooManyCrossings,
        // The clips together pass maximumCrossings, or are nested deeper than maximumClipDepth.
        ClipTooComplex,
    };
    // Clips one path may be drawn inside at once: a real document nests a few.
    static constexpr qsizetype maximumClipDepth = 64;
    Outcome drawStyledPath(QPainter *painter, const std::optional<FillBounds> &bounds = std::nullopt) const;
    // Fills the outline with the gradient (nothing when there is none or it has no usable stops).
    void fillWithGradient(QPainter *painter) const;
    // Whether drawing would put anything on a surface.
    bool paintsAnything() const;

    // For diagnostics: the outline's bounds and element count, fill, stroke and gradient.
    QString description() const;

private:
    QPainterPath m_path;
    KQStrokeStyle m_strokeStyle;
    Style m_style;
};

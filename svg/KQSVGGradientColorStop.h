#pragma once

#include <QColor>

#include <optional>

// One colour stop of a gradient. position is the offset along the gradient
// as a fraction ("50%" and "0.5" both give 0.5), clamped to 0 … 1 and never
// before the stop ahead of it when read from a document. A stop without a
// colour takes no part in drawing.
class KQSVGGradientColorStop
{
public:
    KQSVGGradientColorStop(std::optional<QColor> color, double position)
        : m_color(color)
        , m_position(position)
    { }

    std::optional<QColor> color() const { return m_color; }
    double position() const { return m_position; }

private:
    std::optional<QColor> m_color;
    double m_position;
};

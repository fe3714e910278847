#pragma once

#include <QColor>

#include <optional>

// One colour stop of a gradient. position is the offset along the gradient as
// written (an offset of "50%" is 50: it is not clamped to 0 … 1). A stop without
// a colour (its style gave none) takes no part in drawing.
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

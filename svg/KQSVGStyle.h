#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>
#include <Qt>

#include <optional>

class KQSVGAttributes;

// A fill or stroke paint: none, a colour, the element's own "color"
// (currentColor, which children inherit as such, not as the colour it has
// where it is set), or a reference to a paint server ("url(#id)") with the
// colour to use when the reference finds nothing.
struct KQSVGPaint
{
    enum class Kind { None, Color, CurrentColor, Reference };
    Kind kind = Kind::None;
    QColor color;
    QString reference;
    std::optional<QColor> fallback;

    // None when text is not a paint (the property then keeps its inherited value).
    // currentColor stands for "currentColor" in a reference's fallback.
    static std::optional<KQSVGPaint> read(QStringView text, const QColor &currentColor);
};

// The presentation properties in force on one element, after its parents'
// inherited values, its attributes, the style sheet's rules and its "style"
// attribute (strongest last). opacity is the product of the element's and
// every ancestor's, which stands in for drawing each group on its own layer.
struct KQSVGStyle
{
    KQSVGPaint fill {.kind = KQSVGPaint::Kind::Color, .color = QColor(Qt::black)};
    KQSVGPaint stroke;
    double fillOpacity = 1.0;
    double strokeOpacity = 1.0;
    double strokeWidth = 1.0;
    double miterLimit = 4.0;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    Qt::PenJoinStyle lineJoin = Qt::SvgMiterJoin;
    QList<double> dashes;
    double dashOffset = 0.0;
    Qt::FillRule fillRule = Qt::WindingFill;
    Qt::FillRule clipRule = Qt::WindingFill;
    QColor color = Qt::black;
    bool isVisible = true;
    // Not inherited: reset for every element, then multiplied in.
    double opacity = 1.0;
    bool isDisplayed = true;

    // The style of a child with these properties under this style.
    // percentageBase is what a percentage stroke width or dash refers to.
    KQSVGStyle inheritedBy(const KQSVGAttributes &properties, double percentageBase) const;
};

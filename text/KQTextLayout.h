#pragma once

#include "text/KQTextStorage.h"

#include <QRectF>
#include <QSizeF>

#include <memory>

class QColor;
class QPainter;

// An attributed text laid out once at its fonts' point sizes, one point to
// one unit, and drawn from its glyph outlines, so that it stays smooth at any
// scale of the painter.
//
// Lines never wrap: a line ends only at a line feed, and a line feed at the
// end starts one more, empty line. A line longer than maximumLineLength
// characters is cut to that many, the last one "…": filling a line's glyphs
// costs the rasteriser about the square of their number. Each line is as high as its tallest font
// (ascent, descent and leading); an empty line takes the font of the
// character before it. Lines are aligned by the text's paragraph alignment
// within the widest line. A token run is shown as its name in braces.
//
// Safe to use on any thread once built; build and use one instance per
// thread.
class KQTextLayout
{
public:
    static constexpr qsizetype maximumLineLength = 512;

    explicit KQTextLayout(const KQTextStorage &text);
    ~KQTextLayout();
    KQTextLayout(const KQTextLayout &) = delete;
    KQTextLayout &operator=(const KQTextLayout &) = delete;

    // The used rectangle's size: the widest line by the sum of the line
    // heights, origin (0, 0). (0, 0) for an empty text.
    QSizeF usedSize() const;

    // The rectangle the glyph outlines and the underline and strikethrough
    // bars cover, without any stroke; empty when nothing is drawn.
    QRectF inkBounds() const;
    // The largest point size of any run (0 for an empty text): how far a
    // stroke given in percent of the point size can reach.
    double largestPointSize() const;

    // Draws every run with its own attributes, the layout's origin at (0, 0):
    // the fill, the "Outline" stroke, underline and strikethrough.
    void drawText(QPainter &painter) const;

    // Draws the glyph outlines only, stroked with a pen of widthPercent % of
    // each run's point size in color, centred on the glyph edges; underline
    // and strikethrough bars filled and outlined in color.
    void drawStroke(QPainter &painter, double widthPercent, const QColor &color) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

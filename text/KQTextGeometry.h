#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The arithmetic of text rendering that does not depend on pixels: the size
// of one pattern tile, where the tile grid lies, and where a glow is put.
// All in canvas units.

// One tile of a repeated-pattern text: the text tileHeight / 300 of the
// canvas height high with its natural aspect ratio, plus the spacing once to
// its right and once below it; the spacing is tileSpace / 800 of the mean of
// the canvas's width and height.
struct KQPatternTile
{
    double textHeight = 0;
    double textWidth = 0;
    double spacing = 0;
    // (textWidth + spacing, textHeight + spacing).
    QSizeF size;
};

// None when the natural size or the canvas has no positive side, or the
// result is not a finite, positive tile.
std::optional<KQPatternTile> KQPatternTileOf(
    const QSizeF &naturalSize, const QRectF &canvas, double tileHeight, double tileSpace);

// Where a pattern is drawn: frame is the square of side 1.2 × the canvas
// diagonal (taken in single precision) centred on the canvas, which covers
// the canvas at any angle; anchor is one tile of the grid. With scriptOrigin
// (0, 0) a tile corner lies on the canvas's top-left corner; scriptOrigin
// moves the grid by that fraction of textSizeOfScript.
struct KQPatternGrid
{
    QRectF frame;
    QRectF anchor;
};

KQPatternGrid KQPatternGridOf(const QRectF &canvas, const QSizeF &tileSize, const QPointF &scriptOrigin,
    const QSizeF &textSizeOfScript);

// The glow's box blur: radius = glowBlur truncated (negative counts as 0),
// and the blurred image is drawn with its top left at origin (−t, −t),
// t = (radius − 1) / 2 truncated toward zero.
struct KQGlowPlacement
{
    int radius = 0;
    QPointF origin;
};

KQGlowPlacement KQGlowPlacementOf(double glowBlur);

/*
 * Turns canvas-relative settings into tile sizes, grid positions and glow offsets, from the
 * arguments alone. KQPatternGridOf divides by the tile's sides, so they must be positive, as
 * KQPatternTileOf ensures for the tiles it returns.
 */
#include "text/KQTextGeometry.h"

#include <algorithm>
#include <cmath>

std::optional<KQPatternTile> KQPatternTileOf(
    const QSizeF &naturalSize, const QRectF &canvas, double tileHeight, double tileSpace)
{
    const double cw = canvas.width(), ch = canvas.height();
    if (!(naturalSize.width() > 0) || !(naturalSize.height() > 0) || !(cw > 0) || !(ch > 0))
        return std::nullopt;
    KQPatternTile tile;
    tile.textHeight = tileHeight * ch / 300;
    tile.textWidth = naturalSize.width() * tile.textHeight / naturalSize.height();
    // With tileSpace 50 on an 800 × 600 canvas this is (50 + 37.5) / 2 = 43.75.
    tile.spacing = (tileSpace * cw / 800 + tileSpace * ch / 800) * 0.5;
    tile.size = QSizeF(tile.textWidth + tile.spacing, tile.textHeight + tile.spacing);
    const double w = tile.size.width(), h = tile.size.height();
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0))
        return std::nullopt;
    return tile;
}

KQPatternGrid KQPatternGridOf(
    const QRectF &canvas, const QSizeF &tileSize, const QPointF &scriptOrigin, const QSizeF &textSizeOfScript)
{
    const double cw = canvas.width(), ch = canvas.height();
    const double side = 1.2 * double(std::sqrt(float(cw * cw + ch * ch)));
    const QPointF centre = canvas.center();
    KQPatternGrid grid;
    grid.frame = QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
    const double tw = tileSize.width(), th = tileSize.height();
    const double qy = (side - ch) / (2 * th);
    // qy is the distance from the frame's top to the canvas's top in tiles. For 2.3, dy is 0.7
    // tiles, so the anchor starts exactly three tiles above the canvas's top.
    const double dy = (std::floor(1 + qy) - qy) * th;
    const double qx = (side - cw) / (2 * tw);
    const double dx = (std::floor(1 + qx) - qx) * tw;
    grid.anchor = QRectF(grid.frame.x() - dx + scriptOrigin.x() * textSizeOfScript.width(),
        grid.frame.y() - dy + scriptOrigin.y() * textSizeOfScript.height(), tw, th);
    return grid;
}

KQGlowPlacement KQGlowPlacementOf(double glowBlur)
{
    const int radius = std::isfinite(glowBlur) && glowBlur > 0 ? int(std::min(glowBlur, 32767.0)) : 0;
    // Radius 11 gives t = 5; radius 0 gives -1 / 2, which truncates to 0.
    const int t = (radius - 1) / 2;
    return {.radius = radius, .origin = QPointF(-t, -t)};
}

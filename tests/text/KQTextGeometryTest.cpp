/*
 * Checks the placement arithmetic behind repeated text and glow using numbers alone, with no
 * painter or image. One test sizes a single pattern tile, the next lays a grid of such tiles over
 * a canvas, and the last turns a blur setting into a radius and an offset. The tests share no
 * state and can run in any order.
 */
#include "text/KQTextGeometry.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(KQTextGeometry, patternTileOnA1000By800Canvas)
{
    // The text keeps its 6:1 shape, so 133.33 high means 800 wide. The spacing is added once per
    // direction: 800 + 56.25 = 856.25 and 133.33 + 56.25 = 189.58.
    const auto tile = KQPatternTileOf(QSizeF(600, 100), QRectF(0, 0, 1000, 800), 50, 50);
    ASSERT_TRUE(tile.has_value());
    EXPECT_NEAR(tile->textHeight, 133.333333, 1e-5);
    EXPECT_NEAR(tile->textWidth, 800, 1e-9);
    EXPECT_DOUBLE_EQ(tile->spacing, 56.25);
    EXPECT_NEAR(tile->size.width(), 856.25, 1e-9);
    EXPECT_NEAR(tile->size.height(), 189.583333, 1e-5);

    // A text without width or a canvas without height gives no tile, so callers must test the
    // result before reading it.
    EXPECT_FALSE(KQPatternTileOf(QSizeF(0, 100), QRectF(0, 0, 1000, 800), 50, 50));
    EXPECT_FALSE(KQPatternTileOf(QSizeF(600, 100), QRectF(0, 0, 1000, 0), 50, 50));
}

TEST(KQTextGeometry, patternGridPutsATileCornerOnTheCanvasCornerAndMovesByTheOrigin)
{
    const QSizeF tile(856.25, 189.583333);
    // The second canvas starts away from zero, which exposes arithmetic that forgets the canvas
    // origin.
    for (const QRectF canvas : {QRectF(0, 0, 1000, 800), QRectF(30, -20, 640, 480)}) {
        SCOPED_TRACE(canvas.width());
        const KQPatternGrid grid = KQPatternGridOf(canvas, tile, QPointF(0, 0), tile);
        // The side exceeds the diagonal, so the square still covers the canvas when turned about
        // its centre. The root is rounded to float because EXPECT_DOUBLE_EQ would reject a root
        // kept in double: for 1000 by 800 the two differ.
        const double side = 1.2
            * double(std::sqrt(float(canvas.width() * canvas.width() + canvas.height() * canvas.height())));
        EXPECT_DOUBLE_EQ(grid.frame.width(), side);
        EXPECT_DOUBLE_EQ(grid.frame.height(), side);
        EXPECT_NEAR(grid.frame.center().x(), canvas.center().x(), 1e-9);
        EXPECT_NEAR(grid.frame.center().y(), canvas.center().y(), 1e-9);
        EXPECT_EQ(grid.anchor.size(), tile);
        // A whole number of tiles from the canvas's top-left corner, left of and above it.
        const double nx = (canvas.x() - grid.anchor.x()) / tile.width();
        const double ny = (canvas.y() - grid.anchor.y()) / tile.height();
        EXPECT_NEAR(nx, std::round(nx), 1e-9);
        EXPECT_NEAR(ny, std::round(ny), 1e-9);
        EXPECT_GE(nx, 1);
        EXPECT_GE(ny, 1);
        // The grid starts left of and above the square, so it covers it.
        EXPECT_LE(grid.anchor.x(), grid.frame.x());
        EXPECT_LE(grid.anchor.y(), grid.frame.y());

        // The origin counts in tile sizes: 0.5 moves the anchor 428.125 right.
        const KQPatternGrid moved = KQPatternGridOf(canvas, tile, QPointF(0.5, 0), tile);
        EXPECT_NEAR(moved.anchor.x() - grid.anchor.x(), tile.width() / 2, 1e-9);
        EXPECT_EQ(moved.anchor.y(), grid.anchor.y());
    }
}

TEST(KQTextGeometry, glowBlurGivesAWholeRadiusPlacedByItsReach)
{
    struct Case
    {
        double glowBlur;
        int radius;
        double origin;
    };
    // Fractions are dropped and negatives become 0. The origins fit -(radius - 1) / 2 cut towards
    // zero: 50 gives -24, 2 gives 0.
    for (const Case c : {Case {11, 11, -5}, Case {11.9, 11, -5}, Case {0.9, 0, 0}, Case {2, 2, 0},
             Case {50, 50, -24}, Case {-3, 0, 0}}) {
        SCOPED_TRACE(c.glowBlur);
        const KQGlowPlacement placement = KQGlowPlacementOf(c.glowBlur);
        EXPECT_EQ(placement.radius, c.radius);
        EXPECT_EQ(placement.origin, QPointF(c.origin, c.origin));
    }
}

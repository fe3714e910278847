#pragma once

#include <QLineF>

// One line of a rectangle, named by a bit so that several can be asked for
// at once. The rectangle is in the y-down overlay space.
enum KQAlignmentLine : unsigned {
    KQAlignmentLineLeft = 1, // vertical at minX
    KQAlignmentLineRight = 2, // vertical at maxX
    KQAlignmentLineBottom = 4, // horizontal at maxY
    KQAlignmentLineTop = 8, // horizontal at minY
    KQAlignmentLineMiddle = 16, // horizontal at midY
    KQAlignmentLineCenter = 32, // vertical at midX
    KQAlignmentLineAll = 63,
};

// A segment in overlay space, kept in single precision like the snapping
// distances that produce it. The all-zero line is the invalid one.
struct KQLine
{
    float beginX = 0;
    float beginY = 0;
    float endX = 0;
    float endY = 0;

    // The two ends differ.
    bool isValid() const { return beginX != endX || beginY != endY; }
    bool isHorizon() const { return isValid() && beginY == endY; }
    bool isVertical() const { return isValid() && beginX == endX; }
    float minX() const { return beginX < endX ? beginX : endX; }
    float maxX() const { return beginX < endX ? endX : beginX; }
    float minY() const { return beginY < endY ? beginY : endY; }
    float maxY() const { return beginY < endY ? endY : beginY; }
    float centerX() const { return (beginX + endX) * 0.5f; }
    float centerY() const { return (beginY + endY) * 0.5f; }

    QLineF toLineF() const { return QLineF(beginX, beginY, endX, endY); }

    friend bool operator==(const KQLine &, const KQLine &) = default;
};

#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Geometry shared by layout and drawing. Several intermediate ratios are taken
// in single precision on purpose: stored layouts were made that way, and the
// placements must come out identical.

// A rectangle of source's aspect ratio filling target in one dimension. The
// centring offset is measured from zero; on the other axis the result keeps
// target's origin. Zero rectangle when either rectangle is all zero.
QRectF KQAspectFitRect(const QRectF &source, const QRectF &target);

// size scaled up or down to fit inside box, keeping its aspect ratio; size
// unchanged when either is (0, 0).
QSizeF KQAspectFitSize(const QSizeF &size, const QSizeF &box);

// Direction from centre to point in [0, 2π), measured from +y towards +x (in
// the y-down overlay space 0 points down and π/2 right), snapped to a quarter
// turn within tolerance.
double KQDirectionAngle(const QPointF &point, const QPointF &centre, double tolerance);

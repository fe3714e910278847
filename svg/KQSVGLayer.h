#pragma once

#include <QRectF>
#include <QtGlobal>

// A group drawn on a layer of its own and laid on the picture with its
// opacity, as SVG has a group's opacity: its paths [firstPath, endPath)
// (indices into the picture's paths), which lie within bounds (in the
// picture's coordinates). Layers nest: an inner one lies within its outer one.
struct KQSVGLayer
{
    qsizetype firstPath = 0;
    qsizetype endPath = 0;
    double opacity = 1.0;
    QRectF bounds;
};

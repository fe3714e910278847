#pragma once

#include <QPainter>
#include <QRectF>
#include <QtGlobal>

// A group drawn on a layer of its own and laid on the picture with its
// opacity and blend mode, as SVG has a group's opacity and mix-blend-mode
// (the whole picture is then a layer too, so that nothing blends with what
// it is drawn on): its paths [firstPath, endPath)
// (indices into the picture's paths), which lie within bounds (in the
// picture's coordinates). Layers nest: an inner one lies within its outer one.
struct KQSVGLayer
{
    qsizetype firstPath = 0;
    qsizetype endPath = 0;
    double opacity = 1.0;
    QPainter::CompositionMode blendMode = QPainter::CompositionMode_SourceOver;
    QRectF bounds;
};

#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

class KQShadow;
class QPainter;

// What a drop shadow looks like: the offset vector in the y-up convention of
// platform shadows (KQShadow::offsetWithReference; a negative dy falls below
// the shape), the blur radius, and the colour with its opacity. Offset and
// blur are measured on the output surface, so they do not turn or scale with
// the painter's transform.
struct KQShadowStyle
{
    QPointF offset;
    double blur = 0;
    QColor color;
};

// The blurred silhouette last cast by one layer. Whoever draws the same
// layer again and again (a text's cached image on every repaint of the
// canvas) keeps one, so that the blur is made once per layer, blur and colour.
struct KQShadowCache
{
    qint64 layerKey = 0;
    double sigma = -1;
    QRgb color = 0;
    QImage blurred;
    QPoint origin;
    QSize blurredFrom; // the size of the silhouette blurred: the layer's, or a reduced copy's
};

// Draws layer stretched into target (in the painter's current coordinates,
// so it turns with the painter) over the shadow it casts: the layer's alpha
// in the shadow colour, blurred (a Gaussian of about blur / 2 standard
// deviation), moved by the offset. The painter's opacity applies to both.
// layer may be in any format; a premultiplied one is used as it is. Draws
// nothing for a null layer or an empty target; draws the layer alone when the
// shadow colour is invalid or fully transparent. The painter's state is left
// as it was. With a cache, a silhouette of the same layer, blur and colour
// is taken from it, and a new one is kept in it.
void KQDrawImageWithShadow(QPainter &painter, const QImage &layer, const QRectF &target,
    const KQShadowStyle &shadow, KQShadowCache *cache = nullptr);

// The style of shadow for a reference length (KQShadow::offsetWithReference).
KQShadowStyle KQShadowStyleOf(const KQShadow &shadow, float reference);

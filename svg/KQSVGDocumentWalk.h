#pragma once

#include "svg/KQSVGElement.h"
#include "svg/KQSVGLayer.h"
#include "svg/KQSVGLimits.h"
#include "svg/KQSVGSkippedFeatures.h"
#include "svg/KQSVGStyle.h"
#include "svg/KQSVGStyleSheet.h"
#include "svg/KQStyledBezierPath.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>

class KQSVGGradient;
class KQStyledBezierPathFactory;

// Turns the element tree of a document into styled paths in painting order:
// styles cascade and inherit through groups, transforms compose, "use"
// draws a copy of the element or symbol it refers to, gradients and clip
// paths are found by identifier wherever they are defined. Elements that are
// not drawn (text, images) and effects left out (filters, masks, markers,
// patterns) are counted in skipped().
//
// The copies "use" makes are bounded: a chain of them deeper than the limits'
// maximumUseDepth, a reference to itself, or more than maximumUseElements
// elements drawn through them refuses the document (refusal() says why).
class KQSVGDocumentWalk
{
public:
    KQSVGDocumentWalk(const QList<KQSVGElement> &elements, const KQSVGStyleSheet &styleSheet,
        KQStyledBezierPathFactory &factory, const KQSVGLimits &limits, const QDeadlineTimer &deadline);
    ~KQSVGDocumentWalk();

    // Walks the children of the root element at rootIndex, under viewTransform,
    // in a viewport of viewport user units.
    void walkRoot(int rootIndex, const QTransform &viewTransform, const QSizeF &viewport);

    const QList<KQStyledBezierPath> &paths() const { return m_paths; }
    const KQSVGSkippedFeatures &skipped() const { return m_skipped; }
    // Groups with an opacity of their own, in the order they close.
    const QList<KQSVGLayer> &layers() const { return m_layers; }
    // Empty unless the document is refused.
    QString refusal() const { return m_refusal; }

private:
    struct Context
    {
        QTransform transform;
        KQSVGStyle style;
        QList<QPainterPath> clips;
        QSizeF viewport;
        int useDepth = 0;
        int layerDepth = 0;
    };

    // Layers open at once, and in all: past either, a group's opacity is
    // multiplied into its paths' instead.
    static constexpr int maximumLayerDepth = 8;
    static constexpr qsizetype maximumLayers = 1000;

    void walkElement(int index, const Context &parent);
    // Walks a container's contents through draw, on a layer of its own when
    // the container has an opacity of its own.
    // blendMode (mix-blend-mode) puts them on a layer too.
    void walkContents(const Context &parent, Context &context,
        const std::function<void(const Context &)> &draw,
        QPainter::CompositionMode blendMode = QPainter::CompositionMode_SourceOver);
    // The element's mix-blend-mode as a painter mode; SourceOver for normal
    // and for modes the painter lacks (counted as skipped).
    QPainter::CompositionMode blendModeOf(const KQSVGAttributes &properties);
    // Where paths [first, end) draw, strokes included, in the picture's coordinates.
    QRectF boundsOfPaths(qsizetype first, qsizetype end) const;
    void walkChildren(int index, const Context &context);
    void drawContainer(
        int index, const KQSVGAttributes &properties, const Context &parent, const Context &layered);
    void drawUse(int index, const KQSVGAttributes &properties, const Context &context);
    void drawShape(int index, const KQSVGAttributes &properties, const Context &context);
    void countSkippedEffects(const KQSVGAttributes &properties);
    // The element's attributes with the style sheet's declarations and its
    // "style" attribute laid over them.
    const KQSVGAttributes &propertiesOf(int index);
    // The element a reference ("#id", or "url(#id)" for reference) names; -1 when none.
    int elementOfReference(const QString &reference) const;
    int hrefTarget(int index) const;
    std::shared_ptr<const KQSVGGradient> gradient(const QString &identifier);
    std::shared_ptr<const KQSVGGradient> buildGradient(int index);
    // The clip path an element's "clip-path" names, in the element's user space.
    std::optional<QPainterPath> clipPath(const QString &value, const QRectF &bounds);
    void refuse(const QString &reason);

    const QList<KQSVGElement> &m_elements;
    const KQSVGStyleSheet &m_styleSheet;
    KQStyledBezierPathFactory &m_factory;
    KQSVGLimits m_limits;
    QDeadlineTimer m_deadline;
    QHash<QString, int> m_identifiers;
    QList<std::optional<KQSVGAttributes>> m_properties;
    QHash<QString, std::shared_ptr<const KQSVGGradient>> m_gradients;
    QList<int> m_useChain;
    qint64 m_usedElements = 0;
    QList<KQStyledBezierPath> m_paths;
    QList<KQSVGLayer> m_layers;
    bool m_hasBlendModes = false; // some layer blends: the whole picture is isolated on one
    KQSVGSkippedFeatures m_skipped;
    QString m_refusal;
};

/*
 * Flattens a tree of SVG elements into a list of styled paths and a list of layers that group
 * ranges of them. walkRoot starts with a view transform and walkElement recurses, passing
 * transform, style, viewport and clips down in a Context that is copied for each element, so a
 * change made for one does not reach its siblings. Shapes end in drawShape, which appends to
 * m_paths; walkContents records a layer where opacity or blending needs the contents taken
 * together. Gradients and clip paths are resolved by identifier when a shape or group asks for
 * them. The first refusal is kept and ends the walk.
 */
#include "svg/KQSVGDocumentWalk.h"

#include "svg/KQSVGColor.h"
#include "svg/KQSVGLength.h"
#include "svg/KQSVGLinearGradient.h"
#include "svg/KQSVGRadialGradient.h"
#include "svg/KQSVGScanner.h"
#include "svg/KQSVGTransform.h"
#include "svg/KQSVGViewport.h"
#include "svg/KQStyledBezierPathFactory.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QString styleKey = QStringLiteral("style");
const QString transformKey = QStringLiteral("transform");
// Gradients may inherit from gradients that inherit in turn; a longer chain is cut.
constexpr int maximumHrefChain = 16;

// The length that percentages without a horizontal or vertical direction refer to: the diagonal
// divided by the square root of two. A viewport of 100 by 100 gives 100, one of 300 by 400 about
// 353.6.
double percentageBaseOf(const QSizeF &viewport)
{
    return std::hypot(viewport.width(), viewport.height()) / std::numbers::sqrt2;
}

// An absent property arrives as a null string, so it counts as none, as do blank text and "none"
// with white space around it.
bool isNone(const QString &value)
{
    const QString v = value.trimmed();
    return v.isEmpty() || v == u"none";
}

// Takes the identifier out of "#a", "url(#a)" or "url('#a')"; in the url form, text after the
// closing bracket is ignored. Other text, such as a reference to another document or a url without
// its closing bracket, gives an empty string, which elementOfReference turns into -1.
QString referenceOf(const QString &value)
{
    const QStringView v = QStringView(value).trimmed();
    if (v.startsWith(u'#'))
        return v.sliced(1).toString();
    if (v.startsWith(u"url(")) {
        QStringView inner = v.sliced(4, std::max<qsizetype>(0, v.indexOf(u')') - 4)).trimmed();
        if (inner.size() >= 2 && (inner.front() == u'"' || inner.front() == u'\''))
            inner = inner.sliced(1, inner.size() - 2);
        if (inner.startsWith(u'#'))
            return inner.sliced(1).toString();
    }
    return {};
}

// None for an absent attribute, so that callers can leave the transform they already have as it
// is.
std::optional<QTransform> transformOf(const KQSVGAttributes &attributes, const QString &key)
{
    const QString text = attributes.value(key);
    if (text.isNull())
        return std::nullopt;
    return KQSVGTransform(text);
}

} // namespace

KQSVGDocumentWalk::KQSVGDocumentWalk(const QList<KQSVGElement> &elements, const KQSVGStyleSheet &styleSheet,
    KQStyledBezierPathFactory &factory, const KQSVGLimits &limits, const QDeadlineTimer &deadline)
    : m_elements(elements)
    , m_styleSheet(styleSheet)
    , m_factory(factory)
    , m_limits(limits)
    , m_deadline(deadline)
    , m_properties(elements.size())
{
    // For a repeated id the first element in the list wins, and references resolve to that one.
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QString id = elements[i].attributes.value(QStringLiteral("id"));
        if (!id.isEmpty() && !m_identifiers.contains(id))
            m_identifiers.insert(id, int(i));
    }
}

KQSVGDocumentWalk::~KQSVGDocumentWalk() = default;

void KQSVGDocumentWalk::walkRoot(int rootIndex, const QTransform &viewTransform, const QSizeF &viewport)
{
    if (rootIndex < 0 || rootIndex >= m_elements.size())
        return;
    Context context;
    context.transform = viewTransform;
    context.viewport = viewport;
    const KQSVGAttributes &properties = propertiesOf(rootIndex);
    // The root has no parent, so its style starts from the default one. Its percentages refer to
    // the viewport given by the caller.
    context.style = context.style.inheritedBy(properties, percentageBaseOf(viewport));
    if (!context.style.isDisplayed)
        return;
    countSkippedEffects(properties);
    walkChildren(rootIndex, context);
    // Blend modes mix with what lies below them inside the picture only,
    // never with what the picture is drawn on.
    if (m_hasBlendModes && !m_paths.isEmpty())
        m_layers.append(
            {.firstPath = 0, .endPath = m_paths.size(), .bounds = boundsOfPaths(0, m_paths.size())});
}

// Keeps the first reason only, so a later failure does not hide the cause. Nothing is unwound
// here: walkChildren sees the reason before it takes the next child and returns.
void KQSVGDocumentWalk::refuse(const QString &reason)
{
    if (m_refusal.isEmpty())
        m_refusal = reason;
}

// Merges an element's attributes with its style, a later insertion replacing an earlier one:
// attributes first, then the style sheet, then the style attribute. With fill red as an attribute,
// green in a matching rule and blue in the style attribute, the result is blue. The merge is kept
// in m_properties, so a subtree drawn by several use elements does not repeat it.
const KQSVGAttributes &KQSVGDocumentWalk::propertiesOf(int index)
{
    std::optional<KQSVGAttributes> &cached = m_properties[index];
    if (cached)
        return *cached;
    const KQSVGElement &element = m_elements[index];
    // With nothing to merge, the element's own attributes are returned without a copy, and the
    // slot in the cache stays empty.
    if (m_styleSheet.isEmpty() && !element.attributes.contains(styleKey))
        return element.attributes;
    cached = element.attributes;
    // Once refused, what the rules say no longer counts.
    if (!m_styleSheet.isEmpty() && m_refusal.isEmpty()) {
        for (const auto &[name, value] :
            m_styleSheet.declarationsFor(element.name, element.attributes.value(QStringLiteral("id")),
                element.attributes.value(QStringLiteral("class"))))
            cached->insert(name, value);
        // Compared after each lookup, so that many elements combined with many rules are refused
        // during the walk. The merge still finishes, as the caller needs a reference to return to.
        if (m_styleSheet.ruleChecks() > m_limits.maximumStyleRuleChecks)
            refuse(QStringLiteral("the style sheet has too many rules for the elements they apply to"));
    }
    const QString style = element.attributes.value(styleKey);
    if (!style.isEmpty()) {
        for (const auto &[name, value] : KQSVGStyleSheet::parseDeclarations(style))
            cached->insert(name, value);
    }
    return *cached;
}

// Gives -1 for a reference that does not point into this document or whose id no element has;
// callers must test for a negative index before using it.
int KQSVGDocumentWalk::elementOfReference(const QString &reference) const
{
    const QString id = referenceOf(reference);
    return id.isEmpty() ? -1 : m_identifiers.value(id, -1);
}

// The plain href is read only when xlink:href is absent. An xlink:href that leads nowhere still
// takes precedence and gives -1.
int KQSVGDocumentWalk::hrefTarget(int index) const
{
    const KQSVGAttributes &attributes = m_elements[index].attributes;
    QString href = attributes.value(QStringLiteral("xlink:href"));
    if (href.isNull())
        href = attributes.value(QStringLiteral("href"));
    return elementOfReference(href);
}

// Counts effects that are asked for but not drawn. An element with several marker properties adds
// one to the markers, hence the break; an element drawn through several use elements is counted
// each time.
void KQSVGDocumentWalk::countSkippedEffects(const KQSVGAttributes &properties)
{
    if (!isNone(properties.value(QStringLiteral("filter"))))
        ++m_skipped.filters;
    if (!isNone(properties.value(QStringLiteral("mask"))))
        ++m_skipped.masks;
    for (const char16_t *key : {u"marker", u"marker-start", u"marker-mid", u"marker-end"}) {
        if (!isNone(properties.value(QString::fromUtf16(key)))) {
            ++m_skipped.markers;
            break;
        }
    }
}

void KQSVGDocumentWalk::walkChildren(int index, const Context &context)
{
    for (const int child : m_elements[index].children) {
        // Tested before each child, so a refusal deep in one subtree also ends the loops of its
        // ancestors as the recursion returns.
        if (!m_refusal.isEmpty())
            return;
        walkElement(child, context);
    }
}

void KQSVGDocumentWalk::walkElement(int index, const Context &parent)
{
    if (m_deadline.hasExpired()) {
        refuse(QStringLiteral("reading took longer than %1 ms").arg(m_limits.timeLimit.count()));
        return;
    }
    const KQSVGElement &element = m_elements[index];
    const QString &name = element.name;
    const bool isShape = KQStyledBezierPathFactory::isShapeElement(name);
    const bool isContainer = name == u"g" || name == u"a" || name == u"svg" || name == u"switch";
    const bool isText = name == u"text";
    const bool isImage = name == u"image";
    if (!isShape && !isContainer && !isText && !isImage && name != u"use")
        return; // definitions, metadata, and elements drawn only through a reference

    const KQSVGAttributes &properties = propertiesOf(index);
    Context context = parent;
    context.style = parent.style.inheritedBy(properties, percentageBaseOf(parent.viewport));
    if (!context.style.isDisplayed)
        return;
    // Text and images add to the skipped counts instead of the paths, and only when they would be
    // visible.
    if (isText || isImage) {
        if (context.style.isVisible)
            ++(isText ? m_skipped.texts : m_skipped.images);
        return;
    }
    countSkippedEffects(properties);
    // QTransform applies the left factor first: a point goes through the element's own transform
    // and then the parent's. With a shift of 10 inside a parent that scales by 2, x = 1 ends at
    // 22.
    if (const std::optional<QTransform> own = transformOf(properties, transformKey))
        context.transform = *own * parent.transform;
    if (const QString clip = properties.value(QStringLiteral("clip-path")); !isNone(clip)) {
        const QRectF bounds; // bounding-box clips of groups are not drawn
        if (isShape) {
            // A shape's bounding-box clip is resolved in drawShape.
        } else if (std::optional<QPainterPath> area = clipPath(clip, bounds)) {
            // Mapped with the transform in force here, the element's own included, so transforms
            // of its children do not move the clip. Children receive it with their copy of the
            // context.
            context.clips.append(context.transform.map(*area));
        }
    }

    if (isShape) {
        // A shape's opacity is the element's: with both a fill and a stroke
        // it goes on a layer, so that the fill does not show through the
        // stroke; either alone draws the same with the opacity multiplied in.
        const bool isFilledAndStroked = context.style.fill.kind != KQSVGPaint::Kind::None
            && context.style.stroke.kind != KQSVGPaint::Kind::None && context.style.strokeWidth > 0;
        // Asked once per element, since blendModeOf also counts the modes it does not know.
        const QPainter::CompositionMode blendMode = blendModeOf(properties);
        if (isFilledAndStroked || blendMode != QPainter::CompositionMode_SourceOver)
            walkContents(
                parent, context, [&](const Context &layered) { drawShape(index, properties, layered); },
                blendMode);
        else
            drawShape(index, properties, context);
        return;
    }
    walkContents(
        parent, context, [&](const Context &layered) { drawContainer(index, properties, parent, layered); },
        blendModeOf(properties));
}

QPainter::CompositionMode KQSVGDocumentWalk::blendModeOf(const KQSVGAttributes &properties)
{
    static const QHash<QString, QPainter::CompositionMode> modes = {
        {QStringLiteral("multiply"), QPainter::CompositionMode_Multiply},
        {QStringLiteral("screen"), QPainter::CompositionMode_Screen},
        {QStringLiteral("overlay"), QPainter::CompositionMode_Overlay},
        {QStringLiteral("darken"), QPainter::CompositionMode_Darken},
        {QStringLiteral("lighten"), QPainter::CompositionMode_Lighten},
        {QStringLiteral("color-dodge"), QPainter::CompositionMode_ColorDodge},
        {QStringLiteral("color-burn"), QPainter::CompositionMode_ColorBurn},
        {QStringLiteral("hard-light"), QPainter::CompositionMode_HardLight},
        {QStringLiteral("soft-light"), QPainter::CompositionMode_SoftLight},
        {QStringLiteral("difference"), QPainter::CompositionMode_Difference},
        {QStringLiteral("exclusion"), QPainter::CompositionMode_Exclusion},
    };
    const QString value = properties.value(QStringLiteral("mix-blend-mode")).trimmed().toLower();
    if (value.isEmpty() || value == u"normal" || value == u"inherit" || value == u"initial")
        return QPainter::CompositionMode_SourceOver;
    const auto mode = modes.constFind(value);
    // An unknown mode draws as normal and is counted, while "normal", "inherit", "initial" and an
    // absent property draw as normal without being counted.
    if (mode == modes.constEnd()) {
        ++m_skipped.blendModes;
        return QPainter::CompositionMode_SourceOver;
    }
    return *mode;
}

// The united bounds of the paths from first up to, but not including, end, with room for strokes:
// a mitred corner can reach half the line width times the miter limit. A width of 4 with a limit
// of 4 gives a margin of 4 * 4 / 2 + 1 = 9. The margin is added before the transform, so it scales
// with the path.
QRectF KQSVGDocumentWalk::boundsOfPaths(qsizetype first, qsizetype end) const
{
    QRectF bounds;
    for (qsizetype i = first; i < end; ++i) {
        const KQStyledBezierPath &path = m_paths[i];
        const double margin = path.strokeColor() || path.style().strokeGradient
            ? path.strokeStyle().lineWidth * std::max(1.0, path.strokeStyle().miterLimit) / 2 + 1
            : 1;
        const QRectF local = path.path().boundingRect().adjusted(-margin, -margin, margin, margin);
        bounds |= path.transform() ? path.transform()->mapRect(local) : local;
    }
    return bounds;
}

// Runs draw and, where needed, records the paths it adds as one layer. The opacity in a style is
// taken as the product down the tree, so dividing by the parent's gives the element's own share:
// 0.25 under a parent of 0.5 is a share of 0.5. Under a parent of 0 the share is set to 1, which
// avoids a division by zero.
void KQSVGDocumentWalk::walkContents(const Context &parent, Context &context,
    const std::function<void(const Context &)> &draw, QPainter::CompositionMode blendMode)
{
    const double own = parent.style.opacity > 0 ? context.style.opacity / parent.style.opacity : 1.0;
    const bool blends = blendMode != QPainter::CompositionMode_SourceOver;
    // At the depth or count limit the contents are drawn without a layer: the opacity stays in the
    // style they are drawn with, and the blend mode is not applied.
    if ((!(own < 1.0) && !blends) || context.layerDepth >= maximumLayerDepth
        || m_layers.size() >= maximumLayers) {
        draw(context);
        return;
    }
    // The layer carries the element's share, so the contents go back to the parent's opacity;
    // otherwise the share would count twice.
    context.style.opacity = parent.style.opacity;
    ++context.layerDepth;
    const qsizetype first = m_paths.size();
    draw(context);
    if (m_paths.size() == first)
        return;
    // Recorded after draw returns, so layers opened inside come earlier in m_layers than the one
    // around them. The range relies on paths only being appended: with 3 paths before drawing and
    // 7 after, firstPath is 3 and endPath is 7, one past the last.
    m_layers.append({.firstPath = first,
        .endPath = m_paths.size(),
        .opacity = own,
        .blendMode = blendMode,
        .bounds = boundsOfPaths(first, m_paths.size())});
    // walkRoot reads this at the end to decide whether the whole picture needs a layer around it.
    m_hasBlendModes = m_hasBlendModes || blends;
}

// Draws the contents of a container in the context that walkContents prepared. Groups and links
// pass it on unchanged, svg sets up a new viewport, switch picks one child, and use goes on to
// drawUse. The parent context supplies the viewport that the x, y, width and height of an inner
// svg refer to.
void KQSVGDocumentWalk::drawContainer(
    int index, const KQSVGAttributes &properties, const Context &parent, const Context &layered)
{
    const KQSVGElement &element = m_elements[index];
    const QString &name = element.name;
    Context context = layered;
    if (name == u"use") {
        drawUse(index, properties, context);
    } else if (name == u"svg") {
        const double x = KQSVGLengthValue(properties.value(QStringLiteral("x")), parent.viewport.width());
        const double y = KQSVGLengthValue(properties.value(QStringLiteral("y")), parent.viewport.height());
        // An absent or unreadable width or height takes the full size of the parent's viewport.
        const std::optional<KQSVGLength> w = KQSVGLength::read(properties.value(QStringLiteral("width")));
        const std::optional<KQSVGLength> h = KQSVGLength::read(properties.value(QStringLiteral("height")));
        const KQSVGViewport viewport = KQSVGViewport::of(
            w ? std::optional(w->resolved(parent.viewport.width())) : std::optional(parent.viewport.width()),
            h ? std::optional(h->resolved(parent.viewport.height()))
              : std::optional(parent.viewport.height()),
            KQSVGViewport::viewBoxOf(properties), properties.value(QStringLiteral("preserveAspectRatio")));
        // Read from left to right: a point of the contents goes from the view box to the viewport,
        // is shifted by x and y, and then follows the surrounding transform. Percentages inside
        // refer to the view box, hence the new viewport size below.
        context.transform = viewport.viewTransform * QTransform::fromTranslate(x, y) * context.transform;
        context.viewport = viewport.viewBox.size();
        walkChildren(index, context);
    } else if (name == u"switch") {
        // The first child that asks for nothing this reader lacks.
        for (const int child : element.children) {
            const KQSVGAttributes &a = m_elements[child].attributes;
            if (a.contains(QStringLiteral("requiredExtensions"))
                || m_elements[child].name == u"foreignObject")
                continue;
            // A child without systemLanguage passes this test.
            const QString languages = a.value(QStringLiteral("systemLanguage"));
            if (!languages.isNull() && !languages.contains(QStringLiteral("en")))
                continue;
            // The switch ends with this child even if walkElement draws nothing for it, for
            // example because it is not displayed.
            walkElement(child, context);
            break;
        }
    } else {
        walkChildren(index, context);
    }
}

// Draws the target again under the transform and style of the use element. Three checks keep this
// finite: m_useChain refuses a target that is still being drawn, useDepth limits the nesting, and
// m_usedElements limits the total copied.
void KQSVGDocumentWalk::drawUse(int index, const KQSVGAttributes &properties, const Context &context)
{
    const int target = hrefTarget(index);
    if (target < 0)
        return;
    // m_useChain holds the targets still open further up the call stack. A use inside group "a"
    // that refers to "a" is let through once and refused when it is met again inside the copy.
    if (m_useChain.contains(target) || target == index) {
        refuse(QStringLiteral("a \"use\" element refers to itself"));
        return;
    }
    if (context.useDepth >= m_limits.maximumUseDepth) {
        refuse(QStringLiteral("\"use\" elements nested deeper than %1").arg(m_limits.maximumUseDepth));
        return;
    }
    // The sum runs over the whole walk and is not reduced on return, because nested references
    // multiply: where each of 5 levels uses the next 10 times, the last is drawn 100,000 times at
    // a depth of only 5.
    m_usedElements += m_elements[target].subtreeSize;
    if (m_usedElements > m_limits.maximumUseElements) {
        refuse(
            QStringLiteral("\"use\" elements copy more than %1 elements").arg(m_limits.maximumUseElements));
        return;
    }
    Context inner = context;
    inner.useDepth = context.useDepth + 1;
    const double x = KQSVGLengthValue(properties.value(QStringLiteral("x")), context.viewport.width());
    const double y = KQSVGLengthValue(properties.value(QStringLiteral("y")), context.viewport.height());
    // The shift by x and y acts inside the use element's own transform, which context.transform
    // already contains.
    inner.transform = QTransform::fromTranslate(x, y) * context.transform;
    // Paired with removeLast at the end. A return added between the two would leave the target
    // marked as open, and its next use would be refused.
    m_useChain.append(target);
    const KQSVGElement &referenced = m_elements[target];
    // walkElement passes over symbols, so their contents are drawn from here, with the size given
    // by the use element and the view box of the symbol. The viewport must be set before the style
    // is inherited, as the symbol's percentages refer to it.
    if (referenced.name == u"symbol") {
        const KQSVGAttributes &symbol = propertiesOf(target);
        const std::optional<KQSVGLength> w = KQSVGLength::read(properties.value(QStringLiteral("width")));
        const std::optional<KQSVGLength> h = KQSVGLength::read(properties.value(QStringLiteral("height")));
        const KQSVGViewport viewport
            = KQSVGViewport::of(w ? w->resolved(context.viewport.width()) : context.viewport.width(),
                h ? h->resolved(context.viewport.height()) : context.viewport.height(),
                KQSVGViewport::viewBoxOf(symbol), symbol.value(QStringLiteral("preserveAspectRatio")));
        inner.transform = viewport.viewTransform * inner.transform;
        inner.viewport = viewport.viewBox.size();
        inner.style = inner.style.inheritedBy(symbol, percentageBaseOf(inner.viewport));
        if (inner.style.isDisplayed)
            walkChildren(target, inner);
    } else {
        // The target is treated like an element met in the tree, so one of a kind that is not
        // drawn by itself, such as a gradient, adds nothing.
        walkElement(target, inner);
    }
    m_useChain.removeLast();
}

// Turns one shape into a styled path. The outline stays in the shape's own coordinates with the
// transform stored beside it, whereas the clips are already mapped by that transform.
void KQSVGDocumentWalk::drawShape(int index, const KQSVGAttributes &properties, const Context &context)
{
    const QString &name = m_elements[index].name;
    std::optional<QPainterPath> outline = m_factory.outlineOfElement(name, properties, context.viewport);
    // Without an outline the shape is skipped, unless the factory has reached its limit, which
    // refuses the document.
    if (!outline) {
        if (m_factory.isOverLimit())
            refuse(m_factory.limitReason());
        return;
    }
    if (!context.style.isVisible || outline->isEmpty())
        return;
    KQStyledBezierPath::Style paints;
    paints.clips = context.clips;
    // walkElement leaves a shape's clip to this point, where the outline supplies the box for
    // objectBoundingBox units. The box is measured before the transform, and the finished area is
    // then mapped as the shape is.
    if (const QString clip = properties.value(QStringLiteral("clip-path")); !isNone(clip)) {
        if (std::optional<QPainterPath> area = clipPath(clip, outline->boundingRect()))
            paints.clips.append(context.transform.map(*area));
    }
    if (!context.transform.isIdentity())
        paints.transform = context.transform;
    // A copy, since resolve may replace the paints for this shape only.
    KQSVGStyle style = context.style;
    // A reference that leads to a gradient keeps its kind and fills the slot. Otherwise the
    // fallback colour takes over, or the default paint if there is none. A pattern is counted as
    // skipped and ends the same way, because gradient gives null for it.
    const auto resolve = [&](KQSVGPaint &paint, std::shared_ptr<const KQSVGGradient> &gradientSlot) {
        if (paint.kind != KQSVGPaint::Kind::Reference)
            return;
        const int target = m_identifiers.value(paint.reference, -1);
        if (target >= 0 && m_elements[target].name == u"pattern")
            ++m_skipped.patterns;
        gradientSlot = gradient(paint.reference);
        if (gradientSlot)
            return;
        if (paint.fallback)
            paint = KQSVGPaint {.kind = KQSVGPaint::Kind::Color, .color = *paint.fallback};
        else
            paint = KQSVGPaint {};
    };
    resolve(style.fill, paints.gradient);
    resolve(style.stroke, paints.strokeGradient);
    KQStyledBezierPath path = m_factory.styledPath(std::move(*outline), name, style, std::move(paints));
    // Paths that paint nothing are left out, so walkContents records no layer for contents made
    // only of these.
    if (path.paintsAnything())
        m_paths.append(std::move(path));
}

// Builds a gradient at its first use and shares it between shapes. Null is stored as well, so an
// identifier that is unknown or names something else is not resolved again for the next shape.
std::shared_ptr<const KQSVGGradient> KQSVGDocumentWalk::gradient(const QString &identifier)
{
    if (const auto found = m_gradients.constFind(identifier); found != m_gradients.cend())
        return *found;
    const int index = m_identifiers.value(identifier, -1);
    std::shared_ptr<const KQSVGGradient> built;
    if (index >= 0)
        built = buildGradient(index);
    m_gradients.insert(identifier, built);
    return built;
}

std::shared_ptr<const KQSVGGradient> KQSVGDocumentWalk::buildGradient(int index)
{
    const QString &kind = m_elements[index].name;
    if (kind != u"linearGradient" && kind != u"radialGradient")
        return nullptr;
    // The chain of gradients this one inherits from, nearest first.
    QList<int> chain {index};
    // The contains test ends a cycle: "a" referring to "b" and "b" back to "a" gives the chain a,
    // b. An element that is not a gradient ends the chain too.
    for (int next = hrefTarget(index); next >= 0 && chain.size() < maximumHrefChain && !chain.contains(next);
         next = hrefTarget(next)) {
        const QString &name = m_elements[next].name;
        if (name != u"linearGradient" && name != u"radialGradient")
            break;
        chain.append(next);
    }
    // Takes the attribute from the nearest gradient in the chain that may supply it. A radial
    // gradient that refers to a linear one accepts its spreadMethod, but looks past it for cx.
    const auto attribute = [&](const char16_t *key) -> QString {
        const QString k = QString::fromUtf16(key);
        for (const int i : std::as_const(chain)) {
            // Geometry comes only from gradients of the same kind.
            const bool sameKind = m_elements[i].name == kind;
            const bool shared = k == u"gradientUnits" || k == u"gradientTransform" || k == u"spreadMethod";
            if ((sameKind || shared) && m_elements[i].attributes.contains(k))
                return m_elements[i].attributes.value(k);
        }
        return {};
    };
    // Bounding-box units are the default: anything but "userSpaceOnUse", an absent attribute
    // included, selects them.
    const bool boundingBox = attribute(u"gradientUnits") != u"userSpaceOnUse";
    // The viewport percentages refer to in user space; the root's is not kept, so 100 units stand in.
    const QSizeF viewport(100, 100);
    // In bounding-box units the result is a fraction of the box, so "50%" and "0.5" both give 0.5.
    // In user space "50%" is taken of base, which makes 50 for a base of 100. Text that cannot be
    // read gives the fallback, as an absent attribute does.
    const auto coordinate = [&](const char16_t *key, const char *fallback, double base) {
        QString text = attribute(key);
        if (text.isEmpty())
            text = QString::fromLatin1(fallback);
        const std::optional<KQSVGLength> length = KQSVGLength::read(text);
        if (!length)
            return KQSVGLength::read(QString::fromLatin1(fallback))->resolved(boundingBox ? 1.0 : base);
        if (boundingBox)
            return length->isPercentage ? length->value / 100.0 : length->value;
        return length->resolved(base);
    };
    const std::optional<QTransform> transform = KQSVGTransform(attribute(u"gradientTransform"));
    std::shared_ptr<KQSVGGradient> gradient;
    if (kind == u"linearGradient") {
        gradient = std::make_shared<KQSVGLinearGradient>(
            m_elements[index].attributes.value(QStringLiteral("id")), transform,
            QPointF(coordinate(u"x1", "0%", viewport.width()), coordinate(u"y1", "0%", viewport.height())),
            QPointF(coordinate(u"x2", "100%", viewport.width()), coordinate(u"y2", "0%", viewport.height())));
    } else {
        const double cx = coordinate(u"cx", "50%", viewport.width());
        const double cy = coordinate(u"cy", "50%", viewport.height());
        const double r = coordinate(u"r", "50%", percentageBaseOf(viewport));
        std::optional<QPointF> focal;
        // A focal point given by one coordinate takes the other from the centre. One that falls on
        // the centre is passed on as none.
        if (!attribute(u"fx").isEmpty() || !attribute(u"fy").isEmpty()) {
            const double fx = attribute(u"fx").isEmpty() ? cx : coordinate(u"fx", "50%", viewport.width());
            const double fy = attribute(u"fy").isEmpty() ? cy : coordinate(u"fy", "50%", viewport.height());
            if (QPointF(fx, fy) != QPointF(cx, cy))
                focal = QPointF(fx, fy);
        }
        gradient = std::make_shared<KQSVGRadialGradient>(
            m_elements[index].attributes.value(QStringLiteral("id")), transform, QPointF(cx, cy), r, focal);
    }
    gradient->setUnits(boundingBox ? KQSVGGradient::Units::BoundingBox : KQSVGGradient::Units::UserSpace);
    const QString spread = attribute(u"spreadMethod");
    // An absent or unknown spreadMethod pads.
    gradient->setSpread(spread == u"reflect" ? QGradient::ReflectSpread
            : spread == u"repeat"            ? QGradient::RepeatSpread
                                             : QGradient::PadSpread);

    // The stops of the nearest gradient in the chain that has any.
    for (const int i : std::as_const(chain)) {
        double previous = 0;
        bool any = false;
        for (const int child : m_elements[i].children) {
            if (m_elements[child].name != u"stop")
                continue;
            any = true;
            // Read through propertiesOf, as stop-color and stop-opacity may come from a style
            // attribute or the style sheet.
            const KQSVGAttributes &stop = propertiesOf(child);
            KQSVGScanner scanner(stop.value(QStringLiteral("offset")));
            double offset = 0;
            if (scanner.scanDouble(offset) && scanner.currentCharacter() == u'%')
                offset /= 100.0;
            // Offsets are held between 0 and 1 and do not fall below the one before: 0.6 followed
            // by 0.3 gives 0.6 twice.
            offset = std::max(previous, std::clamp(offset, 0.0, 1.0));
            previous = offset;
            QString colorText = stop.value(QStringLiteral("stop-color")).trimmed();
            std::optional<QColor> color;
            // An absent stop-color is black, whereas the text "none" makes the stop fully
            // transparent.
            if (colorText.isEmpty() || colorText == u"inherit")
                color = QColor(Qt::black);
            else if (colorText.compare(u"currentColor", Qt::CaseInsensitive) == 0)
                color = KQSVGColor(stop.value(QStringLiteral("color"))).value_or(QColor(Qt::black));
            else
                color = KQSVGColor(colorText).value_or(QColor(0, 0, 0, 0));
            KQSVGScanner opacityScanner(stop.value(QStringLiteral("stop-opacity")));
            double opacity = 1;
            if (opacityScanner.scanDouble(opacity)) {
                if (opacityScanner.currentCharacter() == u'%')
                    opacity /= 100.0;
                // Multiplied with the alpha the colour already has: an alpha of 0.5 and a
                // stop-opacity of "50%" give about 0.25.
                color->setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * color->alphaF()));
            }
            gradient->addColorStop(KQSVGGradientColorStop(color, offset));
        }
        if (any)
            break;
    }
    return gradient;
}

// Joins the shapes of a clipPath element into one area in the coordinates of the clipped element.
// None means that no clip applies: the reference leads nowhere or to another kind of element, or
// box units meet a box without area. A clipPath without usable shapes gives an empty area instead,
// which callers still add as a clip.
std::optional<QPainterPath> KQSVGDocumentWalk::clipPath(const QString &value, const QRectF &bounds)
{
    const int index = elementOfReference(value);
    if (index < 0 || m_elements[index].name != u"clipPath")
        return std::nullopt;
    const KQSVGAttributes &clip = propertiesOf(index);
    QTransform transform = transformOf(clip, transformKey).value_or(QTransform());
    if (clip.value(QStringLiteral("clipPathUnits")) == u"objectBoundingBox") {
        if (!(bounds.width() > 0) || !(bounds.height() > 0))
            return std::nullopt;
        // Maps the unit square to the box, after the clipPath's own transform. For a box of 40 by
        // 20 at (10, 5), the point (0.5, 0.5) lands on (30, 15).
        transform *= QTransform(bounds.width(), 0, 0, bounds.height(), bounds.x(), bounds.y());
    }
    QPainterPath area;
    area.setFillRule(Qt::WindingFill);
    int pieces = 0;
    Qt::FillRule onlyRule = Qt::WindingFill;
    for (int child : m_elements[index].children) {
        QTransform childTransform = transform;
        if (m_elements[child].name == u"use") {
            const KQSVGAttributes &use = propertiesOf(child);
            const int target = hrefTarget(child);
            if (target < 0)
                continue;
            // Applied from left to right: the shift by x and y, the use element's transform, then
            // that of the clipPath. One step of reference is followed; a target that is itself a
            // use is not a shape and is passed over below.
            childTransform = QTransform::fromTranslate(KQSVGLengthValue(use.value(QStringLiteral("x")), 100),
                                 KQSVGLengthValue(use.value(QStringLiteral("y")), 100))
                * transformOf(use, transformKey).value_or(QTransform()) * transform;
            child = target;
        }
        const KQSVGAttributes &properties = propertiesOf(child);
        if (!KQStyledBezierPathFactory::isShapeElement(m_elements[child].name))
            continue;
        // Starts from the default style, so the clipPath and the shape decide on display,
        // visibility and clip rule, not the element being clipped.
        const KQSVGStyle style = KQSVGStyle().inheritedBy(clip, 100).inheritedBy(properties, 100);
        if (!style.isDisplayed || !style.isVisible)
            continue;
        std::optional<QPainterPath> outline = m_factory.outlineOfElement(m_elements[child].name, properties);
        if (!outline) {
            if (m_factory.isOverLimit())
                refuse(m_factory.limitReason());
            continue;
        }
        // The shape's own transform acts first, before those of a use element and the clipPath.
        if (const std::optional<QTransform> own = transformOf(properties, transformKey))
            childTransform = *own * childTransform;
        area.addPath(childTransform.map(*outline));
        // Holds the rule of the latest piece, which counts below only when there is just one.
        onlyRule = style.clipRule;
        ++pieces;
    }
    // One piece keeps its own rule; several are joined, each counted as winding.
    if (pieces == 1)
        area.setFillRule(onlyRule);
    return area;
}

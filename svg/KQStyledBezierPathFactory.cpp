#include "svg/KQStyledBezierPathFactory.h"

#include "svg/KQSVGColor.h"
#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGLinearGradient.h"
#include "svg/KQSVGRadialGradient.h"
#include "svg/KQSVGScanner.h"

#include <algorithm>

namespace {

bool isCommandLetter(QChar c)
{
    switch (c.unicode()) {
    case 'M':
    case 'm':
    case 'L':
    case 'l':
    case 'C':
    case 'c':
    case 'V':
    case 'v':
    case 'H':
    case 'h':
    case 'A':
    case 'a':
    case 'S':
    case 's':
    case 'Q':
    case 'q':
    case 'T':
    case 't':
    case 'Z':
    case 'z':
        return true;
    default:
        return false;
    }
}

bool isCurveCommand(QChar letter)
{
    return letter == u'C' || letter == u'c' || letter == u'S' || letter == u's';
}

} // namespace

struct KQStyledBezierPathFactory::PathState
{
    QPainterPath path;
    QPointF current;
    QPointF subpathStart;
    QChar previousCommand;
};

KQStyledBezierPathFactory::KQStyledBezierPathFactory(const KQSVGLimits &limits)
    : m_limits(limits)
    , m_remainingPathCommands(limits.maximumPathCommands)
{ }

KQStyledBezierPathFactory::~KQStyledBezierPathFactory() = default;

std::optional<KQStyledBezierPath> KQStyledBezierPathFactory::styledPathFromElementName(
    const QString &name, const KQSVGAttributes &attributes)
{
    std::optional<QPainterPath> path;
    if (name == u"circle")
        path = circleWithAttributes(attributes);
    else if (name == u"ellipse")
        path = ellipseWithAttributes(attributes);
    else if (name == u"rect")
        path = rectWithAttributes(attributes);
    else if (name == u"path")
        path = pathWithAttributes(attributes);
    else if (name == u"polyline")
        path = polylineWithAttributes(attributes);
    else if (name == u"polygon")
        path = polygonWithAttributes(attributes);
    else if (name == u"line")
        path = lineWithAttributes(attributes);
    else if (name == u"linearGradient")
        saveLinearGradient(attributes);
    else if (name == u"radialGradient")
        saveRadialGradient(attributes);

    if (!path)
        return std::nullopt;
    return createStyledPath(std::move(*path), name, attributes);
}

void KQStyledBezierPathFactory::addGradientStopWithAttributes(const KQSVGAttributes &attributes)
{
    if (m_gradients.isEmpty())
        return;
    m_gradients.back()->addColorStop(
        KQSVGGradientColorStop(parseStyleColor(attributes.value(QStringLiteral("style"))),
            attributes.floatForKey(QStringLiteral("offset"))));
}

void KQStyledBezierPathFactory::addGroupOpacityValueWithAttributes(const KQSVGAttributes &attributes)
{
    m_groupOpacityValue = attributes.opacityForKey(QStringLiteral("opacity"));
}

QRectF KQStyledBezierPathFactory::getViewboxFromAttributes(const KQSVGAttributes &attributes) const
{
    const QString text = attributes.value(QStringLiteral("viewBox"));
    if (text.isNull())
        return {};
    KQSVGScanner scanner(text);
    double v[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            scanner.skipSeparator();
        if (!scanner.scanDouble(v[i]))
            return {};
    }
    return QRectF(v[0], v[1], v[2], v[3]);
}

QStringList KQStyledBezierPathFactory::commandListForCommandString(
    const QString &pathData, qsizetype maximumCount)
{
    QStringList commands;
    qsizetype start = -1;
    for (qsizetype i = 0; i < pathData.size(); ++i) {
        if (!isCommandLetter(pathData[i]))
            continue;
        if (start >= 0)
            commands.append(pathData.sliced(start, i - start));
        if (commands.size() >= maximumCount)
            return commands;
        start = i;
    }
    if (start >= 0)
        commands.append(pathData.sliced(start));
    return commands;
}

QStringList KQStyledBezierPathFactory::commandListForPolylineString(
    const QString &points, qsizetype maximumCount)
{
    QStringList commands;
    for (QStringView piece : QStringView(points).split(u' ', Qt::SkipEmptyParts)) {
        if (commands.size() >= maximumCount)
            break;
        commands.append(QString(commands.isEmpty() ? u'M' : u'L').append(piece));
    }
    return commands;
}

QPainterPath KQStyledBezierPathFactory::bezierPathFromCommandList(const QStringList &commands)
{
    PathState state;
    for (const QString &command : commands) {
        KQSVGScanner scanner(command);
        const QChar letter = command.isEmpty() ? QChar() : command.front();
        switch (letter.toUpper().unicode()) {
        case 'M':
            addMoveTo(scanner, state, letter);
            break;
        case 'L':
            addLineTo(scanner, state, letter);
            break;
        case 'H':
            addHorizontalLineTo(scanner, state, letter);
            break;
        case 'V':
            addVerticalLineTo(scanner, state, letter);
            break;
        case 'C':
            addCurveTo(scanner, state, letter);
            break;
        case 'S':
            addSmoothCurveTo(scanner, state, letter);
            break;
        case 'Q':
            addQuadraticCurveTo(scanner, state, letter);
            break;
        case 'Z':
            addClosePath(state);
            break;
        default: // arcs, smooth quadratic curves and stray text: skipped, the current point stays
            break;
        }
        state.previousCommand = letter;
    }
    return state.path;
}

QPainterPath KQStyledBezierPathFactory::circleWithAttributes(const KQSVGAttributes &attributes) const
{
    const double cx = attributes.floatForKey(QStringLiteral("cx"));
    const double cy = attributes.floatForKey(QStringLiteral("cy"));
    const double r = attributes.floatForKey(QStringLiteral("r"));
    QPainterPath path;
    path.addEllipse(QRectF(cx - r, cy - r, 2 * r, 2 * r));
    return path;
}

QPainterPath KQStyledBezierPathFactory::ellipseWithAttributes(const KQSVGAttributes &attributes) const
{
    const double cx = attributes.floatForKey(QStringLiteral("cx"));
    const double cy = attributes.floatForKey(QStringLiteral("cy"));
    const double rx = attributes.floatForKey(QStringLiteral("rx"));
    const double ry = attributes.floatForKey(QStringLiteral("ry"));
    QPainterPath path;
    path.addEllipse(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry));
    return path;
}

QPainterPath KQStyledBezierPathFactory::rectWithAttributes(const KQSVGAttributes &attributes) const
{
    QPainterPath path;
    path.addRect(QRectF(attributes.floatForKey(QStringLiteral("x")),
        attributes.floatForKey(QStringLiteral("y")), attributes.floatForKey(QStringLiteral("width")),
        attributes.floatForKey(QStringLiteral("height"))));
    return path;
}

std::optional<QPainterPath> KQStyledBezierPathFactory::pathWithAttributes(const KQSVGAttributes &attributes)
{
    const QString pathData = attributes.value(QStringLiteral("d"));
    // Counting first refuses an oversized path before any piece of it is copied.
    if (!takePathCommands(std::count_if(pathData.cbegin(), pathData.cend(), isCommandLetter)))
        return std::nullopt;
    return bezierPathFromCommandList(commandListForCommandString(pathData, m_limits.maximumPathCommandsPerShape));
}

std::optional<QPainterPath> KQStyledBezierPathFactory::polylineWithAttributes(
    const KQSVGAttributes &attributes)
{
    const QString points = attributes.value(QStringLiteral("points"));
    qint64 pieces = 0;
    for (qsizetype i = 0; i < points.size(); ++i)
        pieces += points[i] != u' ' && (i == 0 || points[i - 1] == u' ');
    if (!takePathCommands(pieces))
        return std::nullopt;
    return bezierPathFromCommandList(commandListForPolylineString(points, m_limits.maximumPathCommandsPerShape));
}

std::optional<QPainterPath> KQStyledBezierPathFactory::polygonWithAttributes(
    const KQSVGAttributes &attributes)
{
    std::optional<QPainterPath> path = polylineWithAttributes(attributes);
    if (path)
        path->closeSubpath();
    return path;
}

QPainterPath KQStyledBezierPathFactory::lineWithAttributes(const KQSVGAttributes &attributes) const
{
    QPainterPath path;
    path.moveTo(attributes.floatForKey(QStringLiteral("x1")), attributes.floatForKey(QStringLiteral("y1")));
    path.lineTo(attributes.floatForKey(QStringLiteral("x2")), attributes.floatForKey(QStringLiteral("y2")));
    return path;
}

void KQStyledBezierPathFactory::saveLinearGradient(const KQSVGAttributes &attributes)
{
    m_gradients.append(std::make_shared<KQSVGLinearGradient>(attributes.value(QStringLiteral("id")),
        attributes.transformForKey(QStringLiteral("gradientTransform")),
        QPointF(attributes.floatForKey(QStringLiteral("x1")), attributes.floatForKey(QStringLiteral("y1"))),
        QPointF(attributes.floatForKey(QStringLiteral("x2")), attributes.floatForKey(QStringLiteral("y2")))));
}

void KQStyledBezierPathFactory::saveRadialGradient(const KQSVGAttributes &attributes)
{
    m_gradients.append(std::make_shared<KQSVGRadialGradient>(attributes.value(QStringLiteral("id")),
        attributes.transformForKey(QStringLiteral("gradientTransform")),
        QPointF(attributes.floatForKey(QStringLiteral("cx")), attributes.floatForKey(QStringLiteral("cy"))),
        attributes.floatForKey(QStringLiteral("r"))));
}

void KQStyledBezierPathFactory::addMoveTo(KQSVGScanner &scanner, PathState &state, QChar letter)
{
    QPointF point;
    scanner.scanPoint(point);
    if (letter.isLower())
        point += state.current;
    state.path.moveTo(point);
    state.current = point;
    state.subpathStart = point;
}

void KQStyledBezierPathFactory::addLineTo(KQSVGScanner &scanner, PathState &state, QChar letter)
{
    QPointF point;
    scanner.scanPoint(point);
    if (letter.isLower())
        point += state.current;
    state.path.lineTo(point);
    state.current = point;
}

void KQStyledBezierPathFactory::addHorizontalLineTo(KQSVGScanner &scanner, PathState &state, QChar letter)
{
    scanner.conditionallyIncrement();
    float x = 0; // an unreadable number reads as 0, like an unreadable point
    scanner.scanFloat(x);
    const QPointF point(letter.isLower() ? state.current.x() + x : x, state.current.y());
    state.path.lineTo(point);
    state.current = point;
}

void KQStyledBezierPathFactory::addVerticalLineTo(KQSVGScanner &scanner, PathState &state, QChar letter)
{
    scanner.conditionallyIncrement();
    float y = 0;
    scanner.scanFloat(y);
    const QPointF point(state.current.x(), letter.isLower() ? state.current.y() + y : y);
    state.path.lineTo(point);
    state.current = point;
}

void KQStyledBezierPathFactory::addCurveTo(KQSVGScanner &scanner, PathState &state, QChar letter)
{
    QPointF control1, control2, end;
    scanner.scanPoint(control1);
    scanner.scanPoint(control2);
    scanner.scanPoint(end);
    if (letter.isLower()) {
        control1 += state.current;
        control2 += state.current;
        end += state.current;
    }
    state.path.cubicTo(control1, control2, end);
    state.current = end;
    m_previousControlPoint = control2;
}

void KQStyledBezierPathFactory::addSmoothCurveTo(KQSVGScanner &scanner, PathState &state, QChar letter)
{
    const QPointF control1
        = isCurveCommand(state.previousCommand) ? 2 * state.current - m_previousControlPoint : state.current;
    QPointF control2, end;
    scanner.scanPoint(control2);
    scanner.scanPoint(end);
    if (letter.isLower()) {
        control2 += state.current;
        end += state.current;
    }
    state.path.cubicTo(control1, control2, end);
    state.current = end;
    m_previousControlPoint = control2;
}

void KQStyledBezierPathFactory::addQuadraticCurveTo(KQSVGScanner &scanner, PathState &state, QChar letter)
{
    QPointF control, end;
    scanner.scanPoint(control);
    scanner.scanPoint(end);
    if (letter.isLower()) {
        control += state.current;
        end += state.current;
    }
    const QPointF start = state.current;
    state.path.cubicTo(start + 2.0 / 3.0 * (control - start), end + 2.0 / 3.0 * (control - end), end);
    state.current = end;
}

void KQStyledBezierPathFactory::addClosePath(PathState &state)
{
    state.path.closeSubpath();
    state.current = state.subpathStart;
}

bool KQStyledBezierPathFactory::takePathCommands(qint64 count)
{
    if (isOverLimit())
        return false;
    if (count > m_limits.maximumPathCommandsPerShape) {
        m_limitReason = QStringLiteral("a shape has more than %1 path commands").arg(m_limits.maximumPathCommandsPerShape);
        return false;
    }
    if (count > m_remainingPathCommands) {
        m_limitReason = QStringLiteral("more than %1 path commands").arg(m_limits.maximumPathCommands);
        return false;
    }
    m_remainingPathCommands -= count;
    return true;
}

QList<double> KQStyledBezierPathFactory::boundedDashes(
    const QPainterPath &path, const QString &elementName, QList<double> lengths) const
{
    double patternLength = 0;
    for (const double length : std::as_const(lengths))
        patternLength += length;
    // A pattern the stroker would not use anyway (negative or zero lengths)
    // is left for it to refuse.
    if (!(patternLength > 0) || std::any_of(lengths.cbegin(), lengths.cend(), [](double l) { return l < 0; }))
        return lengths;
    const double segments = path.length() / patternLength * double(lengths.size());
    if (segments <= double(m_limits.maximumDashSegments))
        return lengths;
    qWarning("svg: the dashes of a \"%s\" would cut its stroke into %.3g pieces, more than %lld; it is stroked solid",
        qPrintable(elementName), segments, static_cast<long long>(m_limits.maximumDashSegments));
    return {};
}

std::optional<QColor> KQStyledBezierPathFactory::parseStyleColor(const QString &style)
{
    static const QString colorKey = QStringLiteral("stop-color:");
    static const QString opacityKey = QStringLiteral("stop-opacity:");
    if (!style.startsWith(colorKey))
        return std::nullopt;
    const QStringView rest = QStringView(style).sliced(colorKey.size());
    std::optional<QColor> color = KQSVGColor(rest);
    if (!color)
        return std::nullopt;
    const qsizetype at = rest.indexOf(opacityKey);
    if (at >= 0) {
        const float alpha = KQSVGScanner::leadingFloat(rest.sliced(at + opacityKey.size())).value_or(1.0f);
        color->setAlphaF(std::clamp(alpha, 0.0f, 1.0f));
    }
    return color;
}

std::shared_ptr<KQSVGGradient> KQStyledBezierPathFactory::gradientForFillURL(const QString &fill) const
{
    static const QString urlStart = QStringLiteral("url(#");
    const qsizetype at = fill.indexOf(urlStart);
    if (at < 0)
        return nullptr;
    const qsizetype idStart = at + urlStart.size();
    const qsizetype idEnd = fill.indexOf(u')', idStart);
    const QString identifier = fill.mid(idStart, idEnd < 0 ? -1 : idEnd - idStart);
    const auto found = std::find_if(m_gradients.rbegin(), m_gradients.rend(),
        [&](const auto &gradient) { return gradient->identifier() == identifier; });
    return found == m_gradients.rend() ? nullptr : *found;
}

KQStyledBezierPath KQStyledBezierPathFactory::createStyledPath(
    QPainterPath path, const QString &elementName, const KQSVGAttributes &attributes) const
{
    std::optional<double> opacity = attributes.opacityForKey(QStringLiteral("opacity"));
    if (m_groupOpacityValue)
        opacity = opacity ? *opacity * *m_groupOpacityValue : *m_groupOpacityValue;

    const QString fill = attributes.value(QStringLiteral("fill"));
    const bool fillsWithGradient = fill.contains(QStringLiteral("url(#"));

    KQStrokeStyle stroke {
        .lineWidth = attributes.strokeWeightForKey(QStringLiteral("stroke-width")),
        .miterLimit = attributes.miterLimitForKey(QStringLiteral("stroke-miterlimit")),
        .lineJoin = attributes.lineJoinForKey(QStringLiteral("stroke-linejoin")),
        .lineCap = attributes.lineCapForKey(QStringLiteral("stroke-linecap")),
        .dashLengths = boundedDashes(path, elementName,
            attributes.dashArrayForKey(QStringLiteral("stroke-dasharray")).value_or(QList<double>())),
        .dashPhase = 0.0,
    };
    return KQStyledBezierPath(std::move(path), std::move(stroke),
        {
            .fillColor
            = fillsWithGradient ? std::nullopt : attributes.fillColorForKey(QStringLiteral("fill")),
            .strokeColor = attributes.strokeColorForKey(QStringLiteral("stroke")),
            .gradient = gradientForFillURL(fill),
            .transform = attributes.transformForKey(QStringLiteral("transform")),
            .opacity = opacity,
        });
}

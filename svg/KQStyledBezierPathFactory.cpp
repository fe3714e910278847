/*
 * Reads SVG shape elements into QPainterPath outlines and joins them with colours, opacities,
 * stroke and dashes from a parsed style. Path data is first cut into one piece per command letter,
 * then each piece is scanned group by group, and every group that can be read adds a segment to a
 * shared PathState. Paths and polylines draw on one count of path commands kept in the factory;
 * once a request is refused, the stored reason makes later ones fail at once. Dashes are checked
 * last, against the finished outline, because both their number and their clamping depend on its
 * length.
 */
#include "svg/KQStyledBezierPathFactory.h"

#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGLength.h"
#include "svg/KQSVGScanner.h"
#include "svg/KQSVGStyle.h"
#include "svg/KQSVGStyleSheet.h"

#include <QLineF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Both the count of letters in pathWithAttributes and the cutting in commandListForCommandString
// use this test, so the commands charged in advance are the same ones that become pieces.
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

// The pen between two segments. Points are kept in absolute coordinates, whichever case the
// command letters have.
struct PathState
{
    QPainterPath path;
    QPointF current;
    // Z puts the pen back here, so a relative command after Z counts from this point.
    QPointF subpathStart;
    // The last control point of a cubic or quadratic segment, for S and T.
    QPointF lastCubicControl;
    // Holds the quadratic's own control point; the path stores only the two cubic ones made from
    // it, which T could not mirror.
    QPointF lastQuadraticControl;
    // S and T mirror a control point only when this names a curve of their own kind. Further pairs
    // of a move are recorded as L.
    char previous = 0; // upper-case letter of the previous segment
    // False at the start and after Z, which tells the next drawing command that it must open a
    // subpath itself.
    bool hasSubpath = false;

    void ensureSubpath()
    {
        // In "M5 5 L9 5 L9 9 Z L7 7" the last line has no move of its own. QPainterPath goes on
        // from (0, 0) after closeSubpath(), so without this moveTo the line would not start at (5,
        // 5).
        if (!hasSubpath) {
            path.moveTo(current);
            subpathStart = current;
            hasSubpath = true;
        }
    }
};

bool readNumbers(KQSVGScanner &scanner, double *values, int count)
{
    // A false result can leave the first values already written, so callers drop the whole group.
    // That is how an odd last coordinate in a list of points disappears.
    for (int i = 0; i < count; ++i) {
        scanner.skipSeparator();
        if (!scanner.scanDouble(values[i]))
            return false;
    }
    return true;
}

// An elliptical arc as cubic curves, from SVG's endpoint parameters.
void addArc(PathState &state, double rx, double ry, double angle, bool large, bool sweep, QPointF end)
{
    const QPointF start = state.current;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // Without a radius there is no ellipse to follow and a straight line is drawn instead. With
    // equal end points nothing is drawn, since no single ellipse is determined and the divisions
    // below would have nothing to work on.
    if (rx == 0 || ry == 0 || start == end) {
        if (start != end)
            state.path.lineTo(end);
        return;
    }
    const double phi = qDegreesToRadians(angle);
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Half the chord, turned by -phi, gives the start point in a frame centred between the end
    // points with its axes along the ellipse's. In that frame the end point is simply (-x1, -y1).
    const double dx = (start.x() - end.x()) / 2, dy = (start.y() - end.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    // Above 1 the radii are too short to reach both points and are enlarged in proportion. From
    // (0, 0) to (10, 0) with both radii 4, lambda is 25 / 16, its root 1.25, and the radii become
    // 5.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After the enlarging above the numerator is zero but for rounding, which may leave it
    // slightly negative; the max keeps the square root from giving NaN.
    double factor = denominator > 0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0;
    // Two ellipses of this size pass through both points, with centres on opposite sides of the
    // chord. The sign picks the one that fits the two flags.
    if (large == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (start.x() + end.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (start.y() + end.y()) / 2;
    // Signed angle from u to v out of their cross and dot products, between -pi and pi; the
    // vectors need not have length 1.
    const auto angleOf = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angleOf(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    // The raw angle is the shorter way round, so a full turn is added or taken off when it runs
    // against the sweep flag: +90 degrees with sweep off becomes -270.
    double delta = angleOf((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * std::numbers::pi;
    else if (sweep && delta < 0)
        delta += 2 * std::numbers::pi;

    // At most a quarter turn per cubic keeps the curve close to the ellipse. The small subtraction
    // stops rounding from making three pieces of an exact half turn.
    const int pieces = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
    const double step = delta / pieces;
    // Length of the control handles on a unit circle, about 0.5523 for a quarter turn. It takes
    // the sign of step, so arcs in either direction use the same formulas.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    // Takes a point of the unit circle at angle t, moved by an offset along its tangent, and
    // scales, turns and shifts it into user space.
    const auto pointAt = [&](double t, double ox, double oy) {
        const double px = rx * (std::cos(t) + ox), py = ry * (std::sin(t) + oy);
        return QPointF(cx + cosPhi * px - sinPhi * py, cy + sinPhi * px + cosPhi * py);
    };
    double t = theta1;
    for (int i = 0; i < pieces; ++i) {
        const double t2 = t + step;
        const QPointF c1 = pointAt(t, -k * std::sin(t), k * std::cos(t));
        const QPointF c2 = pointAt(t2, k * std::sin(t2), -k * std::cos(t2));
        // The last piece ends on the given point itself, so rounding cannot part the drawn path
        // from the position that addSegment stores next.
        const QPointF p = i + 1 == pieces ? end : pointAt(t2, 0, 0);
        state.path.cubicTo(c1, c2, p);
        t = t2;
    }
}

// One parameter group of the command letter; false when its numbers cannot be read.
bool addSegment(KQSVGScanner &scanner, PathState &state, QChar letter, bool firstGroup)
{
    const bool relative = letter.isLower();
    // For absolute commands the origin is (0, 0), so the same additions below serve both cases of
    // a letter.
    const QPointF origin = relative ? state.current : QPointF();
    char command = char(letter.toUpper().unicode());
    if (command == 'M' && !firstGroup)
        command = 'L'; // further pairs of a move are lines
    double v[7];
    switch (command) {
    case 'M':
        if (!readNumbers(scanner, v, 2))
            return false;
        state.current = origin + QPointF(v[0], v[1]);
        state.path.moveTo(state.current);
        state.subpathStart = state.current;
        state.hasSubpath = true;
        break;
    case 'L':
        if (!readNumbers(scanner, v, 2))
            return false;
        // Opened only once the numbers are read, so a broken group leaves no stray move behind,
        // and before current changes, because the subpath has to start at the old position.
        state.ensureSubpath();
        state.current = origin + QPointF(v[0], v[1]);
        state.path.lineTo(state.current);
        break;
    case 'H':
        if (!readNumbers(scanner, v, 1))
            return false;
        state.ensureSubpath();
        state.current = QPointF(v[0] + (relative ? state.current.x() : 0), state.current.y());
        state.path.lineTo(state.current);
        break;
    case 'V':
        if (!readNumbers(scanner, v, 1))
            return false;
        state.ensureSubpath();
        state.current = QPointF(state.current.x(), v[0] + (relative ? state.current.y() : 0));
        state.path.lineTo(state.current);
        break;
    case 'C':
    case 'S': {
        // S leaves out the first control point, so the rest is indexed from the end: the second
        // control point is v[2], v[3] for C and v[0], v[1] for S.
        const int count = command == 'C' ? 6 : 4;
        if (!readNumbers(scanner, v, count))
            return false;
        state.ensureSubpath();
        // Mirrors the previous control point through the pen: at (10, 0) with the last control at
        // (8, 3) the new one is (12, -3). After another kind of segment it falls on the pen
        // itself.
        const QPointF c1 = command == 'C'                      ? origin + QPointF(v[0], v[1])
            : (state.previous == 'C' || state.previous == 'S') ? 2 * state.current - state.lastCubicControl
                                                               : state.current;
        const QPointF c2 = origin + QPointF(v[count - 4], v[count - 3]);
        const QPointF end = origin + QPointF(v[count - 2], v[count - 1]);
        state.path.cubicTo(c1, c2, end);
        state.lastCubicControl = c2;
        state.current = end;
        break;
    }
    case 'Q':
    case 'T': {
        const int count = command == 'Q' ? 4 : 2;
        if (!readNumbers(scanner, v, count))
            return false;
        state.ensureSubpath();
        const QPointF control = command == 'Q' ? origin + QPointF(v[0], v[1])
            : (state.previous == 'Q' || state.previous == 'T')
            ? 2 * state.current - state.lastQuadraticControl
            : state.current;
        const QPointF end = origin + QPointF(v[count - 2], v[count - 1]);
        const QPointF start = state.current;
        // Raises the quadratic to a cubic of exactly the same shape. Start (0, 0), control (3, 6)
        // and end (6, 0) give the cubic controls (2, 4) and (4, 4).
        state.path.cubicTo(start + 2.0 / 3.0 * (control - start), end + 2.0 / 3.0 * (control - end), end);
        // Stored for T as well, although its control point was computed, so a chain of T commands
        // goes on mirroring from one to the next.
        state.lastQuadraticControl = control;
        state.current = end;
        break;
    }
    case 'A': {
        bool large = false, sweep = false;
        if (!readNumbers(scanner, v, 3) || !scanner.scanFlag(large) || !scanner.scanFlag(sweep)
            || !readNumbers(scanner, v + 3, 2))
            return false;
        state.ensureSubpath();
        const QPointF end = origin + QPointF(v[3], v[4]);
        // addArc takes its start from state.current, so the pen may move only after the call.
        addArc(state, v[0], v[1], v[2], large, sweep, end);
        state.current = end;
        break;
    }
    default:
        return false;
    }
    state.previous = command;
    return true;
}

// lengths (an even count, or doubled to one) with each length cut to
// outlineLength, and *phase moved so that the stroke starts at the same point
// of the pattern. A length past the whole outline covers the rest of it, so
// nothing drawn changes, while the stroker, which works in the device's
// units, is spared numbers that overflow there ("3 1e308" gives infinities
// and then a loop that never ends).
QList<double> clampedToOutline(QList<double> lengths, double *phase, double outlineLength)
{
    // The negated comparison also takes in an outline length of NaN. Here both the lengths and the
    // phase stay as they were.
    if (!(outlineLength > 0)
        || std::all_of(lengths.cbegin(), lengths.cend(), [&](double l) { return l <= outlineLength; }))
        return lengths;
    // With an odd count, dashes and gaps change places at each repeat. A single length of 5 with
    // phase 7 lies in a gap, which shows only once the pattern is 5 5: 7 is then 2 into the second
    // length.
    if (lengths.size() % 2 != 0)
        lengths.append(QList<double>(lengths));
    // The sum may overflow to infinity; fmod by infinity returns the phase unchanged, so the walk
    // below still finds its place.
    double patternLength = 0;
    for (const double length : std::as_const(lengths))
        patternLength += length;
    // The length the stroke starts in, and how much of it is still to come.
    // A negative phase is walked back from the pattern's end, where a sum
    // with a huge length would lose it.
    const double reduced = std::isfinite(*phase) ? std::fmod(*phase, patternLength) : 0;
    qsizetype index = 0;
    double remaining = lengths.front();
    // With lengths 3 and 1e308, phase -2 and an outline of 10, the stroke starts 2 before the end
    // of the gap. The gap is cut to 10 and the phase becomes 3 + 10 - 2 = 11, which leaves the
    // same 2.
    if (reduced < 0) {
        double back = -reduced;
        for (index = lengths.size() - 1; index > 0 && back > lengths[index]; --index)
            back -= lengths[index];
        remaining = std::min(back, lengths[index]);
    } else {
        double ahead = reduced;
        for (; index + 1 < lengths.size() && ahead >= lengths[index]; ++index)
            ahead -= lengths[index];
        // Rounding can leave more ahead than the last length holds; the remainder then counts as
        // zero and not as negative.
        remaining = std::max(0.0, lengths[index] - ahead);
    }
    // Sums the clamped lengths before the starting one. The new phase is the end of the starting
    // length less what is still to come of it, itself limited to the clamped length.
    double clampedPhase = 0;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        lengths[i] = std::min(lengths[i], outlineLength);
        if (i < index)
            clampedPhase += lengths[i];
    }
    *phase = clampedPhase + lengths[index] - std::min(remaining, lengths[index]);
    return lengths;
}

} // namespace

// The remaining count starts at the allowance for the whole document and only goes down, so
// documents with separate allowances need separate factories.
KQStyledBezierPathFactory::KQStyledBezierPathFactory(const KQSVGLimits &limits)
    : m_limits(limits)
    , m_remainingPathCommands(limits.maximumPathCommands)
{ }

KQStyledBezierPathFactory::~KQStyledBezierPathFactory() = default;

bool KQStyledBezierPathFactory::isShapeElement(const QString &name)
{
    // These names have to match the branches of outlineOfElement, which returns no outline for
    // other names.
    return name == u"path" || name == u"rect" || name == u"circle" || name == u"ellipse" || name == u"line"
        || name == u"polyline" || name == u"polygon";
}

std::optional<QPainterPath> KQStyledBezierPathFactory::outlineOfElement(
    const QString &name, const KQSVGAttributes &a, const QSizeF &viewport)
{
    // Percentages of a radius refer to neither width nor height but to this mean of the two: 100
    // for a viewport of 100 by 100, about 353.6 for 300 by 400.
    const double diagonal = std::hypot(viewport.width(), viewport.height()) / std::numbers::sqrt2;
    const auto x = [&](const char16_t *key) {
        return KQSVGLengthValue(a.value(QString::fromUtf16(key)), viewport.width());
    };
    const auto y = [&](const char16_t *key) {
        return KQSVGLengthValue(a.value(QString::fromUtf16(key)), viewport.height());
    };
    QPainterPath path;
    if (name == u"path")
        return pathWithAttributes(a);
    if (name == u"polyline" || name == u"polygon")
        return polylineWithAttributes(a, name == u"polygon");
    if (name == u"circle") {
        const double r = KQSVGLengthValue(a.value(QStringLiteral("r")), diagonal);
        // A radius of zero, below zero or NaN gives an empty path, not nullopt: the element is a
        // known shape that draws nothing.
        if (r > 0)
            path.addEllipse(QPointF(x(u"cx"), y(u"cy")), r, r);
        return path;
    }
    if (name == u"ellipse") {
        const double rx = x(u"rx"), ry = y(u"ry");
        if (rx > 0 && ry > 0)
            path.addEllipse(QPointF(x(u"cx"), y(u"cy")), rx, ry);
        return path;
    }
    if (name == u"rect") {
        const QRectF rect(x(u"x"), y(u"y"), x(u"width"), y(u"height"));
        if (!(rect.width() > 0) || !(rect.height() > 0))
            return path;
        // Missing is kept apart from zero, because a missing radius takes the other one's value. A
        // negative or unreadable radius counts as missing.
        std::optional<double> rx, ry;
        if (const auto l = KQSVGLength::read(a.value(QStringLiteral("rx"))); l && l->value >= 0)
            rx = l->resolved(viewport.width());
        if (const auto l = KQSVGLength::read(a.value(QStringLiteral("ry"))); l && l->value >= 0)
            ry = l->resolved(viewport.height());
        // Each corner is limited to half its side. A rectangle of 100 by 12 with only rx = 10 gets
        // corners of 10 by 6.
        const double cornerX = std::min(rx.value_or(ry.value_or(0)), rect.width() / 2);
        const double cornerY = std::min(ry.value_or(rx.value_or(0)), rect.height() / 2);
        if (cornerX > 0 && cornerY > 0)
            path.addRoundedRect(rect, cornerX, cornerY);
        else
            path.addRect(rect);
        return path;
    }
    if (name == u"line") {
        path.moveTo(x(u"x1"), y(u"y1"));
        path.lineTo(x(u"x2"), y(u"y2"));
        return path;
    }
    return std::nullopt;
}

std::optional<KQStyledBezierPath> KQStyledBezierPathFactory::styledPathFromElementName(
    const QString &name, const KQSVGAttributes &attributes)
{
    std::optional<QPainterPath> outline = outlineOfElement(name, attributes);
    if (!outline)
        return std::nullopt;
    // Worked on as a copy, so the style declarations put in below do not reach the transform,
    // which is read from the element's own attributes.
    KQSVGAttributes properties = attributes;
    for (const auto &[key, value] :
        KQSVGStyleSheet::parseDeclarations(attributes.value(QStringLiteral("style"))))
        properties.insert(key, value);
    const KQSVGStyle style = KQSVGStyle().inheritedBy(properties, 100);
    KQStyledBezierPath::Style paints;
    if (const QString t = attributes.value(QStringLiteral("transform")); !t.isNull())
        paints.transform = attributes.transformForKey(QStringLiteral("transform"));
    return styledPath(std::move(*outline), name, style, paints);
}

KQStyledBezierPath KQStyledBezierPathFactory::styledPath(QPainterPath outline, const QString &elementName,
    const KQSVGStyle &style, KQStyledBezierPath::Style paints) const
{
    // No colour comes back for the remaining kinds of paint; those that refer to a gradient must
    // already have been resolved by the caller in paints.
    const auto colorOf = [&](const KQSVGPaint &paint) -> std::optional<QColor> {
        if (paint.kind == KQSVGPaint::Kind::CurrentColor)
            return style.color;
        if (paint.kind == KQSVGPaint::Kind::Color)
            return paint.color;
        return std::nullopt;
    };
    if (!paints.gradient)
        paints.fillColor = colorOf(style.fill);
    if (!paints.strokeGradient)
        paints.strokeColor = colorOf(style.stroke);
    if (style.opacity != 1.0)
        paints.opacity = style.opacity;
    paints.fillOpacity = style.fillOpacity;
    paints.strokeOpacity = style.strokeOpacity;
    paints.fillRule = style.fillRule;
    KQStrokeStyle stroke {
        .lineWidth = style.strokeWidth,
        .miterLimit = style.miterLimit,
        .lineJoin = style.lineJoin,
        .lineCap = style.lineCap,
        .dashPhase = style.dashOffset,
    };
    // Needs the outline before it is moved away on the next line, and a stroke that already holds
    // its phase, since clamped dashes change that phase in place.
    stroke.dashLengths = boundedDashes(outline, elementName, style.dashes, &stroke.dashPhase);
    return KQStyledBezierPath(std::move(outline), std::move(stroke), std::move(paints));
}

QRectF KQStyledBezierPathFactory::getViewboxFromAttributes(const KQSVGAttributes &attributes) const
{
    const QString text = attributes.value(QStringLiteral("viewBox"));
    if (text.isNull())
        return {};
    KQSVGScanner scanner(text);
    double v[4] = {};
    if (!readNumbers(scanner, v, 4))
        return {};
    return QRectF(v[0], v[1], v[2], v[3]);
}

QStringList KQStyledBezierPathFactory::commandListForCommandString(
    const QString &pathData, qsizetype maximumCount)
{
    QStringList commands;
    qsizetype start = -1;
    for (qsizetype i = 0; i < pathData.size(); ++i) {
        // An "e" of an exponent is no command; none of the letters is one of those.
        if (!isCommandLetter(pathData[i]))
            continue;
        if (start >= 0)
            commands.append(pathData.sliced(start, i - start));
        // Tested before the new letter becomes a start, so the list never holds more than
        // maximumCount pieces: with a limit of 1, "M0 0L5 5" gives just "M0 0".
        if (commands.size() >= maximumCount)
            return commands;
        start = i;
    }
    if (start >= 0)
        commands.append(pathData.sliced(start));
    return commands;
}

QPainterPath KQStyledBezierPathFactory::bezierPathFromCommandList(
    const QStringList &commands, qint64 maximumSegments, qint64 *segments)
{
    PathState state;
    qint64 count = 0;
    for (const QString &command : commands) {
        const QChar letter = command.isEmpty() ? QChar() : command.front();
        if (letter.toUpper() == u'Z') {
            if (state.hasSubpath)
                state.path.closeSubpath();
            state.current = state.subpathStart;
            state.hasSubpath = false;
            state.previous = 'Z';
            ++count;
            continue;
        }
        if (!isCommandLetter(letter) || (count == 0 && letter.toUpper() != u'M'))
            break; // path data must start with a move
        KQSVGScanner scanner(QStringView(command).sliced(1));
        bool first = true;
        bool failed = false;
        while (true) {
            // Counted before the segment is built, so with a limit of 3 a fourth group returns a
            // path of three segments and a count of 4. pathWithAttributes recognises the excess by
            // that.
            if (++count > maximumSegments) {
                if (segments)
                    *segments = count;
                return state.path;
            }
            if (!addSegment(scanner, state, letter, first)) {
                failed = first || !scanner.isAtEnd();
                // The group that failed added nothing to the path, so it is not counted.
                --count;
                break;
            }
            first = false;
            scanner.skipSeparator();
            if (scanner.isAtEnd())
                break;
        }
        if (failed)
            break;
    }
    if (segments)
        *segments = count;
    return state.path;
}

QList<QPointF> KQStyledBezierPathFactory::pointsOfList(const QString &points, qsizetype maximumCount)
{
    QList<QPointF> list;
    KQSVGScanner scanner(points);
    double v[2];
    // One point beyond the maximum is let through on purpose: it is enough for takePathCommands to
    // refuse the shape without reading the rest of a long list.
    while (list.size() <= maximumCount && readNumbers(scanner, v, 2))
        list.append(QPointF(v[0], v[1]));
    return list;
}

std::optional<QPainterPath> KQStyledBezierPathFactory::pathWithAttributes(const KQSVGAttributes &attributes)
{
    if (isOverLimit())
        return std::nullopt;
    const QString pathData = attributes.value(QStringLiteral("d"));
    // Worked out before the letters are charged, because the segments compared with it include
    // those same letters.
    const qint64 budget = std::min(m_limits.maximumPathCommandsPerShape, m_remainingPathCommands);
    // The letters alone may already be too many: refused before any piece is
    // copied. Each counts, and so does every segment that repeats one.
    const qint64 letters = std::count_if(pathData.cbegin(), pathData.cend(), isCommandLetter);
    if (!takePathCommands(letters))
        return std::nullopt;
    qint64 segments = 0;
    QPainterPath path = bezierPathFromCommandList(
        commandListForCommandString(pathData, m_limits.maximumPathCommandsPerShape), budget, &segments);
    if (segments > budget) {
        m_limitReason = segments > m_limits.maximumPathCommandsPerShape
            ? QStringLiteral("a shape has more than %1 path commands")
                  .arg(m_limits.maximumPathCommandsPerShape)
            : QStringLiteral("more than %1 path commands").arg(m_limits.maximumPathCommands);
        return std::nullopt;
    }
    // Charges only what the letters did not cover. "M0 0 L1 1 2 2 3 3" has 2 letters and 4
    // segments, so 2 more are taken; a path that breaks off early gets nothing back.
    if (!takePathCommands(std::max<qint64>(0, segments - letters)))
        return std::nullopt;
    return path;
}

std::optional<QPainterPath> KQStyledBezierPathFactory::polylineWithAttributes(
    const KQSVGAttributes &attributes, bool closed)
{
    if (isOverLimit())
        return std::nullopt;
    const QList<QPointF> points
        = pointsOfList(attributes.value(QStringLiteral("points")), m_limits.maximumPathCommandsPerShape);
    // Each point costs one command, like a move or line in path data. An empty list costs nothing
    // and gives an empty path.
    if (!takePathCommands(points.size()))
        return std::nullopt;
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.front());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    if (closed)
        path.closeSubpath();
    return path;
}

bool KQStyledBezierPathFactory::takePathCommands(qint64 count)
{
    if (isOverLimit())
        return false;
    // Compared with the limit per shape first, so that is the reason given when both are exceeded.
    // A refusal leaves the remaining count alone.
    if (count > m_limits.maximumPathCommandsPerShape) {
        m_limitReason = QStringLiteral("a shape has more than %1 path commands")
                            .arg(m_limits.maximumPathCommandsPerShape);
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
    const QPainterPath &path, const QString &elementName, QList<double> lengths, double *phase) const
{
    double patternLength = 0;
    for (const double length : std::as_const(lengths))
        patternLength += length;
    // A pattern the stroker would not use anyway (negative or zero lengths)
    // is left for it to refuse.
    if (!(patternLength > 0) || std::any_of(lengths.cbegin(), lengths.cend(), [](double l) { return l < 0; }))
        return lengths;
    // The control polygon is at least as long as the outline, and its length
    // is summed in one pass: the outline's own measure recurses without bound
    // on shapes far larger than any page.
    double outlineLength = 0;
    // Control points are elements too, so a cubic adds the three sides of its control polygon,
    // while the jump to a new subpath adds nothing.
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!e.isMoveTo())
            outlineLength += QLineF(path.elementAt(i - 1), e).length();
    }
    // Dashes drawn: one per "on" length in each pattern along the outline,
    // and at least the one the outline starts with ("3 1e308" is one dash).
    const double segments = std::ceil(outlineLength / patternLength) * double(lengths.size());
    // An outline of 100 with dashes 3 2 makes ceil(100 / 5) * 2 = 40 pieces. The finite test
    // catches a tiny pattern whose quotient overflows.
    if (!std::isfinite(segments) || segments > double(m_limits.maximumDashSegments)) {
        qWarning("svg: the dashes of a \"%s\" would cut its stroke into %.3g pieces, more than %lld; it is "
                 "stroked solid",
            qPrintable(elementName), segments, static_cast<long long>(m_limits.maximumDashSegments));
        ++m_solidDashedStrokes;
        return {};
    }
    return clampedToOutline(std::move(lengths), phase, outlineLength);
}

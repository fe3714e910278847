/*
 * Compares the lines of a rectangle, its four edges and two centre lines, with the parallel lines
 * of the photo and of other watermarks. lineOfRect cuts out one line and alignmentLine finds its
 * nearest counterpart within a distance that it lowers in place. snapRect passes one distance
 * through all its tests to end with a single line and one offset per axis, while guideLines starts
 * each test with a fresh one to list every coincidence. No watermark is moved here: the caller has
 * to apply the offsets.
 */
#include "editor/KQSnapping.h"

#include <algorithm>
#include <cmath>

namespace {

float distance(double a, double b)
{
    // Subtracts in double and narrows afterwards, so that two large coordinates keep their small
    // difference.
    return std::abs(float(a - b));
}

KQLine horizontal(double y, double fromX, double toX)
{
    return {float(fromX), float(y), float(toX), float(y)};
}

KQLine vertical(double x, double fromY, double toY)
{
    return {float(x), float(fromY), float(x), float(toY)};
}

} // namespace

KQSnapping::KQSnapping(const QRectF &canvasFrame, const QList<KQOverlayPtr> &others, KQSnapOptions options)
    : m_canvasFrame(canvasFrame)
    , m_others(others)
    , m_options(options)
{ }

KQLine KQSnapping::lineOfRect(const QRectF &r, unsigned kind)
{
    switch (kind) {
    case KQAlignmentLineLeft:
        return vertical(r.left(), r.top(), r.bottom());
    case KQAlignmentLineRight:
        return vertical(r.right(), r.top(), r.bottom());
    case KQAlignmentLineBottom:
        return horizontal(r.bottom(), r.left(), r.right());
    case KQAlignmentLineTop:
        return horizontal(r.top(), r.left(), r.right());
    case KQAlignmentLineMiddle:
        return horizontal(r.center().y(), r.left(), r.right());
    case KQAlignmentLineCenter:
        return vertical(r.center().x(), r.top(), r.bottom());
    default:
        return {};
    }
}

std::optional<KQLine> KQSnapping::alignmentLine(
    const KQLine &line, const QRectF &t, float &minDist, bool withCentre)
{
    KQLine found;
    if (line.isHorizon()) {
        // The guide covers the extent of both shapes: a line from x 10 to 50 and a target from 30
        // to 90 give 10 to 90.
        const double fromX = std::min<double>(line.minX(), t.left());
        const double toX = std::max<double>(line.maxX(), t.right());
        const auto test = [&](double y, double target) {
            const float d = distance(y, target);
            if (d <= minDist) {
                minDist = d;
                found = horizontal(target, fromX, toX);
            }
        };
        // The line is horizontal, so its one y is tested against each target line: a dragged top
        // can meet the target's bottom as well as its top.
        test(line.beginY, t.top());
        if (withCentre)
            test(line.centerY(), t.center().y());
        test(line.beginY, t.bottom());
    } else {
        const double fromY = std::min<double>(line.minY(), t.top());
        const double toY = std::max<double>(line.maxY(), t.bottom());
        const auto test = [&](double x, double target) {
            const float d = distance(x, target);
            if (d <= minDist) {
                minDist = d;
                found = vertical(target, fromY, toY);
            }
        };
        test(line.minX(), t.left());
        if (withCentre)
            test(line.centerX(), t.center().x());
        test(line.maxX(), t.right());
    }
    if (!found.isValid())
        return std::nullopt;
    return found;
}

std::optional<KQLine> KQSnapping::alignmentLineInOverlays(const KQLine &line, float &minDist) const
{
    if (!line.isValid())
        return std::nullopt;
    std::optional<KQLine> result;
    for (const KQOverlayPtr &other : m_others) {
        if (!other)
            continue;
        // With a limit of 8 and frames at distances 5, 7 and 3, the first and third match; the
        // second fails because the limit is 5 by then.
        if (std::optional<KQLine> match = alignmentLine(line, other->frame(), minDist, false))
            result = match;
    }
    return result;
}

KQSnapping::Snap KQSnapping::snapRect(const QRectF &r, unsigned mask) const
{
    Snap snap;
    if (!m_options.isEnabled())
        return snap;
    // Shared by both axes: once the top has snapped at distance 3, a left edge 5 away no longer
    // snaps, while one 2 away does and leaves offsetY as it was.
    float d = snapDistance;
    // Each kind: against the photo, then (edges only) against the others.
    const auto tryKind = [&](unsigned kind, bool withObjects, auto &&apply) {
        if (!(mask & kind))
            return;
        const KQLine edge = lineOfRect(r, kind);
        if (m_options.toPhoto) {
            if (std::optional<KQLine> n = alignmentLine(edge, m_canvasFrame, d, true)) {
                apply(*n);
                snap.line = n;
            }
        }
        if (withObjects && m_options.toObjects) {
            if (std::optional<KQLine> n = alignmentLineInOverlays(edge, d)) {
                apply(*n);
                snap.line = n;
            }
        }
    };
    // The offset carries the rectangle's own line onto the found one: a top at 103 and a target at
    // 100 give -3. from is captured by copy because the inner lambda is called after setY has
    // returned.
    const auto setY
        = [&](double from) { return [&, from](const KQLine &n) { snap.offsetY = float(n.beginY - from); }; };
    const auto setX
        = [&](double from) { return [&, from](const KQLine &n) { snap.offsetX = float(n.beginX - from); }; };
    // The order decides between equal distances: bottom replaces the offset of top, middle
    // replaces both, and right has the last word on the other axis.
    tryKind(KQAlignmentLineTop, true, setY(r.top()));
    tryKind(KQAlignmentLineBottom, true, setY(r.bottom()));
    tryKind(KQAlignmentLineMiddle, false, setY(r.center().y()));
    tryKind(KQAlignmentLineLeft, true, setX(r.left()));
    tryKind(KQAlignmentLineCenter, false, setX(r.center().x()));
    tryKind(KQAlignmentLineRight, true, setX(r.right()));
    return snap;
}

QList<KQLine> KQSnapping::guideLines(const QRectF &bounds, float tolerance) const
{
    QList<KQLine> lines;
    if (!m_options.isEnabled())
        return lines;
    static constexpr unsigned kinds[] = {KQAlignmentLineTop, KQAlignmentLineMiddle, KQAlignmentLineBottom,
        KQAlignmentLineLeft, KQAlignmentLineCenter, KQAlignmentLineRight};
    const auto collect = [&](const QRectF &target) {
        for (unsigned kind : kinds) {
            // Renewed for each kind because alignmentLine lowers it; otherwise one exact match
            // would shut out later lines that are slightly off but within tolerance.
            float d = tolerance;
            if (std::optional<KQLine> line = alignmentLine(lineOfRect(bounds, kind), target, d, true))
                lines << *line;
        }
    };
    collect(m_canvasFrame);
    for (const KQOverlayPtr &other : m_others) {
        if (other)
            collect(other->convertRectToPreview(other->frame()));
    }
    return lines;
}

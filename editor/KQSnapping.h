#pragma once

#include "core/KQOverlay.h"
#include "editor/KQLine.h"
#include "editor/KQSnapOptions.h"

#include <QList>
#include <QRectF>

#include <optional>

// The pull of a dragged watermark's edges and centre lines onto the photo's
// edges and centre lines and onto the other watermarks' edges, and the
// yellow guide lines that show which edges coincide. Everything is in
// overlay space; distances are single precision and accept equality.
class KQSnapping
{
public:
    // Snapping range, in canvas units (so it does not depend on the zoom).
    static constexpr float snapDistance = 8.0f;
    // Guide lines show edges this close: after a move, and during a resize.
    static constexpr float moveTolerance = 0.001f;
    static constexpr float resizeTolerance = 0.5f;

    // others: the watermarks that are not dragged, in list order.
    KQSnapping(const QRectF &canvasFrame, const QList<KQOverlayPtr> &others, KQSnapOptions options);

    // The line of rect named by kind; the invalid line for anything but one
    // single KQAlignmentLine bit.
    static KQLine lineOfRect(const QRectF &rect, unsigned kind);

    // Matches line against target's lines parallel to it (min, then middle
    // when withCentre, then max), each against the distance the previous one
    // left, so the nearest wins and a tie goes to the later one. The result
    // spans both; minDist is lowered to the distance found. None when no
    // line of target lies within minDist.
    static std::optional<KQLine> alignmentLine(
        const KQLine &line, const QRectF &target, float &minDist, bool withCentre);

    // The same against the other watermarks' unrotated frames, edges only;
    // the last (so the nearest) match wins. None for an invalid line.
    std::optional<KQLine> alignmentLineInOverlays(const KQLine &line, float &minDist) const;

    struct Snap
    {
        // The last line found, none when nothing snaps.
        std::optional<KQLine> line;
        // What to add to the dragged frame's origin to land on it.
        float offsetX = 0;
        float offsetY = 0;
    };
    // Where bounds (the dragged watermark's box on screen) snaps: its top,
    // bottom, middle, left, centre and right lines in this order, the kinds
    // of mask only, one distance of snapDistance shared by all of them, so a
    // later kind must be at least as close as the best earlier one.
    Snap snapRect(const QRectF &bounds, unsigned mask = KQAlignmentLineAll) const;

    // The guide lines for bounds: each of its six lines against the photo
    // and against every other watermark's box on screen (centres included),
    // each with a fresh tolerance. A line is listed once for every match.
    QList<KQLine> guideLines(const QRectF &bounds, float tolerance) const;

private:
    QRectF m_canvasFrame;
    QList<KQOverlayPtr> m_others;
    KQSnapOptions m_options;
};

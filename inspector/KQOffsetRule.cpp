/*
 * Turns offsets, drop points and anchor buttons into new frames for the selection, and frames back
 * into the offsets to show. Each operation first filters the selection through placeable and
 * checks its input, then takes one of two paths: a single watermark is changed directly, while
 * several go through unionOf and moveBlock. Every moved block member ends in place, which brings
 * the values derived from its frame up to date. For several, the anchor lives with the caller and
 * is passed in by reference, so successive offsets can be measured from the same one.
 */
#include "inspector/KQOffsetRule.h"

#include "core/Utility/KQShownNumber.h"
#include "inspector/KQFieldValues.h"

#include <algorithm>
#include <cmath>

namespace {

// A held anchor of the shared state must not override the rules here.
KQLayoutContext placingContext(const KQLayoutContext &context)
{
    KQLayoutContext placing = context;
    placing.oldAlignment = KQAlignmentNone;
    return placing;
}

bool isUsable(const KQLayoutContext &context)
{
    return context.hasUsableCanvas() && context.hasUsableScale();
}

} // namespace

// Drops null entries as well as repeated pattern texts, so the other methods can dereference each
// member and need only test for an empty list. One ordinary text selected together with a pattern
// text is therefore placed as a single watermark.
QList<KQOverlayPtr> KQOffsetRule::placeable(const QList<KQOverlayPtr> &selection)
{
    QList<KQOverlayPtr> overlays;
    for (const KQOverlayPtr &overlay : selection) {
        if (overlay && !overlay->isRepeatedPatternText())
            overlays << overlay;
    }
    return overlays;
}

// The list must not be empty, because the union starts from the first frame; callers test for that
// beforehand.
QRectF KQOffsetRule::unionOf(const QList<KQOverlayPtr> &overlays)
{
    QRectF frame = overlays.first()->frame();
    for (const KQOverlayPtr &overlay : overlays)
        frame |= overlay->frame();
    return frame;
}

// A throwaway overlay carries the frame through the core's own alignment rule, so a block gets its
// anchor the same way a single watermark does.
KQAlignment KQOffsetRule::alignmentOf(const QRectF &frame, const KQLayoutContext &context)
{
    KQOverlay probe;
    probe.setFrame(frame);
    probe.updateAlignmentAndRatio(placingContext(context));
    return probe.wmAlignment();
}

std::optional<KQOffsetRule::Reference> KQOffsetRule::referenceOf(
    const QList<KQOverlayPtr> &selection, KQAlignment fixedAlignment, const KQLayoutContext &context)
{
    const QList<KQOverlayPtr> overlays = placeable(selection);
    if (overlays.isEmpty())
        return std::nullopt;
    // A lone watermark reports its own anchor even when fixedAlignment is set; that value counts
    // only for a block.
    if (overlays.size() == 1)
        return Reference {overlays.first()->frame(), overlays.first()->wmAlignment()};
    const QRectF frame = unionOf(overlays);
    return Reference {
        frame, fixedAlignment != KQAlignmentNone ? fixedAlignment : alignmentOf(frame, context)};
}

// Pixels need only a usable scale and percentages only a usable canvas; when the one needed is
// missing, both offsets are 0. A horizontal distance of 30 on a canvas 400 wide is 7.5 percent, or
// 60 photo pixels at a ratio of 0.5.
QPointF KQOffsetRule::shownOffsets(
    const Reference &reference, KQPositionUnit unit, const KQLayoutContext &context)
{
    const QRectF C = context.canvasFrame;
    const QPointF d
        = KQAnchorPoint(reference.frame, reference.alignment) - KQAnchorPoint(C, reference.alignment);
    if (unit == KQPositionUnitPixel) {
        if (!context.hasUsableScale())
            return {};
        return {
            KQShownWhole(d.x() / context.photoRatioOfSize), KQShownWhole(d.y() / context.photoRatioOfSize)};
    }
    if (!context.hasUsableCanvas())
        return {};
    return {d.x() / C.width() * 100, d.y() / C.height() * 100};
}

// The inverse of the distance measured in shownOffsets, for one axis. With a canvas from 0 to 400,
// a frame 100 wide and d = -20, a right anchor gives 400 - 100 - 20 = 280 and a centre anchor 200
// - 50 - 20 = 130. At a right or bottom anchor a negative d thus lies inside the canvas.
double KQOffsetRule::edgeFor(
    Qt::Orientation axis, KQAlignment k, double d, const QRectF &frame, const QRectF &canvas)
{
    if (axis == Qt::Horizontal) {
        if (KQAnchorColumn(k) < 0)
            return canvas.x() + d;
        if (KQAnchorColumn(k) > 0)
            return canvas.x() + canvas.width() - frame.width() + d;
        return canvas.x() + canvas.width() / 2 - frame.width() / 2 + d;
    }
    if (KQAnchorRow(k) < 0)
        return canvas.y() + d;
    if (KQAnchorRow(k) > 0)
        return canvas.y() + canvas.height() - frame.height() + d;
    return canvas.y() + canvas.height() / 2 - frame.height() / 2 + d;
}

// The overlay must already have its new frame, since the tracker and the derived values are taken
// from it here.
void KQOffsetRule::place(KQOverlay &overlay, const KQLayoutContext &context)
{
    overlay.tracker().setFrame(overlay.frame());
    overlay.updateAlignmentAndRatio(context);
    overlay.updateOffsetPixel(context);
    overlay.updateMemberFrames();
}

void KQOffsetRule::moveBlock(
    const QList<KQOverlayPtr> &overlays, const QRectF &frame, KQAlignment k, const KQLayoutContext &context)
{
    // Taken by value before any frame changes, so each member's ratio is measured against the same
    // old union; a union computed during the moves would mix old and new places.
    const QRectF old = unionOf(overlays);
    for (const KQOverlayPtr &overlay : overlays)
        overlay->updateOriginRatio(old);
    for (const KQOverlayPtr &overlay : overlays) {
        overlay->setWmAlignment(k);
        overlay->setOffsetAlignment(k);
        // A block of zero width or height has no ratios to keep: it moves as it is.
        if (old.width() > 0 && old.height() > 0)
            overlay->updateOriginByUnionFrame(frame, context);
        else
            overlay->setFrame(overlay->frame().translated(frame.topLeft() - old.topLeft()));
        place(*overlay, context);
    }
}

bool KQOffsetRule::alignTo(const QList<KQOverlayPtr> &selection, const KQLayoutContext &context)
{
    const KQAlignment way = context.watermarkAlignmenWay;
    const QList<KQOverlayPtr> overlays = placeable(selection);
    // All refusals come before the first write, so returning false leaves the watermarks as they
    // were.
    if (overlays.isEmpty() || !isUsable(context) || way > KQAlignmentCenter)
        return false;
    for (const KQOverlayPtr &overlay : overlays)
        overlay->setWmUnionAlignment(KQAlignmentNone);
    if (overlays.size() == 1) {
        const KQOverlayPtr &overlay = overlays.first();
        overlay->setOffsetAlignment(KQAlignmentNone);
        overlay->updateFrameByAlignment(context);
        overlay->updateMemberFrames();
        return true;
    }
    // The union poses as one overlay: the core aligns it as a whole, and the frame it ends with is
    // the target for the members.
    KQOverlay block;
    block.setFrame(unionOf(overlays));
    block.updateFrameByAlignment(context);
    moveBlock(overlays, block.frame(), way, context);
    return true;
}

bool KQOffsetRule::applyOffset(const QList<KQOverlayPtr> &selection, Qt::Orientation axis, double value,
    KQAlignment &fixedAlignment, const KQLayoutContext &context)
{
    const QList<KQOverlayPtr> overlays = placeable(selection);
    if (overlays.isEmpty() || !isUsable(context) || !std::isfinite(value))
        return false;
    const KQLayoutContext placing = placingContext(context);
    const QRectF C = context.canvasFrame;
    const double length = axis == Qt::Horizontal ? C.width() : C.height();
    // In canvas units either way: 120 pixels at a ratio of 0.5 make 60, and 7.5 percent of a
    // length of 400 makes 30.
    const double d
        = context.pUnit == KQPositionUnitPixel ? value * context.photoRatioOfSize : value / 100 * length;

    // Works on a copy and shifts one edge without resizing, so the other axis keeps its position.
    auto moved = [&](QRectF frame, KQAlignment k) {
        const double edge = edgeFor(axis, k, d, frame, C);
        if (axis == Qt::Horizontal)
            frame.moveLeft(edge);
        else
            frame.moveTop(edge);
        return frame;
    };
    if (overlays.size() == 1) {
        KQOverlay &overlay = *overlays.first();
        // Set only when none is held, so a second offset is measured from the same anchor as the
        // first.
        if (overlay.offsetAlignment() == KQAlignmentNone)
            overlay.setOffsetAlignment(overlay.wmAlignment());
        overlay.setFrame(moved(overlay.frame(), overlay.offsetAlignment()));
        place(overlay, placing);
        return true;
    }
    const QRectF F = unionOf(overlays);
    // Chosen from the block's place before the move and written back to the caller, who passes it
    // in again for the next offset.
    if (fixedAlignment == KQAlignmentNone)
        fixedAlignment = alignmentOf(F, placing);
    moveBlock(overlays, moved(F, fixedAlignment), fixedAlignment, placing);
    return true;
}

bool KQOffsetRule::moveTo(const QList<KQOverlayPtr> &selection, const QPointF &origin,
    KQAlignment &fixedAlignment, const KQLayoutContext &context)
{
    const QList<KQOverlayPtr> overlays = placeable(selection);
    if (overlays.isEmpty() || !isUsable(context) || !std::isfinite(origin.x()) || !std::isfinite(origin.y()))
        return false;
    const KQLayoutContext placing = placingContext(context);
    // Let go of only after the checks, so a refused move leaves the caller's anchor held. The next
    // offset of a block then chooses a fresh one.
    fixedAlignment = KQAlignmentNone;
    if (overlays.size() == 1) {
        KQOverlay &overlay = *overlays.first();
        overlay.setWmUnionAlignment(KQAlignmentNone);
        overlay.setOffsetAlignment(KQAlignmentNone);
        QRectF frame = overlay.frame();
        frame.moveTopLeft(origin);
        overlay.setFrame(frame);
        place(overlay, placing);
        return true;
    }
    QRectF F = unionOf(overlays);
    F.moveTopLeft(origin);
    // As the canvas does after a move: the block shares the anchor nearest to it.
    const KQAlignment k = alignmentOf(F, placing);
    for (const KQOverlayPtr &overlay : overlays)
        overlay->setWmUnionAlignment(k);
    moveBlock(overlays, F, k, placing);
    return true;
}

// Clamps in 64 bits before narrowing to int, so 5000000000 becomes 5000 instead of wrapping.
int KQOffsetRule::clampedPixels(qint64 value)
{
    return int(std::clamp<qint64>(value, -MaxPixelOffset, MaxPixelOffset));
}

#pragma once

#include "core/KQAlignment.h"
#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

// Where the inspector's offset fields and position pad put the selection.
// One watermark is placed by its own frame and anchor; several are placed
// as one block, through the union of their frames, each keeping its place
// in it. Offsets are measured from the canvas's anchor point to the
// block's, as a percentage of the canvas size or in photo pixels.
//
// The operations change the watermarks through the core's placement rules
// (which write the per-photo entries by the all-photos / this-photo switch
// of context); the caller records them as one undoable operation. Pattern
// texts, which cover the whole canvas, are never moved. Every operation
// returns false, changing nothing, without a usable canvas and scale or
// without a watermark to place.
class KQOffsetRule
{
public:
    // What a typed pixel offset is held to, either way.
    static constexpr int MaxPixelOffset = 5000;
    // What the percentage fields hold, and their step per arrow press.
    static constexpr double MaxPercentage = 100;
    static constexpr double PercentageStep = 0.25;

    struct Reference
    {
        QRectF frame;
        KQAlignment alignment = KQAlignmentNone;
    };

    // The frame offsets are measured on and its anchor: one watermark's frame
    // and wmAlignment; for several, their union and the anchor alignmentOf
    // gives it, or fixedAlignment (KQDataManager's offsetAlignment) when that
    // is set. None for an empty selection or a lone pattern text.
    static std::optional<Reference> referenceOf(
        const QList<KQOverlayPtr> &selection, KQAlignment fixedAlignment, const KQLayoutContext &context);
    // The anchor a watermark of frame takes on context's canvas: the nearest one.
    static KQAlignment alignmentOf(const QRectF &frame, const KQLayoutContext &context);

    // The offsets the fields show for reference in unit: percentages of the
    // canvas size, or whole photo pixels truncated toward zero. A pixel
    // value a rounding error short of a whole number counts as that number,
    // so a typed value reads back as typed.
    static QPointF shownOffsets(
        const Reference &reference, KQPositionUnit unit, const KQLayoutContext &context);

    // The left (horizontal) or top (vertical) edge that puts frame at
    // distance d (canvas units) from canvas's anchor k along that axis.
    static double edgeFor(
        Qt::Orientation axis, KQAlignment k, double d, const QRectF &frame, const QRectF &canvas);

    // Moves the selection along axis so that the field shows value (in
    // context.pUnit). One watermark is held to its own anchor from then on
    // (its offsetAlignment); several all take fixedAlignment, which is set
    // to the block's anchor first when it is none.
    static bool applyOffset(const QList<KQOverlayPtr> &selection, Qt::Orientation axis, double value,
        KQAlignment &fixedAlignment, const KQLayoutContext &context);

    // Puts the block's top left at origin, as a move by hand does: the
    // anchors held by earlier offsets are let go of, and one watermark takes
    // the nearest anchor, several the one nearest to their union.
    // fixedAlignment becomes none.
    static bool moveTo(const QList<KQOverlayPtr> &selection, const QPointF &origin,
        KQAlignment &fixedAlignment, const KQLayoutContext &context);

    // Moves the selection flush to the canvas's anchor context.watermarkAlignmenWay
    // (a position button): one watermark by its own frame, several as one
    // block, the union of their frames, each keeping its place in it. The
    // anchors held by earlier offsets are let go of for one watermark; the
    // members of a block are held to the new one.
    static bool alignTo(const QList<KQOverlayPtr> &selection, const KQLayoutContext &context);

    // A typed pixel offset held to ±MaxPixelOffset.
    static int clampedPixels(qint64 value);

private:
    static QList<KQOverlayPtr> placeable(const QList<KQOverlayPtr> &selection);
    static QRectF unionOf(const QList<KQOverlayPtr> &overlays);
    // Moves several to frame, each keeping its place in the old union, all
    // anchored at k.
    static void moveBlock(const QList<KQOverlayPtr> &overlays, const QRectF &frame, KQAlignment k,
        const KQLayoutContext &context);
    static void place(KQOverlay &overlay, const KQLayoutContext &context);
};

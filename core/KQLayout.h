#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"

#include <QList>

#include <memory>

class KQPhoto;
class QPainter;

// A layout: the watermark stack (index 0 in front) and the canvas it is laid
// out on. The layout passes bring every watermark up to date for one photo
// and one canvas; the canvas runs them on the editor's watermarks, the batch
// run and ovelin-batch on a copy() for each output image.
//
// A layout made from a list shares the watermarks with that list; copy()
// makes a layout whose watermarks are independent of this one's.
class KQLayout
{
public:
    KQLayout() = default;
    KQLayout(QList<KQOverlayPtr> overlays, const KQLayoutContext &context);

    // A layout with a deep copy of every watermark and the same context.
    KQLayout copy() const;
    // A deep copy holding what every photo shares: a watermark shown with
    // its own adjustment for the shown photo gets its base entry back in its
    // current values and in every photo's entry, and its frame placed anew
    // from it on the context's canvas; the others are copied as they are.
    KQLayout sharedLayout() const;

    const QList<KQOverlayPtr> &overlays() const { return m_overlays; }
    const KQLayoutContext &context() const { return m_context; }
    void setContext(const KQLayoutContext &context) { m_context = context; }

    // Loads every watermark's entry for the photo at photoIndex (its position
    // in the photo list). Nothing for a photo not in the list (−1); a
    // watermark with empty lists keeps its current values.
    void updateOverlaysRatioPixelAlignmentAfterPhotoChanged(qint64 photoIndex);
    // Every watermark places its frame from its ratio (percentage unit).
    void updateOverlaysFrameByAlignmentRatio(bool flag);
    // Every watermark places its frame from its pixel offsets (pixel unit).
    void updateOverlaysFrameByOffsetPixel(bool flag);
    // One of the two above by the context's unit, with flag; any other unit
    // does nothing.
    void updateOverlaysFrameByUnit(bool flag = false);
    // Texts take photo's field values (their field names when isTokenName)
    // and refit, only when refillTexts; groups refit and refresh their texts.
    void updateTextContentsAndImageFrameOfGroup(
        bool refillTexts, bool isTokenName, const std::shared_ptr<KQPhoto> &photo);
    // Texts and groups' texts re-render their cached images.
    void updateOverlaysRenderTextImage();
    // Every group refits its members from its frame.
    void updateOverlaysOfGroup();

    // The whole sequence for one photo on the current canvas: load its
    // entries, place by unit, refill texts and groups, place by unit again
    // (so that a refilled text keeps its anchor), and, with isTokenName, place
    // by ratio once more; then re-render.
    void layOutPhoto(qint64 photoIndex, const std::shared_ptr<KQPhoto> &photo, bool isTokenName);

    // Draws the watermarks from the back of the stack to the front (index 0
    // last, on top) with painter in overlay space.
    void drawOverlays(QPainter &painter);

private:
    QList<KQOverlayPtr> m_overlays;
    KQLayoutContext m_context;
};

/*
 * Runs each layout step over a list of watermarks with one common context and leaves the geometry
 * to the watermarks themselves. layOutPhoto shows the order the steps depend on: stored entries
 * are loaded first, frames placed from them, contents refreshed, frames placed again, and images
 * rendered last. The list holds shared pointers, so a step changes the caller's watermarks unless
 * it is run on a copy.
 */
#include "core/KQLayout.h"

#include <QPainter>

#include <utility>

KQLayout::KQLayout(QList<KQOverlayPtr> overlays, const KQLayoutContext &context)
    : m_overlays(std::move(overlays))
    , m_context(context)
{
    // Null entries are dropped here, which lets the loops below dereference their pointers without
    // a check.
    m_overlays.removeAll(nullptr);
}

KQLayout KQLayout::copy() const
{
    QList<KQOverlayPtr> copies;
    copies.reserve(m_overlays.size());
    for (const KQOverlayPtr &overlay : m_overlays)
        copies << overlay->clone();
    return KQLayout(std::move(copies), m_context);
}

KQLayout KQLayout::sharedLayout() const
{
    // The resets below write into the watermarks, so they run on clones and leave this layout's
    // own as they were.
    KQLayout shared = copy();
    QList<KQOverlayPtr> adjusted;
    for (const KQOverlayPtr &overlay : std::as_const(shared.m_overlays)) {
        if (overlay->isCurrentlyAdjusted()) {
            adjusted << overlay;
            overlay->resetToBaseLayout();
        }
    }
    if (!adjusted.isEmpty()) {
        // This temporary layout shares the reset clones with the result, so placing them here
        // moves them there too. Group members refit afterwards because they follow the group's new
        // frame.
        KQLayout placing(adjusted, m_context);
        placing.updateOverlaysFrameByUnit(false);
        placing.updateOverlaysOfGroup();
    }
    return shared;
}

void KQLayout::updateOverlaysRatioPixelAlignmentAfterPhotoChanged(qint64 photoIndex)
{
    if (photoIndex < 0)
        return;
    for (const KQOverlayPtr &overlay : m_overlays)
        overlay->loadLayoutOfPhoto(qsizetype(photoIndex));
}

void KQLayout::updateOverlaysFrameByAlignmentRatio(bool flag)
{
    for (const KQOverlayPtr &overlay : m_overlays)
        overlay->updateFrameByAlignmentRatio(flag, m_context);
}

void KQLayout::updateOverlaysFrameByOffsetPixel(bool flag)
{
    for (const KQOverlayPtr &overlay : m_overlays)
        overlay->updateFrameByOffsetPixel(flag, m_context);
}

void KQLayout::updateOverlaysFrameByUnit(bool flag)
{
    if (m_context.pUnit == KQPositionUnitPercentage)
        updateOverlaysFrameByAlignmentRatio(flag);
    else if (m_context.pUnit == KQPositionUnitPixel)
        updateOverlaysFrameByOffsetPixel(flag);
}

void KQLayout::updateTextContentsAndImageFrameOfGroup(
    bool refillTexts, bool isTokenName, const std::shared_ptr<KQPhoto> &photo)
{
    for (const KQOverlayPtr &overlay : m_overlays)
        overlay->updateContentsForPhoto(refillTexts, isTokenName, photo, m_context);
}

void KQLayout::updateOverlaysRenderTextImage()
{
    for (const KQOverlayPtr &overlay : m_overlays)
        overlay->updateRenderedImages(m_context);
}

void KQLayout::updateOverlaysOfGroup()
{
    for (const KQOverlayPtr &overlay : m_overlays)
        overlay->updateMemberFrames();
}

void KQLayout::layOutPhoto(qint64 photoIndex, const std::shared_ptr<KQPhoto> &photo, bool isTokenName)
{
    updateOverlaysRatioPixelAlignmentAfterPhotoChanged(photoIndex);
    updateOverlaysFrameByUnit(false);
    updateTextContentsAndImageFrameOfGroup(true, isTokenName, photo);
    // New contents can change a frame's proportions, from which placeFrame derives the width.
    updateOverlaysFrameByUnit(isTokenName);
    if (isTokenName)
        updateOverlaysFrameByAlignmentRatio(true);
    updateOverlaysRenderTextImage();
}

void KQLayout::drawOverlays(QPainter &painter)
{
    // The index is signed, so an empty list starts at −1 and draws nothing.
    for (qsizetype k = m_overlays.size() - 1; k >= 0; --k) {
        if (m_overlays.at(k)->isHidden())
            continue;
        painter.save();
        m_overlays.at(k)->drawIncontext(painter, m_context);
        painter.restore();
    }
}

/*
 * Turns pointer and key steps on the canvas into changes of selection, frame, angle and pattern
 * origin. press() settles the selection and copies it with beginEdit(); drag() applies the travel
 * from m_downPoint to m_curPoint and then moves m_downPoint up; release() hands the live
 * watermarks and the copies to onEdit. The members set by hover() and press(), chiefly
 * m_isInOverlay, m_draggingNode and m_guideOverlay, steer the later steps, so the calls must come
 * in that order. The two nudges run the same begin, change, report cycle within one call. Frame
 * changes are followed by recordSelection() or updateAlignmentAndRatio(), which bring the stored
 * placement in line with the new frame.
 */
#include "editor/KQCanvasGesture.h"

#include "core/KQDataManager.h"
#include "core/KQLayout.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "editor/KQHandleCursor.h"
#include "editor/KQHandleResizeRule.h"
#include "editor/KQOverlayHitTest.h"
#include "editor/KQPatternDrag.h"
#include "editor/KQRotationRule.h"
#include "editor/KQRubberBand.h"
#include "editor/KQSnapping.h"
#include "inspector/KQOffsetRule.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "text/KQText.h"

#include <algorithm>

namespace {

void post(const char *name, const QVariant &object = {})
{
    KQNotificationCenter::defaultCenter().post(QString::fromLatin1(name), object);
}

// Keeps the order, so that the copy at index i belongs to the overlay at index i.
QList<KQOverlayPtr> clones(const QList<KQOverlayPtr> &overlays)
{
    QList<KQOverlayPtr> copies;
    for (const KQOverlayPtr &overlay : overlays)
        copies << overlay->clone();
    return copies;
}

} // namespace

// Holds references, so the overlay manager and the data manager must outlive the gesture. The
// context is asked for anew in each operation rather than stored, since zoom and shown photo can
// change in between.
KQCanvasGesture::KQCanvasGesture(KQOverlayManager &overlays, KQDataManager &data, ContextProvider context)
    : m_overlays(overlays)
    , m_data(data)
    , m_context(std::move(context))
{ }

// --- selection ---------------------------------------------------------------

void KQCanvasGesture::setSelection(const QList<KQOverlayPtr> &selection)
{
    m_selection.clear();
    for (const KQOverlayPtr &overlay : selection)
        addToSelection(overlay);
    // A guide that is no longer selected must not lead the next move; without one, leader() falls
    // back to the first selected overlay.
    if (!m_selection.contains(m_guideOverlay))
        m_guideOverlay = nullptr;
}

void KQCanvasGesture::addToSelection(const KQOverlayPtr &overlay)
{
    // Skips null and duplicates, so callers may pass a failed hit test straight in. The order of
    // adding is kept, and it matters: the first entry is the fallback leader.
    if (overlay && !m_selection.contains(overlay))
        m_selection << overlay;
}

bool KQCanvasGesture::isContainScriptObject() const
{
    // A pattern text selected together with others gives false here, so code that walks the
    // selection has to check each overlay itself, as nudge() does.
    return m_selection.size() == 1 && m_selection.first()->isRepeatedPatternText();
}

KQOverlayPtr KQCanvasGesture::editingOverlay() const
{
    return m_selection.size() == 1 ? m_selection.first() : nullptr;
}

void KQCanvasGesture::announceSelection(bool updateRatios)
{
    const KQLayoutContext context = m_context();
    // Two passes: every overlay has its ratios updated before the first pixel offset is worked
    // out.
    if (updateRatios) {
        for (const KQOverlayPtr &overlay : std::as_const(m_selection))
            overlay->updateAlignmentAndRatio(context);
        for (const KQOverlayPtr &overlay : std::as_const(m_selection))
            overlay->updateOffsetPixel(context);
    }
    updateUnionFrameAlignment(context);
    KQOverlaysChange {KQOverlaysChange::Selection}.post();
    post(KQNotification::UpdateRotateAngle);
    // Cleared before the alignment and offset notifications go out, so that a listener reading the
    // picked alignments then finds none.
    clearPickedAlignments();
    post(KQNotification::UpdateWaterAlignment);
    post(KQNotification::UpdateOffset);
    post(KQNotification::UpdateOverlayListViewUI);
}

void KQCanvasGesture::selectOverlay(const KQOverlayPtr &overlay)
{
    // The shortcut needs a non-null overlay: passing null clears the selection and announces it
    // even when it was already empty.
    if (overlay && m_selection.size() == 1 && m_selection.first() == overlay)
        return;
    setSelection(overlay ? QList<KQOverlayPtr> {overlay} : QList<KQOverlayPtr> {});
    announceSelection(false);
}

void KQCanvasGesture::selectAll()
{
    const QList<KQOverlayPtr> all = m_overlays.overlays();
    if (all.isEmpty())
        return;
    // Adds to what is selected instead of starting over, so the earlier entries stay in front and
    // the leader is kept. With B selected among A, B, C the selection becomes B, A, C.
    for (const KQOverlayPtr &overlay : all)
        addToSelection(overlay);
    announceSelection(false);
}

QList<KQCanvasGesture::Removed> KQCanvasGesture::deleteSelection()
{
    QList<Removed> removed;
    if (m_selection.isEmpty())
        return removed;
    m_alignmentLines.clear();
    // Indices are collected before anything is removed. Deleting the overlays at 0 and 2 therefore
    // records 0 and 2; looked up during removal, the second would already have slid to 1.
    for (const KQOverlayPtr &overlay : m_overlays.overlays()) {
        if (m_selection.contains(overlay))
            removed << Removed {overlay, m_overlays.indexOfOverlay(overlay.get())};
    }
    for (const KQOverlayPtr &overlay : std::as_const(m_selection))
        m_overlays.removeOverlay(overlay.get());
    m_selection.clear();
    m_guideOverlay = nullptr;
    // With the canvas empty, the next new watermark starts a fresh cascade.
    if (m_overlays.overlayCount() == 0)
        m_cascade.reset();
    post(KQNotification::UpdateOverlayListViewUI);
    KQOverlaysChange {KQOverlaysChange::Order | KQOverlaysChange::Selection}.post();
    return removed;
}

void KQCanvasGesture::addNewOverlay(const KQOverlayPtr &overlay)
{
    if (!overlay)
        return;
    m_selection.clear();
    m_alignmentLines.clear();
    m_overlays.addOverlay(overlay);
    m_selection << overlay;
    m_guideOverlay = overlay;
    const KQLayoutContext context = m_context();
    // The cascaded frame has to be set before announceSelection(true), which derives the ratios
    // and pixel offsets from it.
    overlay->setFrame(m_cascade.place(overlay->frame(), context.canvasFrame));
    overlay->tracker().setFrame(overlay->frame());
    announceSelection(true);
    // Comes last, once the overlay has its final frame and updated ratios.
    overlay->fillPhotoEntries(context.photoCount);
}

bool KQCanvasGesture::nudge(double dxPixels, double dyPixels, int gestureId)
{
    const KQLayoutContext context = m_context();
    // The scale is needed to turn photo pixels into overlay units. All refusals come before
    // beginEdit(), so a refused nudge leaves no copies behind.
    if (m_selection.isEmpty() || isContainScriptObject() || !context.hasUsableScale())
        return false;
    beginEdit();
    // Photo pixels to overlay units: at a ratio of 0.25, a nudge of 10 pixels moves the frame by
    // 2.5.
    const double dx = dxPixels * context.photoRatioOfSize, dy = dyPixels * context.photoRatioOfSize;
    for (const KQOverlayPtr &overlay : std::as_const(m_selection)) {
        // Pattern texts in a mixed selection stay where they are while the others move.
        if (overlay->isRepeatedPatternText())
            continue;
        // A freely moved watermark no longer sits at its alignment. For two or more selected,
        // recordSelection() below sets both values again from the union frame.
        overlay->setWmUnionAlignment(KQAlignmentNone);
        overlay->setOffsetAlignment(KQAlignmentNone);
        overlay->setFrame(overlay->frame().translated(dx, dy));
        overlay->tracker().setFrame(overlay->frame());
    }
    clearPickedAlignments();
    recordSelection(m_context());
    post(KQNotification::UpdateWaterAlignment);
    post(KQNotification::UpdateOffset);
    KQOverlaysChange::dragStep().post();
    finishEdit(KQCanvasEdit::Kind::Nudge, gestureId);
    // The copies have been handed over; dropping them keeps a later finishEdit() from reporting
    // them again.
    m_before.clear();
    return true;
}

bool KQCanvasGesture::nudgeOffset(double dxPercent, double dyPercent, int gestureId)
{
    KQLayoutContext context = m_context();
    if (m_selection.isEmpty() || isContainScriptObject())
        return false;
    // Read first and written back after the change, which is how the anchor stays, in contrast to
    // nudge(), which clears it.
    KQAlignment held = m_data.offsetAlignment();
    const auto reference = KQOffsetRule::referenceOf(m_selection, held, context);
    if (!reference)
        return false;
    // Changed in the local copy only, so that the offsets are read and applied in percent whatever
    // unit the context came with.
    context.pUnit = KQPositionUnitPercentage;
    const QPointF shown = KQOffsetRule::shownOffsets(*reference, KQPositionUnitPercentage, context);
    // Both targets come from one reading, so applying the horizontal step cannot alter the
    // vertical target.
    const std::pair<Qt::Orientation, double> steps[]
        = {{Qt::Horizontal, shown.x() + dxPercent}, {Qt::Vertical, shown.y() + dyPercent}};
    beginEdit();
    bool isMoved = false;
    for (const auto &[axis, wanted] : steps) {
        const double now = axis == Qt::Horizontal ? shown.x() : shown.y();
        // With 98 shown and a step of 5, the wanted 103 is held to 100 and applied. The next press
        // gives 100 again, equals the shown value and is skipped.
        const double value = std::clamp(wanted, -KQOffsetRule::MaxPercentage, KQOffsetRule::MaxPercentage);
        if (value != now && KQOffsetRule::applyOffset(m_selection, axis, value, held, context))
            isMoved = true;
    }
    // Both axes were unchanged or refused: the copies are dropped and nothing is posted or
    // reported, so no empty undo step arises.
    if (!isMoved) {
        m_before.clear();
        return false;
    }
    m_data.setOffsetAlignment(held);
    post(KQNotification::UpdateWaterAlignment);
    post(KQNotification::UpdateOffset);
    KQOverlaysChange::dragStep().post();
    finishEdit(KQCanvasEdit::Kind::Nudge, gestureId);
    m_before.clear();
    return true;
}

// --- the gesture -------------------------------------------------------------

KQCursorShape KQCanvasGesture::hover(const QPointF &point, bool isExtending)
{
    if (m_selection.isEmpty()) {
        m_isInOverlay = false;
        m_draggingNode = KQTrackerNodeNone;
        return KQCursorShape::Keep;
    }
    // Leaves m_isInOverlay and m_draggingNode as the last plain hover set them.
    if (isExtending)
        return KQCursorShape::Arrow;
    const QRectF canvas = m_context().canvasFrame;
    KQCursorShape cursor = KQCursorShape::Keep;
    bool isInsideSome = false;
    for (const KQOverlayPtr &overlay : std::as_const(m_selection)) {
        // A lone pattern text has no handles to grab; anywhere on the canvas counts as inside it,
        // so a drag there shifts the pattern.
        if (isContainScriptObject()) {
            m_isInOverlay = canvas.contains(point);
            m_draggingNode = KQTrackerNodeNone;
            return KQCursorShape::Keep;
        }
        const QPointF q = overlay->convertPoint(point);
        m_isInOverlay = overlay->frame().contains(q);
        // The tracker keeps its own frame, which must match the overlay's before handles are
        // looked up.
        overlay->tracker().setFrame(overlay->frame());
        m_draggingNode = overlay->tracker().nodeAtPoint(q);
        // The first handle found in selection order wins, even over the inside of another overlay.
        // A handle may lie outside the frame, so m_isInOverlay is forced on; otherwise drag()
        // would start a rubber band.
        if (m_draggingNode != KQTrackerNodeNone) {
            m_isInOverlay = true;
            m_guideOverlay = overlay;
            return KQHandleCursor::forNode(m_draggingNode, overlay->angle());
        }
        if (m_isInOverlay) {
            cursor = KQCursorShape::OpenHand;
            m_guideOverlay = overlay;
            isInsideSome = true;
        } else {
            cursor = KQCursorShape::Arrow;
        }
    }
    // A later overlay in the loop may have reset m_isInOverlay to false, so it is restored here.
    // Where selected overlays overlap, the one the hit test finds becomes the guide; if that one
    // is not selected, the last selected overlay containing the point keeps the role.
    if (isInsideSome) {
        m_isInOverlay = true;
        cursor = KQCursorShape::OpenHand;
        const KQOverlayPtr top = KQOverlayAtPoint(m_overlays.overlays(), point, canvas);
        if (top && m_selection.contains(top))
            m_guideOverlay = top;
    }
    return cursor;
}

KQCursorShape KQCanvasGesture::press(const QPointF &point, bool isExtending, int clickCount)
{
    if (!isExtending)
        hover(point, false);
    m_startPoint = m_downPoint = m_curPoint = point;
    m_hasDragged = false;
    // Covers the paths below that return with the selection unchanged; those that change it call
    // beginEdit() again.
    beginEdit();
    if (m_draggingNode != KQTrackerNodeNone && !isExtending)
        return KQCursorShape::Keep;
    const QRectF canvas = m_context().canvasFrame;
    // Pressing inside any member keeps the whole group, so that it can be dragged together.
    // Without this the press would reduce the selection to the overlay hit.
    if (m_selection.size() >= 2) {
        for (const KQOverlayPtr &overlay : std::as_const(m_selection)) {
            if (overlay->frame().contains(overlay->convertPoint(point))) {
                m_isInOverlay = true;
                return KQCursorShape::Keep;
            }
        }
    }
    const KQOverlayPtr hit = KQOverlayAtPoint(m_overlays.overlays(), point, canvas);
    if (isContainScriptObject() && hit && hit->isRepeatedPatternText()
        && canvas.contains(m_selection.first()->convertPoint(point))) {
        m_isInOverlay = true;
        return KQCursorShape::Keep;
    }
    // An extending press only adds: a selected overlay is not taken out, a miss changes nothing,
    // and a pattern text is refused.
    if (isExtending) {
        if (hit && hit->isRepeatedPatternText())
            return KQCursorShape::Keep;
        addToSelection(hit);
        announceSelection(false);
        beginEdit();
        return KQCursorShape::Keep;
    }
    KQOverlayPtr target = hit;
    // Has to be read before setSelection() below replaces the selection.
    const bool wasSelected = hit && m_selection.contains(hit);
    // A pattern text is not picked up by a single click: a click on an unselected one clears the
    // selection, a double click selects it.
    if (hit && hit->isRepeatedPatternText()) {
        if (clickCount == 2) {
            setSelection({hit});
            announceSelection(false);
            beginEdit();
            return KQCursorShape::Keep;
        }
        if (clickCount < 2 && !(m_selection.size() == 1 && m_selection.first() == hit))
            target = nullptr;
    }
    setSelection(target ? QList<KQOverlayPtr> {target} : QList<KQOverlayPtr> {});
    m_guideOverlay = target;
    // The copies made at the start of the press belong to the old selection and would not pair
    // with the new one.
    beginEdit();
    // With m_isInOverlay false the following drag steps draw a rubber band. The emptied selection
    // is not announced here; release() does that.
    if (!target) {
        m_alignmentLines.clear();
        m_isInOverlay = false;
        return KQCursorShape::Arrow;
    }
    m_isInOverlay = true;
    announceSelection(false);
    if (clickCount >= 2 && wasSelected && dynamic_cast<KQText *>(target.get()))
        return KQCursorShape::Keep;
    return KQCursorShape::OpenHand;
}

KQCursorShape KQCanvasGesture::drag(const QPointF &point, bool isExtending)
{
    m_curPoint = point;
    m_alignmentLines.clear();
    // m_downPoint stays behind, so the first step after the key is let go covers the whole
    // distance travelled meanwhile.
    if (isExtending)
        return KQCursorShape::Keep;
    // The band runs from m_startPoint, which stays fixed during the drag, and each step selects
    // afresh, so shrinking the band deselects again. m_hasDragged stays false, so release()
    // reports no edit.
    if (!m_isInOverlay) {
        m_boundsRect = KQRubberBand::band(m_startPoint, m_curPoint);
        m_selection = KQRubberBand::select(m_boundsRect, m_overlays.overlays());
        m_isMultipleChoice = true;
        return KQCursorShape::Keep;
    }
    m_isMultipleChoice = false;
    m_boundsRect = QRectF();
    // A locked watermark stays put, and so does a selection that holds one.
    if (m_selection.isEmpty()
        || std::any_of(
            m_selection.cbegin(), m_selection.cend(), [](const KQOverlayPtr &o) { return o->isLocked(); }))
        return KQCursorShape::Keep;
    const KQLayoutContext context = m_context();
    m_hasDragged = true;
    // Shifts the origin instead of the frame, without snapping, and redraws the text image at each
    // step. The cast relies on pattern texts being KQText objects.
    if (isContainScriptObject()) {
        auto *text = static_cast<KQText *>(m_selection.first().get());
        text->setScriptOrigin(KQPatternDrag::draggedOrigin(*text, m_downPoint, m_curPoint));
        text->updateAlignmentAndRatio(context);
        text->updateRenderTextImage(context);
        m_downPoint = m_curPoint;
        return KQCursorShape::Keep;
    }
    // Assume the reference point catches up on both axes; moveOverlay() withdraws this for an axis
    // that snaps.
    m_isUpdateDownPointX = m_isUpdateDownPointY = true;
    KQCursorShape cursor = KQCursorShape::Keep;
    const KQOverlayPtr g = leader();
    // Only unselected overlays are snap targets, so the selection does not snap to its own
    // members.
    const KQSnapping snapping(context.canvasFrame, unselectedOverlays(), KQSnapOptions::fromSettings());
    if (m_draggingNode == KQTrackerNodeNone) {
        const float dx = float(m_curPoint.x() - m_downPoint.x()),
                    dy = float(m_curPoint.y() - m_downPoint.y());
        g->setWmUnionAlignment(KQAlignmentNone);
        g->setOffsetAlignment(KQAlignmentNone);
        // Taken before the move, so that the others follow the distance the leader really went,
        // snap included: a pointer step of 4 with a snap of 1.5 moves them all by 5.5.
        const QPointF origin = g->frame().topLeft();
        moveOverlay(g, dx, dy, snapping);
        cursor = KQCursorShape::ClosedHand;
        const float mx = float(g->frame().x() - origin.x()), my = float(g->frame().y() - origin.y());
        for (const KQOverlayPtr &other : std::as_const(m_selection)) {
            if (other == g)
                continue;
            other->setWmUnionAlignment(KQAlignmentNone);
            other->setOffsetAlignment(KQAlignmentNone);
            moveOverlay(other, mx, my, snapping);
        }
    } else if (m_draggingNode <= KQTrackerNodeLeftMiddle) {
        // The pull is measured in the leader's own coordinates, and before its frame changes,
        // since the conversion depends on the overlay. The same two amounts are then applied to
        // every selected overlay.
        const QPointF cur = g->convertPoint(m_curPoint), down = g->convertPoint(m_downPoint);
        const float ox = float(cur.x() - down.x()), oy = float(cur.y() - down.y());
        for (const KQOverlayPtr &overlay : std::as_const(m_selection)) {
            overlay->setWmUnionAlignment(KQAlignmentNone);
            overlay->setOffsetAlignment(KQAlignmentNone);
        }
        resizeOverlay(g, ox, oy, snapping);
        for (const KQOverlayPtr &other : std::as_const(m_selection)) {
            if (other != g)
                resizeOverlay(other, ox, oy, snapping);
        }
    } else if (m_draggingNode == KQTrackerNodeRotation) {
        rotate();
    }
    // Each axis is handled alone: snapped in x, a watermark still follows the pointer normally in
    // y.
    if (m_isUpdateDownPointX)
        m_downPoint.setX(m_curPoint.x());
    if (m_isUpdateDownPointY)
        m_downPoint.setY(m_curPoint.y());
    clearPickedAlignments();
    m_data.setDragging(true);
    recordSelection(m_context());
    post(KQNotification::UpdateWaterAlignment);
    post(KQNotification::UpdateOffset);
    KQOverlaysChange::dragStep().post();
    return cursor;
}

KQCursorShape KQCanvasGesture::release()
{
    m_alignmentLines.clear();
    m_isMultipleChoice = false;
    m_isRotate = false;
    m_boundsRect = QRectF();
    const KQLayoutContext context = m_context();
    // The text images are redrawn once here, after a resize has ended, rather than at every step.
    if (m_draggingNode <= KQTrackerNodeLeftMiddle && m_hasDragged)
        KQLayout(m_overlays.overlays(), context).updateOverlaysRenderTextImage();
    m_data.setDragging(false);
    announceSelection(false);
    if (m_hasDragged) {
        // Tested first because hover() sets no handle for a lone pattern text, so its shift would
        // otherwise be reported as a move.
        if (isContainScriptObject())
            finishEdit(KQCanvasEdit::Kind::ShiftPattern);
        else if (m_draggingNode == KQTrackerNodeNone)
            finishEdit(KQCanvasEdit::Kind::Move);
        else if (m_draggingNode == KQTrackerNodeRotation)
            finishEdit(KQCanvasEdit::Kind::Rotate);
        else
            finishEdit(KQCanvasEdit::Kind::Resize);
    }
    m_hasDragged = false;
    m_before.clear();
    return m_isInOverlay ? KQCursorShape::OpenHand : KQCursorShape::Keep;
}

// --- the steps -----------------------------------------------------------------

void KQCanvasGesture::moveOverlay(const KQOverlayPtr &overlay, float dx, float dy, const KQSnapping &snapping)
{
    overlay->setFrame(overlay->frame().translated(dx, dy));
    overlay->tracker().setFrame(overlay->frame());
    // Followers get the leader's snapped distance; snapping them too would change their spacing.
    if (overlay != leader())
        return;
    const KQSnapping::Snap snap = snapping.snapRect(overlay->convertRectToPreview(overlay->frame()));
    if (snap.line) {
        // While snapped the reference point follows the watermark, so the
        // pointer must travel the snap distance again to pull it loose.
        QRectF frame = overlay->frame();
        if (snap.offsetX != 0) {
            // Example: reference at 100, pointer at 104, so dx is 4; a snap of 1.5 puts the
            // reference at 105.5, matching the 5.5 the frame moved. With the pointer then at 106,
            // dx is 0.5, and a snap of -0.5 returns both frame and reference to where they were.
            frame.moveLeft(frame.x() + snap.offsetX);
            m_isUpdateDownPointX = false;
            m_downPoint.rx() += dx + snap.offsetX;
        }
        if (snap.offsetY != 0) {
            frame.moveTop(frame.y() + snap.offsetY);
            m_isUpdateDownPointY = false;
            m_downPoint.ry() += dy + snap.offsetY;
        }
        overlay->setFrame(frame);
        overlay->tracker().setFrame(frame);
    }
    // Measured after the snap, so that the lines match the final frame.
    m_alignmentLines << snapping.guideLines(
        overlay->convertRectToPreview(overlay->frame()), KQSnapping::moveTolerance);
}

void KQCanvasGesture::resizeOverlay(
    const KQOverlayPtr &overlay, float ox, float oy, const KQSnapping &snapping)
{
    // Resizing does not snap; the snapping object only supplies the leader's guide lines.
    KQHandleResizeRule::resize(*overlay, m_draggingNode, ox, oy);
    if (overlay == leader())
        m_alignmentLines << snapping.guideLines(
            overlay->convertRectToPreview(overlay->frame()), KQSnapping::resizeTolerance);
}

void KQCanvasGesture::rotate()
{
    const KQOverlayPtr g = leader();
    const KQRotationRule::Step step
        = KQRotationRule::rotate(g->angle(), g->frame().center(), m_downPoint, m_curPoint);
    const double old = g->angle();
    g->setAngle(step.angle);
    // Makes drag() set m_downPoint to its present value. The turn thus keeps adding up over the
    // next steps until it is large enough to leave the snapped angle.
    if (step.isSnapped)
        m_curPoint = m_downPoint;
    for (const KQOverlayPtr &other : std::as_const(m_selection)) {
        // Others turn by the leader's change and keep their differences: if the leader goes from
        // 0.2 to 0.5, one at 1.0 goes to 1.3. Their frames are not moved.
        if (other != g)
            other->setAngle(KQRotationRule::wrapped(other->angle() + step.angle - old));
    }
    post(KQNotification::UpdateRotateAngle);
    m_isRotate = true;
}

void KQCanvasGesture::updateUnionFrameAlignment(const KQLayoutContext &context)
{
    if (m_selection.size() < 2) {
        m_data.setUnionFrameAlignment(KQAlignmentNone);
        return;
    }
    QRectF unionFrame = m_selection.first()->frame();
    for (const KQOverlayPtr &overlay : std::as_const(m_selection))
        unionFrame |= overlay->frame();
    // A temporary overlay with the union frame, so that the group is aligned by the same rule as a
    // single watermark.
    KQOverlay probe;
    probe.setFrame(unionFrame);
    probe.updateAlignmentAndRatio(context);
    m_data.setUnionFrameAlignment(probe.wmAlignment());
    // Overwrites the none that a move or resize has just set on each member, so a group ends each
    // step with the alignment of its union frame.
    for (const KQOverlayPtr &overlay : std::as_const(m_selection)) {
        overlay->setWmUnionAlignment(probe.wmAlignment());
        overlay->setOffsetAlignment(probe.wmAlignment());
    }
}

// Stores the placement after a change of frame or angle. It posts nothing; callers notify
// afterwards, when listeners can read the new values.
void KQCanvasGesture::recordSelection(const KQLayoutContext &context)
{
    updateUnionFrameAlignment(context);
    for (const KQOverlayPtr &overlay : std::as_const(m_selection))
        overlay->updateAlignmentAndRatio(context);
    for (const KQOverlayPtr &overlay : std::as_const(m_selection))
        overlay->updateOffsetPixel(context);
    KQLayout(m_overlays.overlays(), context).updateOverlaysOfGroup();
}

void KQCanvasGesture::clearPickedAlignments()
{
    m_data.setWatermarkAlignmenWay(KQAlignmentNone);
    m_data.setOffsetAlignment(KQAlignmentNone);
    m_data.setOldAlignment(KQAlignmentNone);
}

KQOverlayPtr KQCanvasGesture::leader() const
{
    // The check is needed because a rubber band replaces m_selection directly and can leave a
    // guide that is not in it. Null only for an empty selection.
    if (m_guideOverlay && m_selection.contains(m_guideOverlay))
        return m_guideOverlay;
    return m_selection.isEmpty() ? nullptr : m_selection.first();
}

QList<KQOverlayPtr> KQCanvasGesture::unselectedOverlays() const
{
    QList<KQOverlayPtr> others;
    for (const KQOverlayPtr &overlay : m_overlays.overlays()) {
        if (!m_selection.contains(overlay))
            others << overlay;
    }
    return others;
}

// Must run after the selection is settled and before the first change: finishEdit() pairs these
// copies with m_selection by being taken from the same list. Each call replaces the earlier
// copies.
void KQCanvasGesture::beginEdit()
{
    m_before = clones(m_selection);
}

void KQCanvasGesture::finishEdit(KQCanvasEdit::Kind kind, int gestureId)
{
    // Without copies there is no earlier state to return to, so nothing is reported. The overlays
    // passed on are the live ones, the copies their former state.
    if (onEdit && !m_before.isEmpty())
        onEdit({.kind = kind, .overlays = m_selection, .before = m_before, .gestureId = gestureId});
}

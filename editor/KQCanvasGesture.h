#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"
#include "core/KQTracker.h"
#include "editor/KQCascade.h"
#include "editor/KQCursorShape.h"
#include "editor/KQLine.h"
#include "editor/KQSnapOptions.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class KQDataManager;
class KQSnapping;
class KQOverlayManager;

// What a finished gesture changed, for the undo history: the watermarks it
// touched and deep copies of them as they were before it.
struct KQCanvasEdit
{
    enum class Kind { Move, Resize, Rotate, ShiftPattern, Nudge };
    Kind kind = Kind::Move;
    QList<KQOverlayPtr> overlays;
    QList<KQOverlayPtr> before;
    // Edits with the same non-zero id are steps of one gesture.
    int gestureId = 0;
};

// The editing behaviour of the canvas without its widgets: selecting by
// click, Shift-click and rubber band, moving (with snapping), resizing and
// rotating with the handles, shifting a pattern's tile grid, nudging,
// deleting and placing new watermarks. The preview turns its mouse and key
// events into these calls (points in overlay space) and shows the cursor
// and the tracker state they leave.
//
// A gesture is hover → press → drag steps → release. The hover decides the
// handle (draggingNode) for the whole drag; isInOverlay decides between
// moving and a rubber band; guideOverlay leads a move, resize or rotation
// and the rest of the selection follows it.
//
// Edits go straight into the watermarks and their per-photo entries through
// the core's placement rules; context() says where (canvas, scale, all
// photos or the shown one). Main thread only.
class KQCanvasGesture
{
public:
    using ContextProvider = std::function<KQLayoutContext()>;

    KQCanvasGesture(KQOverlayManager &overlays, KQDataManager &data, ContextProvider context);

    // The pointer moved with no button pressed. isExtending: Shift or Ctrl held.
    KQCursorShape hover(const QPointF &point, bool isExtending);
    // A press, with the number of clicks in a row (2 for a double click).
    // The hover at the press point is taken first, since a window system does
    // not always report a move before a press.
    KQCursorShape press(const QPointF &point, bool isExtending, int clickCount);
    // One drag step; nothing while Shift or Ctrl is held.
    KQCursorShape drag(const QPointF &point, bool isExtending);
    // The release: announces the selection and reports the edit (onEdit).
    KQCursorShape release();

    // --- selection ----------------------------------------------------------
    const QList<KQOverlayPtr> &selection() const { return m_selection; }
    // Replaces the selection without announcing it (each watermark once).
    void setSelection(const QList<KQOverlayPtr> &selection);
    // Announces the selection (the inspector, the layer list); with
    // updateRatios the selected watermarks first record their frames.
    void announceSelection(bool updateRatios);
    // overlay alone, announced; nothing when it already is the whole selection.
    void selectOverlay(const KQOverlayPtr &overlay);
    // Every watermark, pattern texts included; nothing without watermarks.
    void selectAll();
    // Exactly one watermark is selected and it is a pattern text.
    bool isContainScriptObject() const;
    KQOverlayPtr editingOverlay() const;

    // Removes the selected watermarks from the list; the removed ones with
    // their former indices, front first. Nothing for an empty selection.
    struct Removed
    {
        KQOverlayPtr overlay;
        qsizetype index = -1;
    };
    QList<Removed> deleteSelection();

    // Puts a new watermark on top, selected, cascaded from where it was
    // made, with one per-photo entry for every photo.
    void addNewOverlay(const KQOverlayPtr &overlay);

    // Moves the selection by (dx, dy) photo pixels, records it and reports it
    // (onEdit) with gestureId: the nudges of one burst of key presses share
    // one, so that they merge into one undo step. False when nothing moves
    // (no selection, or a lone pattern text).
    bool nudge(double dxPixels, double dyPixels, int gestureId = 0);
    // The same in the percentage unit: the selection's offsets from its
    // anchor, as the inspector shows them, change by the steps (percent of
    // the canvas), each held to ±100 %; the anchor stays.
    bool nudgeOffset(double dxPercent, double dyPercent, int gestureId = 0);

    // --- what the tracker view shows --------------------------------------
    KQTrackerNode draggingNode() const { return m_draggingNode; }
    bool isInOverlay() const { return m_isInOverlay; }
    KQOverlayPtr guideOverlay() const { return m_guideOverlay; }
    bool isMultipleChoice() const { return m_isMultipleChoice; }
    bool isRotate() const { return m_isRotate; }
    QRectF boundsRect() const { return m_boundsRect; }
    const QList<KQLine> &alignmentLines() const { return m_alignmentLines; }
    void removeAllAlignmentLines() { m_alignmentLines.clear(); }
    KQCascade &cascade() { return m_cascade; }

    // Called once for every finished move, resize, rotation or pattern shift.
    std::function<void(const KQCanvasEdit &)> onEdit;

private:
    void moveOverlay(const KQOverlayPtr &overlay, float dx, float dy, const KQSnapping &snapping);
    void resizeOverlay(const KQOverlayPtr &overlay, float ox, float oy, const KQSnapping &snapping);
    void rotate();
    void addToSelection(const KQOverlayPtr &overlay);
    void updateUnionFrameAlignment(const KQLayoutContext &context);
    void recordSelection(const KQLayoutContext &context);
    void clearPickedAlignments();
    KQOverlayPtr leader() const;
    QList<KQOverlayPtr> unselectedOverlays() const;
    void beginEdit();
    void finishEdit(KQCanvasEdit::Kind kind, int gestureId = 0);

    KQOverlayManager &m_overlays;
    KQDataManager &m_data;
    ContextProvider m_context;
    QList<KQOverlayPtr> m_selection;
    KQOverlayPtr m_guideOverlay;
    KQTrackerNode m_draggingNode = KQTrackerNodeNone;
    bool m_isInOverlay = false;
    QPointF m_startPoint;
    QPointF m_downPoint;
    QPointF m_curPoint;
    bool m_isUpdateDownPointX = true;
    bool m_isUpdateDownPointY = true;
    bool m_isMultipleChoice = false;
    bool m_isRotate = false;
    bool m_hasDragged = false;
    QRectF m_boundsRect;
    QList<KQLine> m_alignmentLines;
    KQCascade m_cascade;
    QList<KQOverlayPtr> m_before;
};

#pragma once

#include "core/KQOverlay.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QWidget>

class KQTracker;

// The top layer of the preview: the frame and handles of every selected
// watermark (turned with it), the yellow outline of a selected pattern text,
// the outline of a multiple selection being dragged, the snapping guide lines
// and, while dragging, the auxiliary lines from the photo's anchor points to
// the watermarks'. Coordinates are overlay space.
class KQTrackerView : public QWidget
{
    Q_OBJECT

public:
    explicit KQTrackerView(QWidget *parent = nullptr);

    // The watermarks to draw trackers for, in the order of selecting; not owned.
    void setSelection(const QList<KQOverlayPtr> &selection);
    const QList<KQOverlayPtr> &selection() const { return m_selection; }
    // The photo's rectangle (for pattern texts and auxiliary lines).
    void setCanvasFrame(const QRectF &frame);

    bool isMultipleChoice() const { return m_isMultipleChoice; }
    void setMultipleChoice(bool on);
    bool isRotate() const { return m_isRotate; }
    void setRotate(bool on);
    QRectF boundsRect() const { return m_boundsRect; }
    void setBoundsRect(const QRectF &rect);
    const QList<QLineF> &alignmentLines() const { return m_alignmentLines; }
    void setAlignmentLines(const QList<QLineF> &lines);
    void removeAllAlignmentLines() { setAlignmentLines({}); }

    // The tracker last drawn: the first selected watermark's after a full
    // redraw. Null when nothing is selected.
    const KQTracker *tracker() const;

    // While on, the setters leave the repainting to the caller, which knows
    // which area changed.
    void blockRepaints(bool on) { m_isBlockingRepaints = on; }

    // Whether the selection is exactly one pattern text.
    bool isContainScriptObject() const;

    // The nine anchor points of frame in the order of KQAlignment.
    static QList<QPointF> anchorPoints(const QRectF &frame);
    // Draws one tracker's frame, rotation stem and handles (unrotated).
    static void drawTracker(QPainter &painter, KQTracker &tracker);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawTrackers(QPainter &painter);
    void drawBoundsRect(QPainter &painter);
    void drawAlignmentLines(QPainter &painter);
    void drawAuxiliaryLines(QPainter &painter);
    void requestRepaint();

    QList<KQOverlayPtr> m_selection;
    QRectF m_canvasFrame;
    bool m_isMultipleChoice = false;
    bool m_isRotate = false;
    QRectF m_boundsRect;
    QList<QLineF> m_alignmentLines;
    bool m_isBlockingRepaints = false;
};

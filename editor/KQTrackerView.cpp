/*
 * Paints the editing marks over the preview from state that the setters store. Each setter asks
 * for a repaint unless repaints are blocked, and paintEvent then draws the outline of a multiple
 * selection, the handles, the guide lines and the auxiliary lines, in that order. Painting is not
 * read-only: it writes the current frame, node radius and line width into the tracker of each
 * watermark whose handles it draws.
 */
#include "editor/KQTrackerView.h"

#include "core/KQDataManager.h"
#include "core/KQTracker.h"
#include "platform/KQSettingKeys.h"

#include <QPainter>
#include <QPainterPath>

#include <numbers>

KQTrackerView::KQTrackerView(QWidget *parent)
    : QWidget(parent)
{
    // The layer lies over the preview, so mouse events must pass through it to reach the widgets
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KQTrackerView::setSelection(const QList<KQOverlayPtr> &selection)
{
    m_selection = selection;
    requestRepaint();
}

void KQTrackerView::setCanvasFrame(const QRectF &frame)
{
    m_canvasFrame = frame;
    requestRepaint();
}

void KQTrackerView::setMultipleChoice(bool on)
{
    m_isMultipleChoice = on;
    requestRepaint();
}

void KQTrackerView::setRotate(bool on)
{
    m_isRotate = on;
    requestRepaint();
}

void KQTrackerView::setBoundsRect(const QRectF &rect)
{
    m_boundsRect = rect;
    requestRepaint();
}

void KQTrackerView::setAlignmentLines(const QList<QLineF> &lines)
{
    m_alignmentLines = lines;
    requestRepaint();
}

void KQTrackerView::requestRepaint()
{
    // A blocked request is dropped, not delayed, so unblocking alone repaints nothing.
    if (!m_isBlockingRepaints)
        update();
}

const KQTracker *KQTrackerView::tracker() const
{
    // Looks at the first entry only: if that is null, so is the result, even when others follow.
    return m_selection.isEmpty() || !m_selection.first() ? nullptr : &m_selection.first()->tracker();
}

bool KQTrackerView::isContainScriptObject() const
{
    return m_selection.size() == 1 && m_selection.first() && m_selection.first()->isRepeatedPatternText();
}

QList<QPointF> KQTrackerView::anchorPoints(const QRectF &f)
{
    const double x = f.x(), y = f.y(), w = f.width(), h = f.height();
    // Runs clockwise from the top left, with the centre last: for a frame of 100 by 40 at the
    // origin, index 3 is (100, 20) and index 8 is (50, 20). drawAuxiliaryLines uses the alignment
    // value as the index, so the order must stay.
    return {{x, y}, {x + w / 2, y}, {x + w, y}, {x + w, y + h / 2}, {x + w, y + h}, {x + w / 2, y + h},
        {x, y + h}, {x, y + h / 2}, {x + w / 2, y + h / 2}};
}

void KQTrackerView::drawTracker(QPainter &painter, KQTracker &tracker)
{
    tracker.setNodeRadius(6.0);
    tracker.setLineWidth(1.0);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, tracker.lineWidth()));
    painter.drawRect(tracker.frame());
    // The stem comes before the handles so that their circles are painted over its ends.
    painter.drawLine(
        tracker.positionOfNode(KQTrackerNodeTopMiddle), tracker.positionOfNode(KQTrackerNodeRotation));
    painter.setPen(QPen(tracker.lineColor(), tracker.lineWidth()));
    painter.setBrush(tracker.nodeColor());
    for (KQTrackerNode node = KQTrackerNodeTopLeft; node <= KQTrackerNodeRotation; ++node)
        painter.drawEllipse(tracker.nodeRectAtNode(node));
    painter.restore();
}

void KQTrackerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawBoundsRect(painter);
    drawTrackers(painter);
    // During a rotation only the outline and the handles are shown.
    if (m_isRotate)
        return;
    drawAlignmentLines(painter);
    if (KQSettings::shared().boolValue(KQSettingKeys::WatermarkAuxiliaryLine))
        drawAuxiliaryLines(painter);
}

void KQTrackerView::drawTrackers(QPainter &painter)
{
    // Returning here skips the loop, so the tracker of a lone pattern text is not given a new
    // frame.
    if (isContainScriptObject()) {
        painter.save();
        painter.setPen(QPen(Qt::yellow, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_canvasFrame);
        painter.restore();
        return;
    }
    // From the last selected to the first, so the first one's handles lie on top.
    for (auto it = m_selection.crbegin(); it != m_selection.crend(); ++it) {
        const KQOverlayPtr &overlay = *it;
        if (!overlay)
            continue;
        KQTracker &tracker = overlay->tracker();
        // The tracker gets the unrotated frame; the turn exists only in the painter.
        tracker.setFrame(overlay->frame());
        const QPointF centre = tracker.frame().center();
        painter.save();
        // The last call acts on a point first: it is shifted by -centre, turned, then shifted
        // back. Without the two shifts the frame would swing around the widget's origin. The angle
        // is in radians, so pi / 2 becomes 90.
        painter.translate(centre);
        painter.rotate(overlay->angle() * 180 / std::numbers::pi);
        painter.translate(-centre);
        drawTracker(painter, tracker);
        painter.restore();
    }
}

void KQTrackerView::drawBoundsRect(QPainter &painter)
{
    if (m_boundsRect.isNull() || !m_isMultipleChoice)
        return;
    painter.save();
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_boundsRect);
    painter.restore();
}

void KQTrackerView::drawAlignmentLines(QPainter &painter)
{
    if (m_alignmentLines.isEmpty())
        return;
    painter.save();
    painter.setPen(Qt::yellow);
    painter.drawLines(m_alignmentLines);
    painter.restore();
}

void KQTrackerView::drawAuxiliaryLines(QPainter &painter)
{
    if (!KQDataManager::dataManager().isDragging() || m_selection.isEmpty())
        return;
    const QList<QPointF> canvasPoints = anchorPoints(m_canvasFrame);
    painter.save();
    painter.setPen(QColor(88, 194, 11));
    for (auto it = m_selection.crbegin(); it != m_selection.crend(); ++it) {
        const KQAlignment a = (*it)->wmAlignment();
        // Values beyond the centre have no anchor point and would index past the nine.
        if (a > KQAlignmentCenter)
            continue;
        // Joins the same anchor on both rectangles, such as bottom right to bottom right, using
        // the watermark's unrotated frame.
        painter.drawLine(canvasPoints[a], anchorPoints((*it)->frame())[a]);
    }
    painter.restore();
}

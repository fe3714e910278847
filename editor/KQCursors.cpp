/*
 * Maps the canvas's pointer shapes to Qt cursors, drawing the rotation cursor itself.
 */
#include "editor/KQCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Three quarters of a circle ending in an arrow head, white under black so
// it shows on any photo.
QCursor rotateCursor()
{
    // Built on the first call and reused afterwards; a QPixmap needs the GUI application to exist
    // by then.
    static const QCursor cursor = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath arc;
        // Positive angles run counter-clockwise, so the arc goes from the top (12, 5) through left
        // and bottom to the right side. The head sits at its start and points into the open
        // quarter.
        arc.arcMoveTo(QRectF(5, 5, 14, 14), 90);
        arc.arcTo(QRectF(5, 5, 14, 14), 90, 270);
        QPainterPath head;
        head.moveTo(12, 1.5);
        head.lineTo(17, 5);
        head.lineTo(12, 8.5);
        head.closeSubpath();
        // White goes first: the 1.6 black stroke over the 4.0 white one leaves a rim of 1.2 on
        // each side.
        for (const auto &[colour, width] :
            {std::pair {QColor(Qt::white), 4.0}, std::pair {QColor(Qt::black), 1.6}}) {
            painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(arc);
            painter.setBrush(colour);
            painter.drawPath(head);
        }
        // The hot spot is the centre of the circle.
        return QCursor(pixmap, 12, 12);
    }();
    return cursor;
}

} // namespace

std::optional<QCursor> KQCursors::cursorFor(KQCursorShape shape)
{
    switch (shape) {
    case KQCursorShape::Keep:
        return std::nullopt;
    case KQCursorShape::Arrow:
        return QCursor(Qt::ArrowCursor);
    case KQCursorShape::OpenHand:
        return QCursor(Qt::OpenHandCursor);
    case KQCursorShape::ClosedHand:
        return QCursor(Qt::ClosedHandCursor);
    case KQCursorShape::SizeVertical:
        return QCursor(Qt::SizeVerCursor);
    case KQCursorShape::SizeHorizontal:
        return QCursor(Qt::SizeHorCursor);
    case KQCursorShape::SizeFDiag:
        return QCursor(Qt::SizeFDiagCursor);
    case KQCursorShape::SizeBDiag:
        return QCursor(Qt::SizeBDiagCursor);
    case KQCursorShape::Rotate:
        return rotateCursor();
    }
    // Reached just for a value outside the enumeration; it is treated like Keep.
    return std::nullopt;
}

#pragma once

#include "svg/KQSVGLimits.h"
#include "svg/KQStyledBezierPath.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class KQSVGAttributes;
struct KQSVGStyle;

// Turns the shape elements of one SVG document into outlines and styled
// paths, keeping count of the path commands the document has used.
//
// Supported: "circle", "ellipse", "rect" (with rounded corners), "line",
// "path" (every command, absolute and relative, with repeated parameter
// groups), "polyline" and "polygon". Everything else gives no outline.
class KQStyledBezierPathFactory
{
public:
    // The path command limits of limits bound the shapes: past one of them no
    // further shape is built and isOverLimit() turns true. A stroke whose dashes
    // would be more than limits.maximumDashSegments pieces gets no dashes (a
    // note goes to the diagnostic log).
    explicit KQStyledBezierPathFactory(const KQSVGLimits &limits = KQSVGLimits());
    ~KQStyledBezierPathFactory();

    static bool isShapeElement(const QString &name);
    // The outline of a shape element in its own user space; none for any
    // other element, or when the path command limit is reached. viewport is
    // what percentages of lengths refer to.
    std::optional<QPainterPath> outlineOfElement(
        const QString &name, const KQSVGAttributes &attributes, const QSizeF &viewport = QSizeF(100, 100));
    // outline painted as style says; the paints that refer to paint servers
    // (gradients) are the caller's, in paints.
    KQStyledBezierPath styledPath(QPainterPath outline, const QString &elementName, const KQSVGStyle &style,
        KQStyledBezierPath::Style paints) const;
    // A shape element styled by its own attributes alone, as a document's only
    // element would be (no style sheet, no gradients).
    std::optional<KQStyledBezierPath> styledPathFromElementName(
        const QString &name, const KQSVGAttributes &attributes);

    // "viewBox" as x, y, width, height (white space or commas between); the zero
    // rectangle when absent or when four numbers cannot be read.
    QRectF getViewboxFromAttributes(const KQSVGAttributes &attributes) const;

    bool isOverLimit() const { return !m_limitReason.isEmpty(); }
    // Strokes drawn solid because their dashes were too many.
    int solidDashedStrokes() const { return m_solidDashedStrokes; }
    // Which limit was passed; empty while none is.
    QString limitReason() const { return m_limitReason; }

    // Path data cut before every command letter; text before the first letter is
    // dropped. Stops after maximumCount pieces.
    static QStringList commandListForCommandString(const QString &pathData, qsizetype maximumCount);
    // The path the commands draw, in order. A command takes as many parameter
    // groups as follow it; the path ends at the first group that cannot be
    // read, as SVG has it. At most maximumSegments segments are built; *segments
    // (when given) is set to the number built, one more when the list had more.
    static QPainterPath bezierPathFromCommandList(
        const QStringList &commands, qint64 maximumSegments = 1'000'000'000, qint64 *segments = nullptr);
    // A "points" list (numbers separated by white space or commas, in pairs):
    // at most maximumCount + 1 points; an odd number at the end is dropped.
    static QList<QPointF> pointsOfList(const QString &points, qsizetype maximumCount);

private:
    std::optional<QPainterPath> pathWithAttributes(const KQSVGAttributes &attributes);
    std::optional<QPainterPath> polylineWithAttributes(const KQSVGAttributes &attributes, bool closed);

    // Reserves count path commands for one shape; false (and over limit from
    // then on) when they are too many for one shape or for what is left.
    bool takePathCommands(qint64 count);
    // lengths, or none when they would cut path's stroke into too many dashes
    // (counted in solidDashedStrokes()). Lengths longer than the whole
    // outline are cut to it, *phase moved to match.
    QList<double> boundedDashes(
        const QPainterPath &path, const QString &elementName, QList<double> lengths, double *phase) const;

    KQSVGLimits m_limits;
    qint64 m_remainingPathCommands;
    QString m_limitReason;
    mutable int m_solidDashedStrokes = 0;
};

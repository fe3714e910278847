#pragma once

#include "svg/KQSVGLimits.h"
#include "svg/KQStyledBezierPath.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class KQSVGAttributes;
class KQSVGGradient;
class KQSVGScanner;

// Turns the elements of one SVG document into styled paths. It keeps what the
// elements of a document share: the gradients defined so far, the opacity of
// the group being read and the last control point of a cubic curve.
//
// Supported: "circle", "ellipse", "rect" (no rounded corners), "line", "path"
// (commands M L H V C S Q Z, absolute and relative, one parameter group each;
// A and T are skipped), "polyline", "polygon", "linearGradient",
// "radialGradient" and "stop". Everything else is ignored.
class KQStyledBezierPathFactory
{
public:
    // The path command limits of limits bound the shapes: past one of them no
    // further shape is built and isOverLimit() turns true. A stroke whose dashes
    // would be more than limits.maximumDashSegments pieces gets no dashes (a
    // note goes to the diagnostic log).
    explicit KQStyledBezierPathFactory(const KQSVGLimits &limits = KQSVGLimits());
    ~KQStyledBezierPathFactory();

    // The styled path of a shape element; none for any other element (a gradient
    // element is stored instead), or when the path command limit is reached.
    std::optional<KQStyledBezierPath> styledPathFromElementName(
        const QString &name, const KQSVGAttributes &attributes);
    // Adds a stop to the last gradient defined; dropped when there is none yet.
    void addGradientStopWithAttributes(const KQSVGAttributes &attributes);
    // The group's "opacity" (none when it has none) replaces the one in force.
    void addGroupOpacityValueWithAttributes(const KQSVGAttributes &attributes);
    void removeGroupOpacityValue() { m_groupOpacityValue.reset(); }
    // "viewBox" as x, y, width, height (white space or commas between); the zero
    // rectangle when absent or when four numbers cannot be read.
    QRectF getViewboxFromAttributes(const KQSVGAttributes &attributes) const;

    std::optional<double> groupOpacityValue() const { return m_groupOpacityValue; }
    const QList<std::shared_ptr<KQSVGGradient>> &gradients() const { return m_gradients; }
    bool isOverLimit() const { return !m_limitReason.isEmpty(); }
    // Which limit was passed; empty while none is.
    QString limitReason() const { return m_limitReason; }

    // Path data cut before every command letter; text before the first letter is
    // dropped. Stops after maximumCount pieces.
    static QStringList commandListForCommandString(const QString &pathData, qsizetype maximumCount);
    // A "points" list as path data: split at single spaces, empty pieces dropped,
    // "M" before the first piece and "L" before every other.
    static QStringList commandListForPolylineString(const QString &points, qsizetype maximumCount);
    // The path the commands draw, in order; a command that is not understood is skipped.
    QPainterPath bezierPathFromCommandList(const QStringList &commands);

private:
    struct PathState;

    QPainterPath circleWithAttributes(const KQSVGAttributes &attributes) const;
    QPainterPath ellipseWithAttributes(const KQSVGAttributes &attributes) const;
    QPainterPath rectWithAttributes(const KQSVGAttributes &attributes) const;
    std::optional<QPainterPath> pathWithAttributes(const KQSVGAttributes &attributes);
    std::optional<QPainterPath> polylineWithAttributes(const KQSVGAttributes &attributes);
    std::optional<QPainterPath> polygonWithAttributes(const KQSVGAttributes &attributes);
    QPainterPath lineWithAttributes(const KQSVGAttributes &attributes) const;
    void saveLinearGradient(const KQSVGAttributes &attributes);
    void saveRadialGradient(const KQSVGAttributes &attributes);

    // One adder per command letter; a lower-case letter takes its points relative
    // to the current point.
    void addMoveTo(KQSVGScanner &scanner, PathState &state, QChar letter);
    void addLineTo(KQSVGScanner &scanner, PathState &state, QChar letter);
    void addHorizontalLineTo(KQSVGScanner &scanner, PathState &state, QChar letter);
    void addVerticalLineTo(KQSVGScanner &scanner, PathState &state, QChar letter);
    void addCurveTo(KQSVGScanner &scanner, PathState &state, QChar letter);
    void addSmoothCurveTo(KQSVGScanner &scanner, PathState &state, QChar letter);
    void addQuadraticCurveTo(KQSVGScanner &scanner, PathState &state, QChar letter);
    void addClosePath(PathState &state);

    // Reserves count path commands for one shape; false (and over limit from
    // then on) when they are too many for one shape or for what is left.
    bool takePathCommands(qint64 count);
    // lengths, or none when they would cut path's stroke into too many dashes.
    QList<double> boundedDashes(const QPainterPath &path, const QString &elementName, QList<double> lengths) const;
    static std::optional<QColor> parseStyleColor(const QString &style);
    std::shared_ptr<KQSVGGradient> gradientForFillURL(const QString &fill) const;
    KQStyledBezierPath createStyledPath(
        QPainterPath path, const QString &elementName, const KQSVGAttributes &attributes) const;

    QList<std::shared_ptr<KQSVGGradient>> m_gradients;
    std::optional<double> m_groupOpacityValue;
    QPointF m_previousControlPoint;
    KQSVGLimits m_limits;
    qint64 m_remainingPathCommands;
    QString m_limitReason;
};

#pragma once

#include "svg/KQSVGLayer.h"
#include "svg/KQSVGLimits.h"
#include "svg/KQSVGSkippedFeatures.h"
#include "svg/KQStyledBezierPath.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <optional>

class KQSVGParser;
class QDeadlineTimer;
class QPainter;

// A vector picture read from an SVG file (or a gzip-compressed one): its
// styled paths in painting order, its size (the document's width and height,
// else its view box's) and what it is drawn without. The view box is fitted
// into that size as the document's preserveAspectRatio says.
// Immutable; copies share their paths, so one picture may be drawn from
// several threads at once.
class KQSVGImage
{
public:
    // The picture of an SVG file. Broken XML still gives a picture of what was
    // read before the error (possibly nothing, possibly of zero size). None,
    // with the reason in *error when given, when the file cannot be read or
    // the document is refused (past a limit, or declaring an external entity).
    static std::optional<KQSVGImage> imageWithContentsOfFile(
        const QString &path, const KQSVGLimits &limits = KQSVGLimits(), QString *error = nullptr);
    // As imageWithContentsOfFile, over a document already in memory.
    static std::optional<KQSVGImage> imageWithData(
        const QByteArray &data, const KQSVGLimits &limits = KQSVGLimits(), QString *error = nullptr);

    const QList<KQStyledBezierPath> &styledPaths() const { return m_styledPaths; }
    QSizeF size() const { return m_size; }
    double scale() const { return m_scale; }
    bool isEmpty() const { return m_size.width() <= 0 || m_size.height() <= 0; }
    // Text, images and effects the picture is drawn without.
    const KQSVGSkippedFeatures &skipped() const { return m_skipped; }
    // The XML error the document stopped at; empty when it was read whole.
    QString damage() const { return m_damage; }
    // Groups drawn on layers of their own, each laid on with its opacity.
    const QList<KQSVGLayer> &layers() const { return m_layers; }

    // How long one drawing of the picture may take: the limits' time less what
    // reading the document took.
    std::chrono::milliseconds drawingTimeLimit() const { return m_drawingTimeLimit; }

    // How a drawing ended. Short of Complete only part of the picture is drawn.
    enum class Drawing {
        Complete,
        // drawingTimeLimit() ran out before the last path.
        OutOfTime,
        // A shape's fill or stroke would pass the limits' maximumCrossings on
        // the painter's device; it and the paths after it are not drawn.
        TooIntricate,
        // The clips of a shape would pass maximumCrossings (or are nested too
        // deeply); it and the paths after it are not drawn.
        ClipTooComplex,
    };

    // Draws every path in order with painter, scaled by scale(), in the painter's
    // current coordinates (y downwards, as in the document). The painter's state
    // is left as it was.
    Drawing drawInContext(QPainter *painter) const;
    // Draws the picture stretched to rect (no aspect ratio kept: callers pass a
    // rectangle of the right shape). Nothing for a picture of zero size.
    Drawing drawInRect(QPainter *painter, const QRectF &rect) const;

    // The picture drawn, stretched and antialiased, on a transparent surface
    // made by KQCreateBitmapContext: as large as size rounded up to whole
    // pixels (2000 × 666.67 gives 2000 × 667 pixels, the picture over the first
    // 666.67 rows). Any size may be asked for, so that an output larger than an
    // earlier bitmap is drawn from the vectors rather than enlarged. A null
    // image for a picture of zero size, a size that is not positive, more
    // pixels than KQImageSource::pixelLimit(), a surface that cannot be made,
    // or a drawing that ran out of time; *error then says why when given.
    QImage rasterise(const QSizeF &size, QString *error = nullptr) const;

private:
    KQSVGImage() = default;
    // Parses the document of parser; none when it is refused.
    static std::optional<KQSVGImage> fromParser(
        KQSVGParser &parser, const KQSVGLimits &limits, QString *error);
    Drawing drawPaths(QPainter *painter, const QDeadlineTimer &deadline) const;

    QList<KQStyledBezierPath> m_styledPaths;
    QSizeF m_size;
    KQSVGSkippedFeatures m_skipped;
    QList<KQSVGLayer> m_layers;
    QString m_damage;
    double m_scale = 1.0;
    std::chrono::milliseconds m_drawingTimeLimit {0};
    KQStyledBezierPath::FillBounds m_fillBounds;
};

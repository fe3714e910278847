#pragma once

#include "core/KQAlignment.h"
#include "core/KQOverlay.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where a watermark of a quick layout goes, as a command line states it.
struct KQQuickPlacement
{
    KQAlignment anchor = KQAlignmentBottomRight;
    // Distance from the anchor, inwards: from the left or right edge towards
    // the middle (rightwards for a centred anchor), from the top or bottom
    // edge towards the middle (downwards for a centred anchor).
    QPointF offset{3, 3};
    // Percentage: offset in percent of the photo's width and height; pixel:
    // in photo pixels.
    KQPositionUnit offsetUnit = KQPositionUnitPercentage;
    double height = 5;   // percent of the photo's height
    double opacity = 80; // percent
    double angle = 0;    // degrees, clockwise
};

// A picture watermark of a quick layout.
struct KQQuickImage
{
    QString path = {};
    KQQuickPlacement placement = {};
};

// Builds a layout from a few placement numbers per watermark instead of an
// editor session: every watermark gets, for each photo, the entries that put
// it where its placement says on that photo.
class KQQuickLayout
{
public:
    // photoSizes: the pixel size of each photo of the list, in order.
    explicit KQQuickLayout(QList<QSizeF> photoSizes);

    // Adds a picture watermark in front of those added before. False, with
    // the reason in *error, when the picture cannot be read.
    bool addImage(const KQQuickImage &image, QString *error);

    // The watermarks, front first (the last added at index 0).
    const QList<KQOverlayPtr> &overlays() const { return m_overlays; }
    // The unit the layout must be placed in: pixel as soon as one watermark
    // keeps a pixel offset, percentage otherwise.
    KQPositionUnit positionUnit() const { return m_unit; }

    // The anchor a name stands for: "top-left", "top", "top-right", "right",
    // "bottom-right", "bottom", "bottom-left", "left", "center" (also
    // "top-center", …, and "centre"). None for any other name.
    static std::optional<KQAlignment> anchorNamed(const QString &name);
    static const QStringList &anchorNames();

    // Gives overlay, whose frame already has the aspect ratio of its content,
    // one entry per photo from placement, and puts it in front.
    void addOverlay(const KQOverlayPtr &overlay, const KQQuickPlacement &placement);

private:
    QList<QSizeF> m_photoSizes;
    QList<KQOverlayPtr> m_overlays;
    KQPositionUnit m_unit = KQPositionUnitPercentage;
};

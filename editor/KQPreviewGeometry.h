#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the photo goes inside the preview: the rules of Fit, fixed zoom and
// pinch, and the mapping between photo pixels and overlay space. Widget-free;
// the preview applies what it returns.
//
// "Visible" is the scroll area's viewport; the "document" is the preview
// widget inside it; the "canvas" is the photo's rectangle in the document.
class KQPreviewGeometry
{
public:
    // A Fit canvas keeps this many points free below the photo's height.
    static constexpr double fitMargin = 40;
    // The pinch stops at 5 % and 400 % of the photo's width.
    static constexpr double minimumZoom = 0.05;
    static constexpr double maximumZoom = 4.0;
    // The fixed zooms of the pop-up and the View menu, in percent.
    static const QList<int> &zoomPercentages();

    struct Placement
    {
        // The preview's size: never smaller than the visible area.
        QSizeF documentSize;
        // The photo's rectangle in the document.
        QRectF canvas;
        // The document point to show at the visible area's top left (centred).
        QPointF scrollPosition;
    };

    // Fit: the document is the visible area; a photo smaller than it in both
    // dimensions is shown at 100 %, any other is aspect-fitted; then a
    // canvas whose height comes within fitMargin of the visible height is
    // shrunk to that height, width following the photo's ratio. Centred.
    // An empty canvas for a photo or area without a positive side.
    static Placement fit(const QSizeF &photoSize, const QSizeF &visible);

    // A fixed canvas size: the document grows past the visible area only in
    // the dimension the canvas exceeds it, the canvas is centred in the
    // document and the view scrolled to the centre.
    static Placement zoomed(const QSizeF &canvasSize, const QSizeF &visible);

    // The canvas size of a fixed zoom (1.0 = 100 %), taken in single
    // precision as the zoom items do.
    static QSizeF zoomedCanvasSize(const QSizeF &photoSize, double zoom);

    // The canvas width after a pinch by magnification (0.1 = 10 % larger),
    // held between minimumZoom and maximumZoom of photoWidth.
    static double pinchedWidth(double magnification, double canvasWidth, double photoWidth);

    // The zoom of a title of the zoom list ("125%" → 1.25); none for "Fit" or
    // anything that is not a percentage.
    static std::optional<double> zoomOfTitle(const QString &title);
    // The title showing an effective zoom: the percentage truncated ("137%").
    static QString titleOfZoom(double zoom);

    // Photo pixel (y from the top) → overlay-space point, and back.
    static QPointF photoToOverlay(const QPointF &pixel, const QRectF &canvasFrame, double photoRatioOfSize);
    static QPointF overlayToPhoto(const QPointF &point, const QRectF &canvasFrame, double photoRatioOfSize);
};

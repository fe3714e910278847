#pragma once

#include "core/KQAlignment.h"
#include "core/KQOverlay.h"
#include "core/KQPhoto.h"
#include "core/KQShadowControls.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where a watermark of a built layout goes, as a command line states it.
struct KQLayoutPlacement
{
    KQAlignment anchor = KQAlignmentBottomRight;
    // Distance from the anchor, inwards: from the left or right edge towards
    // the middle (rightwards for a centred anchor), from the top or bottom
    // edge towards the middle (downwards for a centred anchor).
    QPointF offset {3, 3};
    // Percentage: offset in percent of the photo's width and height; pixel:
    // in photo pixels.
    KQPositionUnit offsetUnit = KQPositionUnitPercentage;
    double height = 5; // percent of the photo's height
    // height is a percent of the photo's shorter side instead, so that a
    // portrait's watermark is as large as a landscape's.
    bool isHeightOfShortSide = false;
    // At most this percent of the photo's width (a long line on a portrait
    // is made smaller to fit); 0: any width.
    double maxWidth = 0;
    double opacity = 80; // percent
    double angle = 0; // degrees, clockwise
};

// A picture watermark of a built layout.
struct KQLayoutImage
{
    // Percent of the photo's height a picture is given when no height is.
    static constexpr double defaultHeight = 10;

    QString path = {};
    KQLayoutPlacement placement = {};
};

// A text watermark of a built layout. Numbers are those the properties
// panel shows for the same settings.
struct KQLayoutText
{
    struct Stroke
    {
        double width = 1; // 1 … 100
        QColor color = Qt::black;
    };
    struct Glow
    {
        double width = 30; // 0 … 100
        double blur = 11; // 0 … 50
        QColor color = Qt::black;
    };
    // The numbers the panel shows: offset in percent of the text's size,
    // angle where the shadow falls, degrees clockwise from up.
    using Shadow = KQShadowControls;
    struct Pattern
    {
        double size = 50; // 1 … 100: letter height in 1/300 of the photo's height
        double spacing = 50; // 1 … 100
    };

    // May hold info stamp fields in braces (KQInfoStampText).
    QString text = {};
    // Empty: the default text font; a family that is not installed is drawn
    // with the one the system puts in its place (Helvetica: Nimbus Sans).
    QString fontFamily = {};
    QString fontStyle = {}; // a face of fontFamily ("Bold", "Italic"); empty: its regular face
    // How the lines of a text of several lines ("\n" in text) line up.
    enum class Alignment { Left, Center, Right };
    Alignment alignment = Alignment::Left;
    QColor color = Qt::white;
    // Automatic colour: color is the light one of the pair, autoDarkColor the
    // dark one; each photo picks one by what lies under the text, and the
    // stroke takes the other (KQText::isAutoColor).
    std::optional<QColor> autoDarkColor = {};
    std::optional<Stroke> stroke = {};
    std::optional<Glow> glow = {};
    std::optional<Shadow> shadow = {};
    // A tiled pattern over the whole photo instead of one text; it takes no
    // placement but opacity and angle, and lies under every other watermark.
    std::optional<Pattern> pattern = {};
    KQLayoutPlacement placement = {};
};

// Builds a layout from a few placement numbers per watermark instead of an
// editor session: every watermark gets, for each photo, the entries that put
// it where its placement says on that photo.
class KQLayoutBuilder
{
public:
    // photoSizes: the pixel size of each photo of the list, in order.
    explicit KQLayoutBuilder(QList<QSizeF> photoSizes);

    // The photos of the list, in order, whose field values give a text with
    // fields its width on each photo, for its maxWidth. Without them such a
    // text is measured with its fields' names.
    void setPhotos(QList<KQPhotoPtr> photos) { m_photos = std::move(photos); }

    // Adds a picture watermark in front of those added before. False, with
    // the reason in *error, when the picture cannot be read.
    bool addImage(const KQLayoutImage &image, QString *error);
    // Adds a text watermark in front of those added before (a pattern behind
    // all of them). False, with the reason in *error, for an empty text, an
    // unknown font family or face, or both glow and shadow (a text has one
    // of the two at most).
    bool addText(const KQLayoutText &text, QString *error);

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

    // The layout is placed on each photo itself: its canvas is the photo,
    // one canvas unit per photo pixel.
    static constexpr double canvasUnitsPerPixel = 1;

private:
    // Gives overlay, whose frame already has the aspect ratio of its content
    // (or, per photo, aspects), one entry per photo from placement, and puts
    // it in front.
    void addOverlay(
        const KQOverlayPtr &overlay, const KQLayoutPlacement &placement, const QList<double> &aspects = {});

    QList<QSizeF> m_photoSizes;
    QList<KQPhotoPtr> m_photos;
    QList<KQOverlayPtr> m_overlays;
    KQPositionUnit m_unit = KQPositionUnitPercentage;
};

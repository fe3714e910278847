#pragma once

#include "core/KQOverlay.h"
#include "core/KQShadowPainter.h"
#include "naming/KQTokenPiece.h"
#include "text/KQTextStorage.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

class KQPhoto;
class KQText;
struct KQShadowStyle;
using KQTextPtr = std::shared_ptr<KQText>;

// A range of characters of a text's storage.
struct KQTextRange
{
    static constexpr qsizetype notFound = std::numeric_limits<qsizetype>::max();
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const KQTextRange &) const = default;
};

// A text watermark: an attributed text with one attribute set for the whole
// text (fontDic), drawn once into its frame (textType 0) or repeated as a
// tiled pattern over the whole canvas (textType 1, "Script"), with an
// optional outline stroke, glow and drop shadow.
//
// The size of the text is its frame's height: the text is laid out once at
// its font's point size (36) and that layout is scaled to the frame height;
// the frame's width follows from the layout's aspect ratio. The text's pieces
// (textArray) may hold info stamp fields; the displayed text is built from
// them for each photo (updateTextString).
//
// Rendering is cached: updateRenderTextImage draws the text with its effects
// into textImage, and drawIncontext only draws that image. Nothing
// invalidates the cache by itself; callers re-render after a change that
// affects the look or the size.
//
// Not safe for concurrent use; a worker thread lays out its own clone().
class KQText : public KQOverlay
{
public:
    // Single text, no effect: strokeWidth 1, strokeColor and glowColor opaque
    // black, glowBlur 11, glowWidth 30, tileHeight and tileSpace 50, left
    // alignment, one line, no pieces, empty storage, empty fontDic attributes
    // ("Helvetica" 36, nothing else set). What a profile reader starts from.
    KQText();
    // initWithString: the defaults, then string in "Helvetica" 36, white, with
    // stroke width 0 and stroke colour white; fontDic = those attributes; the
    // frame (0, 0, 0.2 × canvas width, 0.05 × canvas height) fitted to the
    // text (updateTextFrame) and rendered, then centred in previewFrame's
    // size; textArray = the one piece string. string should not be empty (an
    // empty one leaves the frame unfitted).
    KQText(const QString &string, const KQLayoutContext &context, const QRectF &previewFrame);
    ~KQText() override;

    // A deep copy: storage, pieces (tokens cloned), colours, per-photo lists;
    // the cached image is shared until either side re-renders.
    KQOverlayPtr clone() const override;

    // The font of a new text: "Helvetica" 36.
    static QFont defaultFont();

    // --- text and frame -------------------------------------------------------
    // The size of the whole storage laid out at its fonts' point sizes,
    // breaking lines only at line feeds, honouring the alignment. (0, 0) for
    // an empty storage.
    QSizeF naturalSize() const;
    // Replaces the storage with string carrying fontDic and textAlignment over
    // its whole length; lineCounts = 1 + the number of line feeds (U+000A).
    // Neither refits nor re-renders.
    void updateText(const QString &string);
    // Fits the frame to the text. The height stays while the line count
    // stays; a changed line count scales the height by lineCounts /
    // oldLineCounts (the height per line stays) and records it. The width
    // follows the natural aspect ratio. In single-text mode the new frame
    // keeps its origin and is then turned about the old centre by the angle,
    // so the text's own top-left corner stays put on the canvas; in pattern
    // mode only oldLineCounts is brought up to date. False, frame unchanged,
    // when the natural size or the frame height is not positive.
    bool updateTextFrame();
    // For a text inside a group: width = natural width × height / natural
    // height; origin and height stay. False, frame unchanged, when the
    // natural size or the frame height is not positive.
    bool updateTextFrameOfGroup();
    // Fills the fields of pieces in for photo (their names in braces when
    // isTokenName), hands the string to updateText, and keeps pieces as
    // textArray. The caller refits and re-renders.
    void updateTextString(
        const std::shared_ptr<KQPhoto> &photo, const KQTokenPieces &pieces, bool isTokenName);
    // The whole text, (0, length); (notFound, 0) for an empty text.
    KQTextRange selectedRange() const;

    // --- rendering ------------------------------------------------------------
    // Discards and rebuilds textImage for the current frame (single text) or
    // for one tile of the pattern on context's canvas, at context's
    // screenScaleFactor. Leaves textImage null when the text is empty or a
    // side is not positive, and when the rendering would take more pixels
    // than the canvas: drawIncontext then renders what its painter shows.
    void updateRenderTextImage(const KQLayoutContext &context);
    // Releases textImage.
    void clearTextImageCache();
    // Draws the text in overlay space: the cached image (rendered first if
    // there is none) turned by the angle about the frame's centre, at the
    // opacity, over its shadow when isShadowEnable. A pattern first sets its
    // frame to the square that covers the canvas at any angle and fills the
    // painter's whole clip area with tiles. Nothing for an empty text.
    void drawIncontext(QPainter &painter, const KQLayoutContext &context) override;

    bool isRepeatedPatternText() const override { return m_textType == 1; }

    // --- layout passes --------------------------------------------------------
    // With refillTexts: updateTextString for photo from a copy of textArray,
    // then updateTextFrame.
    void updateContentsForPhoto(bool refillTexts, bool isTokenName, const std::shared_ptr<KQPhoto> &photo,
        const KQLayoutContext &context) override;
    // updateRenderTextImage.
    void updateRenderedImages(const KQLayoutContext &context) override;

    // --- per-photo entries (scriptOriginArray in step with the base's lists) --
    void fillPhotoEntries(qsizetype count) override;
    void insertPhotoEntry(qsizetype index, qsizetype copyOf) override;
    void removePhotoEntry(qsizetype index) override;
    void movePhotoEntry(qsizetype from, qsizetype to) override;

    // --- fields ---------------------------------------------------------------
    // The cached rendering; null until rendered. It covers textImageRect(),
    // or, for a rendering larger than the canvas, is made when the text is
    // drawn, of the part the painter shows (a pattern's then drawn straight
    // onto the painter's device, with no tile kept).
    const QImage &textImage() const { return m_textImage; }
    // Where the rendering lies, relative to the frame's origin, in canvas
    // units, for the frameSize it was rendered for: the frame grown on every
    // side by what a stroke, a glow or an overhanging glyph reaches beyond it
    // (a pattern tile: exactly the tile, since what reaches over its edges is
    // wrapped round into it). textImage covers all of it, unless it was made
    // at drawing time of the part a painter shows.
    QRectF textImageRect() const { return m_textImageRect; }
    // The frame size (single text) or tile size (pattern) textImage was
    // rendered for.
    QSizeF frameSize() const { return m_frameSize; }

    bool isStrokeEnable() const { return m_isStrokeEnable; }
    void setStrokeEnable(bool enable) { m_isStrokeEnable = enable; }
    bool isGlowEnable() const { return m_isGlowEnable; }
    void setGlowEnable(bool enable) { m_isGlowEnable = enable; }
    bool isShadowEnable() const { return m_isShadowEnable; }
    void setShadowEnable(bool enable) { m_isShadowEnable = enable; }
    // 0 single text, 1 repeated pattern; other values draw nothing.
    qint32 textType() const { return m_textType; }
    void setTextType(qint32 type) { m_textType = type; }
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width) { m_strokeWidth = width; }
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    // The glow's blur radius in photo pixels: the canvas scales it by its
    // photoRatioOfSize, so a large output blurs as much as its preview.
    double glowBlur() const { return m_glowBlur; }
    void setGlowBlur(double blur) { m_glowBlur = blur; }
    double glowWidth() const { return m_glowWidth; }
    void setGlowWidth(double width) { m_glowWidth = width; }
    QColor glowColor() const { return m_glowColor; }
    void setGlowColor(const QColor &color) { m_glowColor = color; }
    // Pattern: text height in 1/300 of the canvas height.
    double tileHeight() const { return m_tileHeight; }
    void setTileHeight(double height) { m_tileHeight = height; }
    // Pattern: spacing in 1/800 of the canvas size.
    double tileSpace() const { return m_tileSpace; }
    void setTileSpace(double space) { m_tileSpace = space; }
    // The attributes applied to the whole text; editors set them here and
    // over the whole storage.
    const KQTextStyle &fontDic() const { return m_fontDic; }
    void setFontDic(const KQTextStyle &attributes) { m_fontDic = attributes; }
    KQTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(KQTextAlignment alignment) { m_textAlignment = alignment; }
    qint64 lineCounts() const { return m_lineCounts; }
    void setLineCounts(qint64 count) { m_lineCounts = count; }
    qint64 oldLineCounts() const { return m_oldLineCounts; }
    void setOldLineCounts(qint64 count) { m_oldLineCounts = count; }
    const KQTokenPieces &textArray() const { return m_textArray; }
    void setTextArray(const KQTokenPieces &pieces) { m_textArray = pieces; }
    const KQTextStorage &textStorage() const { return m_textStorage; }
    KQTextStorage &textStorage() { return m_textStorage; }
    void setTextStorage(const KQTextStorage &storage) { m_textStorage = storage; }
    const QList<QPointF> &scriptOriginArray() const { return m_scriptOriginArray; }
    void setScriptOriginArray(const QList<QPointF> &list) { m_scriptOriginArray = list; }
    // Pattern: shift of the tile grid in tiles (x in tile widths, y in tile heights).
    QPointF scriptOrigin() const { return m_scriptOrigin; }
    void setScriptOrigin(const QPointF &origin) { m_scriptOrigin = origin; }
    // Pattern: one tile, text plus spacing, in canvas units (set by rendering).
    QSizeF textSizeOfScript() const { return m_textSizeOfScript; }
    void setTextSizeOfScript(const QSizeF &size) { m_textSizeOfScript = size; }
    // Automatic colour: each photo picks, from the mean luma under the frame
    // (KQMeanLuma on the context's contrastSample, the whole photo for a
    // pattern), autoDarkColor where it is light and the light colour, the
    // fontDic's foreground colour, where it is dark; an enabled stroke takes
    // the other one of the pair. Chosen by updateRenderTextImage; without a
    // sample the light colour is drawn.
    bool isAutoColor() const { return m_isAutoColor; }
    void setAutoColor(bool on) { m_isAutoColor = on; }
    QColor autoDarkColor() const { return m_autoDarkColor; }
    void setAutoDarkColor(const QColor &color) { m_autoDarkColor = color; }
    // Whether the last rendering took the dark colour of the pair.
    bool drawsDarkColor() const { return m_drawsDarkColor; }
    // The fill and stroke colours drawn now: the automatic pair's choice, or
    // the foreground and strokeColor as they are.
    QColor drawnFillColor() const;
    QColor drawnStrokeColor() const;

    // Inside a group: centre offset and size as fractions of the group frame.
    QRectF limitRectRatio() const { return m_limitRectRatio; }
    void setLimitRectRatio(const QRectF &ratio) { m_limitRectRatio = ratio; }

protected:
    KQText(const KQText &) = default;

    void storePatternOrigin(qsizetype index) override;
    void loadOwnLayoutOfPhoto(qsizetype index) override;
    QPointF currentPatternOrigin() const override { return m_scriptOrigin; }
    void setCurrentPatternOrigin(const QPointF &origin) override { m_scriptOrigin = origin; }
    QPointF patternOriginOfEntry(qsizetype index) const override;
    void setPatternOriginOfEntry(qsizetype index, const QPointF &origin) override;

private:
    struct RenderPlan;
    std::optional<RenderPlan> renderPlan(const KQLayoutContext &context);
    void chooseAutoColor(const KQLayoutContext &context);
    QImage renderPasses(const RenderPlan &plan, const QRectF &rect, const QSize &pixels) const;
    void drawPasses(QPainter &painter, const RenderPlan &plan, const QRectF &rect,
        const QList<QPointF> &copies, const std::optional<QSizeF> &tile) const;
    void renderSeenPart(QPainter &painter, const KQLayoutContext &context, const KQShadowStyle *shadow);
    void drawPattern(QPainter &painter, const KQLayoutContext &context, const KQShadowStyle *shadow);
    void drawSeenPattern(
        QPainter &painter, const KQLayoutContext &context, const QRectF &anchor, const KQShadowStyle *shadow);

    QImage m_textImage;
    QRectF m_textImageRect;
    // The part of textImageRect that textImage holds: all of it, unless the
    // rendering is made at drawing time of the part a painter shows.
    QRectF m_textImageCover;
    bool m_rendersWhatIsSeen = false;
    QSizeF m_frameSize;
    // naturalSize when textImage was rendered (the shadow's reference needs it).
    QSizeF m_renderedNaturalSize;
    // The shadow textImage casts, kept between repaints of the canvas.
    KQShadowCache m_shadowCache;
    bool m_isStrokeEnable = false;
    bool m_isGlowEnable = false;
    bool m_isShadowEnable = false;
    qint32 m_textType = 0;
    double m_strokeWidth = 1.0;
    QColor m_strokeColor = QColor::fromRgbF(0, 0, 0, 1);
    double m_glowBlur = 11.0;
    double m_glowWidth = 30.0;
    QColor m_glowColor = QColor::fromRgbF(0, 0, 0, 1);
    double m_tileHeight = 50.0;
    double m_tileSpace = 50.0;
    KQTextStyle m_fontDic;
    KQTextAlignment m_textAlignment = KQTextAlignmentLeft;
    qint64 m_lineCounts = 1;
    qint64 m_oldLineCounts = 1;
    KQTokenPieces m_textArray;
    KQTextStorage m_textStorage;
    QList<QPointF> m_scriptOriginArray;
    QPointF m_scriptOrigin {0, 0};
    QSizeF m_textSizeOfScript {0, 0};
    QRectF m_limitRectRatio;
    bool m_isAutoColor = false;
    QColor m_autoDarkColor = QColor::fromRgbF(0, 0, 0, 1);
    bool m_drawsDarkColor = false;
};

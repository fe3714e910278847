#pragma once

#include "core/KQAlignment.h"
#include "core/KQShadow.h"
#include "core/KQTracker.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class KQOverlay;
class KQPhoto;
class QPainter;
struct KQLayoutContext;

// Where a watermark sits on one photo: what its per-photo lists hold at one
// index (scriptOrigin only for a repeated-pattern text).
struct KQLayoutEntry
{
    QRectF ratioOfFrameByAlignment;
    QRectF oldRatioOfFrameByAlignment;
    float xPixel = 0;
    float yPixel = 0;
    KQAlignment wmAlignment = KQAlignmentNone;
    float angle = 0;
    QPointF scriptOrigin;

    bool operator==(const KQLayoutEntry &other) const = default;
};

// Watermarks are shared: the overlay list, its snapshots and a group's member
// list hold them through this pointer, and a selection refers to them
// without owning them. What must not be shared (a batch run's layout) is
// copied with clone().
using KQOverlayPtr = std::shared_ptr<KQOverlay>;

// The base of every watermark: frame, angle, opacity, shadow, and the rules
// that tie the frame to the photo so that one layout fits photos of any size.
//
// A watermark is anchored at one of nine points of the canvas and keeps its
// offset from it as a fraction of the canvas (percentage unit) or in photo
// pixels (pixel unit); its height stays a fixed fraction of the canvas height
// and its width keeps its aspect ratio. Each photo of the list has its own
// entry in six per-photo lists (ratio, old ratio, x and y pixel offsets,
// alignment, angle); entry i belongs to photo i.
//
// The placement operations read the canvas, the scale and the editing mode
// from the KQLayoutContext they are given, never from shared state. Each one
// refuses a canvas, frame or scale that is not finite and positive where it
// divides by it: it then returns false and leaves the watermark unchanged.
//
// Not safe for concurrent use; a worker thread lays out its own clone().
class KQOverlay
{
public:
    KQOverlay();
    virtual ~KQOverlay();
    KQOverlay &operator=(const KQOverlay &) = delete;

    // A deep copy sharing no mutable state with this watermark (shadow,
    // tracker, per-photo lists, cached images). Every subclass overrides it
    // to return its own type; one that holds watermarks (a group) clones them too.
    virtual KQOverlayPtr clone() const;

    // Draws the watermark in overlay space; the base draws nothing. May
    // refresh caches, hence not const.
    virtual void drawIncontext(QPainter &painter, const KQLayoutContext &context);

    // A text of the repeated-pattern type, which covers the whole canvas and
    // keeps a pattern origin per photo instead of a ratio and offsets.
    virtual bool isRepeatedPatternText() const { return false; }

    // --- hooks of the layout passes; the base does nothing -----------------
    // A text refills its fields for photo (only when refillTexts; the field
    // names in braces when isTokenName) and refits its frame; a group refits
    // its members and refreshes its member texts whatever refillTexts says.
    virtual void updateContentsForPhoto(bool refillTexts, bool isTokenName,
        const std::shared_ptr<KQPhoto> &photo, const KQLayoutContext &context);
    // A text re-renders its cached image; a group its member texts'.
    virtual void updateRenderedImages(const KQLayoutContext &context);
    // A group recomputes its members' frames from its own frame.
    virtual void updateMemberFrames();

    // --- rotation about the frame's centre ---------------------------------
    // point turned by −angle: from the screen into the unrotated frame's space.
    QPointF convertPoint(const QPointF &point) const;
    // Bounding box of rect turned by −angle.
    QRectF convertRect(const QRectF &rect) const;
    // Bounding box of rect turned by +angle: the room the watermark takes on screen.
    QRectF convertRectToPreview(const QRectF &rect) const;
    // point turned by +angle.
    QPointF convertPointToPreview(const QPointF &point) const;
    // Turns the frame's centre about centre by +angle and moves the frame
    // there, size unchanged; the tracker follows.
    void updateFrameByCenterPoint(const QPointF &centre);

    // --- group moves ---------------------------------------------------------
    // Records where the frame's origin lies inside unionFrame, as fractions of
    // its size. False (nothing recorded) when unionFrame has no positive size.
    bool updateOriginRatio(const QRectF &unionFrame);
    // Puts the frame's origin at the recorded place inside unionFrame, then
    // updateAlignmentAndRatio and updateOffsetPixel. The tracker is left as it is.
    bool updateOriginByUnionFrame(const QRectF &unionFrame, const KQLayoutContext &context);

    // --- placement ------------------------------------------------------------
    // Moves the frame flush to context.watermarkAlignmenWay (offsets become
    // zero), then records alignment, ratio and pixel offsets. Nothing (and
    // false) when no position is picked.
    bool updateFrameByAlignment(const KQLayoutContext &context);
    // After a move by hand: takes the nearest anchor (a tie goes to the
    // higher value; the overrides win over it), records the ratio of the
    // frame to the canvas, and writes them to the per-photo entries.
    bool updateAlignmentAndRatio(const KQLayoutContext &context);
    // Records the anchor offset in photo pixels and writes it to the entries.
    bool updateOffsetPixel(const KQLayoutContext &context);
    // Places the frame from the ratio (percentage unit): height = ratio height ×
    // canvas height, aspect ratio kept, anchor point at the canvas anchor plus
    // the ratio offset. isText does not change the placement.
    bool updateFrameByAlignmentRatio(bool isText, const KQLayoutContext &context);
    // As updateFrameByAlignmentRatio, with the anchor offset taken from the
    // pixel offsets × photoRatioOfSize (pixel unit).
    bool updateFrameByOffsetPixel(bool isText, const KQLayoutContext &context);

    // Euclidean distance in single precision.
    static float calculationOfDistanceFromPoint(const QPointF &p, const QPointF &q);

    // --- per-photo entries -----------------------------------------------------
    // Loads photo index's entries into the current ratio, offsets, alignment
    // and angle. Nothing when the lists are empty or index lies outside them.
    void loadLayoutOfPhoto(qsizetype index);
    // Appends count copies of the base entry to every list.
    virtual void fillPhotoEntries(qsizetype count);
    // Inserts, at index, a copy of entry copyOf (of the base entry when
    // copyOf lies outside the lists). index is clamped to the lists.
    virtual void insertPhotoEntry(qsizetype index, qsizetype copyOf);
    // Removes entry index; nothing when it lies outside the lists.
    virtual void removePhotoEntry(qsizetype index);
    // Moves entry from to position to; nothing when either lies outside.
    virtual void movePhotoEntry(qsizetype from, qsizetype to);
    // The last step of reading a watermark from a profile: one entry per
    // photo of context (all equal to the values read), then placed on its
    // canvas by ratio.
    void finishDecoding(const KQLayoutContext &context);

    // --- the shared layout -----------------------------------------------------
    // The base entry is where the watermark sits on every photo not adjusted
    // on its own: edits made for all photos write it (with every photo's
    // entry), edits made for the selected photo only leave it. It is what a
    // profile, a new photo's entry and a batch without photos get. Until an
    // edit writes it, it is the current values.
    KQLayoutEntry baseEntry() const;
    void setBaseEntry(const KQLayoutEntry &entry) { m_baseEntry = entry; }
    // The current values as an entry.
    KQLayoutEntry currentEntry() const;
    // Entry index; the base entry when index lies outside the lists.
    KQLayoutEntry entryOfPhoto(qsizetype index) const;
    // Writes entry to index; nothing when index lies outside the lists.
    void setEntryOfPhoto(qsizetype index, const KQLayoutEntry &entry);
    // Photo index sits elsewhere than the base entry says (for a
    // repeated-pattern text: another pattern origin or angle).
    bool isAdjustedOnPhoto(qsizetype index) const;
    // Whether the current values differ from the base entry in the same sense.
    bool isCurrentlyAdjusted() const;
    // The base entry into the current values and every photo's entry: the
    // watermark as a profile holds it. The frame is left to be placed anew.
    virtual void resetToBaseLayout();
    // The base entry into the current values only (the photos' entries stay).
    void loadBaseLayout();
    // After the last photo went: no per-photo entry left, the base entry in
    // the current values, so that the next photos start with the shared layout.
    void keepOnlyBaseLayout();

    // --- fields ------------------------------------------------------------------
    double angle() const { return m_angle; }
    void setAngle(double angle) { m_angle = angle; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    // A hidden watermark is drawn neither in the preview nor in the output;
    // a locked one keeps its place and size on the canvas.
    bool isHidden() const { return m_isHidden; }
    void setHidden(bool hidden) { m_isHidden = hidden; }
    bool isLocked() const { return m_isLocked; }
    void setLocked(bool locked) { m_isLocked = locked; }
    KQTracker &tracker() { return m_tracker; }
    const KQTracker &tracker() const { return m_tracker; }
    KQShadow &shadow() { return m_shadow; }
    const KQShadow &shadow() const { return m_shadow; }
    void setShadow(const KQShadow &shadow) { m_shadow = shadow; }
    KQAlignment wmAlignment() const { return m_wmAlignment; }
    void setWmAlignment(KQAlignment alignment) { m_wmAlignment = alignment; }
    KQAlignment wmUnionAlignment() const { return m_wmUnionAlignment; }
    void setWmUnionAlignment(KQAlignment alignment) { m_wmUnionAlignment = alignment; }
    KQAlignment offsetAlignment() const { return m_offsetAlignment; }
    void setOffsetAlignment(KQAlignment alignment) { m_offsetAlignment = alignment; }
    double xPixel() const { return m_xPixel; }
    void setXPixel(double x) { m_xPixel = x; }
    double yPixel() const { return m_yPixel; }
    void setYPixel(double y) { m_yPixel = y; }
    double oldXPixel() const { return m_oldXPixel; }
    void setOldXPixel(double x) { m_oldXPixel = x; }
    double oldYPixel() const { return m_oldYPixel; }
    void setOldYPixel(double y) { m_oldYPixel = y; }

    const QList<QRectF> &ratioOfFrameByAlignmentArray() const { return m_ratioOfFrameByAlignmentArray; }
    void setRatioOfFrameByAlignmentArray(const QList<QRectF> &list) { m_ratioOfFrameByAlignmentArray = list; }
    const QList<QRectF> &oldRatioOfFrameByAlignmentArray() const { return m_oldRatioOfFrameByAlignmentArray; }
    void setOldRatioOfFrameByAlignmentArray(const QList<QRectF> &list)
    {
        m_oldRatioOfFrameByAlignmentArray = list;
    }
    const QList<float> &xPixelArray() const { return m_xPixelArray; }
    void setXPixelArray(const QList<float> &list) { m_xPixelArray = list; }
    const QList<float> &yPixelArray() const { return m_yPixelArray; }
    void setYPixelArray(const QList<float> &list) { m_yPixelArray = list; }
    const QList<KQAlignment> &wmAlignmentArray() const { return m_wmAlignmentArray; }
    void setWmAlignmentArray(const QList<KQAlignment> &list) { m_wmAlignmentArray = list; }
    const QList<float> &angleArray() const { return m_angleArray; }
    void setAngleArray(const QList<float> &list) { m_angleArray = list; }

    QSizeF originRatio() const { return m_originRatio; }
    void setOriginRatio(const QSizeF &ratio) { m_originRatio = ratio; }
    // The unrotated frame in overlay space. A zero frame is allowed (a picture
    // that could not be read keeps it); placement refuses to scale it.
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    QRectF ratioOfFrameByAlignment() const { return m_ratioOfFrameByAlignment; }
    void setRatioOfFrameByAlignment(const QRectF &ratio) { m_ratioOfFrameByAlignment = ratio; }
    QRectF centerRatioOfFrame() const { return m_centerRatioOfFrame; }
    void setCenterRatioOfFrame(const QRectF &ratio) { m_centerRatioOfFrame = ratio; }
    QRectF oldRatioOfFrameByAlignment() const { return m_oldRatioOfFrameByAlignment; }
    void setOldRatioOfFrameByAlignment(const QRectF &ratio) { m_oldRatioOfFrameByAlignment = ratio; }
    QRectF oldFrame() const { return m_oldFrame; }
    void setOldFrame(const QRectF &frame) { m_oldFrame = frame; }

protected:
    // For clone(): member-wise, which is deep for every field here.
    KQOverlay(const KQOverlay &) = default;

    // A repeated-pattern text writes its pattern origin to entry index where
    // other watermarks write their ratio and alignment.
    virtual void storePatternOrigin(qsizetype index);
    // Subclasses with per-photo lists of their own load entry index.
    virtual void loadOwnLayoutOfPhoto(qsizetype index);
    // The pattern origin of the current values and of entry index (the
    // current one outside the list); a watermark without one has (0, 0).
    virtual QPointF currentPatternOrigin() const { return {}; }
    virtual void setCurrentPatternOrigin(const QPointF &) { }
    virtual QPointF patternOriginOfEntry(qsizetype) const { return {}; }
    virtual void setPatternOriginOfEntry(qsizetype, const QPointF &) { }

private:
    bool placeFrame(const QPointF &offset, const KQLayoutContext &context);
    QList<qsizetype> entriesToWrite(qsizetype count, const KQLayoutContext &context) const;
    // Edits go to the base entry for all photos, and when there is no photo
    // of the batch to take them.
    bool writesBaseEntry(const KQLayoutContext &context) const;

    double m_angle = 0;
    double m_opacity = 0.8;
    bool m_isHidden = false;
    bool m_isLocked = false;
    KQTracker m_tracker;
    KQShadow m_shadow;
    KQAlignment m_wmAlignment = KQAlignmentNone;
    KQAlignment m_wmUnionAlignment = KQAlignmentNone;
    KQAlignment m_offsetAlignment = KQAlignmentNone;
    double m_xPixel = 0;
    double m_yPixel = 0;
    double m_oldXPixel = 0;
    double m_oldYPixel = 0;
    QList<QRectF> m_ratioOfFrameByAlignmentArray;
    QList<QRectF> m_oldRatioOfFrameByAlignmentArray;
    QList<float> m_xPixelArray;
    QList<float> m_yPixelArray;
    QList<KQAlignment> m_wmAlignmentArray;
    QList<float> m_angleArray;
    QSizeF m_originRatio {0, 0};
    QRectF m_frame;
    QRectF m_ratioOfFrameByAlignment;
    QRectF m_centerRatioOfFrame;
    QRectF m_oldRatioOfFrameByAlignment;
    QRectF m_oldFrame;
    std::optional<KQLayoutEntry> m_baseEntry;
};

/*
 * Keeps a watermark's frame, anchor, size ratio, pixel offset and angle in step on canvases of
 * different sizes. After an edit, updateAlignmentAndRatio picks the anchor and derives the ratio
 * from the frame; updateOffsetPixel then measures the offset from that anchor, so it has to run
 * second. In the other direction, loadLayoutOfPhoto or loadBaseLayout brings back stored values,
 * and the frame is rebuilt from them through placeFrame. Stored values live in a base entry and in
 * parallel lists indexed by photo; the context decides which of them an edit reaches.
 */
#include "core/KQOverlay.h"

#include "core/KQLayoutContext.h"

#include <algorithm>
#include <cmath>

namespace {

// theta is in radians. With y pointing down, a positive angle turns clockwise on screen: (1, 0)
// turned by π/2 about the origin becomes (0, 1), which lies below it.
QPointF rotatedAbout(const QPointF &point, const QPointF &centre, double theta)
{
    const double c = std::cos(theta), s = std::sin(theta);
    const double x = point.x() - centre.x(), y = point.y() - centre.y();
    return {x * c - y * s + centre.x(), x * s + y * c + centre.y()};
}

// Gives the upright box around the turned rectangle, which can be larger than rect itself: 4 by 2
// becomes 2 by 4 after a quarter turn, and about 4.24 by 4.24 after an eighth.
QRectF boundsRotatedAbout(const QRectF &rect, const QPointF &centre, double theta)
{
    const QPointF corners[] = {
        rotatedAbout(rect.topLeft(), centre, theta),
        rotatedAbout(rect.topRight(), centre, theta),
        rotatedAbout(rect.bottomRight(), centre, theta),
        rotatedAbout(rect.bottomLeft(), centre, theta),
    };
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF &p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool isPositive(double value)
{
    return std::isfinite(value) && value > 0;
}

bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

// The value is copied out first because inserting may move the elements it would otherwise refer
// to. A copyOf outside the list, such as −1, takes current instead, and index is clamped, so the
// list grows by one in either case.
template<typename T> void insertCopy(QList<T> &list, qsizetype index, qsizetype copyOf, const T &current)
{
    const T value = copyOf >= 0 && copyOf < list.size() ? list.at(copyOf) : current;
    list.insert(std::clamp<qsizetype>(index, 0, list.size()), value);
}

template<typename T> void removeAt(QList<T> &list, qsizetype index)
{
    if (index >= 0 && index < list.size())
        list.removeAt(index);
}

// to is the element's index after the move: 0 to 2 in a, b, c gives b, c, a.
template<typename T> void moveEntry(QList<T> &list, qsizetype from, qsizetype to)
{
    if (from >= 0 && from < list.size() && to >= 0 && to < list.size())
        list.move(from, to);
}

// Indexes outside the list are ignored, so callers can write the same index to lists that are
// empty or of different lengths.
template<typename T> void setAt(QList<T> &list, qsizetype index, const T &value)
{
    if (index >= 0 && index < list.size())
        list[index] = value;
}

} // namespace

KQOverlay::KQOverlay() = default;
KQOverlay::~KQOverlay() = default;

// The result is a plain KQOverlay whatever the object's own class, so a derived class needs its
// own clone to keep its members.
KQOverlayPtr KQOverlay::clone() const
{
    return KQOverlayPtr(new KQOverlay(*this));
}

// This hook and the empty ones below let the layout passes and the entry code call every watermark
// alike; a kind with nothing to do for a step simply inherits them.
void KQOverlay::drawIncontext(QPainter &, const KQLayoutContext &) { }

void KQOverlay::updateContentsForPhoto(bool, bool, const std::shared_ptr<KQPhoto> &, const KQLayoutContext &)
{ }

void KQOverlay::updateRenderedImages(const KQLayoutContext &) { }

void KQOverlay::updateMemberFrames() { }

void KQOverlay::storePatternOrigin(qsizetype) { }

void KQOverlay::loadOwnLayoutOfPhoto(qsizetype) { }

// Undoes the turn by m_angle about the frame's centre, so that the result can be compared with the
// upright m_frame. convertPointToPreview is the inverse.
QPointF KQOverlay::convertPoint(const QPointF &point) const
{
    return rotatedAbout(point, m_frame.center(), -m_angle);
}

QRectF KQOverlay::convertRect(const QRectF &rect) const
{
    return boundsRotatedAbout(rect, m_frame.center(), -m_angle);
}

// Not an exact inverse of convertRect: both return a bounding box, so a rectangle sent through the
// two comes back larger unless the angle is a multiple of a quarter turn.
QRectF KQOverlay::convertRectToPreview(const QRectF &rect) const
{
    return boundsRotatedAbout(rect, m_frame.center(), m_angle);
}

QPointF KQOverlay::convertPointToPreview(const QPointF &point) const
{
    return rotatedAbout(point, m_frame.center(), m_angle);
}

// Carries the frame's centre around the given point by m_angle; the stored frame keeps its size
// and stays upright. The turn starts from the present position, so a second call turns it further.
void KQOverlay::updateFrameByCenterPoint(const QPointF &centre)
{
    const QPointF moved = rotatedAbout(m_frame.center(), centre, m_angle);
    m_frame = QRectF(
        moved.x() - m_frame.width() / 2, moved.y() - m_frame.height() / 2, m_frame.width(), m_frame.height());
    m_tracker.setFrame(m_frame);
}

// Remembers the frame's origin as a fraction of the union, for updateOriginByUnionFrame to replay
// once the union has moved or changed size. With x 30 in a union starting at 10 and 100 wide, the
// fraction is 0.2; a union starting at 50 and 200 wide then puts the frame at x 90.
bool KQOverlay::updateOriginRatio(const QRectF &unionFrame)
{
    if (!isPositive(unionFrame.width()) || !isPositive(unionFrame.height()) || !isFinite(unionFrame))
        return false;
    m_originRatio = QSizeF((m_frame.x() - unionFrame.x()) / unionFrame.width(),
        (m_frame.y() - unionFrame.y()) / unionFrame.height());
    return true;
}

bool KQOverlay::updateOriginByUnionFrame(const QRectF &unionFrame, const KQLayoutContext &context)
{
    // The union only has to be finite here because its size is multiplied, not divided by. Canvas
    // and scale are checked before the frame moves, so a refusal leaves everything as it was.
    if (!context.hasUsableCanvas() || !context.hasUsableScale() || !isFinite(unionFrame))
        return false;
    m_frame.moveTo(unionFrame.x() + m_originRatio.width() * unionFrame.width(),
        unionFrame.y() + m_originRatio.height() * unionFrame.height());
    updateAlignmentAndRatio(context);
    updateOffsetPixel(context);
    return true;
}

bool KQOverlay::updateFrameByAlignment(const KQLayoutContext &context)
{
    const KQAlignment way = context.watermarkAlignmenWay;
    // Values above the centre name no anchor, so nothing moves when no grid position is picked.
    if (way > KQAlignmentCenter || !context.hasUsableCanvas() || !context.hasUsableScale())
        return false;
    m_frame
        = KQRectWithAnchor(KQAnchorPoint(context.canvasFrame, way), way, m_frame.width(), m_frame.height());
    m_tracker.setFrame(m_frame);
    updateAlignmentAndRatio(context);
    updateOffsetPixel(context);
    return true;
}

// Edits for all photos go to the base entry. So does an edit whose selected photo has no entry of
// its own, for example while the lists are empty; otherwise it would be stored nowhere.
bool KQOverlay::writesBaseEntry(const KQLayoutContext &context) const
{
    return context.batchControlOverlay || context.selectedPhoto < 0
        || context.selectedPhoto >= m_xPixelArray.size();
}

// count limits only the batch case. A selected photo past the end is still returned, and setAt
// then skips it.
QList<qsizetype> KQOverlay::entriesToWrite(qsizetype count, const KQLayoutContext &context) const
{
    QList<qsizetype> indexes;
    if (context.batchControlOverlay) {
        for (qsizetype i = 0; i < count; ++i)
            indexes << i;
    } else if (context.selectedPhoto >= 0) {
        indexes << qsizetype(context.selectedPhoto);
    }
    return indexes;
}

bool KQOverlay::updateAlignmentAndRatio(const KQLayoutContext &context)
{
    if (!context.hasUsableCanvas() || !isFinite(m_frame))
        return false;
    const QRectF C = context.canvasFrame;
    const QRectF F = m_frame;

    float distances[KQAlignmentCenter + 1];
    float nearest = 0;
    // Compares each canvas anchor with the same anchor of the frame; the closest pair names the
    // alignment. A 20 by 20 frame at (40, 40) on a 100 by 100 canvas has its centre exactly on the
    // canvas's, distance 0, and so takes the centre.
    for (KQAlignment a = 0; a <= KQAlignmentCenter; ++a) {
        distances[a] = calculationOfDistanceFromPoint(KQAnchorPoint(C, a), KQAnchorPoint(F, a));
        nearest = a == 0 ? distances[a] : std::min(nearest, distances[a]);
    }
    // Every anchor within the tolerance is taken in turn, so a tie goes to the
    // highest value: a frame equal to the canvas gets the centre.
    for (KQAlignment a = 0; a <= KQAlignmentCenter; ++a) {
        if (std::fabs(double(distances[a] - nearest)) < 1e-6)
            m_wmAlignment = a;
    }
    // Held alignments replace the nearest one, and a later test overrules an earlier one, so the
    // context's oldAlignment has the last word. This must happen before the ratio is measured,
    // since the ratio is only valid together with its anchor.
    if (m_wmUnionAlignment != KQAlignmentNone)
        m_wmAlignment = m_wmUnionAlignment;
    if (m_offsetAlignment != KQAlignmentNone)
        m_wmAlignment = m_offsetAlignment;
    if (context.oldAlignment != KQAlignmentNone)
        m_wmAlignment = context.oldAlignment;

    const QPointF P = KQAnchorPoint(C, m_wmAlignment);
    const QPointF Q = KQAnchorPoint(F, m_wmAlignment);
    m_ratioOfFrameByAlignment = KQRatioOfFrame(Q - P, F.size(), C.size());

    const bool isPattern = isRepeatedPatternText();
    // A repeated pattern fills the canvas, so ratio and anchor say nothing about its place; its
    // origin is stored instead. The angle is stored for both kinds.
    if (writesBaseEntry(context)) {
        KQLayoutEntry base = baseEntry();
        if (isPattern) {
            base.scriptOrigin = currentPatternOrigin();
        } else {
            base.ratioOfFrameByAlignment = m_ratioOfFrameByAlignment;
            base.wmAlignment = m_wmAlignment;
        }
        base.angle = float(m_angle);
        m_baseEntry = base;
    } else if (!m_baseEntry) {
        // A single-photo edit must not alter the base, but a missing base has to be fixed from the
        // photo's stored entry before the lists are written. Otherwise baseEntry would fall back
        // on the edited current values and the photo would not show as adjusted.
        m_baseEntry = entryOfPhoto(context.selectedPhoto);
    }

    // With no per-photo entries the base entry is all there is to update, which still counts as
    // success.
    if (m_ratioOfFrameByAlignmentArray.isEmpty() || m_wmAlignmentArray.isEmpty())
        return true;
    for (const qsizetype i : entriesToWrite(m_xPixelArray.size(), context)) {
        if (isPattern) {
            storePatternOrigin(i);
        } else {
            setAt(m_ratioOfFrameByAlignmentArray, i, m_ratioOfFrameByAlignment);
            setAt(m_wmAlignmentArray, i, m_wmAlignment);
        }
        setAt(m_angleArray, i, float(m_angle));
    }
    return true;
}

bool KQOverlay::updateOffsetPixel(const KQLayoutContext &context)
{
    if (!context.hasUsableCanvas() || !context.hasUsableScale() || !isFinite(m_frame))
        return false;
    const KQAlignment a = m_wmAlignment;
    // Without an anchor there is no offset to measure: the stored one stays as
    // it is instead of being rescaled on every call.
    if (a <= KQAlignmentCenter) {
        // The gap is measured in canvas units and kept in photo pixels, so it does not depend on
        // the zoom: 50 units at a scale of 0.5 are 100 pixels.
        const QPointF pixels = KQPixelsOfOffset(
            KQAnchorPoint(m_frame, a) - KQAnchorPoint(context.canvasFrame, a), context.photoRatioOfSize);
        m_xPixel = pixels.x();
        m_yPixel = pixels.y();
    }

    // A pattern's origin and angle were already stored by updateAlignmentAndRatio, so its stored
    // offsets stay untouched.
    if (isRepeatedPatternText())
        return true;
    if (writesBaseEntry(context)) {
        KQLayoutEntry base = baseEntry();
        base.xPixel = float(m_xPixel);
        base.yPixel = float(m_yPixel);
        m_baseEntry = base;
    } else if (!m_baseEntry) {
        // Does nothing after updateAlignmentAndRatio, which has fixed the base by then; it covers
        // a call made without it.
        m_baseEntry = entryOfPhoto(context.selectedPhoto);
    }
    if (m_xPixelArray.isEmpty() || m_yPixelArray.isEmpty())
        return true;
    for (const qsizetype i : entriesToWrite(m_xPixelArray.size(), context)) {
        setAt(m_xPixelArray, i, float(m_xPixel));
        setAt(m_yPixelArray, i, float(m_yPixel));
    }
    return true;
}

// Common end of both units, which differ only in the offset: the size comes from the ratio either
// way. Each failing check returns before m_frame is assigned, so the old frame survives.
bool KQOverlay::placeFrame(const QPointF &offset, const KQLayoutContext &context)
{
    if (!context.hasUsableCanvas())
        return false;
    const QRectF C = context.canvasFrame;
    // Tested before the size checks, because a pattern takes the whole canvas whatever its
    // previous frame was.
    if (isRepeatedPatternText()) {
        m_frame = C;
        m_tracker.setFrame(C);
        return true;
    }
    const QRectF F = m_frame;
    if (!isPositive(F.width()) || !isPositive(F.height()))
        return false;
    // The height follows the canvas and the width keeps the frame's present proportions. A ratio
    // height of 0.1 on a canvas 1000 high turns a 300 by 60 frame into 500 by 100.
    const double h = m_ratioOfFrameByAlignment.height() * C.height();
    const double w = h * F.width() / F.height();
    if (!isPositive(h) || !isPositive(w) || !std::isfinite(offset.x()) || !std::isfinite(offset.y()))
        return false;

    const KQAlignment a = m_wmAlignment;
    // Without an anchor the offset has no reference point, so the frame keeps its top left corner
    // and only takes the new size.
    const QRectF placed = a <= KQAlignmentCenter ? KQRectWithAnchor(KQAnchorPoint(C, a) + offset, a, w, h)
                                                 : QRectF(F.x(), F.y(), w, h);
    if (!isFinite(placed))
        return false;
    m_frame = placed;
    m_tracker.setFrame(placed);
    return true;
}

bool KQOverlay::updateFrameByAlignmentRatio(bool, const KQLayoutContext &context)
{
    return placeFrame(KQOffsetOfRatio(m_ratioOfFrameByAlignment, context.canvasFrame.size()), context);
}

bool KQOverlay::updateFrameByOffsetPixel(bool, const KQLayoutContext &context)
{
    // The scale serves only to convert the offset, which a pattern ignores, so a pattern can be
    // placed without one.
    if (!context.hasUsableScale() && !isRepeatedPatternText())
        return false;
    return placeFrame(KQOffsetOfPixels(QPointF(m_xPixel, m_yPixel), context.photoRatioOfSize), context);
}

float KQOverlay::calculationOfDistanceFromPoint(const QPointF &p, const QPointF &q)
{
    const float dx = float(q.x() - p.x());
    const float dy = float(q.y() - p.y());
    return std::sqrt(dx * dx + dy * dy);
}

// Makes a photo's stored entry the current values. The frame does not move yet; a placement has to
// follow, as in layOutPhoto. The lengths are checked before the first read, so values of two
// photos never mix.
void KQOverlay::loadLayoutOfPhoto(qsizetype index)
{
    if (m_ratioOfFrameByAlignmentArray.isEmpty() || index < 0)
        return;
    // Lists out of step with the photo list must not be read past their end.
    if (index >= m_ratioOfFrameByAlignmentArray.size() || index >= m_xPixelArray.size()
        || index >= m_yPixelArray.size() || index >= m_wmAlignmentArray.size()
        || index >= m_angleArray.size())
        return;
    m_ratioOfFrameByAlignment = m_ratioOfFrameByAlignmentArray.at(index);
    m_xPixel = m_xPixelArray.at(index);
    m_yPixel = m_yPixelArray.at(index);
    m_wmAlignment = m_wmAlignmentArray.at(index);
    m_angle = m_angleArray.at(index);
    loadOwnLayoutOfPhoto(index);
}

// Appends to the lists, so they must be empty beforehand for their length to match count. A
// missing base is fixed from the current values, even when count is 0.
void KQOverlay::fillPhotoEntries(qsizetype count)
{
    if (!m_baseEntry)
        m_baseEntry = currentEntry();
    const KQLayoutEntry base = *m_baseEntry;
    for (qsizetype i = 0; i < count; ++i) {
        m_ratioOfFrameByAlignmentArray.append(base.ratioOfFrameByAlignment);
        m_oldRatioOfFrameByAlignmentArray.append(base.oldRatioOfFrameByAlignment);
        m_xPixelArray.append(base.xPixel);
        m_yPixelArray.append(base.yPixel);
        m_wmAlignmentArray.append(base.wmAlignment);
        m_angleArray.append(base.angle);
    }
}

// copyOf is an index from before the insertion: with entries a, b, c, insertPhotoEntry(2, 1) gives
// a, b, b, c. The lists have to change together because one index stands for the same photo in
// each.
void KQOverlay::insertPhotoEntry(qsizetype index, qsizetype copyOf)
{
    if (!m_baseEntry)
        m_baseEntry = currentEntry();
    const KQLayoutEntry base = *m_baseEntry;
    insertCopy(m_ratioOfFrameByAlignmentArray, index, copyOf, base.ratioOfFrameByAlignment);
    insertCopy(m_oldRatioOfFrameByAlignmentArray, index, copyOf, base.oldRatioOfFrameByAlignment);
    insertCopy(m_xPixelArray, index, copyOf, base.xPixel);
    insertCopy(m_yPixelArray, index, copyOf, base.yPixel);
    insertCopy(m_wmAlignmentArray, index, copyOf, base.wmAlignment);
    insertCopy(m_angleArray, index, copyOf, base.angle);
}

// A list too short for index is left alone, which keepOnlyBaseLayout relies on when lengths
// differ.
void KQOverlay::removePhotoEntry(qsizetype index)
{
    removeAt(m_ratioOfFrameByAlignmentArray, index);
    removeAt(m_oldRatioOfFrameByAlignmentArray, index);
    removeAt(m_xPixelArray, index);
    removeAt(m_yPixelArray, index);
    removeAt(m_wmAlignmentArray, index);
    removeAt(m_angleArray, index);
}

void KQOverlay::movePhotoEntry(qsizetype from, qsizetype to)
{
    moveEntry(m_ratioOfFrameByAlignmentArray, from, to);
    moveEntry(m_oldRatioOfFrameByAlignmentArray, from, to);
    moveEntry(m_xPixelArray, from, to);
    moveEntry(m_yPixelArray, from, to);
    moveEntry(m_wmAlignmentArray, from, to);
    moveEntry(m_angleArray, from, to);
}

// Until a base is fixed the current values stand in for it, so comparing the two finds no
// adjustment.
KQLayoutEntry KQOverlay::baseEntry() const
{
    return m_baseEntry ? *m_baseEntry : currentEntry();
}

// Offsets and angle are narrowed to float, as in the stored entries, because isSamePlace compares
// exactly: 0.1 as a double differs from 0.1 kept as a float.
KQLayoutEntry KQOverlay::currentEntry() const
{
    return {.ratioOfFrameByAlignment = m_ratioOfFrameByAlignment,
        .oldRatioOfFrameByAlignment = m_oldRatioOfFrameByAlignment,
        .xPixel = float(m_xPixel),
        .yPixel = float(m_yPixel),
        .wmAlignment = m_wmAlignment,
        .angle = float(m_angle),
        .scriptOrigin = currentPatternOrigin()};
}

KQLayoutEntry KQOverlay::entryOfPhoto(qsizetype index) const
{
    const bool isInside = index >= 0 && index < m_ratioOfFrameByAlignmentArray.size()
        && index < m_oldRatioOfFrameByAlignmentArray.size() && index < m_xPixelArray.size()
        && index < m_yPixelArray.size() && index < m_wmAlignmentArray.size() && index < m_angleArray.size();
    // An index missing from even one list reads as the base, so the result is never pieced
    // together from half an entry.
    if (!isInside)
        return baseEntry();
    return {.ratioOfFrameByAlignment = m_ratioOfFrameByAlignmentArray.at(index),
        .oldRatioOfFrameByAlignment = m_oldRatioOfFrameByAlignmentArray.at(index),
        .xPixel = m_xPixelArray.at(index),
        .yPixel = m_yPixelArray.at(index),
        .wmAlignment = m_wmAlignmentArray.at(index),
        .angle = m_angleArray.at(index),
        .scriptOrigin = patternOriginOfEntry(index)};
}

void KQOverlay::setEntryOfPhoto(qsizetype index, const KQLayoutEntry &entry)
{
    setAt(m_ratioOfFrameByAlignmentArray, index, entry.ratioOfFrameByAlignment);
    setAt(m_oldRatioOfFrameByAlignmentArray, index, entry.oldRatioOfFrameByAlignment);
    setAt(m_xPixelArray, index, entry.xPixel);
    setAt(m_yPixelArray, index, entry.yPixel);
    setAt(m_wmAlignmentArray, index, entry.wmAlignment);
    setAt(m_angleArray, index, entry.angle);
    setPatternOriginOfEntry(index, entry.scriptOrigin);
}

namespace {

// Two entries put a watermark in the same place; a repeated-pattern text is
// placed by its pattern origin and angle alone.
bool isSamePlace(const KQLayoutEntry &a, const KQLayoutEntry &b, bool isPattern)
{
    if (isPattern)
        return a.scriptOrigin == b.scriptOrigin && a.angle == b.angle;
    return a.ratioOfFrameByAlignment == b.ratioOfFrameByAlignment && a.xPixel == b.xPixel
        && a.yPixel == b.yPixel && a.wmAlignment == b.wmAlignment && a.angle == b.angle;
}

} // namespace

bool KQOverlay::isAdjustedOnPhoto(qsizetype index) const
{
    if (index < 0 || index >= m_xPixelArray.size())
        return false;
    return !isSamePlace(entryOfPhoto(index), baseEntry(), isRepeatedPatternText());
}

bool KQOverlay::isCurrentlyAdjusted() const
{
    return !isSamePlace(currentEntry(), baseEntry(), isRepeatedPatternText());
}

// Changes the values only; the frame stays where it was until a placement runs, as sharedLayout
// does after its reset.
void KQOverlay::loadBaseLayout()
{
    const KQLayoutEntry base = baseEntry();
    m_ratioOfFrameByAlignment = base.ratioOfFrameByAlignment;
    m_oldRatioOfFrameByAlignment = base.oldRatioOfFrameByAlignment;
    m_xPixel = base.xPixel;
    m_yPixel = base.yPixel;
    m_wmAlignment = base.wmAlignment;
    m_angle = base.angle;
    setCurrentPatternOrigin(base.scriptOrigin);
}

void KQOverlay::keepOnlyBaseLayout()
{
    // Taken before the lists are emptied. If no base was fixed, the current values become it.
    const KQLayoutEntry base = baseEntry();
    const qsizetype longest
        = std::max({m_ratioOfFrameByAlignmentArray.size(), m_oldRatioOfFrameByAlignmentArray.size(),
            m_xPixelArray.size(), m_yPixelArray.size(), m_wmAlignmentArray.size(), m_angleArray.size()});
    // Starts from the longest list so that the shorter ones are emptied too, and runs backwards
    // because each removal shifts the later elements down.
    for (qsizetype i = longest - 1; i >= 0; --i)
        removePhotoEntry(i);
    m_baseEntry = base;
    loadBaseLayout();
}

// Discards single-photo adjustments but keeps one entry per photo, unlike keepOnlyBaseLayout.
// Without a fixed base, the current values are spread to the photos.
void KQOverlay::resetToBaseLayout()
{
    const KQLayoutEntry base = baseEntry();
    loadBaseLayout();
    for (qsizetype i = 0; i < m_xPixelArray.size(); ++i)
        setEntryOfPhoto(i, base);
}

// Entries come first, so that a missing base is taken from the decoded values. The frame is then
// placed by ratio whatever the context's unit, and a negative photo count is treated as 0.
void KQOverlay::finishDecoding(const KQLayoutContext &context)
{
    fillPhotoEntries(qsizetype(std::max<qint64>(0, context.photoCount)));
    updateFrameByAlignmentRatio(false, context);
}

/*
 * Keeps a text overlay's string, its frame and its per-photo pattern shifts in step with one
 * another. New text enters through updateText, which replaces the storage and counts lines;
 * updateTextFrame then fits the frame to the layout's aspect ratio, and rendering comes last
 * because it draws for the fitted frame. The photo entry methods call the base class first and
 * then repeat the same change on m_scriptOriginArray, so that an index means the same photo in
 * both.
 */
#include "text/KQText.h"

#include "core/KQLayoutContext.h"
#include "text/KQTextLayout.h"

#include <algorithm>
#include <cmath>

namespace {

bool isPositive(double value)
{
    return std::isfinite(value) && value > 0;
}

template<typename T> void setAt(QList<T> &list, qsizetype index, const T &value)
{
    if (index >= 0 && index < list.size())
        list[index] = value;
}

} // namespace

KQText::KQText()
{
    m_fontDic.font = defaultFont();
}

KQText::KQText(const QString &string, const KQLayoutContext &context, const QRectF &previewFrame)
    : KQText()
{
    KQTextStyle attributes;
    attributes.font = defaultFont();
    attributes.strokeWidth = 0;
    attributes.strokeColor = QColor::fromRgbF(1, 1, 1, 1);
    attributes.foregroundColor = QColor::fromRgbF(1, 1, 1, 1);
    m_textStorage = KQTextStorage(string, attributes, m_textAlignment);
    m_fontDic = m_textStorage.attributesAt(0).value_or(attributes);
    m_fontDic.font = defaultFont();
    // A first text of several lines keeps its height for all of them.
    m_lineCounts = m_oldLineCounts = 1 + string.count(QChar(0x000A));

    const QRectF canvas = context.canvasFrame;
    setFrame(QRectF(0, 0, 0.2 * canvas.width(), 0.05 * canvas.height()));
    updateTextFrame();
    updateRenderTextImage(context);
    // Centring changes only the origin, so the image rendered above still fits. A frame 100 wide
    // in a preview 500 wide gets x = 200.
    const QRectF f = frame();
    setFrame(QRectF((previewFrame.width() - f.width()) * 0.5, (previewFrame.height() - f.height()) * 0.5,
        f.width(), f.height()));
    tracker().setFrame(frame());
    m_textArray = {string};
}

KQText::~KQText()
{
    clearTextImageCache();
}

KQOverlayPtr KQText::clone() const
{
    // The copy constructor is protected, so std::make_shared cannot reach it. Its memberwise copy
    // is followed by detached storage and pieces, so that editing a token in one text leaves the
    // other alone.
    auto copy = std::shared_ptr<KQText>(new KQText(*this));
    copy->m_textStorage = m_textStorage.deepCopy();
    copy->m_textArray = KQDetachedPieces(m_textArray);
    return copy;
}

QFont KQText::defaultFont()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSizeF(36);
    return font;
}

// --- text and frame --------------------------------------------------------

QSizeF KQText::naturalSize() const
{
    return KQTextLayout(m_textStorage).usedSize();
}

void KQText::updateText(const QString &string)
{
    m_textStorage = KQTextStorage(string, m_fontDic, m_textAlignment);
    // m_oldLineCounts keeps its value here: its difference from m_lineCounts is what tells
    // updateTextFrame to rescale the height.
    m_lineCounts = 1 + string.count(QChar(0x000A));
}

bool KQText::updateTextFrame()
{
    const QRectF f = frame();
    const QPointF centre = f.center();
    const QSizeF n = naturalSize();
    // Returning before m_oldLineCounts is updated keeps a changed line count pending for the next
    // call that succeeds.
    if (!isPositive(n.width()) || !isPositive(n.height()) || !isPositive(f.height()))
        return false;
    double h = f.height();
    double w = n.width() / n.height() * h;
    // Going from one line to two, with a frame 40 high and a natural size of 100 × 80, gives h =
    // 80 and w = 100, replacing the first w of 50.
    if (m_oldLineCounts != m_lineCounts && m_oldLineCounts > 0) {
        h = double(m_lineCounts) * h / double(m_oldLineCounts);
        w = n.width() * h / n.height();
    }
    m_oldLineCounts = m_lineCounts;
    if (m_textType == 0) {
        setFrame(QRectF(f.x(), f.y(), w, h));
        updateFrameByCenterPoint(centre);
    }
    return true;
}

bool KQText::updateTextFrameOfGroup()
{
    const QRectF f = frame();
    const QSizeF n = naturalSize();
    if (!isPositive(n.width()) || !isPositive(n.height()) || !isPositive(f.height()))
        return false;
    // Unlike updateTextFrame, this ignores the line counts and leaves m_oldLineCounts alone. A
    // natural size of 200 × 50 in a frame 30 high gives a width of 120.
    setFrame(QRectF(f.x(), f.y(), n.width() * f.height() / n.height(), f.height()));
    return true;
}

KQTextRange KQText::selectedRange() const
{
    const qsizetype length = m_textStorage.length();
    return length > 0 ? KQTextRange {0, length} : KQTextRange {KQTextRange::notFound, 0};
}

// --- layout passes ---------------------------------------------------------

void KQText::updateContentsForPhoto(
    bool refillTexts, bool isTokenName, const std::shared_ptr<KQPhoto> &photo, const KQLayoutContext &)
{
    if (!refillTexts)
        return;
    const KQTokenPieces pieces = m_textArray;
    updateTextString(photo, pieces, isTokenName);
    updateTextFrame();
}

void KQText::updateRenderedImages(const KQLayoutContext &context)
{
    updateRenderTextImage(context);
}

// --- per-photo entries -----------------------------------------------------

void KQText::fillPhotoEntries(qsizetype count)
{
    KQOverlay::fillPhotoEntries(count);
    const QPointF origin = baseEntry().scriptOrigin;
    for (qsizetype i = 0; i < count; ++i)
        m_scriptOriginArray.append(origin);
}

void KQText::insertPhotoEntry(qsizetype index, qsizetype copyOf)
{
    KQOverlay::insertPhotoEntry(index, copyOf);
    // copyOf is an index from before the insertion; one out of range, such as -1, gives the new
    // photo the base entry's origin.
    const QPointF value = copyOf >= 0 && copyOf < m_scriptOriginArray.size() ? m_scriptOriginArray.at(copyOf)
                                                                             : baseEntry().scriptOrigin;
    m_scriptOriginArray.insert(std::clamp<qsizetype>(index, 0, m_scriptOriginArray.size()), value);
}

void KQText::removePhotoEntry(qsizetype index)
{
    KQOverlay::removePhotoEntry(index);
    if (index >= 0 && index < m_scriptOriginArray.size())
        m_scriptOriginArray.removeAt(index);
}

void KQText::movePhotoEntry(qsizetype from, qsizetype to)
{
    KQOverlay::movePhotoEntry(from, to);
    const qsizetype n = m_scriptOriginArray.size();
    // QList::move needs both indexes in range; otherwise the order here stays as it is.
    if (from >= 0 && from < n && to >= 0 && to < n)
        m_scriptOriginArray.move(from, to);
}

void KQText::storePatternOrigin(qsizetype index)
{
    setAt(m_scriptOriginArray, index, m_scriptOrigin);
}

QPointF KQText::patternOriginOfEntry(qsizetype index) const
{
    return index >= 0 && index < m_scriptOriginArray.size() ? m_scriptOriginArray.at(index) : m_scriptOrigin;
}

void KQText::setPatternOriginOfEntry(qsizetype index, const QPointF &origin)
{
    setAt(m_scriptOriginArray, index, origin);
}

void KQText::loadOwnLayoutOfPhoto(qsizetype index)
{
    // An index without an entry leaves the current shift in place.
    if (index >= 0 && index < m_scriptOriginArray.size())
        m_scriptOrigin = m_scriptOriginArray.at(index);
}

/*
 * Shows the selected photo with its watermarks inside a scroll view and turns mouse, keyboard,
 * wheel and drop input into zooming, panning and edits. A zoom or photo change first places the
 * canvas, then lays the watermarks out against it, then repaints. Pointer and arrow input goes to
 * m_gesture, which changes the watermarks at once and reports edits back for the undo history.
 * Handlers that may change the selection measure its area first, call the gesture and then
 * showGestureState(), which repaints the old and new areas together. Without a photo the widget
 * shows its background.
 */
#include "editor/KQPreview.h"

#include "batch/KQBatchJob.h"
#include "batch/KQContrastSampling.h"
#include "batch/KQEmptyFields.h"
#include "core/KQDataManager.h"
#include "core/KQLayout.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "editor/KQCanvasGesture.h"
#include "editor/KQCanvasView.h"
#include "editor/KQCursors.h"
#include "editor/KQEditController.h"
#include "editor/KQOverlayHitTest.h"
#include "editor/KQOverlaysView.h"
#include "editor/KQPreviewGeometry.h"
#include "editor/KQScrollView.h"
#include "editor/KQTrackerView.h"
#include "editor/operations/KQAddOverlays.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQOverlayState.h"
#include "editor/operations/KQPlaceOverlays.h"
#include "import/KQPhotoDrop.h"
#include "naming/KQExportSettings.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "text/KQMetadataFields.h"
#include "text/KQText.h"

#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr unsigned sizeModeFit = 2;
constexpr unsigned sizeModeFixed = 4;

// One notch of a mouse wheel with Ctrl held zooms by this fraction.
constexpr double wheelNotchMagnification = 0.1;

// Arrow keys pressed closer together than this are one nudge.
constexpr int nudgeBurstMilliseconds = 800;

// What a watermark may cover on screen: its frame, a text's rendering (glow
// and stroke reach beyond the frame), its shadow, its handles, with room to
// spare for a group's members. Repainted when it moves.
QRectF drawnArea(const KQOverlay &overlay)
{
    // The text image's rectangle is relative to the frame's corner, hence the shift. The margin
    // for a 200 x 50 frame with shadow offset 10 and blur 4 is 100 + 40 + 20 + 12 = 172, since the
    // offset counts as a percentage of the longer side.
    QRectF area = overlay.frame();
    if (const auto *text = dynamic_cast<const KQText *>(&overlay); text && !text->textImageRect().isNull())
        area |= text->textImageRect().translated(overlay.frame().topLeft());
    const double longer = std::max(area.width(), area.height());
    const double margin = 0.5 * longer + 40 + longer * std::abs(overlay.shadow().offset()) / 100
        + 3 * std::abs(overlay.shadow().blur());
    return overlay.convertRectToPreview(area).adjusted(-margin, -margin, margin, margin);
}

QRectF boundsOfLine(const QLineF &line)
{
    // A level or upright line has a rectangle without height or width; two pixels on each side
    // give it an area to repaint.
    return QRectF(line.p1(), line.p2()).normalized().adjusted(-2, -2, 2, 2);
}

bool isExtending(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
}

// The background: a radial gradient from light to dark and back, from the
// centre out to twice the longer side.
QRadialGradient backgroundGradient(const QSize &size)
{
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    // The corners lie at most about 0.71 of the longer side from the centre, and the radius is
    // twice that side, so the widget shows no more than about the first 35 % of the gradient.
    QRadialGradient gradient(centre, 2.0 * std::max(size.width(), size.height()), centre, 1.0);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, QColor(176, 187, 199));
    gradient.setColorAt(0.5, QColor(71, 74, 77));
    gradient.setColorAt(1.0, QColor(176, 187, 199));
    return gradient;
}

// Documents up to this many device pixels keep their background drawn; a
// larger one (a fixed zoom on a large photo) is painted where it is exposed.
constexpr qint64 maxKeptBackgroundPixels = qint64(16) * 1024 * 1024;

QImage radialBackground(const QSize &size, double devicePixelRatio)
{
    // A null image tells paintEvent() to draw the gradient itself. A 3000 x 2000 document at ratio
    // 2 has 24,000,000 pixels, above the limit of 16,777,216; at ratio 1 its 6,000,000 are kept.
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
    if (qint64(pixels.width()) * pixels.height() > maxKeptBackgroundPixels)
        return {};
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), backgroundGradient(size));
    return image;
}

} // namespace

KQPreview::KQPreview(KQScrollView *scrollView)
    : QWidget(nullptr)
    , m_scrollView(scrollView)
    , m_canvasView(new KQCanvasView(this))
    , m_overlaysView(new KQOverlaysView(KQOverlayManager::overlayManager(), this))
    , m_trackerView(new KQTrackerView(this))
    , m_gesture(std::make_unique<KQCanvasGesture>(KQOverlayManager::overlayManager(),
          KQDataManager::dataManager(), [this] { return editingContext(); }))
    , m_nudgeBurst(new QTimer(this))
{
    // Qt does not clear the widget before a paint, so paintEvent() has to cover the whole exposed
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // Without tracking, moves arrive only while a button is down, and hover() would get none of
    // the others.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_nudgeBurst->setSingleShot(true);
    m_nudgeBurst->setInterval(nudgeBurstMilliseconds);
    // The gesture belongs to this widget, so the captured pointer stays valid for as long as the
    // callback can run.
    m_gesture->onEdit = [this](const KQCanvasEdit &edit) { recordEdit(edit); };
    // The layer list's Delete key removes the canvas's selection.
    KQNotificationCenter::defaultCenter().addObserver(KQNotification::HoverTableViewDeleteKeyDown, this,
        [this](const QVariant &) { deleteEditingOverlay(); });
    scrollView->setWidget(this);
    connect(
        scrollView, &KQScrollView::visibleSizeChanged, this, &KQPreview::redrawAfterWindowChangeOrZooming);
    resize(scrollView->maximumViewportSize());
}

// Defaulted here, where KQCanvasGesture is a complete type, as the unique_ptr needs in order to
// delete it.
KQPreview::~KQPreview() = default;

KQPhotoPtr KQPreview::photo() const
{
    return m_canvasView->photo();
}

KQPhotoPtr KQPreview::photoForFields() const
{
    // As the run will fill them in: no location where the outputs drop it.
    const QString strip
        = KQSettings::shared().value(QLatin1String(KQSettingKeys::MetadataStrip.key)).toString();
    // A stored name that matches no strip mode counts as None.
    return KQPhotoForFields(photo(), KQExportWords::stripNamed(strip).value_or(KQMetadataStrip::None));
}

bool KQPreview::isFit() const
{
    return KQDataManager::dataManager().sizeMode() == sizeModeFit;
}

double KQPreview::effectiveZoom() const
{
    const KQPhotoPtr shown = photo();
    return shown ? shown->photoRatioOfSize() : 0;
}

QRectF KQPreview::canvasFrame() const
{
    // In the preview's coordinates and in whole pixels, as the canvas is a widget.
    return QRectF(m_canvasView->geometry());
}

KQLayoutContext KQPreview::layoutContext() const
{
    // The context handed over by the last layout; editingContext() builds a fresh one from the
    // present state.
    return m_overlaysView->context();
}

const QList<KQOverlayPtr> &KQPreview::editingOverlaysArray() const
{
    return m_gesture->selection();
}

void KQPreview::setEditingOverlays(const QList<KQOverlayPtr> &selection)
{
    m_gesture->setSelection(selection);
    m_trackerView->setSelection(m_gesture->selection());
    // A null area makes the next refreshAfterEdit() repaint everything, because what was recorded
    // belongs to the former selection.
    m_shownSelectionArea = QRectF();
}

void KQPreview::showFrameAtIndex(qint64 index)
{
    KQDataManager &data = KQDataManager::dataManager();
    KQPhotoManager &photos = KQPhotoManager::photoManager();
    const KQPhotoPtr shown = index >= 0 ? photos.photoAtIndex(index) : nullptr;
    m_trackerView->removeAllAlignmentLines();
    // For a negative index or one without a photo, everything that refers to the last photo is
    // emptied, and listeners hear that the zoom has become 0.
    if (!shown) {
        m_shownIndex = -1;
        m_canvasView->setPhoto(nullptr);
        m_canvasView->setGeometry(QRect());
        setEditingOverlays({});
        m_overlaysView->setContext({});
        showEmptyFieldBadges();
        resize(visibleSize().toSize());
        update();
        emit zoomChanged();
        KQNotificationCenter::defaultCenter().post(KQNotification::OutputSizeOrNameChanged);
        return;
    }
    photos.setSelectedPhoto(index);
    // The size must be known before placeCanvas(), which derives the canvas and its scale from it.
    if (shown->photoSize().width() <= 0)
        data.GetPhotoSize(index);
    m_shownIndex = index;
    // A fixed zoom is shared by the photos through the data manager; in Fit, placeCanvas() works
    // the scale out for this photo.
    if (data.sizeMode() != sizeModeFit)
        shown->setPhotoRatioOfSize(data.photoRatioOfSize());
    m_canvasView->setPhoto(shown);
    // The canvas comes first: the layout takes its scale from the canvas's width.
    placeCanvas();
    layOutOverlays(Relayout::PhotoChanged);
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.post(KQNotification::OutputSizeOrNameChanged);
    center.post(KQNotification::UpdateWaterAlignment);
    center.post(KQNotification::UpdateOffset);
}

void KQPreview::zoomToFit()
{
    // Set even without a photo, so that the next one shown is fitted.
    KQDataManager::dataManager().setSizeMode(sizeModeFit);
    if (const KQPhotoPtr shown = photo())
        shown->setSizeMode(sizeModeFit);
    redrawAfterWindowChangeOrZooming();
}

void KQPreview::zoomTo(double zoom)
{
    // Written as !(zoom > 0) so that NaN is turned away along with zero and negatives; isfinite()
    // stops infinity.
    if (!(zoom > 0) || !std::isfinite(zoom))
        return;
    KQDataManager &data = KQDataManager::dataManager();
    m_isPinched = false;
    data.setSizeMode(sizeModeFixed);
    data.setPhotoRatioOfSize(zoom);
    if (const KQPhotoPtr shown = photo()) {
        shown->setSizeMode(sizeModeFixed);
        shown->setPhotoRatioOfSize(zoom);
    }
    redrawAfterWindowChangeOrZooming();
}

void KQPreview::pinch(double magnification, std::optional<QPointF> pointer)
{
    const KQPhotoPtr shown = photo();
    if (!shown || !std::isfinite(magnification))
        return;
    const double photoWidth = shown->photoSize().width();
    if (!(photoWidth > 0))
        return;
    // This and the scroll position have to be read before zoomTo(), which moves the canvas and
    // sets the scroll bars.
    const QRectF before = canvasFrame();
    const QPoint scrolledBefore(
        m_scrollView->horizontalScrollBar()->value(), m_scrollView->verticalScrollBar()->value());
    const double width = KQPreviewGeometry::pinchedWidth(magnification, before.width(), photoWidth);
    // Pinching leaves Fit for a fixed zoom: a width of 1500 for a 6000 px photo becomes zoom 0.25.
    zoomTo(width / photoWidth);
    if (pointer) {
        // The photo point under the pointer stays under it.
        const QPoint scroll = KQScrollPositionKeeping(*pointer, scrolledBefore, before, canvasFrame());
        m_scrollView->horizontalScrollBar()->setValue(scroll.x());
        m_scrollView->verticalScrollBar()->setValue(scroll.y());
    }
    // zoomTo() clears the flag and announces the zoom while it is clear, so the flag is set
    // afterwards and the zoom announced again.
    m_isPinched = true;
    emit zoomChanged();
}

QPointF KQPreview::viewportPoint(QPointF inPreview) const
{
    // A preview point 900 across, scrolled by 300, is 600 across the viewport. The hand pan needs
    // this form, because the preview coordinates under a still pointer change as the content
    // scrolls.
    return inPreview
        - QPointF(m_scrollView->horizontalScrollBar()->value(), m_scrollView->verticalScrollBar()->value());
}

void KQPreview::redrawAfterWindowChangeOrZooming()
{
    if (!photo()) {
        resize(visibleSize().toSize());
        update();
        return;
    }
    m_trackerView->removeAllAlignmentLines();
    placeCanvas();
    layOutOverlays(Relayout::CanvasChanged);
}

void KQPreview::reloadOverlays()
{
    if (photo())
        layOutOverlays(Relayout::PhotoChanged);
}

void KQPreview::refreshAfterEdit(KQOverlaysChange::Kinds kinds, const QList<KQOverlayPtr> &touched)
{
    if (!photo()) {
        update();
        return;
    }
    // Kept before showGestureState() overwrites it: the edit has already changed the watermarks,
    // so this is the record of where they were drawn.
    const QRectF shownBefore = m_shownSelectionArea;
    // Contents changed with no list of which, so everything is laid out as for a new photo.
    if (touched.isEmpty() && (kinds & KQOverlaysChange::Content)) {
        layOutOverlays(Relayout::PhotoChanged);
    } else if (kinds & (KQOverlaysChange::Placement | KQOverlaysChange::Content)) {
        // The steps of a layout for the shown photo, on what the edit
        // touched; the texts are refilled only when their words changed.
        KQLayout layout(
            touched.isEmpty() ? KQOverlayManager::overlayManager().overlays() : touched, editingContext());
        // The values stored for the shown photo are read back first, then turned into frames.
        layout.updateOverlaysRatioPixelAlignmentAfterPhotoChanged(m_shownIndex);
        layout.updateOverlaysFrameByUnit(false);
        if (kinds & KQOverlaysChange::Content) {
            // New words can change a text's size, so the frames are worked out a second time.
            layout.updateTextContentsAndImageFrameOfGroup(true, false, photoForFields());
            layout.updateOverlaysFrameByUnit(false);
        } else {
            layout.updateOverlaysOfGroup();
        }
        // A text of automatic colour may pick the other colour where it was moved to.
        if ((kinds & (KQOverlaysChange::Look | KQOverlaysChange::Content))
            || KQUsesAutoColor(layout.overlays()))
            layout.updateOverlaysRenderTextImage();
    }
    // Only the selection changed on the canvas: what it showed before and
    // shows now. Anything else draws the canvas whole.
    const QList<KQOverlayPtr> &selection = m_gesture->selection();
    // An empty list means the edit did not say what it touched, so it cannot count as local.
    const bool isWithinSelection = !touched.isEmpty()
        && std::all_of(touched.begin(), touched.end(),
            [&](const KQOverlayPtr &overlay) { return selection.contains(overlay); });
    const bool isLocal = isWithinSelection && !shownBefore.isNull()
        && !(kinds & (KQOverlaysChange::Order | KQOverlaysChange::Selection));
    if (!isLocal)
        m_overlaysView->update();
    showEmptyFieldBadges();
    // Passing the whole rectangle as the old area forces a full repaint.
    showGestureState(isLocal ? shownBefore : QRectF(rect()));
}

QSizeF KQPreview::visibleSize(const QSizeF &canvasSize) const
{
    // The viewport without scroll bars; a fixed zoom larger than it in one
    // dimension brings the bar of that dimension, which takes from the other.
    QSizeF visible = m_scrollView->maximumViewportSize();
    const int bar = m_scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollView);
    bool hasHorizontal = false, hasVertical = false;
    // Two passes, since a bar found late can call for the other one. With a 1000 x 800 viewport,
    // bars of 16 and a 990 x 810 canvas, the first pass adds only the vertical bar, leaving 984
    // across; the second then finds 990 too wide and adds the horizontal one, giving 984 x 784.
    for (int pass = 0; pass < 2; ++pass) {
        if (!hasHorizontal && canvasSize.width() > visible.width()) {
            hasHorizontal = true;
            visible.rheight() -= bar;
        }
        if (!hasVertical && canvasSize.height() > visible.height()) {
            hasVertical = true;
            visible.rwidth() -= bar;
        }
    }
    return visible;
}

void KQPreview::placeCanvas()
{
    // Needs a photo: the callers check for one first.
    const KQPhotoPtr shown = photo();
    const QSizeF photoSize = shown->photoSize();
    // The canvas rests on the photo's own size; the output size is applied at export.
    shown->setPhotoOutputSize(photoSize);
    KQPreviewGeometry::Placement placement;
    if (isFit()) {
        placement = KQPreviewGeometry::fit(photoSize, visibleSize());
    } else {
        // The room left by the scroll bars depends on the canvas, so the canvas is sized before
        // the visible area is asked for.
        const QSizeF canvas = KQPreviewGeometry::zoomedCanvasSize(photoSize, shown->photoRatioOfSize());
        placement = KQPreviewGeometry::zoomed(canvas, visibleSize(canvas));
    }
    applyPlacement(placement.documentSize, placement.canvas, placement.scrollPosition);
    // The scale is taken back from the placed canvas: 900 px for a 6000 px photo is 0.15. In Fit
    // the data manager gets it too, so the shared zoom follows what is shown.
    if (photoSize.width() > 0 && placement.canvas.width() > 0) {
        const double scale = placement.canvas.width() / photoSize.width();
        shown->setPhotoRatioOfSize(scale);
        if (isFit())
            KQDataManager::dataManager().setPhotoRatioOfSize(scale);
    }
    emit zoomChanged();
}

void KQPreview::applyPlacement(
    const QSizeF &documentSize, const QRectF &canvas, const QPointF &scrollPosition)
{
    // The document and the canvas are whole widgets; the canvas keeps its
    // exact size in the layout context, so the photo and the watermarks
    // agree with the batch run's scale.
    resize(documentSize.toSize());
    m_canvasView->setGeometry(canvas.toRect());
    m_overlaysView->setGeometry(rect());
    m_trackerView->setGeometry(rect());
    m_canvasView->photo()->setPreviewRect(canvas);
    // Scrolling comes last, because a scroll bar clamps its value to its range, and the range
    // follows the document size set above.
    m_scrollView->horizontalScrollBar()->setValue(qRound(scrollPosition.x()));
    m_scrollView->verticalScrollBar()->setValue(qRound(scrollPosition.y()));
}

KQLayoutContext KQPreview::editingContext() const
{
    const KQPhotoPtr shown = photo();
    const QRectF canvas = canvasFrame();
    KQLayoutContext context = KQLayoutContext::editorContext(KQDataManager::dataManager());
    context.canvasFrame = canvas;
    // Falls to 0 without a photo or a known width, rather than dividing by zero.
    context.photoRatioOfSize
        = shown && shown->photoSize().width() > 0 ? canvas.width() / shown->photoSize().width() : 0;
    context.screenScaleFactor = devicePixelRatioF();
    const QSize shownArea = m_scrollView->viewport()->size();
    // The viewport's area in device pixels, taken as at least 1 before scaling: 1200 x 800 at a
    // ratio of 2 gives 3,840,000.
    context.wholeTextImagePixels = std::max(1.0, double(shownArea.width()) * shownArea.height())
        * context.screenScaleFactor * context.screenScaleFactor;
    // This may decode the photo, but only when the photo or its entry has changed since the last
    // sample, and not at all while no watermark uses automatic colour.
    context.contrastSample = contrastSample();
    return context;
}

void KQPreview::showEmptyFieldBadges()
{
    const KQPhotoPtr shown = photo() ? photoForFields() : nullptr;
    const QList<KQOverlayPtr> &overlays = KQOverlayManager::overlayManager().overlays();
    // Labels are pooled: a watermark with empty fields takes the next one, a label is made only
    // when the pool runs out, and those left over are hidden.
    qsizetype used = 0;
    for (const KQOverlayPtr &overlay : overlays) {
        const QStringList empty = KQEmptyFields({overlay}, shown.get());
        if (empty.isEmpty())
            continue;
        if (used == m_fieldBadges.size()) {
            auto *badge = new QLabel(QStringLiteral("!"), this);
            badge->setObjectName(QStringLiteral("emptyFieldBadge"));
            badge->setAlignment(Qt::AlignCenter);
            badge->setFixedSize(16, 16);
            badge->setStyleSheet(QStringLiteral(
                "QLabel { background: #e8a317; color: black; border-radius: 8px; font-weight: bold; }"));
            m_fieldBadges.append(badge);
        }
        QLabel *badge = m_fieldBadges.at(used++);
        badge->setToolTip(KQLocalized::text("EmptyFieldsTip").arg(empty.join(QStringLiteral(", "))));
        // Just outside the frame's top-right corner, off the text itself.
        const QPointF corner = overlay->frame().topRight();
        // A corner at (300, 50) puts the 16 px badge at (302, 32).
        badge->move(QPoint(int(corner.x()) + 2, int(corner.y()) - badge->height() - 2));
        badge->show();
        badge->raise();
    }
    for (qsizetype i = used; i < m_fieldBadges.size(); ++i)
        m_fieldBadges.at(i)->hide();
}

std::shared_ptr<const QImage> KQPreview::contrastSample() const
{
    if (!KQUsesAutoColor(KQOverlayManager::overlayManager().overlays()))
        return nullptr;
    const KQPhotoPtr shown = photo();
    const KQImageBrowserItemPtr entry = KQDataManager::dataManager().itemAtIndex(m_shownIndex);
    if (!shown || !entry)
        return nullptr;
    // Decoded once a photo, as the run decodes it, so both pick the same colours.
    if (m_sampledPhoto.lock() != shown || m_sampledEntry.lock() != entry) {
        // The marks of what was sampled are locked for the comparison: an expired one yields null
        // and so differs from the photo shown. A freed photo is therefore neither kept alive by
        // the cache nor mistaken for a new one at the same address.
        m_contrastSample = KQContrastSampleOf({.photo = shown, .entry = entry});
        m_sampledPhoto = shown;
        m_sampledEntry = entry;
    }
    return m_contrastSample;
}

void KQPreview::layOutOverlays(Relayout relayout)
{
    KQDataManager &data = KQDataManager::dataManager();
    const KQPhotoPtr shown = photoForFields();
    // The data manager gets the new frames before a context is built from it.
    data.setCanvasFrame(canvasFrame());
    data.setPreviewFrame(QRectF(rect()));
    const KQLayoutContext context = editingContext();
    // With a canvas or scale that cannot be used the watermarks are not laid out; the views below
    // are still brought up to date.
    if (context.hasUsableCanvas() && context.hasUsableScale()) {
        KQLayout layout(KQOverlayManager::overlayManager().overlays(), context);
        // A new photo goes through the full layout; a canvas change runs its own order of steps:
        // frames, texts, rendered text images, and groups last.
        if (relayout == Relayout::PhotoChanged) {
            layout.layOutPhoto(m_shownIndex, shown, false);
        } else {
            layout.updateOverlaysFrameByUnit();
            layout.updateTextContentsAndImageFrameOfGroup(false, false, shown);
            layout.updateOverlaysRenderTextImage();
            layout.updateOverlaysOfGroup();
        }
    }
    m_overlaysView->setContext(context);
    showEmptyFieldBadges();
    m_trackerView->setCanvasFrame(context.canvasFrame);
    m_canvasView->redraw();
    m_shownSelectionArea = QRectF();
    update();
}

bool KQPreview::event(QEvent *event)
{
    // The canvas's own keys win over the Edit menu's shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_Left || key == Qt::Key_Right
            || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Escape) {
            // Accepting the override makes Qt send the key on to keyPressEvent() instead of
            // triggering a shortcut.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The value is the change since the last gesture event, not a total, so it is applied
            // to the present canvas width.
            pinch(gesture->value(), viewportPoint(gesture->position()));
            return true;
        }
    }
    return QWidget::event(event);
}

void KQPreview::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // No kept image means the document is too large for one, so the gradient is drawn over the
    // exposed part only.
    if (m_background.isNull())
        painter.fillRect(event->rect(), backgroundGradient(size()));
    else
        painter.drawImage(QPointF(0, 0), m_background);
}

void KQPreview::resizeEvent(QResizeEvent *)
{
    // Drawn once for each size, not on every repaint.
    if (m_background.deviceIndependentSize().toSize() != size())
        m_background = radialBackground(size(), devicePixelRatioF());
}

void KQPreview::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the scroll area scrolls
        return;
    }
    // A power makes notches multiply: one notch of 120 gives 1.1 - 1 = 0.1, two give 0.21, one
    // back gives about -0.091, and a fine wheel's 30 gives about 0.024.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        pinch(std::pow(1 + wheelNotchMagnification, notches) - 1, viewportPoint(event->position()));
    event->accept();
}

void KQPreview::mousePressEvent(QMouseEvent *event)
{
    const bool grabsByHand
        = event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_isSpaceHeld);
    // Tested before the gesture is called, so that a grab by hand does not select or move a
    // watermark.
    if (grabsByHand && photo()) {
        m_handPan.begin(viewportPoint(event->position()),
            QPoint(m_scrollView->horizontalScrollBar()->value(), m_scrollView->verticalScrollBar()->value()));
        setCursor(Qt::ClosedHandCursor);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !photo()) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressAt(event, 1);
}

void KQPreview::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double click here instead of to mousePressEvent().
    if (event->button() != Qt::LeftButton || !photo()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    pressAt(event, 2);
}

void KQPreview::pressAt(QMouseEvent *event, int clickCount)
{
    // A click separates arrow-key moves: the next arrow starts a new gesture id.
    endNudgeBurst();
    setFocus(Qt::MouseFocusReason);
    // Measured before the press, which may change the selection.
    const QRectF before = selectionBounds();
    applyCursor(m_gesture->press(event->position(), isExtending(event->modifiers()), clickCount));
    showGestureState(before);
}

void KQPreview::mouseMoveEvent(QMouseEvent *event)
{
    // The order decides who gets the move: an active pan, then a held Space, which stops hovering
    // and dragging, then the gesture.
    if (m_handPan.isActive()) {
        const QPoint scroll = m_handPan.scrollPositionAt(viewportPoint(event->position()));
        m_scrollView->horizontalScrollBar()->setValue(scroll.x());
        m_scrollView->verticalScrollBar()->setValue(scroll.y());
        return;
    }
    if (m_isSpaceHeld) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    if (!photo()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        applyCursor(m_gesture->hover(event->position(), isExtending(event->modifiers())));
        return;
    }
    const QRectF before = selectionBounds();
    applyCursor(m_gesture->drag(event->position(), isExtending(event->modifiers())));
    showGestureState(before);
}

void KQPreview::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_handPan.isActive()) {
        if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton))
            return; // the other button is still down
        m_handPan.end();
        // With Space still down the hand stays open; otherwise the cursor again follows what lies
        // under the pointer.
        if (m_isSpaceHeld)
            setCursor(Qt::OpenHandCursor);
        else
            applyCursor(m_gesture->hover(event->position(), false));
        return;
    }
    if (event->button() != Qt::LeftButton || !photo()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QRectF before = selectionBounds();
    applyCursor(m_gesture->release());
    showGestureState(before);
    reportSelectionIfAsked();
}

void KQPreview::reportSelectionIfAsked() const
{
    // The X-server tests compare where the canvas shows a dragged watermark
    // with where its stored entries put it; a screenshot shows only the first.
    if (!qEnvironmentVariableIsSet("OVELIN_REPORT_CANVAS_EDITS") || m_gesture->selection().size() != 1)
        return;
    const KQLayoutContext context = editingContext();
    // A clone is laid out from the stored values, so the watermark on the canvas keeps the frame
    // it is compared by.
    const KQOverlayPtr stored = m_gesture->selection().first()->clone();
    KQLayout layout({stored}, context);
    layout.updateOverlaysRatioPixelAlignmentAfterPhotoChanged(m_shownIndex);
    layout.updateOverlaysFrameByUnit();
    const QPointF origin = mapToGlobal(QPointF(0, 0));
    const QRectF shown = m_gesture->selection().first()->frame(), placed = stored->frame();
    std::fprintf(stderr, "canvas-edit: origin %g %g shown %g %g %g %g stored %g %g %g %g\n", origin.x(),
        origin.y(), shown.x(), shown.y(), shown.width(), shown.height(), placed.x(), placed.y(),
        placed.width(), placed.height());
    std::fflush(stderr);
}

void KQPreview::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Space) {
        // The hand tool while Space is held, as in every photo editor.
        if (!event->isAutoRepeat() && photo()) {
            m_isSpaceHeld = true;
            if (!m_handPan.isActive())
                setCursor(Qt::OpenHandCursor);
        }
        // Repeats of a held Space are swallowed here too, and the notification at the end is not
        // sent for this key.
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        endNudgeBurst();
        deleteEditingOverlay();
    } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        // A step of the offsets the inspector shows: 0.25 % of the canvas in
        // the percentage unit, one photo pixel in the pixel unit; Shift ten.
        const bool isPercentage = editingContext().pUnit == KQPositionUnitPercentage;
        // With Shift a step is 2.5 % or 10 photo pixels.
        const double step = (isPercentage ? 0.25 : 1) * (event->modifiers() & Qt::ShiftModifier ? 10 : 1);
        const double dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
        const double dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
        if (photo()) {
            const QRectF before = selectionBounds();
            // Presses made while the timer runs share one gesture id, which marks their recorded
            // edits as one nudge. Once the timer has run out or been stopped, a new id is taken.
            if (!m_nudgeBurst->isActive())
                m_nudgeGestureId = m_editController ? m_editController->history().newGestureId() : 0;
            const bool isMoved = isPercentage ? m_gesture->nudgeOffset(dx, dy, m_nudgeGestureId)
                                              : m_gesture->nudge(dx, dy, m_nudgeGestureId);
            // Each move restarts the 800 ms; a press that moves nothing does not prolong the
            // burst.
            if (isMoved)
                m_nudgeBurst->start();
            showGestureState(before);
        }
    } else if (key == Qt::Key_Escape) {
        endNudgeBurst();
        if (m_editController && !m_editController->selection().isEmpty())
            m_editController->select({});
    } else {
        // Shift pressed on its way to Shift+arrow does not end a burst.
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            endNudgeBurst();
        QWidget::keyPressEvent(event);
    }
    // Every key on the canvas, handled or not, lets the inspector refresh.
    KQNotificationCenter::defaultCenter().post(KQNotification::ChangeWatermarkPostion);
}

void KQPreview::keyReleaseEvent(QKeyEvent *event)
{
    // A held key can repeat as pairs of release and press; taking such a release for the real one
    // would drop the hand.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_isSpaceHeld = false;
    // A pan under way goes on without Space until its button is released, and the release then
    // sets the cursor.
    if (!m_handPan.isActive())
        applyCursor(m_gesture->hover(mapFromGlobal(QCursor::pos()), false));
}

void KQPreview::focusOutEvent(QFocusEvent *event)
{
    // Once the focus is gone, the release of Space is delivered elsewhere, and the flag would stay
    // set.
    m_isSpaceHeld = false;
    endNudgeBurst();
    QWidget::focusOutEvent(event);
}

void KQPreview::endNudgeBurst()
{
    // keyPressEvent() reads the stopped timer as the end of the burst.
    m_nudgeBurst->stop();
}

void KQPreview::setEditController(KQEditController *controller)
{
    // Without a controller edits still happen but are not recorded, and adding and deleting go
    // directly through the gesture.
    m_editController = controller;
}

void KQPreview::recordEdit(const KQCanvasEdit &edit)
{
    // The two lists are pairs by position, so lists of unequal length cannot be recorded.
    if (!m_editController || edit.overlays.size() != edit.before.size())
        return;
    // The gesture has changed the watermarks; the operation only remembers
    // how they were, so that undo can put them back.
    const KQEditedLayout layout = m_editController->layout();
    const QList<KQPhotoPtr> photos = layout.photos();
    QList<KQOverlayState> before;
    // The earlier states come from edit.before, the later ones from the watermarks as they now
    // are; both are captured against the same photos.
    for (const KQOverlayPtr &overlay : edit.before)
        before << KQOverlayState::capture(*overlay, photos);
    const KQPlaceOverlays::Verb verb = edit.kind == KQCanvasEdit::Kind::Resize ? KQPlaceOverlays::Resize
        : edit.kind == KQCanvasEdit::Kind::Rotate                              ? KQPlaceOverlays::Rotate
                                                                               : KQPlaceOverlays::Move;
    m_editController->perform(new KQPlaceOverlays(
        layout, verb, edit.overlays, before, KQOverlayState::capture(edit.overlays, photos), edit.gestureId));
}

void KQPreview::selectOverlay(const KQOverlayPtr &overlay)
{
    const QRectF before = selectionBounds();
    m_gesture->selectOverlay(overlay);
    showGestureState(before);
}

void KQPreview::selectAllOverlays()
{
    if (!photo())
        return;
    m_gesture->selectAll();
    showGestureState(QRectF());
    setFocus(Qt::OtherFocusReason);
}

void KQPreview::deleteEditingOverlay()
{
    // Measured first: once deleted, the watermarks are no longer in the selection to be measured.
    const QRectF before = selectionBounds();
    if (m_gesture->selection().isEmpty())
        return;
    m_gesture->removeAllAlignmentLines();
    if (m_editController) {
        m_editController->deleteSelection();
        // The cascade chooses places for new watermarks in addNewOverlay(); with none left it
        // starts over.
        if (KQOverlayManager::overlayManager().overlayCount() == 0)
            m_gesture->cascade().reset();
    } else {
        m_gesture->deleteSelection();
    }
    applyCursor(KQCursorShape::Arrow);
    showGestureState(before);
}

void KQPreview::createNewText()
{
    if (!photo())
        return;
    const KQLayoutContext context = editingContext();
    addNewOverlay(std::make_shared<KQText>(KQLocalized::text("SampleText"), context, QRectF(rect())));
}

void KQPreview::addNewOverlay(const KQOverlayPtr &overlay)
{
    if (!photo() || !overlay)
        return;
    endNudgeBurst();
    if (!m_editController) {
        m_gesture->addNewOverlay(overlay);
        showGestureState(QRectF());
        return;
    }
    // The operation puts it into the list and selects it.
    KQLayoutContext context = m_editController->layout().context();
    context.batchControlOverlay = true; // a new watermark starts out alike on every photo
    // Each step builds on the one before: the frame is placed, the tracker follows it, alignment,
    // ratio and offset are derived from it, and only then are the entries filled for the number of
    // photos.
    overlay->setFrame(m_gesture->cascade().place(overlay->frame(), context.canvasFrame));
    overlay->tracker().setFrame(overlay->frame());
    overlay->updateAlignmentAndRatio(context);
    overlay->updateOffsetPixel(context);
    overlay->fillPhotoEntries(context.photoCount);
    m_editController->perform(
        new KQAddOverlays(m_editController->layout(), {overlay}, KQOperation::textFor("Add %1", {overlay})));
}

void KQPreview::refreshEditing()
{
    // Callers need not know what changed, since the whole widget is given as the old area.
    showGestureState(QRectF(rect()));
}

QRectF KQPreview::selectionBounds() const
{
    // Everything the canvas shows for the selection and the gesture: the
    // watermarks with their effects, their trackers, the lines, the band.
    const QList<KQOverlayPtr> &selection = m_gesture->selection();
    QRectF area;
    // With a script object in the selection the whole widget counts as its area.
    if (m_gesture->isContainScriptObject())
        return QRectF(rect());
    for (const KQOverlayPtr &overlay : selection)
        area |= drawnArea(*overlay);
    // Alignment values up to KQAlignmentCenter double as indexes into the anchor points, so the
    // list and the enumeration must keep the same order. A larger value has no anchor line and
    // must not be used as an index.
    const QList<QPointF> canvasAnchors = KQTrackerView::anchorPoints(canvasFrame());
    for (const KQOverlayPtr &overlay : selection) {
        if (overlay->wmAlignment() <= KQAlignmentCenter)
            area |= boundsOfLine(QLineF(canvasAnchors[overlay->wmAlignment()],
                KQTrackerView::anchorPoints(overlay->frame())[overlay->wmAlignment()]));
    }
    // Lines and band are read from the tracker view, which holds the old ones until
    // showGestureState() replaces them. The same method therefore gives the old area before a
    // gesture and the new one after it.
    for (const QLineF &line : m_trackerView->alignmentLines())
        area |= boundsOfLine(line);
    if (!m_trackerView->boundsRect().isNull())
        area |= m_trackerView->boundsRect().adjusted(-2, -2, 2, 2);
    return area;
}

void KQPreview::showGestureState(const QRectF &changedBefore)
{
    // The tracker view repaints only what the gesture names below: the
    // layers are transparent, so a full repaint of it would redraw the photo
    // and every watermark.
    m_trackerView->blockRepaints(true);
    m_trackerView->setSelection(m_gesture->selection());
    m_trackerView->setMultipleChoice(m_gesture->isMultipleChoice());
    m_trackerView->setRotate(m_gesture->isRotate());
    m_trackerView->setBoundsRect(m_gesture->boundsRect());
    QList<QLineF> lines;
    for (const KQLine &line : m_gesture->alignmentLines())
        lines << line.toLineF();
    m_trackerView->setAlignmentLines(lines);
    m_trackerView->blockRepaints(false);
    // Only now does the tracker view hold the new lines and band, so measuring any earlier would
    // give the old ones. The result is kept for the next refreshAfterEdit().
    m_shownSelectionArea = selectionBounds();
    // toAlignedRect() rounds outwards, so partly covered pixels are included. An area from 100 to
    // 300 that moves by 10 repaints 100 to 310.
    m_changedArea = (changedBefore | m_shownSelectionArea).toAlignedRect() & rect();
    update(m_changedArea);
}

void KQPreview::applyCursor(KQCursorShape shape)
{
    // A shape that yields no cursor leaves the present one in place.
    if (const std::optional<QCursor> cursor = KQCursors::cursorFor(shape)) {
        // Bitmap cursors all report the same shape, so they cannot be told apart by it and are set
        // each time; a standard one is skipped when already shown.
        if (cursor->shape() != Qt::BitmapCursor && this->cursor().shape() == cursor->shape())
            return;
        setCursor(*cursor);
    }
}

void KQPreview::dragEnterEvent(QDragEnterEvent *event)
{
    KQPhotoDrop::acceptIfImportable(event);
}

void KQPreview::dragMoveEvent(QDragMoveEvent *event)
{
    KQPhotoDrop::acceptIfImportable(event);
}

void KQPreview::dropEvent(QDropEvent *event)
{
    const QStringList paths = KQPhotoDrop::takeDrop(event);
    // An empty list ends the drop without a notification. Otherwise the paths go out with it, and
    // the import is left to its observers.
    if (paths.isEmpty())
        return;
    KQNotificationCenter::defaultCenter().post(KQNotification::DraggingPhotosEnd, paths);
}

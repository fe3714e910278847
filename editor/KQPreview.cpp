#include "editor/KQPreview.h"

#include "core/KQDataManager.h"
#include "core/KQLayout.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "editor/KQCanvasView.h"
#include "editor/KQOverlayHitTest.h"
#include "editor/KQOverlaysView.h"
#include "editor/KQPreviewGeometry.h"
#include "editor/KQScrollView.h"
#include "editor/KQTrackerView.h"
#include "import/ui/KQPhotoDrop.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr unsigned sizeModeFit = 2;
constexpr unsigned sizeModeFixed = 4;

// One notch of a mouse wheel with Ctrl held zooms by this fraction.
constexpr double wheelNotchMagnification = 0.1;

// The background: a radial gradient from light to dark and back, from the
// centre out to twice the longer side.
QImage radialBackground(const QSize &size, double devicePixelRatio)
{
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize().expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    QRadialGradient gradient(centre, 2.0 * std::max(size.width(), size.height()), centre, 1.0);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, QColor(176, 187, 199));
    gradient.setColorAt(0.5, QColor(71, 74, 77));
    gradient.setColorAt(1.0, QColor(176, 187, 199));
    QPainter painter(&image);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), gradient);
    return image;
}

} // namespace

KQPreview::KQPreview(KQScrollView *scrollView)
    : QWidget(nullptr)
    , m_scrollView(scrollView)
    , m_canvasView(new KQCanvasView(this))
    , m_overlaysView(new KQOverlaysView(KQOverlayManager::overlayManager(), this))
    , m_trackerView(new KQTrackerView(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    scrollView->setWidget(this);
    connect(
        scrollView, &KQScrollView::visibleSizeChanged, this, &KQPreview::redrawAfterWindowChangeOrZooming);
    resize(scrollView->maximumViewportSize());
}

KQPreview::~KQPreview() = default;

KQPhotoPtr KQPreview::photo() const
{
    return m_canvasView->photo();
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
    return QRectF(m_canvasView->geometry());
}

KQLayoutContext KQPreview::layoutContext() const
{
    return m_overlaysView->context();
}

void KQPreview::setEditingOverlays(const QList<KQOverlayPtr> &selection)
{
    m_selection = selection;
    m_trackerView->setSelection(selection);
}

void KQPreview::showFrameAtIndex(qint64 index)
{
    KQDataManager &data = KQDataManager::dataManager();
    KQPhotoManager &photos = KQPhotoManager::photoManager();
    const KQPhotoPtr shown = index >= 0 ? photos.photoAtIndex(index) : nullptr;
    m_trackerView->removeAllAlignmentLines();
    if (!shown) {
        m_shownIndex = -1;
        m_canvasView->setPhoto(nullptr);
        m_canvasView->setGeometry(QRect());
        setEditingOverlays({});
        m_overlaysView->setContext({});
        resize(visibleSize().toSize());
        update();
        emit zoomChanged();
        KQNotificationCenter::defaultCenter().post(KQNotification::OutputSizeOrNameChanged);
        return;
    }
    photos.setSelectedPhoto(index);
    if (shown->photoSize().width() <= 0)
        data.GetPhotoSize(index);
    m_shownIndex = index;
    if (data.sizeMode() != sizeModeFit)
        shown->setPhotoRatioOfSize(data.photoRatioOfSize());
    m_canvasView->setPhoto(shown);
    placeCanvas();
    layOutOverlays(Relayout::PhotoChanged);
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.post(KQNotification::OutputSizeOrNameChanged);
    center.post(KQNotification::UpdateWaterAlignment);
    center.post(KQNotification::UpdateOffset);
}

void KQPreview::zoomToFit()
{
    KQDataManager::dataManager().setSizeMode(sizeModeFit);
    if (const KQPhotoPtr shown = photo())
        shown->setSizeMode(sizeModeFit);
    redrawAfterWindowChangeOrZooming();
}

void KQPreview::zoomTo(double zoom)
{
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

void KQPreview::pinch(double magnification)
{
    const KQPhotoPtr shown = photo();
    if (!shown || !std::isfinite(magnification))
        return;
    const double photoWidth = shown->photoSize().width();
    if (!(photoWidth > 0))
        return;
    const double width = KQPreviewGeometry::pinchedWidth(magnification, canvasFrame().width(), photoWidth);
    zoomTo(width / photoWidth);
    m_isPinched = true;
    emit zoomChanged();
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

QSizeF KQPreview::visibleSize(const QSizeF &canvasSize) const
{
    // The viewport without scroll bars; a fixed zoom larger than it in one
    // dimension brings the bar of that dimension, which takes from the other.
    QSizeF visible = m_scrollView->maximumViewportSize();
    const int bar = m_scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scrollView);
    bool hasHorizontal = false, hasVertical = false;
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
    const KQPhotoPtr shown = photo();
    const QSizeF photoSize = shown->photoSize();
    // The canvas rests on the photo's own size; the output size is applied at export.
    shown->setPhotoOutputSize(photoSize);
    KQPreviewGeometry::Placement placement;
    if (isFit()) {
        placement = KQPreviewGeometry::fit(photoSize, visibleSize());
    } else {
        const QSizeF canvas = KQPreviewGeometry::zoomedCanvasSize(photoSize, shown->photoRatioOfSize());
        placement = KQPreviewGeometry::zoomed(canvas, visibleSize(canvas));
    }
    applyPlacement(placement.documentSize, placement.canvas, placement.scrollPosition);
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
    m_scrollView->horizontalScrollBar()->setValue(qRound(scrollPosition.x()));
    m_scrollView->verticalScrollBar()->setValue(qRound(scrollPosition.y()));
}

void KQPreview::layOutOverlays(Relayout relayout)
{
    KQDataManager &data = KQDataManager::dataManager();
    const KQPhotoPtr shown = photo();
    const QRectF canvas = canvasFrame();
    data.setCanvasFrame(canvas);
    data.setPreviewFrame(QRectF(rect()));
    KQLayoutContext context = KQLayoutContext::editorContext(data);
    context.canvasFrame = canvas;
    context.photoRatioOfSize
        = shown->photoSize().width() > 0 ? canvas.width() / shown->photoSize().width() : 0;
    context.screenScaleFactor = devicePixelRatioF();
    if (context.hasUsableCanvas() && context.hasUsableScale()) {
        KQLayout layout(KQOverlayManager::overlayManager().overlays(), context);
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
    m_trackerView->setCanvasFrame(canvas);
    m_canvasView->redraw();
    update();
}

bool KQPreview::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            pinch(gesture->value());
            return true;
        }
    }
    return QWidget::event(event);
}

void KQPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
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
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        pinch(std::pow(1 + wheelNotchMagnification, notches) - 1);
    event->accept();
}

void KQPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !photo()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const KQOverlayPtr hit
        = KQOverlayAtPoint(KQOverlayManager::overlayManager().overlays(), event->position(), canvasFrame());
    setEditingOverlays(hit ? QList<KQOverlayPtr> {hit} : QList<KQOverlayPtr> {});
}

void KQPreview::dragEnterEvent(QDragEnterEvent *event)
{
    if (KQPhotoDrop::canImport(event->mimeData()))
        event->acceptProposedAction();
}

void KQPreview::dragMoveEvent(QDragMoveEvent *event)
{
    if (KQPhotoDrop::canImport(event->mimeData()))
        event->acceptProposedAction();
}

void KQPreview::dropEvent(QDropEvent *event)
{
    const QStringList paths = KQPhotoDrop::importablePaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    KQNotificationCenter::defaultCenter().post(KQNotification::DraggingPhotosEnd, paths);
}

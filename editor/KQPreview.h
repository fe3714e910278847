#pragma once

#include "core/KQLayoutContext.h"
#include "core/KQOverlay.h"
#include "core/KQOverlaysChange.h"
#include "core/KQPhoto.h"
#include "editor/KQCursorShape.h"
#include "editor/KQHandPan.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QTimer;

class KQCanvasGesture;
class KQCanvasView;
class KQImageBrowserItem;
class KQEditController;
struct KQCanvasEdit;
class KQOverlaysView;
class KQScrollView;
class KQTrackerView;

// The preview of the photo being edited: the scroll area's document, over a
// radial background, holding three layers from bottom to top: the photo
// (canvas view), the watermarks (overlays view) and the selection (tracker
// view). It keeps the zoom (Fit or a fixed percentage, KQDataManager
// sizeMode 2 or 4), places the canvas by KQPreviewGeometry and runs the
// core's layout passes for the canvas, so the watermarks are drawn where the
// batch run puts them. Works on the process-wide photo list and watermarks.
class KQPreview : public QWidget
{
    Q_OBJECT

public:
    // Makes itself scrollView's document.
    explicit KQPreview(KQScrollView *scrollView);
    ~KQPreview() override;

    // Shows photo index of the list (−1: nothing) at the current zoom: Fit is
    // recomputed, a fixed zoom carries over from the photo shown before.
    void showFrameAtIndex(qint64 index);
    qint64 shownIndex() const { return m_shownIndex; }
    KQPhotoPtr photo() const;

    // Fit, or a fixed zoom (1.0 = 100 %) as the zoom items choose it.
    void zoomToFit();
    void zoomTo(double zoom);
    // A pinch by magnification (0.1 = 10 % larger), held between 5 % and 400 %,
    // about pointer (viewport coordinates) when given, else about the centre.
    void pinch(double magnification, std::optional<QPointF> pointer = {});
    bool isFit() const;
    // A fixed zoom made by a pinch (or Ctrl+wheel) rather than chosen from
    // the zoom list: no zoom item stands for it.
    bool isPinched() const { return !isFit() && m_isPinched; }
    // Canvas units per photo pixel of the shown photo; 0 with no photo.
    double effectiveZoom() const;

    // Places the canvas again for the current visible area and zoom, and
    // lays the watermarks out for it (window resized, settings changed).
    void redrawAfterWindowChangeOrZooming();
    // The watermarks changed (a profile applied): lays them out for the
    // shown photo from their per-photo entries.
    void reloadOverlays();
    // After an edit changed kinds on touched (none named: every watermark):
    // a content change lays them out again for the shown photo, a placement
    // re-places them from their entries (and draws them anew with a look
    // change); then the canvas repaints where the edit shows, or whole when
    // the selection or the list changed.
    void refreshAfterEdit(KQOverlaysChange::Kinds kinds, const QList<KQOverlayPtr> &touched);

    // The photo's rectangle in overlay space (the preview's coordinates).
    QRectF canvasFrame() const;
    // The context the watermarks are laid out and drawn in.
    KQLayoutContext layoutContext() const;

    // The selected watermarks, in the order of selecting (not owned).
    const QList<KQOverlayPtr> &editingOverlaysArray() const;
    // Replaces the selection without announcing it.
    void setEditingOverlays(const QList<KQOverlayPtr> &selection);

    // --- editing by hand (the rules live in KQCanvasGesture) -------------------
    // overlay alone, announced (the layer list's choice).
    void selectOverlay(const KQOverlayPtr &overlay);
    void selectAllOverlays();
    // Removes the selection from the layout (Delete, Backspace, the Edit menu).
    void deleteEditingOverlay();
    // A new text on top, selected, cascaded; nothing with no photo shown.
    void createNewText();
    // A new watermark on top, selected, cascaded, with an entry per photo.
    void addNewOverlay(const KQOverlayPtr &overlay);
    KQCanvasGesture &gesture() { return *m_gesture; }
    // Where finished edits go as undoable operations (not owned). Without one
    // the canvas applies them and keeps no history.
    void setEditController(KQEditController *controller);
    // Shows the selection and the gesture's lines again after the model
    // changed under them (an undo).
    void refreshEditing();
    // The area the last gesture step asked to repaint (for benchmarks).
    QRect changedArea() const { return m_changedArea; }

    KQScrollView *scrollView() const { return m_scrollView; }
    KQCanvasView *canvasView() const { return m_canvasView; }
    KQOverlaysView *overlayView() const { return m_overlaysView; }
    KQTrackerView *trackerView() const { return m_trackerView; }

signals:
    // The zoom or the effective percentage changed.
    void zoomChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Picture files dropped on the canvas are imported ("KQDraggingPhotosEnd").
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Relayout { PhotoChanged, CanvasChanged };

    QSizeF visibleSize(const QSizeF &canvasSize = {}) const;
    // A point of this widget in the scroll view's viewport, which stays put while it scrolls.
    QPointF viewportPoint(QPointF inPreview) const;
    void placeCanvas();
    void applyPlacement(const QSizeF &documentSize, const QRectF &canvas, const QPointF &scrollPosition);
    void layOutOverlays(Relayout relayout);
    KQLayoutContext editingContext() const;
    // The shown photo as texts take their fields from it (KQPhotoForFields
    // with the output's metadata strip).
    KQPhotoPtr photoForFields() const;
    // The shown photo's sample for texts of automatic colour; null when no
    // text has it or no photo is shown.
    std::shared_ptr<const QImage> contrastSample() const;
    // A small badge at the corner of each watermark with a field that prints
    // nothing on the shown photo, its tooltip naming the fields.
    void showEmptyFieldBadges();
    void pressAt(QMouseEvent *event, int clickCount);
    void showGestureState(const QRectF &changedBefore);
    QRectF selectionBounds() const;
    void applyCursor(KQCursorShape shape);
    void endNudgeBurst();
    void reportSelectionIfAsked() const;
    void recordEdit(const KQCanvasEdit &edit);

    KQScrollView *m_scrollView;
    KQCanvasView *m_canvasView;
    KQOverlaysView *m_overlaysView;
    KQTrackerView *m_trackerView;
    QImage m_background;
    qint64 m_shownIndex = -1;
    QList<QLabel *> m_fieldBadges;
    mutable std::shared_ptr<const QImage> m_contrastSample;
    mutable std::weak_ptr<KQPhoto> m_sampledPhoto;
    mutable std::weak_ptr<KQImageBrowserItem> m_sampledEntry;
    std::unique_ptr<KQCanvasGesture> m_gesture;
    KQHandPan m_handPan;
    bool m_isSpaceHeld = false; // the hand tool is ready
    KQEditController *m_editController = nullptr;
    QRect m_changedArea;
    // What the canvas last showed of the selection; null when unknown (the
    // selection or the layout changed since).
    QRectF m_shownSelectionArea;
    // Arrow keys held or pressed in a row are one undo step.
    QTimer *m_nudgeBurst;
    int m_nudgeGestureId = 0;
    bool m_isPinched = false;
};

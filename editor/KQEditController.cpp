/*
 * Turns the window's edit commands into operations on one shared history, then brings the canvas
 * and the panels up to date. A command reads the selection from the preview, builds an operation
 * on layout() and hands it to perform. The history's edited signal leads back to refresh, which
 * updates the preview before it posts the change. Pasted, duplicated and sticker watermarks first
 * go through addCascaded, which places them before their operation is pushed.
 */
#include "editor/KQEditController.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQOverlaysChange.h"
#include "editor/KQCanvasGesture.h"
#include "editor/KQOverlayClipboard.h"
#include "editor/KQOverlaysView.h"
#include "editor/KQPreview.h"
#include "editor/KQTrackerView.h"
#include "editor/operations/KQAddOverlays.h"
#include "editor/operations/KQDeleteOverlays.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQRebuildList.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <memory>

KQEditController::KQEditController(
    KQPreview *preview, KQEditHistory &history, const KQProfileLocations &locations, QObject *parent)
    : QObject(parent)
    , m_preview(preview)
    , m_history(history)
    , m_locations(locations)
{
    connect(&m_history, &KQEditHistory::edited, this, &KQEditController::refresh);
    connect(&m_history.undoStack(), &QUndoStack::indexChanged, this, &KQEditController::stateChanged);
    // canPaste depends on what the clipboard holds, so a copy made in another program has to
    // re-validate the menus too.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &KQEditController::stateChanged);
}

KQEditedLayout KQEditController::layout() const
{
    KQEditedLayout layout = KQEditedLayout::processWide();
    // Evaluated anew at each call, so whoever keeps the layout gets the photo shown then, not the
    // one shown when layout() ran. It captures the preview pointer and not the controller, so the
    // preview must still be alive when it is called.
    layout.currentContext = [preview = m_preview, data = layout.data] {
        KQLayoutContext context = preview->layoutContext();
        // The canvas keeps the context of its last layout; the switch and
        // the photo count are what they are now.
        context.batchControlOverlay = KQSettings::shared().boolValue(KQSettingKeys::BatchControlOverlay);
        context.selectedPhoto = preview->shownIndex();
        context.photoCount = data->photoCount();
        return context;
    };
    return layout;
}

QList<KQOverlayPtr> KQEditController::selection() const
{
    return m_preview->editingOverlaysArray();
}

void KQEditController::select(const QList<KQOverlayPtr> &selection, QObject *sender)
{
    // Set before anything is repainted or posted, so that a listener asking for selection() gets
    // the new one. No operation is pushed: selecting is not an undo step.
    m_preview->setEditingOverlays(selection);
    m_preview->overlayView()->update();
    m_preview->trackerView()->update();
    KQOverlaysChange {.kinds = KQOverlaysChange::Selection, .sender = sender}.post();
    KQNotificationCenter::defaultCenter().post(KQNotification::UpdateOverlayListViewUI);
    emit stateChanged();
}

bool KQEditController::hasPhoto() const
{
    return m_preview->photo() != nullptr && layout().context().hasUsableCanvas();
}

bool KQEditController::canPaste() const
{
    return hasPhoto() && KQOverlayClipboard::hasOverlays();
}

void KQEditController::perform(KQOperation *operation)
{
    // refresh runs inside push, through the edited signal, and reads this flag to tell the
    // controller's own operation from one pushed by others. Without it the operation's selection
    // would be ignored and the canvas would get refreshEditing instead of refreshAfterEdit.
    m_isPerforming = true;
    m_history.push(operation);
    m_isPerforming = false;
}

void KQEditController::refresh(const KQEdit &edit)
{
    KQOverlaysChange change {edit.kinds};
    // A step pushed from outside leaves the selection alone, but undoing or redoing that same step
    // does apply its selectionAfter, where it has one.
    const bool selects = edit.selectionAfter && (m_isPerforming || edit.isUndoOrRedo);
    if (selects && *edit.selectionAfter != selection()) {
        m_preview->setEditingOverlays(*edit.selectionAfter);
        change.kinds |= KQOverlaysChange::Selection;
    }
    // A step pushed by someone else (the strip, the import, the layer list's
    // angle) has laid out what it changed itself: the canvas only shows it.
    if (m_isPerforming || edit.isUndoOrRedo)
        m_preview->refreshAfterEdit(change.kinds, edit.touched);
    else
        m_preview->refreshEditing();
    change.sender = this;
    change.post();
    emit stateChanged();
}

void KQEditController::undo()
{
    m_history.undo();
}

void KQEditController::redo()
{
    m_history.redo();
}

void KQEditController::copy()
{
    // In stacking order, whatever order they were selected in.
    QList<KQOverlayPtr> copied;
    const QList<KQOverlayPtr> selected = selection();
    for (const KQOverlayPtr &overlay : KQOverlayManager::overlayManager().overlays()) {
        if (selected.contains(overlay))
            copied << overlay;
    }
    KQOverlayClipboard::copy(copied);
    m_pasteSteps = 0;
}

void KQEditController::cut()
{
    if (selection().isEmpty())
        return;
    // Must come before the delete, while the selection still names the watermarks. It also resets
    // m_pasteSteps, so the first paste after a cut lands one step from the old place.
    copy();
    perform(new KQDeleteOverlays(layout(), selection(), KQOperation::textFor("Cut %1", selection())));
}

void KQEditController::paste()
{
    if (!hasPhoto())
        return;
    const QList<KQOverlayPtr> pasted = KQOverlayClipboard::paste(decodingContext());
    // The step is counted only when something was decoded: the first paste after a copy lands 10
    // pixels away, the second 20, and a failed one uses up no step.
    if (!pasted.isEmpty())
        addCascaded(pasted, KQOperation::textFor("Paste %1", pasted), ++m_pasteSteps);
}

void KQEditController::duplicate()
{
    if (!hasPhoto() || selection().isEmpty())
        return;
    // The same round trip as a paste, without touching the clipboard.
    const QList<KQOverlayPtr> selected = selection();
    QList<KQOverlayPtr> ordered;
    for (const KQOverlayPtr &overlay : KQOverlayManager::overlayManager().overlays()) {
        if (selected.contains(overlay))
            ordered << overlay;
    }
    std::unique_ptr<QMimeData> mimeData(KQOverlayClipboard::mimeDataFor(ordered));
    const QList<KQOverlayPtr> copies = KQOverlayClipboard::overlaysFrom(mimeData.get(), decodingContext());
    // Fixed at one step, so duplicating leaves the count of pastes as it was.
    if (!copies.isEmpty())
        addCascaded(copies, KQOperation::textFor("Duplicate %1", copies), 1);
}

void KQEditController::selectAll()
{
    const QList<KQOverlayPtr> all = KQOverlayManager::overlayManager().overlays();
    if (!all.isEmpty())
        select(all);
}

void KQEditController::deleteSelection()
{
    if (selection().isEmpty())
        return;
    perform(new KQDeleteOverlays(layout(), selection()));
}

void KQEditController::bringForward()
{
    if (!selection().isEmpty())
        perform(KQRebuildList::reorder(layout(), -1, selection()));
}

void KQEditController::sendBackward()
{
    if (!selection().isEmpty())
        perform(KQRebuildList::reorder(layout(), +1, selection()));
}

void KQEditController::group()
{
    if (selection().size() >= 2)
        perform(KQRebuildList::group(layout(), selection()));
}

void KQEditController::ungroup()
{
    if (!selection().isEmpty())
        perform(KQRebuildList::ungroup(layout(), selection()));
}

void KQEditController::addSticker(const QString &path, bool isFromFinder)
{
    if (!hasPhoto())
        return;
    const KQLayoutContext context = layout().context();
    auto sticker = std::make_shared<KQImage>(path);
    sticker->setFromFinder(isFromFinder);
    if (isFromFinder)
        sticker->setOldPath(path);
    // A picture that cannot be read keeps its zero frame and draws nothing.
    const QImage picture = KQImage::pictureWithPath(path);
    // An unreadable picture is still added: its frame is not valid, so addCascaded leaves it out
    // of the placing.
    if (!picture.isNull()) {
        const QSizeF size = KQImage::initialSizeOfPicture(QSizeF(picture.size()), context.canvasFrame);
        QRectF frame(QPointF(0, 0), size);
        frame.moveCenter(context.canvasFrame.center());
        sticker->setFrame(frame);
    }
    addCascaded({sticker}, KQLocalized::text("Add %1").arg(KQLocalized::text("Sticker")));
}

void KQEditController::addCascaded(const QList<KQOverlayPtr> &overlays, const QString &text, int copySteps)
{
    // A local copy: the operation gets a fresh layout() at the end and so still sees the switch as
    // the user set it.
    KQLayoutContext context = layout().context();
    // A new watermark starts out alike on every photo, whatever the switch says.
    context.batchControlOverlay = true;
    QList<KQOverlayPtr> placed;
    QList<QRectF> frames;
    for (const KQOverlayPtr &overlay : overlays) {
        // Pattern texts and overlays without a valid frame are not shifted and do not limit the
        // block, but they still get their entries and are added below.
        if (!overlay->isRepeatedPatternText() && overlay->frame().isValid()) {
            placed << overlay;
            frames << overlay->frame();
        }
    }
    QPointF offset;
    if (copySteps > 0) {
        // The overlay space is the canvas's widget space: a unit is a screen pixel at every zoom.
        offset = QPointF(copyOffset, copyOffset) * copySteps;
        // Only the right and bottom edges are tested, because by is positive here. One frame that
        // would leave turns the whole block round, which keeps its spacing: on a third paste, a
        // right edge at 780 in a canvas ending at 800 would reach 810, so each placed frame moves
        // by -30 on both axes.
        const auto staysIn = [&](const QPointF &by) {
            return std::all_of(frames.cbegin(), frames.cend(), [&](const QRectF &frame) {
                const QRectF moved = frame.translated(by);
                return moved.right() <= context.canvasFrame.right()
                    && moved.bottom() <= context.canvasFrame.bottom();
            });
        };
        if (!staysIn(offset))
            offset = -offset;
    } else {
        // New watermarks (texts and stickers) share the canvas's cascade.
        offset = m_preview->gesture().cascade().placeBlock(frames, context.canvasFrame);
    }
    for (const KQOverlayPtr &overlay : std::as_const(placed)) {
        overlay->setFrame(overlay->frame().translated(offset));
        // The tracker has a frame of its own, which has to follow the overlay's.
        overlay->tracker().setFrame(overlay->frame());
        overlay->updateAlignmentAndRatio(context);
        overlay->updateOffsetPixel(context);
    }
    for (const KQOverlayPtr &overlay : overlays) {
        // A sticker has no entries yet; a pasted watermark has one per photo.
        if (overlay->xPixelArray().size() < context.photoCount)
            overlay->fillPhotoEntries(context.photoCount - overlay->xPixelArray().size());
    }
    perform(new KQAddOverlays(layout(), overlays, text));
}

KQProfileDecodingContext KQEditController::decodingContext() const
{
    return {.layout = layout().context(),
        .userDataFolder = m_locations.userDataFolder,
        .resourceFolder = m_locations.resourceFolder,
        .packageFolder = {},
        .tokenContext = {}};
}

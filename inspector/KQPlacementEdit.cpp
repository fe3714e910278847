/*
 * Runs one placement step for the position sections, from recording the change to announcing it.
 */
#include "inspector/KQPlacementEdit.h"

#include "core/KQDataManager.h"
#include "editor/KQEditController.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

bool KQPlacementEdit::perform(KQEditController *controller, KQPlaceOverlays::Verb verb,
    const QList<KQOverlayPtr> &selection, const std::function<bool(KQAlignment &heldAlignment)> &change,
    int gestureId, bool &isApplying)
{
    const KQEditedLayout layout = controller->layout();
    KQAlignment held = layout.data->offsetAlignment();
    bool isMoved = false;
    KQPlaceOverlays *operation = KQPlaceOverlays::record(
        layout, verb, selection, [&] { isMoved = change(held); }, gestureId);
    // Nothing moved, so the step is dropped before the controller sees it, and the anchor changed
    // in the local copy is not stored.
    if (!isMoved) {
        delete operation;
        return false;
    }
    layout.data->setOffsetAlignment(held);
    isApplying = true;
    controller->perform(operation);
    // Cleared before the posts below, so the calling section takes them in and shows the place
    // actually reached.
    isApplying = false;
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.post(KQNotification::UpdateWaterAlignment);
    center.post(KQNotification::UpdateOffset);
    return true;
}

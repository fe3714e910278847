#pragma once

#include "core/KQAlignment.h"
#include "core/KQOverlay.h"
#include "editor/operations/KQPlaceOverlays.h"

#include <functional>

class KQEditController;

// How the position sections move the selection: one step of verb, with the
// shared anchor held for several (KQDataManager's offsetAlignment) passed
// in and out, announced afterwards as a move on the canvas is.
namespace KQPlacementEdit {

// Places selection by change (false: nothing moved), which may change the
// held anchor; performs the step through controller, with isApplying set
// meanwhile so that the section can tell the notifications of its own
// edit; then posts "KQUpdateWaterAlignment" and "KQUpdateOffset". Returns
// what change returned.
bool perform(KQEditController *controller, KQPlaceOverlays::Verb verb, const QList<KQOverlayPtr> &selection,
    const std::function<bool(KQAlignment &heldAlignment)> &change, int gestureId, bool &isApplying);

} // namespace KQPlacementEdit

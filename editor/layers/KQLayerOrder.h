#pragma once

#include "core/KQOverlay.h"

#include <QList>

// When Up (Bring Forward) and Down (Send Backward) are offered for a
// selection. Pattern texts are kept after every other watermark: a pattern
// selected alone moves only among the patterns, anything else only among
// the others, so a move never mixes the two parts of the list.
namespace KQLayerOrder {

// list is the stack (index 0 in front); selection the selected watermarks.
bool canMoveUp(const QList<KQOverlayPtr> &list, const QList<KQOverlayPtr> &selection);
bool canMoveDown(const QList<KQOverlayPtr> &list, const QList<KQOverlayPtr> &selection);

} // namespace KQLayerOrder
